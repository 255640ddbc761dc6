// The file commands of the main window: choose, read (with the one-time backup), save
// changes, process, write the output, and the rover height record.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "app/backup_copy.h"
#include "app/command_guard.h"
#include "app/height_calculator.h"
#include "app/line_editor.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/plan_page.h"
#include "app/plan_view.h"
#include "app/report_page.h"
#include "app/running_pass.h"
#include "app/stale_results_mark.h"
#include "app/text_editor_file.h"
#include "app/tolerance_box.h"
#include "app/write_questions.h"
#include "engine/heights_at_line.h"
#include "engine/precision_model.h"
#include "engine/process_lines.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/text_file.h"
#include "util/write_clash.h"

namespace tamsel {
namespace {

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

// Reading or writing a large file takes the disk's time (a write waits until its bytes are
// on the disk): the step runs on a thread of its own while the window keeps handling its
// events, and the command goes on when the step is done. The busy state keeps the editors
// and commands still meanwhile.
void RunBesideEvents(const std::function<void()>& step) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

// How often the status shows the line a running pass has reached.
constexpr int kProgressIntervalMs = 30;

QString Grouped(std::size_t count) { return Utf8(IntToGrouped(static_cast<std::int64_t>(count))); }

constexpr const char* kNoNameRefusal =
    "The file box names no file: there is no name to write under. Nothing was written.";
constexpr const char* kNothingToProcessRefusal =
    "There is nothing to process: no file has been read and no text typed. Read a file first "
    "(\"...\" or Read File). Nothing was written.";
constexpr const char* kNoFileToReadRefusal =
    "The file box names no file: there is no file to read. Choose one with \"...\" or type its name. "
    "Nothing was read.";
constexpr const char* kNothingToOutputRefusal = "There is no output yet: process a file first. Nothing was written.";

// The file dialog's name box completes what is typed in a list of its own, a popup window
// that belongs to the box's completer, not to the dialog: when Enter accepts the dialog the
// list can stay shown, on top of the window, and take the next click. It goes with the dialog.
void CloseCompletionLists(QFileDialog* dialog) {
  for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    if (QAbstractItemView* list = completer->popup()) list->hide();
  }
}

}  // namespace

void TfTamsel::btChooseFileClick() {
  BusyScope busy(this);
  const std::string name = eInFN->text().toStdString();
  OpenFile->setDirectory(Utf8(ExtractFilePath(name)));
  OpenFile->selectFile(Utf8(ExtractFileName(name)));
  const int answer = OpenFile->exec();
  CloseCompletionLists(OpenFile);
  if (answer != QDialog::Accepted) return;
  const QStringList chosen = OpenFile->selectedFiles();
  if (chosen.isEmpty()) return;
  const std::string path = ExpandFileName(chosen.first().toStdString());
  // Asked before the box changes: kept edits keep the name they belong with.
  if (!MayReplaceInput(path)) return;
  eInFN->setText(Utf8(path));
  ReadInputFile();
}

void TfTamsel::btReadFileClick() {
  BusyScope busy(this);
  // Refused before any question: there is nothing to read in place of the editor's text.
  if (!NamesAFile(eInFN->text().toStdString())) throw Refusal(kNoFileToReadRefusal);
  if (!MayReplaceInput(eInFN->text().toStdString())) return;
  ReadInputFile();
}

void TfTamsel::ReadInputFile() {
  BusyScope busy(this);
  ShowStatus(QStringLiteral(" Read input file"));
  const std::string name = eInFN->text().toStdString();
  if (!NamesAFile(name)) throw Refusal(kNoFileToReadRefusal);
  // The backup keeps the first version of the input ever read: it is never overwritten. It
  // is started with the reading and finished after it; a failed read leaves none.
  const std::string backup = ChangeFileExt(name, ".bkk");
  std::unique_ptr<BackupCopy> backup_copy;
  const LoadedFile loaded = LoadEditorFile(mInputFile,
                                           name,
                                           RunBesideEvents,
                                           FileExistsSafe(backup) ? std::string() : backup,
                                           backup_copy,
                                           /*text_only=*/true);
  input_encoding_ = loaded.encoding;
  input_line_end_ = loaded.line_end;
  input_stamp_ = loaded.stamp;
  origins_.InputFrom(name);
  mInputFile->setModified(false);
  plan_input_.clear();  // a file read anew is shown whole in plan
  AddLog(QStringLiteral(" Read ") + Grouped(loaded.lines) + QStringLiteral(" lines from ") + Utf8(name));
  ShowStatus(QString());

  if (backup_copy) {
    // The pass need not wait for the backup's disk: it starts beside it, and what it
    // produces is taken only once the backup is made; a failed backup drops it unseen.
    // A precision model or a tolerance that does not read stops the pass when Process starts it,
    // with its message.
    PrecisionModel model;
    if (!ReadModelTexts(eCentring->text().toStdString(),
                        ePpm->text().toStdString(),
                        eFloor->text().toStdString(),
                        eScale->text().toStdString(),
                        model) &&
        gbTolerances->Readable()) {
      running_pass_ = StartPass(name);
    }
    try {
      backup_copy->Finish(RunBesideEvents);
    } catch (...) {
      running_pass_.reset();
      throw;
    }
    AddLog(QStringLiteral("Backup of the original written to ") + Utf8(backup));
  }
  btProcessClick();
}

bool TfTamsel::SaveInputText(const std::string& name) {
  // Also on closing: the editor must stay still while its text is written beside the events.
  BusyScope busy(this);
  if (!NamesAFile(name)) throw Refusal(kNoNameRefusal);
  const bool own_file = !origins_.input_file().empty() && SameFile(name, origins_.input_file());
  if (own_file && !MaySaveOverChanged(name)) return false;
  if (!own_file) KeepFirstVersion(name);
  SaveEditorText(mInputFile, name, input_encoding_, input_line_end_, RunBesideEvents);
  input_stamp_ = StampOf(name);
  // Logged once the file is really written.
  AddLog(QStringLiteral("Input file modifications saved to ") + Utf8(name));
  origins_.InputFrom(name);
  mInputFile->setModified(false);
  plan_input_.clear();  // a file read anew is shown whole in plan
  btSaveInputChanges->setEnabled(false);
  return true;
}

void TfTamsel::KeepFirstVersion(const std::string& name) {
  // A file that was never read into the editor has no backup yet: its bytes as they are
  // become it, before they are replaced. An existing backup is never touched.
  const std::string backup = ChangeFileExt(name, ".bkk");
  if (!FileExistsSafe(name) || FileExistsSafe(backup)) return;
  RunBesideEvents([&] { WriteFileAtomically(backup, ReadFileBytes(name)); });
  AddLog(QStringLiteral("Backup of the original written to ") + Utf8(backup));
}

void TfTamsel::btSaveInputChangesClick() {
  BusyScope busy(this);
  const std::string name = eInFN->text().toStdString();
  if (!MayWrite(origins_.BeforeSave(name), Writer::kSave, name)) return;
  if (SaveInputText(name)) btProcessClick();
}

bool TfTamsel::MayWrite(WriteCheck check, Writer writer, const std::string& name) {
  switch (check) {
    case WriteCheck::kGo:
      return true;
    case WriteCheck::kNoName:
      throw Refusal(kNoNameRefusal);
    case WriteCheck::kNothingToProcess:
      throw Guidance(kNothingToProcessRefusal);
    case WriteCheck::kNothingToOutput:
      throw Guidance(kNothingToOutputRefusal);
    case WriteCheck::kAsk:
      break;
  }
  const TextQuestion question = QuestionFor(writer, name);
  TextChoice choice = AskWhichText(this, QStringLiteral("Tamsel"), question);
  if (choice == TextChoice::kRead && question.read_label.isEmpty()) choice = TextChoice::kCancel;
  switch (choice) {
    case TextChoice::kRead:
      // The file named is read, processed and written instead: the chain of Read File. The
      // question said that reading discards unsaved changes; hand edits to the output are
      // asked about still.
      if (MayReplaceOutputEdits(QStringLiteral("Reading ") + Utf8(name))) ReadInputFile();
      return false;
    case TextChoice::kUseEditorText:
      if (writer == Writer::kProcess) origins_.ProcessAgreedFor(name);
      return true;
    case TextChoice::kCancel:
      break;
  }
  return false;
}

TextQuestion TfTamsel::QuestionFor(Writer writer, const std::string& name) const {
  WriteFacts facts;
  facts.writer = writer;
  facts.name = name;
  facts.input_file = origins_.input_file();
  facts.output_from = origins_.output_name();
  facts.output_file = OutputFileName(name, eOutExt->text().toStdString());
  facts.name_exists = FileExistsSafe(name);
  facts.backup_exists = FileExistsSafe(ChangeFileExt(name, ".bkk"));
  facts.unsaved = mInputFile->isModified();
  return QuestionBeforeWriting(facts);
}

void TfTamsel::btProcessClick() {
  BusyScope busy(this);
  // A pass the read started already is this one: nothing has changed since. Taken first, so
  // that no later Process finds it.
  std::unique_ptr<RunningPass> prepared = std::move(running_pass_);
  const std::string name = eInFN->text().toStdString();
  if (!MayWrite(origins_.BeforeProcess(name, InputEmpty()), Writer::kProcess, name)) return;
  if (!MayReplaceOutputEdits(QStringLiteral("Process"))) return;
  PageControl1->setCurrentIndex(1);
  btProcess->setEnabled(false);
  std::exception_ptr failure;
  try {
    const std::unique_ptr<RunningPass> pass = prepared ? std::move(prepared) : StartPass(name);
    AddLog(QStringLiteral("Begin processing ") + Utf8(name) + QStringLiteral(" at ") + Utf8(pass->options().date_time));
    FinishPass(*pass);
    btWriteFileClick();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) return EndProcessing();
  // The failure stands in the log before the pass's end, so that the log never reads as a
  // success after it.
  const QString text = FailureText(failure);
  AddLog(text);
  EndProcessing();
  throw LoggedFailure(text, FailureKind(failure));
}

void TfTamsel::EndProcessing() {
  AddLog(QStringLiteral("End Processing (") + eInFN->text() + QStringLiteral(")"));
  ShowStatus(QString());  // the pass is over: nothing left to report in the status bar
  // Process is enabled again when the command chain that ran the pass ends (LeaveBusy).
}

std::unique_ptr<RunningPass> TfTamsel::StartPass(const std::string& name) {
  PassOptions options;
  options.add_gps_weight = cbAddGPSW->isChecked();
  options.debug = cbDEBUG->isChecked();
  options.keep_stats = cbKeepStats->isChecked();
  options.summary = cbSummary->isChecked();
  options.derive_vectors = cbDeriveVectors->isChecked();
  options.precision_model = PrecisionModelFromControls();
  options.ellipsoid = EllipsoidOfDatumIndex(DatumSelection());
  options.input_name = name;
  options.date_time = LocalDateTimeText();
  // Over the input editor's text, saved or not, read in place: the editor is read-only, and
  // the options and the datum are out of reach, until the chain ends.
  const CheckOptions tolerances = gbTolerances->Tolerances();
  return std::make_unique<RunningPass>(*mInputFile, std::move(options), cbAdjustNetwork->isChecked(), tolerances);
}

PrecisionModel TfTamsel::PrecisionModelFromControls() const {
  PrecisionModel model;
  if (const auto error = ReadModelTexts(eCentring->text().toStdString(),
                                        ePpm->text().toStdString(),
                                        eFloor->text().toStdString(),
                                        eScale->text().toStdString(),
                                        model)) {
    throw Error("Settings: the precision model's " + *error);
  }
  return model;
}

void TfTamsel::FinishPass(RunningPass& pass) {
  // The window keeps handling its events and shows the line reached. What the pass produced
  // reaches the window when it is over, failed or not: the output, the log lines, and the
  // state the height calculator reads.
  QTimer progress;
  connect(&progress, &QTimer::timeout, this, [this, &pass] { ShowReachedLine(pass.collector().reached()); });
  progress.start(kProgressIntervalMs);
  RunBesideEvents([&pass] { pass.Join(); });
  progress.stop();
  state_ = pass.state();
  for (const std::string& line : pass.collector().TakeLog()) AddLog(Utf8(line));
  // What the file held and what its report found, the whole report on its page; a pass that
  // failed has no report to give.
  if (!pass.failure()) {
    AddLog(Utf8(SummaryLine(pass.report(), "see the Report page")));
    tsReport->ShowReport(pass.TakeReport(), pass.TakeRows(), pass.TakeChecks());
  }
  // A pass's output is no edit a user would undo: the editor takes it without a history.
  mOutFile->setSplitText(pass.TakeOutput());
  OutputEdited();
  origins_.OutputFrom(pass.options().input_name);
  // The status ends on the last line's number, as if every line had reported it.
  ShowReachedLine(pass.given() - 1);
  // The plan follows every pass (a failed one leaves it empty); it is placed and drawn only
  // when its page is shown. The same file processed again keeps the ground in view.
  const std::string& input = pass.options().input_name;
  tsPlan->view()->setNetwork(pass.TakePlan(), input == plan_input_);
  plan_input_ = input;
  tsPlan->setSuggestedPath(Utf8(ChangeFileExt(input, ".svg")));
  tsReport->setSuggestedPath(Utf8(ChangeFileExt(input, ".report.txt")));
  stale_->Fresh();
  if (pass.failure()) std::rethrow_exception(pass.failure());
}

void TfTamsel::ShowInputLine(std::int64_t line) {
  if (line < 1 || line > mInputFile->lineCount()) return;
  const qsizetype index = static_cast<qsizetype>(line - 1);
  PageControl1->setCurrentWidget(tsInput);
  // The caret at the line's start, so that its start is in view; the anchor at its end.
  mInputFile->setCursorPos({index, mInputFile->lineText(index).size()});
  mInputFile->setCursorPos({index, 0}, true);
  mInputFile->setFocus();
}

void TfTamsel::ShowReachedLine(std::int64_t line_index) {
  if (line_index >= 0) StatusBar->showMessage(Utf8(" @ " + IntToGroupedPadded(line_index, 4)));
}

void TfTamsel::btWriteFileClick() {
  BusyScope busy(this);
  const std::string in_name = eInFN->text().toStdString();
  const bool output_empty = mOutFile->lineCount() == 1 && mOutFile->lineUtf8(0).empty();
  if (!MayWrite(origins_.BeforeOutput(in_name, output_empty), Writer::kOutput, in_name)) return;
  const std::optional<std::string> output = OutputFileName(in_name, eOutExt->text().toStdString());
  if (!output) throw Refusal(kSameExtensionRefusal);
  const std::string& out_name = *output;
  if (const std::optional<std::string> clash = OutputClash(in_name, out_name)) throw Refusal(*clash);
  if (mOutFile->isModified()) {
    const QString text =
        QStringLiteral(
            "The output shown was edited by hand: it is no longer what processing %1 gave.\n"
            "Write the edited text to %2?")
            .arg(Utf8(origins_.output_name().empty() ? in_name : origins_.output_name()), Utf8(out_name));
    if (AskGoCancel(this, QStringLiteral("Tamsel"), text, QStringLiteral("Write the edited output")) !=
        QMessageBox::Save) {
      return;
    }
  }
  ShowStatus(QStringLiteral("Write output file ") + Utf8(out_name));
  const std::size_t lines = SaveEditorLines(mOutFile, out_name, OutputEncodingFor(input_encoding_), RunBesideEvents);
  AddLog(QStringLiteral(" Wrote ") + Grouped(lines) + QStringLiteral(" lines to ") + Utf8(out_name));
  ShowStatus(QString());
}

void TfTamsel::btAddRoverClick() {
  BusyScope busy(this);
  // The heights in force where the record goes: those the records above the caret's line set,
  // not those the last pass left at the end of the text.
  const qsizetype at_line = mInputFile->selectionStartPos().line;
  std::vector<std::string_view> above;
  above.reserve(static_cast<std::size_t>(at_line));
  for (qsizetype line = 0; line < at_line; ++line) above.push_back(mInputFile->lineUtf8(line));
  HeightsInForce heights = HeightsAfterLines(above);
  tGPS& rover = heights.state.Rover;
  const std::string record =
      HeightDialog()->EditAntennaHeights("Add Rover HR",
                                         rover.HR,
                                         rover.HI,
                                         rover.L1,
                                         heights.state.HeightUnit,
                                         HeightsOriginText(heights, static_cast<std::size_t>(at_line) + 1));
  // The next key goes to the text, whatever the answer.
  mInputFile->setFocus(Qt::OtherFocusReason);
  if (record.empty()) return;
  // A whole line of its own in front of the caret's line: no line is split and none left
  // blank; the selection moves along with the text behind it.
  mInputFile->insertTextAt({at_line, 0}, Utf8(record) + QStringLiteral("\n"));
  mInputFile->setModified(true);
  mInputFileChange();
}

}  // namespace tamsel
