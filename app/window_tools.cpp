// The window's working tools: bars under the editors, the caret's place, the job in the title,
// recent files and drops. The menus are in window_menus.cpp.
#include "app/window_tools.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "app/file_drop.h"
#include "app/find_bar.h"
#include "app/go_to_line_bar.h"
#include "app/line_editor.h"
#include "app/recent_files.h"
#include "util/paths.h"

namespace tamsel {

WindowTools::WindowTools(WindowControls controls) : QObject(controls.window), c_(std::move(controls)) {
  const auto add_bars = [](LineEditor* editor, QWidget* page, FindBar*& find, GoToLineBar*& go) {
    editor->setLineNumbersShown(true);
    find = new FindBar(editor, page);
    go = new GoToLineBar(editor, page);
    if (auto* column = qobject_cast<QBoxLayout*>(page->layout())) {
      column->addWidget(find);
      column->addWidget(go);
    }
  };
  add_bars(c_.input, c_.input_page, input_find_, input_go_);
  add_bars(c_.output, c_.output_page, output_find_, output_go_);

  caret_place_ = new QLabel(c_.status);
  caret_place_->setObjectName(QStringLiteral("caretPlace"));
  c_.status->addPermanentWidget(caret_place_);
  for (LineEditor* editor : {c_.input, c_.output}) {
    connect(editor, &LineEditor::cursorPositionChanged, this, &WindowTools::ShowCaretPlace);
  }
  connect(c_.pages, &QTabWidget::currentChanged, this, &WindowTools::ShowCaretPlace);
  ShowCaretPlace();

  new FileDrop(c_.window, [this](const QString& path) { ReadFile(path); });
  BuildMenus();
}

void WindowTools::SetProgramTitle(const QString& title) {
  program_title_ = title;
  JobChanged();
}

void WindowTools::JobChanged() {
  const std::string job = c_.job_file ? c_.job_file() : std::string();
  // "[*]" is where the title shows its mark while the input has unsaved changes.
  if (job.empty()) {
    // With neither a job nor a program title, the window keeps the title it has.
    if (!program_title_.isEmpty()) c_.window->setWindowTitle(program_title_);
  } else {
    c_.window->setWindowTitle(QString::fromStdString(ExtractFileName(job)) + QStringLiteral("[*] — Tamsel"));
  }
  // The title is set on each call, but the recent list and its menu change only when the job's
  // name does.
  if (job != last_job_) {
    last_job_ = job;
    if (!job.empty()) {
      recent_ = WithRecentFile(std::move(recent_), ExpandFileName(job));
      FillRecentMenu();
    }
  }
}

void WindowTools::SetRecentFiles(std::vector<std::string> files) {
  recent_.clear();
  // Added from last to first, so that the first file of the list goes in last, as the most recent.
  for (auto file = files.rbegin(); file != files.rend(); ++file) recent_ = WithRecentFile(std::move(recent_), *file);
  FillRecentMenu();
}

void WindowTools::ReadFile(const QString& path) {
  // A command still running leaves its buttons disabled: the drop then does nothing, as a
  // click would.
  if (!c_.read_file->isEnabled()) return;
  c_.file_box->setText(path);
  c_.read_file->click();
}

LineEditor* WindowTools::CurrentEditor() const {
  // Any page other than the output page counts as the input's, so there is an editor to act on
  // even from the Settings page.
  return c_.pages->currentWidget() == c_.output_page ? c_.output : c_.input;
}

LineEditor* WindowTools::EditorForTools() {
  LineEditor* editor = CurrentEditor();
  if (editor == c_.input) c_.pages->setCurrentWidget(c_.input_page);
  return editor;
}

FindBar* WindowTools::FindBarOf(LineEditor* editor) const { return editor == c_.output ? output_find_ : input_find_; }

GoToLineBar* WindowTools::GoToLineBarOf(LineEditor* editor) const {
  return editor == c_.output ? output_go_ : input_go_;
}

void WindowTools::ShowCaretPlace() {
  QWidget* page = c_.pages->currentWidget();
  // CurrentEditor would give the input editor here, and the label would show the caret of a text
  // that is not in view.
  if (page != c_.input_page && page != c_.output_page) {
    caret_place_->clear();
    return;
  }
  const LineEditor* editor = CurrentEditor();
  const TextPos caret = editor->cursorPos();
  caret_place_->setText(QStringLiteral("Line %1, column %2").arg(caret.line + 1).arg(caret.column + 1));
}

}  // namespace tamsel
