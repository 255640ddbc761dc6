// The main window's controls: captions, hints, design values, layout and focus order.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/line_editor.h"
#include "app/main_window.h"
#include "app/plan_page.h"
#include "app/plan_view.h"
#include "app/report_page.h"
#include "app/stale_results_mark.h"
#include "app/tolerance_box.h"
#include "app/window_tools.h"
#include "util/settings_file.h"

namespace tamsel {
namespace {

// Builds the main window's widgets, places them in layouts and connects the pages' signals.
// BuildControls runs the steps in a fixed order: the top area makes the tab widget, the pages go
// into it, and only then are the focus chain and the helper objects set up, since these take
// pointers to finished widgets. Widgets are mostly created without a parent and gain one when a
// layout or the tab widget takes them in. The small factories give each widget an object name, by
// which it can later be found with findChild. Starting values on the settings page come from a
// default-constructed Options.
template <typename Widget, typename... Args>
Widget* Named(const char* name, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)...);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// An editor of a file's text: lines in a fixed-width font, painted only where they show. It
// starts empty: the design text is a hint, never text that could be processed or saved.
LineEditor* FileEditor(const char* name, const QString& design_text) {
  auto* editor = Named<LineEditor>(name);
  // Tab leaves the editor instead of typing a tab character, so the keyboard can move on through
  // the focus order.
  editor->setTabChangesFocus(true);
  editor->setPlaceholderText(design_text);
  return editor;
}

// Unlike FileEditor, this puts the design text in as real content, so it stays at the top when
// lines are appended. Long lines are not wrapped but reached with the horizontal scroll bar.
QPlainTextEdit* LogEditor(const char* name, const QString& design_text) {
  auto* editor = Named<QPlainTextEdit>(name);
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor->setTabChangesFocus(true);
  editor->setPlainText(design_text);
  return editor;
}

QCheckBox* CheckBox(const char* name, const QString& caption, bool checked) {
  auto* box = Named<QCheckBox>(name, caption);
  // The state is set before anything can be connected to the new box, so no slot sees this as a
  // change by the user.
  box->setChecked(checked);
  return box;
}

}  // namespace

// The order matters: BuildPages adds tabs to the PageControl1 that BuildTopArea creates, and the
// focus order, tools_ and stale_ all use widgets from both. A control handed to one of these must
// be created before that point, or an unset pointer is passed on.
void TfTamsel::BuildControls() {
  setWindowTitle(QStringLiteral("Tamsel"));
  // The icon is compiled into the program, not into the window's library.
  const QString icon = QStringLiteral(":/tamsel/tamsel.svg");
  // Without the resource the window keeps the default icon rather than being given an empty one.
  if (QFile::exists(icon)) setWindowIcon(QIcon(icon));

  auto* central = new QWidget(this);
  setCentralWidget(central);
  BuildTopArea(central);
  BuildPages();

  StatusBar = Named<QStatusBar>("StatusBar");
  setStatusBar(StatusBar);

  OpenFile = Named<QFileDialog>("OpenFile", this, QStringLiteral("Open .RW5 File"));
  OpenFile->setNameFilters({QStringLiteral("RW5 Files (*.rw5)"), QStringLiteral("All Files (*.*)")});
  // The suffix is given without its dot; Qt adds the dot when it completes a name typed without an
  // extension.
  OpenFile->setDefaultSuffix(QStringLiteral("RW5"));
  OpenFile->setFileMode(QFileDialog::ExistingFile);
  OpenFile->setAcceptMode(QFileDialog::AcceptOpen);
  OpenFile->setSizeGripEnabled(true);

  SetFocusOrder();
  // The initializer is positional, so its entries must keep the order of the fields they fill. The
  // two save buttons belong to the plan and report pages and are looked up by object name:
  // renaming one there makes findChild return null here. The closing lambda reads origins_ at each
  // call, so it gives the input file of that moment, not the one at start-up.
  tools_ = new WindowTools({this,
                            PageControl1,
                            tsInput,
                            tsOutput,
                            mInputFile,
                            mOutFile,
                            StatusBar,
                            eInFN,
                            btChooseFile,
                            btReadFile,
                            btSaveInputChanges,
                            btProcess,
                            btAddRover,
                            tsPlan->findChild<QPushButton*>(QStringLiteral("btSavePlan")),
                            tsReport->findChild<QPushButton*>(QStringLiteral("btSaveReport")),
                            [this] { return origins_.input_file(); }});
  // The plan's cursor where the editors show their caret's place.
  connect(tsPlan->view(), &PlanView::cursorPlaceChanged, tools_->CaretPlace(), &QLabel::setText);
  // The three pages that show results are passed as a group, apart from the settings page.
  stale_ = new StaleResultsMark({tsOutput, tsReport, tsPlan}, tsConfig);
  resize(520, 534);
}

// The widgets made here have no parent until the column layout, installed on the central widget,
// takes them in along with the nested layouts.
void TfTamsel::BuildTopArea(QWidget* central) {
  lInputFile = Named<QLabel>("Label1", QStringLiteral("Input File"));
  lInputFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  eInFN = Named<QLineEdit>("eInFN");
  btChooseFile = Named<QPushButton>("btChooseFile", QStringLiteral("..."));
  btChooseFile->setToolTip(QStringLiteral("Choose an input file, read it, process it and then output the results"));
  // The width follows the font: if the three dots measure 12 pixels, the button is 32 wide. A
  // plain push button would otherwise take a much wider default.
  btChooseFile->setFixedWidth(btChooseFile->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
  lInputFile->setBuddy(eInFN);

  btReadFile = Named<QPushButton>("btReadFile", QStringLiteral("Read File"));
  btReadFile->setToolTip(QStringLiteral("Read a file, process it and then output"));
  btSaveInputChanges = Named<QPushButton>("btSaveInputChanges", QStringLiteral("Save Changes"));
  // Off at the start, when the input editor is empty and there is nothing to save.
  btSaveInputChanges->setEnabled(false);
  btProcess = Named<QPushButton>("btProcess", QStringLiteral("Process"));
  btProcess->setToolTip(QStringLiteral("Process the input file, then output the results"));
  btWriteFile = Named<QPushButton>("btWriteFile", QStringLiteral("Output"));
  btWriteFile->setToolTip(QStringLiteral("Output the results"));

  // The row stands under the file box, but starts under the label when the window is too
  // narrow for it there: the indent gives way before any button's text is cut.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  // Preferred lets the spacer shrink below the label's width; with Fixed the indent could not give
  // way.
  buttons->addSpacerItem(new QSpacerItem(lInputFile->sizeHint().width(), 0, QSizePolicy::Preferred));
  buttons->addWidget(btReadFile);
  buttons->addWidget(btSaveInputChanges);
  buttons->addSpacing(12);  // reading and saving apart from producing output
  buttons->addWidget(btProcess);
  buttons->addWidget(btWriteFile);
  // Takes up the spare width, so the buttons stay together at the left instead of spreading out.
  buttons->addStretch(1);

  auto* top = new QGridLayout;
  top->setHorizontalSpacing(6);
  top->setVerticalSpacing(4);
  top->addWidget(lInputFile, 0, 0);
  top->addWidget(eInFN, 0, 1);
  top->addWidget(btChooseFile, 0, 2);
  // Spans all three columns, so the row begins below the label and its own spacer makes the
  // indent.
  top->addLayout(buttons, 1, 0, 1, 3);
  // Only the file name box widens with the window; the label and the choose button keep their
  // widths.
  top->setColumnStretch(1, 1);

  PageControl1 = Named<QTabWidget>("PageControl1");
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(6, 6, 6, 0);
  column->setSpacing(6);
  column->addLayout(top);
  // The stretch gives the tabs all the height the top rows leave.
  column->addWidget(PageControl1, 1);
}

// Each page is built first and then handed to PageControl1, which becomes its parent. The order of
// the addTab calls is the order of the tabs on screen.
void TfTamsel::BuildPages() {
  tsInput = Named<QWidget>("tsInput");
  btAddRover = Named<QPushButton>("btAddRover", QStringLiteral("Add Rover HR"));
  mInputFile = FileEditor("mInputFile", QStringLiteral(".input."));
  auto* input = new QVBoxLayout(tsInput);
  input->setContentsMargins(4, 4, 4, 4);
  input->setSpacing(4);
  input->addWidget(btAddRover, 0, Qt::AlignLeft);
  input->addWidget(mInputFile, 1);

  tsOutput = Named<QWidget>("tsOutput");
  mOutFile = FileEditor("mOutFile", QStringLiteral(".output."));
  auto* output = new QVBoxLayout(tsOutput);
  output->setContentsMargins(4, 4, 4, 4);
  output->addWidget(mOutFile);

  // The page must exist before BuildSettingsPage, which installs its layout on it.
  tsConfig = Named<QWidget>("tsConfig");
  BuildSettingsPage();

  tsLog = Named<QWidget>("tsLog");
  // The design text is "---" and an empty line.
  LogMemo = LogEditor("LogMemo", QStringLiteral("---\n"));
  LogMemo->setReadOnly(true);
  // With undo on, every appended line would also be kept in the undo history, and a long session's
  // log would use ever more memory.
  LogMemo->setUndoRedoEnabled(false);
  auto* log = new QVBoxLayout(tsLog);
  log->setContentsMargins(4, 4, 4, 4);
  log->addWidget(LogMemo);

  PageControl1->addTab(tsInput, QStringLiteral("Input"));
  PageControl1->addTab(tsOutput, QStringLiteral("Output"));
  PageControl1->addTab(tsConfig, QStringLiteral("Settings"));
  PageControl1->addTab(tsLog, QStringLiteral("Log"));
  tsReport = new ReportPage;
  tsReport->setObjectName(QStringLiteral("tsReport"));
  connect(tsReport, &ReportPage::lineChosen, this, [this](std::int64_t line) { ShowInputLine(line); });
  // tsPlan is created further down, which is fine because the lambda captures the window and reads
  // the member only when the signal arrives. The plan page is brought to the front before the
  // lines are shown on it.
  connect(tsReport, &ReportPage::planLinesChosen, this, [this](const std::vector<std::int64_t>& lines) {
    PageControl1->setCurrentWidget(tsPlan);
    tsPlan->view()->showLines(lines);
  });
  connect(tsReport, &ReportPage::reportSaved, this, [this](const QString& path) {
    AddLog(QStringLiteral("Report written to ") + path);
  });
  PageControl1->addTab(tsReport, QStringLiteral("Report"));

  // The network of the last pass in plan; after the pages that were always there.
  tsPlan = Named<PlanPage>("tsPlan");
  PageControl1->addTab(tsPlan, QStringLiteral("Plan"));
}

// Fills the controls from default options only; nothing is read from a settings file here.
// tsConfig must already exist.
void TfTamsel::BuildSettingsPage() {
  // The design values are the settings' defaults.
  const Options design;
  eOutExt = Named<QLineEdit>("eOutExt", QString::fromStdString(design.output_extension));
  // Room for about seven characters plus a margin. This limits what is visible, not what can be
  // typed.
  eOutExt->setFixedWidth(eOutExt->fontMetrics().horizontalAdvance(QStringLiteral(".GPSGPS")) + 16);
  lOutputExtension = Named<QLabel>("Label2", QStringLiteral("Output File Extension"));
  lOutputExtension->setBuddy(eOutExt);
  auto* extension = new QHBoxLayout;
  extension->addWidget(eOutExt);
  extension->addWidget(lOutputExtension);
  extension->addStretch(1);

  cbAddGPSW =
      CheckBox("cbAddGPSW", QStringLiteral("Add '.GPS WEIGHT COVARIANCE' as first line"), design.add_gps_weight);

  rgDatum = Named<QGroupBox>("rgDatum", QStringLiteral("Datum for LLH <> XYZ"));
  rgDatum->setMaximumWidth(401);
  rgDatumButtons = new QButtonGroup(rgDatum);
  auto* items = new QGridLayout(rgDatum);
  const QString names[] = {QStringLiteral("GRS80"), QStringLiteral("WGS84")};
  // The index serves as button id, grid column and position in the names: 0 is GRS80 in the left
  // column, 1 is WGS84 in the right. Reordering the names changes what each id means.
  for (int index = 0; index < 2; ++index) {
    auto* item = new QRadioButton(names[index]);
    rgDatumButtons->addButton(item, index);
    items->addWidget(item, 0, index);
    items->setColumnStretch(index, 1);
  }
  // Comes after the loop, when the buttons to select from exist.
  SetDatumSelection(design.datum);

  cbKeepStats = CheckBox("cbKeepStats", QStringLiteral("Keep stats from .RW5 file"), design.keep_stats);
  cbSummary = CheckBox("cbSummary", QStringLiteral("Include Summary for rover shots"), design.summary);
  cbDEBUG = CheckBox("cbDEBUG", QStringLiteral("Include Debug Information"), design.debug);
  cbDeriveVectors =
      CheckBox("cbDeriveVectors", QStringLiteral("Derive vectors from rover positions"), design.derive_vectors);
  cbDeriveVectors->setToolTip(
      QStringLiteral("For every rover after a base that no recorded G1 vector joins, write the vector "
                     "from the base's to the rover's ground mark, with its covariance from the "
                     "occupation's statistics."));
  cbAdjustNetwork = CheckBox("cbAdjustNetwork", QStringLiteral("Adjust the network"), design.adjust_network);
  cbAdjustNetwork->setToolTip(
      QStringLiteral("After each pass, adjust the output's vectors by least squares with one point held: "
                     "the variance test, the vectors it flags on the Report page, error ellipses on the Plan."));

  gbPrecisionModel = Named<QGroupBox>("gbPrecisionModel", QStringLiteral("Precision model of every vector"));
  gbPrecisionModel->setMaximumWidth(401);
  gbPrecisionModel->setToolTip(
      QStringLiteral("Added to the covariance of every vector written, recorded or derived. Empty: not set."));
  // An empty default leaves the box empty and shows the hint in grey; the hint is never part of
  // the box's text, so an unset value still reads as empty.
  const auto model_edit = [](const char* name, const std::string& text, const QString& hint) {
    auto* edit = Named<QLineEdit>(name, QString::fromStdString(text));
    edit->setPlaceholderText(hint);
    return edit;
  };
  eCentring = model_edit("eCentring", design.centring, QStringLiteral("H,V metres, such as 0.003,0.005"));
  ePpm = model_edit("ePpm", design.ppm, QStringLiteral("H,V parts per million, such as 1,2"));
  eFloor = model_edit("eFloor", design.floor, QStringLiteral("H,V metres, such as 0.005,0.010"));
  eScale = model_edit("eScale", design.scale, QStringLiteral("a factor, such as 1.5"));
  auto* model = new QFormLayout(gbPrecisionModel);
  model->addRow(QStringLiteral("Centring of each set-up"), eCentring);
  model->addRow(QStringLiteral("Parts per million of the length"), ePpm);
  model->addRow(QStringLiteral("Floor"), eFloor);
  model->addRow(QStringLiteral("Scale of the given deviations"), eScale);

  gbTolerances = new ToleranceBox;

  auto* page = new QVBoxLayout(tsConfig);
  page->setContentsMargins(9, 9, 9, 9);
  page->setSpacing(6);
  page->addLayout(extension);
  page->addWidget(cbAddGPSW);
  page->addWidget(rgDatum);
  page->addWidget(cbKeepStats);
  page->addWidget(cbSummary);
  page->addWidget(cbDEBUG);
  page->addWidget(cbDeriveVectors);
  page->addWidget(gbPrecisionModel);
  page->addWidget(cbAdjustNetwork);
  page->addWidget(gbTolerances);
  // Keeps the controls at the top of the page when the window is taller than they need.
  page->addStretch(1);
}

// Each call links one neighbouring pair, so seven widgets take six calls, made from first to last.
// Qt links only widgets of the same window, so this must run after the layouts and tabs have taken
// them in.
void TfTamsel::SetFocusOrder() {
  QWidget* const top[] = {eInFN, btChooseFile, btReadFile, btSaveInputChanges, btProcess, btWriteFile, PageControl1};
  for (std::size_t i = 1; i < std::size(top); ++i) setTabOrder(top[i - 1], top[i]);
  // The editor comes before the button, although the button stands above it on the page.
  setTabOrder(mInputFile, btAddRover);
  // This order differs from the one on screen: the weight box comes before the extension, and the
  // debug box before the datum. Moving a control in the layout therefore does not move it here.
  QWidget* const settings[] = {cbAddGPSW,
                               eOutExt,
                               cbDEBUG,
                               rgDatumButtons->button(0),
                               rgDatumButtons->button(1),
                               cbKeepStats,
                               cbSummary,
                               cbDeriveVectors,
                               eCentring,
                               ePpm,
                               eFloor,
                               eScale,
                               cbAdjustNetwork,
                               gbTolerances};
  for (std::size_t i = 1; i < std::size(settings); ++i) setTabOrder(settings[i - 1], settings[i]);
}

}  // namespace tamsel
