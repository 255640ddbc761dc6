// The Report page: a summary line, the filters and commands, the rows, the selected row whole
// and the checks' text.
#include "app/report_page.h"

#include <algorithm>
#include <string>

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/message_boxes.h"
#include "engine/adjustment/adjustment_result.h"
#include "engine/adjustment/adjustment_text.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"
#include "util/atomic_file.h"
#include "util/errors.h"

namespace tamsel {
namespace {

// Builds the page that shows a quality report and passes the user's choices on as signals: a line
// to go to, lines to show on the plan, a path saved to. ShowReport fills the page and keeps the
// report, which saveReportTo later writes out. The findings go through a FindingsModel, which is
// given the rows together with the chosen filter. A change of selection, a reset or a new layout
// of that model runs ShowDetail again, so the detail pane and the plan button follow the table.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// How many lines of a row the menu offers to go to.
constexpr std::size_t kLinesOffered = 10;

QString LinesText(const std::vector<std::int64_t>& lines) {
  if (lines.empty()) return QStringLiteral("The file as a whole.");
  QString text = lines.size() == 1 ? QStringLiteral("Line ") : QStringLiteral("Lines ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QStringLiteral(", ");
    text += QString::number(lines[i]);
  }
  return text + QLatin1Char('.');
}

}  // namespace

ReportPage::ReportPage(QWidget* parent) : QWidget(parent) {
  summary_ = new QLabel(QStringLiteral("No file processed yet."), this);
  summary_->setObjectName(QStringLiteral("lReportSummary"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  severity_ = new QComboBox(this);
  severity_->setObjectName(QStringLiteral("cbReportSeverity"));
  // This entry carries no data: ChosenSeverity takes index 0 as no filter and reads the enum value
  // stored with each of the others.
  severity_->addItem(QStringLiteral("All severities"));
  severity_->addItem(QStringLiteral("warning"), static_cast<int>(Severity::kWarning));
  severity_->addItem(QStringLiteral("note"), static_cast<int>(Severity::kNote));
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("cbReportKind"));
  kind_->addItem(QStringLiteral("All kinds"));
  // The box is sized for ten characters instead of its longest entry, so a report with long kind
  // names does not force the page wider.
  kind_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  kind_->setMinimumContentsLength(10);
  show_on_plan_ = new QPushButton(QStringLiteral("Show on plan"), this);
  show_on_plan_->setObjectName(QStringLiteral("btReportShowOnPlan"));
  show_on_plan_->setToolTip(QStringLiteral("The selected row's points or vectors on the Plan page"));
  show_on_plan_->setEnabled(false);
  save_ = new QPushButton(QStringLiteral("Save Report..."), this);
  save_->setObjectName(QStringLiteral("btSaveReport"));
  save_->setToolTip(QStringLiteral("Write the report as text or JSON, as the converter writes it"));
  save_->setEnabled(false);

  model_ = new FindingsModel(this);
  findings_ = new QTableView(this);
  findings_->setObjectName(QStringLiteral("tbFindings"));
  findings_->setModel(model_);
  findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
  findings_->setSelectionMode(QAbstractItemView::SingleSelection);
  findings_->setContextMenuPolicy(Qt::CustomContextMenu);
  // One line a row, the whole sentence in the pane below and in its tooltip: rows of one height
  // cost nothing to lay out, however many findings there are.
  findings_->setWordWrap(false);
  findings_->setTextElideMode(Qt::ElideRight);
  findings_->verticalHeader()->setVisible(false);
  findings_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  findings_->verticalHeader()->setDefaultSectionSize(findings_->fontMetrics().height() + 6);
  QHeaderView* columns = findings_->horizontalHeader();
  const QFontMetrics metrics = findings_->fontMetrics();
  // The widths are measured on sample texts in the table's own font, so that they fit at other
  // font sizes too.
  columns->resizeSection(kKind, metrics.horizontalAdvance(QStringLiteral("vector-without-covariance")) + 16);
  columns->resizeSection(kSeverity, metrics.horizontalAdvance(QStringLiteral("Severity")) + 24);
  columns->resizeSection(kLine, metrics.horizontalAdvance(QStringLiteral("10,000,000")) + 8);
  columns->resizeSection(kText, metrics.horizontalAdvance(QStringLiteral("x")) * 72);
  columns->setStretchLastSection(true);
  findings_->setSortingEnabled(true);
  findings_->sortByColumn(kLine, Qt::AscendingOrder);

  detail_ = new QPlainTextEdit(this);
  detail_->setObjectName(QStringLiteral("mReportDetail"));
  detail_->setReadOnly(true);
  detail_->setPlaceholderText(QStringLiteral("Select a row to read it whole."));
  detail_->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  flagged_ = new QTableWidget(0, 4, this);
  flagged_->setObjectName(QStringLiteral("tbFlaggedVectors"));
  flagged_->setHorizontalHeaderLabels({QStringLiteral("Flagged vector"),
                                       QStringLiteral("Line"),
                                       QStringLiteral("Largest |w|"),
                                       QStringLiteral("Test")});
  flagged_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  flagged_->setSelectionBehavior(QAbstractItemView::SelectRows);
  flagged_->setSelectionMode(QAbstractItemView::SingleSelection);
  flagged_->verticalHeader()->setVisible(false);
  flagged_->horizontalHeader()->setStretchLastSection(true);
  flagged_->setVisible(false);
  connect(flagged_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // The number comes from the data ShowFlagged stored in column 1, not from the displayed text;
    // a line of 0 or less leads nowhere.
    const std::int64_t line = flagged_->item(row, 1)->data(Qt::UserRole).toLongLong();
    if (line > 0) emit lineChosen(line);
  });

  checks_ = new LineEditor(this);
  checks_->setObjectName(QStringLiteral("mReportChecks"));
  checks_->setReadOnly(true);
  // Nothing is edited here, so no undo history is needed.
  checks_->setUndoRedoEnabled(false);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(findings_);
  split->addWidget(detail_);
  split->addWidget(flagged_);
  split->addWidget(checks_);
  // The indexes follow the order of the addWidget calls above: a pane inserted between them shifts
  // the factors of those after it.
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 1);
  split->setStretchFactor(3, 2);
  split->setChildrenCollapsible(false);

  auto* tools = new QHBoxLayout;
  tools->addWidget(severity_);
  tools->addWidget(kind_, 1);
  tools->addWidget(show_on_plan_);
  tools->addWidget(save_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addWidget(summary_);
  column->addLayout(tools);
  column->addWidget(split, 1);

  connect(findings_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const std::int64_t line = model_->LineAt(index.row());
    if (line > 0) emit lineChosen(line);
  });
  // setModel creates the selection model, so this connection has to come after it; setting another
  // model later would leave the connection on the old selection model.
  connect(findings_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportPage::ShowDetail);
  // A model reset clears the selection without a selectionChanged signal. Without this connection
  // the pane would go on showing a row that is gone.
  connect(model_, &QAbstractItemModel::modelReset, this, &ReportPage::ShowDetail);
  connect(model_, &QAbstractItemModel::layoutChanged, this, &ReportPage::ShowDetail);
  connect(findings_, &QWidget::customContextMenuRequested, this, &ReportPage::ShowRowMenu);
  connect(severity_, &QComboBox::currentIndexChanged, this, &ReportPage::ApplyFilter);
  connect(kind_, &QComboBox::currentIndexChanged, this, &ReportPage::ApplyFilter);
  connect(show_on_plan_, &QPushButton::clicked, this, &ReportPage::showSelectedOnPlan);
  connect(save_, &QPushButton::clicked, this, &ReportPage::SaveReportClicked);
}

// The summary, the flagged table and the list of kinds are read from report and rows before these
// are moved into report_ and the model. The moves have to stay after those uses.
void ReportPage::ShowReport(QualityReport report, std::vector<ReportRow> rows, LineEditor::SplitText checks) {
  QString summary = Utf8(SummaryLine(report));
  if (report.adjustment) {
    summary += QLatin1Char('\n') + Utf8(AdjustmentSummaryLine(*report.adjustment));
    const std::string verdict = AdjustmentVerdictLine(*report.adjustment);
    if (!verdict.empty()) summary += QLatin1Char('\n') + Utf8(verdict);
  }
  if (report.repeat_precision.Enough()) {
    summary += QLatin1Char('\n') +
               Utf8("Repeat occupations: " +
                    VerdictSentence(JudgePrecisions(report.repeat_precision.sigma0, 1, report.repeat_precision.passed),
                                    "the repeat occupations") +
                    ".");
  }
  summary_->setText(summary);
  // ShowFlagged copies what it shows into table items, so the pointer need only last for the call,
  // and moving the report afterwards does no harm.
  ShowFlagged(report.adjustment.get());
  // The kinds this report has; the one chosen stays chosen when there is one of it.
  const QString chosen = kind_->currentIndex() > 0 ? kind_->currentText() : QString();
  {
    // Clearing and refilling the box changes its index, which would run ApplyFilter on the old
    // rows with a half-filled list. The model gets the filter once, together with the new rows,
    // below.
    const QSignalBlocker quiet(kind_);
    kind_->clear();
    kind_->addItem(QStringLiteral("All kinds"));
    for (const std::string& kind : KindsOf(rows)) kind_->addItem(Utf8(kind));
    // findText gives -1 when the new report lacks the chosen kind or none was chosen; the maximum
    // turns that into 0, "All kinds".
    kind_->setCurrentIndex(std::max(0, kind_->findText(chosen)));
  }
  model_->SetRows(std::move(rows), ChosenSeverity(), ChosenKind());
  checks_->setSplitText(std::move(checks));
  report_ = std::move(report);
  save_->setEnabled(true);
}

std::optional<Severity> ReportPage::ChosenSeverity() const {
  // Covers index -1, a box with no current entry, as well as the first entry.
  if (severity_->currentIndex() <= 0) return std::nullopt;
  return static_cast<Severity>(severity_->currentData().toInt());
}

// An empty string stands for all kinds.
std::string ReportPage::ChosenKind() const {
  return kind_->currentIndex() > 0 ? kind_->currentText().toStdString() : std::string();
}

void ReportPage::ApplyFilter() { model_->SetFilter(ChosenSeverity(), ChosenKind()); }

void ReportPage::selectRow(int row) { findings_->selectRow(row); }

void ReportPage::ShowDetail() {
  const QModelIndexList selected = findings_->selectionModel()->selectedRows();
  // The table shows the model with no proxy between them, so a row of the view is the row RowAt
  // and LineAt expect, whatever the filter and order.
  const ReportRow* row = selected.isEmpty() ? nullptr : model_->RowAt(selected.first().row());
  show_on_plan_->setEnabled(row && !row->lines.empty());
  if (!row) {
    detail_->clear();
    return;
  }
  detail_->setPlainText(Utf8(row->kind) + QStringLiteral(" (") + Utf8(SeverityName(row->severity)) +
                        QStringLiteral("). ") + LinesText(row->lines) + QStringLiteral("\n") + Utf8(row->text) +
                        (row->next_step.empty() ? QString() : QStringLiteral("\nNext step: ") + Utf8(row->next_step)));
}

// Looks the selection up again instead of relying on the button's state: with nothing selected, or
// a row about the file as a whole, it emits nothing.
void ReportPage::showSelectedOnPlan() {
  const QModelIndexList selected = findings_->selectionModel()->selectedRows();
  const ReportRow* row = selected.isEmpty() ? nullptr : model_->RowAt(selected.first().row());
  if (row && !row->lines.empty()) emit planLinesChosen(row->lines);
}

void ReportPage::ShowRowMenu(const QPoint& pos) {
  const QModelIndex index = findings_->indexAt(pos);
  // Below the last row indexAt gives an invalid index, whose row is -1.
  const ReportRow* row = model_->RowAt(index.row());
  if (!row || row->lines.empty()) return;
  // Selects the row clicked, so that the detail pane shows the row the menu is about.
  findings_->selectRow(index.row());
  QMenu menu(this);
  // A copy, because the menu runs its own event loop, and the row pointed to could be replaced
  // before an action is chosen.
  const std::vector<std::int64_t> lines = row->lines;
  // A row with 25 lines offers the first 10 to go to, while "Show on plan" below still passes on
  // all 25.
  for (std::size_t i = 0; i < lines.size() && i < kLinesOffered; ++i) {
    const std::int64_t line = lines[i];
    menu.addAction(QStringLiteral("Go to line %1").arg(line), this, [this, line] { emit lineChosen(line); });
  }
  menu.addSeparator();
  menu.addAction(QStringLiteral("Show on plan"), this, [this, lines] { emit planLinesChosen(lines); });
  menu.exec(findings_->viewport()->mapToGlobal(pos));
}

void ReportPage::SaveReportClicked() {
  QString selected;
  QString path = QFileDialog::getSaveFileName(this,
                                              QStringLiteral("Save Report"),
                                              suggested_path_,
                                              QStringLiteral("Text report (*.txt);;JSON report (*.json)"),
                                              &selected);
  if (path.isEmpty()) return;
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Any other suffix is taken as part of the name, and the chosen filter decides what is added:
  // "net.v2" becomes "net.v2.json" under the JSON filter and "net.v2.txt" under the text one.
  if (suffix != QLatin1String("txt") && suffix != QLatin1String("json")) {
    path += selected.contains(QLatin1String("json")) ? QStringLiteral(".json") : QStringLiteral(".txt");
  }
  saveReportTo(path);
}

bool ReportPage::saveReportTo(const QString& path) {
  if (!report_) return false;
  // The suffix alone decides the format, in either case of letters: .JSON gives JSON, and a path
  // with any other suffix or none gives text.
  const bool json = QFileInfo(path).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
  try {
    // A failure to open, write or commit that throws ends in the message below and returns false;
    // reportSaved is emitted only once Commit has returned.
    AtomicFileWriter file(path.toStdString());
    file.Write(json ? ReportJson(*report_) : ReportText(*report_));
    file.Commit();
  } catch (const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    // The error's text may or may not end in a full stop, and the message should have just one.
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    ShowCriticalMessage(this, QStringLiteral("Tamsel"), text);
    return false;
  }
  emit reportSaved(path);
  return true;
}

void ReportPage::ShowFlagged(const AdjustmentResult* adjustment) {
  flagged_->setRowCount(0);
  std::vector<const AdjustedVector*> rows;
  if (adjustment != nullptr) {
    for (const AdjustedVector& vector : adjustment->vectors) {
      // Pointers into the adjustment's own vectors, which stay unchanged while this runs, so
      // sorting moves no whole records.
      if (vector.flagged) rows.push_back(&vector);
    }
  }
  // The worst first, as the snooping would take them.
  std::stable_sort(rows.begin(), rows.end(), [](const AdjustedVector* a, const AdjustedVector* b) {
    return a->LargestW() > b->LargestW();
  });
  // The rows have to exist before setItem can fill them.
  flagged_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const AdjustedVector& vector = *rows[static_cast<std::size_t>(row)];
    auto* line = new QTableWidgetItem(QString::number(vector.line));
    // The line is stored as a number beside its text, for the double click handler set up in the
    // constructor.
    line->setData(Qt::UserRole, static_cast<qlonglong>(vector.line));
    flagged_->setItem(row, 0, new QTableWidgetItem(Utf8(vector.from) + QLatin1Char('-') + Utf8(vector.to)));
    flagged_->setItem(row, 1, line);
    flagged_->setItem(row, 2, new QTableWidgetItem(QString::number(vector.LargestW(), 'f', 2)));
    flagged_->setItem(row, 3, new QTableWidgetItem(QString::number(vector.test, 'f', 2)));
  }
  // Goes by the adjustment and not by the rows: an adjustment with nothing flagged shows an empty
  // table, and a report without one hides it.
  flagged_->setVisible(adjustment != nullptr);
}

}  // namespace tamsel
