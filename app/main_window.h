// The main window: input and output editors, options, log, and the file commands that chain
// read → backup → process → write.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QStringList>

#include "app/saved_placement.h"
#include "app/text_origins.h"
#include "app/write_questions.h"
#include "engine/conversion_state.h"
#include "engine/precision_model.h"
#include "util/file_stamp.h"
#include "util/settings_file.h"
#include "util/text_file.h"

class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace tamsel {

class HeightCalculatorDialog;
class LineEditor;
class ReportPage;
class PlanPage;
class RunningPass;
class StaleResultsMark;
class ToleranceBox;
class WindowTools;

class TfTamsel : public QMainWindow {
  Q_OBJECT
 public:
  // arguments: the command line without the program; the first names a file to process
  // when the window is first shown.
  explicit TfTamsel(QStringList arguments = {}, QWidget* parent = nullptr);
  ~TfTamsel() override;

  TfTamsel(const TfTamsel&) = delete;
  TfTamsel& operator=(const TfTamsel&) = delete;

  // The status bar text, and waiting events run; a line appended to the log.
  void ShowStatus(const QString& text);
  void AddLog(const QString& text);

  // The commands. They throw on failure; the buttons run them through the error handler.
  void btChooseFileClick();
  void btReadFileClick();
  void mInputFileChange();
  void btSaveInputChangesClick();
  void btProcessClick();
  void btWriteFileClick();
  void btAddRoverClick();

  // The calculator dialog that "Add Rover HR" opens; created on first use when not given.
  void SetHeightDialog(HeightCalculatorDialog* dialog);
  // Base, Rover and HeightUnit, shared by the passes and the calculator dialog.
  ConversionState& State() { return state_; }

  // SIGTERM or SIGINT: close as the close box does, without asking about unsaved input.
  void CloseBySignal();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Keeps every command that changes an editor, the file name or an option out of reach while
  // a command chain runs: the pass lets events run, and nothing may interleave with it.
  class BusyScope {
   public:
    explicit BusyScope(TfTamsel* window) : window_(window) { window_->EnterBusy(); }
    ~BusyScope() { window_->LeaveBusy(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TfTamsel* window_;
  };

  void BuildControls();
  void BuildTopArea(QWidget* central);
  void BuildPages();
  void BuildSettingsPage();
  void SetFocusOrder();
  void ConnectCommands();

  void FormCreate();
  void FormShow();
  void FormDestroy();
  void FormConstrainedResize();

  void ApplyOptionsFromSettings();
  // The settings as the window holds them now: its normal outer bounds, its state, controls.
  Options OptionsFromControls() const;

  // Runs a command through the error handler, its failure logged too.
  bool Run(const std::function<void()>& command);
  // Before a command writes under the file box's name: true to go on. Throws Refusal; asks
  // when the name is not that of the text's file, and reads that file when the user says so.
  bool MayWrite(WriteCheck check, Writer writer, const std::string& name);
  TextQuestion QuestionFor(Writer writer, const std::string& name) const;
  // Reads the file box's file into the input editor, makes its backup when it has none, and
  // processes it; asks nothing.
  void ReadInputFile();
  // Before the input text is replaced by reading name: true to go on. Unsaved edits are
  // saved, discarded or kept (false) as the user says, as on closing.
  bool MayReplaceInput(const std::string& name);
  // Before what command does replaces or writes the output editor's hand edits: true to go
  // on. Asks only when the output was edited by hand and nobody agreed for this chain yet.
  bool MayReplaceOutputEdits(const QString& command);
  // Before the input text is saved over the file it was read from: true to go on. A file
  // changed on disk since is reloaded, overwritten or kept (false) as the user says.
  bool MaySaveOverChanged(const std::string& name);
  // The Output page's tab shows whether its text was edited by hand.
  void OutputEdited();
  // Writes the input text to name (its first version kept as the backup first, when the
  // text did not come from it); the text belongs to name afterwards. False when the user
  // kept the text unsaved after all (the file had changed on disk).
  bool SaveInputText(const std::string& name);
  void KeepFirstVersion(const std::string& name);
  // A pass over the input editor's text with the options set now, started on its own thread.
  std::unique_ptr<RunningPass> StartPass(const std::string& name);
  // The Settings page's precision model; throws Error naming the term that does not read.
  PrecisionModel PrecisionModelFromControls() const;
  // Waits for the pass beside the events and hands what it produced to the window.
  void FinishPass(RunningPass& pass);
  // " @ N" for the line a pass has reached; nothing before its first line.
  void ShowReachedLine(std::int64_t line_index);
  // The Input page with its 1-based line selected, as a finding of the Report page or a point
  // of the plan leads to it.
  void ShowInputLine(std::int64_t line);
  void EndProcessing();
  void EnterBusy();
  void LeaveBusy();

  int DatumSelection() const;
  void SetDatumSelection(int index);
  HeightCalculatorDialog* HeightDialog();
  bool InputEmpty() const;

  // Controls, in the order the window has always declared them.
  QLineEdit* eInFN = nullptr;
  QLabel* lInputFile = nullptr;  // object name "Label1"
  QFileDialog* OpenFile = nullptr;
  QPushButton* btChooseFile = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QWidget* tsInput = nullptr;
  QWidget* tsOutput = nullptr;
  QWidget* tsConfig = nullptr;
  QWidget* tsLog = nullptr;
  ReportPage* tsReport = nullptr;  // after the four pages the window has always had
  PlanPage* tsPlan = nullptr;
  QPushButton* btProcess = nullptr;
  QPlainTextEdit* LogMemo = nullptr;
  QCheckBox* cbAddGPSW = nullptr;
  QLineEdit* eOutExt = nullptr;
  QLabel* lOutputExtension = nullptr;  // object name "Label2"
  QPushButton* btReadFile = nullptr;
  QPushButton* btWriteFile = nullptr;
  LineEditor* mOutFile = nullptr;
  LineEditor* mInputFile = nullptr;
  QPushButton* btSaveInputChanges = nullptr;
  QCheckBox* cbDEBUG = nullptr;
  QGroupBox* rgDatum = nullptr;
  QPushButton* btAddRover = nullptr;
  QCheckBox* cbKeepStats = nullptr;
  QCheckBox* cbSummary = nullptr;
  QCheckBox* cbDeriveVectors = nullptr;
  // The precision model, each as the converter's option takes it; empty: not set.
  QGroupBox* gbPrecisionModel = nullptr;
  QLineEdit* eCentring = nullptr;
  QLineEdit* ePpm = nullptr;
  QLineEdit* eFloor = nullptr;
  QLineEdit* eScale = nullptr;
  QCheckBox* cbAdjustNetwork = nullptr;
  ToleranceBox* gbTolerances = nullptr;
  QButtonGroup* rgDatumButtons = nullptr;  // the items of rgDatum, ids 0 and 1

  ConversionState state_;
  std::string plan_input_;  // the input the plan shows; the view stays put when it is processed again
  TextOrigins origins_;     // the files the editors' texts belong to
  std::unique_ptr<RunningPass> running_pass_;         // started by a read, for its Process to take
  TextEncoding input_encoding_ = TextEncoding::Utf8;  // of the last file loaded
  LineEnd input_line_end_ = LineEnd::CrLf;            // the ends its lines had
  std::optional<FileStamp> input_stamp_;              // the input file as last read or saved
  bool output_edits_agreed_ = false;                  // the running chain may replace the output's hand edits
  QStringList arguments_;
  HeightCalculatorDialog* height_dialog_ = nullptr;
  static constexpr QSize kMinimumOuterSize{400, 150};
  SavedPlacement placement_{kMinimumOuterSize};
  int busy_depth_ = 0;  // a command chain is running
  bool shown_ = false;
  bool close_pending_ = false;  // a close asked for during a command waits for its end
  bool closing_by_signal_ = false;
  bool settings_written_ = false;
  WindowTools* tools_ = nullptr;       // find, go to line, menus, recent files, drops, the job's title
  StaleResultsMark* stale_ = nullptr;  // the results pages' line after a setting changed
};

}  // namespace tamsel
