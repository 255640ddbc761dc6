// The main window's wiring: sinks, the busy state of a running command, the datum group and
// the window events.
#include "app/main_window.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>

#include "app/command_guard.h"
#include "app/height_calculator.h"
#include "app/line_editor.h"
#include "app/log_memo.h"
#include "app/message_boxes.h"
#include "app/plan_page.h"
#include "app/plan_view.h"
#include "app/running_pass.h"
#include "app/window_tools.h"

namespace tamsel {

TfTamsel::TfTamsel(QStringList arguments, QWidget* parent) : QMainWindow(parent), arguments_(std::move(arguments)) {
  BuildControls();
  ConnectCommands();
  FormConstrainedResize();
  Run([this] { FormCreate(); });
}

TfTamsel::~TfTamsel() = default;

bool TfTamsel::Run(const std::function<void()>& command) {
  return RunCommand(this, command, [this](const QString& text) { AddLog(text); });
}

void TfTamsel::ConnectCommands() {
  const auto run = [this](void (TfTamsel::*command)()) {
    return [this, command] { Run([this, command] { (this->*command)(); }); };
  };
  connect(btChooseFile, &QPushButton::clicked, this, run(&TfTamsel::btChooseFileClick));
  connect(btReadFile, &QPushButton::clicked, this, run(&TfTamsel::btReadFileClick));
  connect(btSaveInputChanges, &QPushButton::clicked, this, run(&TfTamsel::btSaveInputChangesClick));
  connect(btProcess, &QPushButton::clicked, this, run(&TfTamsel::btProcessClick));
  connect(btWriteFile, &QPushButton::clicked, this, run(&TfTamsel::btWriteFileClick));
  connect(btAddRover, &QPushButton::clicked, this, run(&TfTamsel::btAddRoverClick));
  connect(mInputFile, &LineEditor::textChanged, this, run(&TfTamsel::mInputFileChange));
  connect(mInputFile, &LineEditor::modificationChanged, this, run(&TfTamsel::mInputFileChange));
  connect(mOutFile, &LineEditor::modificationChanged, this, [this] { OutputEdited(); });

  // The keys a person expects, each as good as a click on its button: nothing while the
  // button is disabled (a click on a disabled button does nothing).
  const auto key = [this](const QKeySequence& keys, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  };
  key(QKeySequence(Qt::Key_F5), btProcess);
  key(QKeySequence::Save, btSaveInputChanges);
  key(QKeySequence::Open, btChooseFile);
  // Enter in the file box reads the file named there.
  connect(eInFN, &QLineEdit::returnPressed, btReadFile, &QPushButton::click);

  connect(tsPlan->view(), &PlanView::lineActivated, this, &TfTamsel::ShowInputLine);
  connect(tsPlan, &PlanPage::planSaved, this, [this](const QString& path) {
    AddLog(QStringLiteral(" Wrote plan to ") + path);
  });
}

void TfTamsel::ShowStatus(const QString& text) {
  StatusBar->showMessage(text);
  QCoreApplication::processEvents();
}

void TfTamsel::AddLog(const QString& text) { AppendLogLine(LogMemo, text); }

void TfTamsel::mInputFileChange() {
  btSaveInputChanges->setEnabled(busy_depth_ == 0 && mInputFile->isModified());
  setWindowModified(mInputFile->isModified());  // the title's mark
  if (tools_) tools_->JobChanged();
}

int TfTamsel::DatumSelection() const { return rgDatumButtons->checkedId(); }

void TfTamsel::SetDatumSelection(int index) {
  index = std::clamp(index, -1, 1);
  if (index >= 0) {
    rgDatumButtons->button(index)->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last checked button.
  rgDatumButtons->setExclusive(false);
  for (QAbstractButton* item : rgDatumButtons->buttons()) item->setChecked(false);
  rgDatumButtons->setExclusive(true);
}

void TfTamsel::SetHeightDialog(HeightCalculatorDialog* dialog) {
  height_dialog_ = dialog;
  if (height_dialog_) height_dialog_->SetFailureLog([this](const QString& text) { AddLog(text); });
}

HeightCalculatorDialog* TfTamsel::HeightDialog() {
  if (!height_dialog_) SetHeightDialog(new HeightCalculatorDialog(this));
  return height_dialog_;
}

bool TfTamsel::InputEmpty() const { return mInputFile->lineCount() == 1 && mInputFile->lineUtf8(0).empty(); }

void TfTamsel::EnterBusy() {
  if (busy_depth_++ > 0) return;
  for (QWidget* command : {static_cast<QWidget*>(btChooseFile),
                           static_cast<QWidget*>(btReadFile),
                           static_cast<QWidget*>(btSaveInputChanges),
                           static_cast<QWidget*>(btProcess),
                           static_cast<QWidget*>(btWriteFile),
                           static_cast<QWidget*>(btAddRover),
                           tsConfig}) {
    command->setEnabled(false);
  }
  eInFN->setReadOnly(true);
  mInputFile->setReadOnly(true);
  mOutFile->setReadOnly(true);
}

void TfTamsel::LeaveBusy() {
  if (--busy_depth_ > 0) return;
  output_edits_agreed_ = false;  // for the chain that ends here only
  for (QWidget* command : {static_cast<QWidget*>(btChooseFile),
                           static_cast<QWidget*>(btReadFile),
                           static_cast<QWidget*>(btProcess),
                           static_cast<QWidget*>(btWriteFile),
                           static_cast<QWidget*>(btAddRover),
                           tsConfig}) {
    command->setEnabled(true);
  }
  eInFN->setReadOnly(false);
  mInputFile->setReadOnly(false);
  mOutFile->setReadOnly(false);
  mInputFileChange();
  if (close_pending_) {
    close_pending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TfTamsel::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  // After the window is on the screen, so that a long command-line file shows its progress.
  QMetaObject::invokeMethod(
      this, [this] { Run([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TfTamsel::closeEvent(QCloseEvent* event) {
  if (busy_depth_ > 0) {
    close_pending_ = true;
    event->ignore();
    return;
  }
  // Unsaved input is not lost silently: the user chooses. At logout or on a signal nobody may
  // be there to answer, and the text is neither saved nor asked about.
  if (!closing_by_signal_ && mInputFile->isModified()) {
    // The text goes back to the file it came from; typed text to the file named in the box.
    const std::string target = origins_.input_file().empty() ? eInFN->text().toStdString() : origins_.input_file();
    const QString question =
        QStringLiteral("The input text has unsaved changes.\nSave them to %1?").arg(QString::fromStdString(target));
    switch (AskSaveDiscardCancel(this, QStringLiteral("Tamsel"), question)) {
      case QMessageBox::Save:
        if (Run([this, &target] { SaveInputText(target); }) && !mInputFile->isModified()) break;
        event->ignore();
        return;
      case QMessageBox::Discard:
        break;
      default:
        event->ignore();
        return;
    }
  }
  if (!settings_written_) {
    settings_written_ = true;
    if (closing_by_signal_) {
      // Nobody may be there to answer a box at logout; the error goes to the terminal.
      try {
        FormDestroy();
      } catch (const std::exception& error) {
        qWarning("Tamsel: %s", error.what());
      }
    } else {
      Run([this] { FormDestroy(); });
    }
  }
  event->accept();
}

void TfTamsel::CloseBySignal() {
  closing_by_signal_ = true;
  // Dialogs that wait for an answer give way first (as by Escape); then the window closes.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget != this && widget->isVisible() && widget->isModal()) widget->close();
  }
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace tamsel
