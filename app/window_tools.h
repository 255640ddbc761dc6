// What the window adds around its specified controls for day-to-day work: the find and
// go-to-line bars of the Input and Output pages, the caret's place in the status bar, the
// menu bar, the recent files, files dropped on the window, and the job's name in the title.
// The specified buttons stay the commands: the menu and the drop only press them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace tamsel {

class FindBar;
class GoToLineBar;
class LineEditor;

// The window's controls the tools work with.
struct WindowControls {
  QMainWindow* window = nullptr;
  QTabWidget* pages = nullptr;
  QWidget* input_page = nullptr;  // pages whose layout is a column: the bars go below the editor
  QWidget* output_page = nullptr;
  LineEditor* input = nullptr;
  LineEditor* output = nullptr;
  QStatusBar* status = nullptr;
  QLineEdit* file_box = nullptr;
  QPushButton* choose_file = nullptr;
  QPushButton* read_file = nullptr;
  QPushButton* save_changes = nullptr;
  QPushButton* process = nullptr;
  QPushButton* add_rover = nullptr;
  QPushButton* save_plan = nullptr;
  QPushButton* save_report = nullptr;
  // The file the input text belongs to; empty when it came from none.
  std::function<std::string()> job_file;
};

class WindowTools : public QObject {
  Q_OBJECT

 public:
  explicit WindowTools(WindowControls controls);

  // The title as start-up sets it, shown while no file is read.
  void SetProgramTitle(const QString& title);
  // After the input text or the file it belongs to may have changed: the title, and the file
  // first in the recent list.
  void JobChanged();

  const std::vector<std::string>& RecentFiles() const { return recent_; }
  void SetRecentFiles(std::vector<std::string> files);
  // Reads a file as Read File does, by naming it in the file box and pressing the button.
  void ReadFile(const QString& path);

  // The editor the Edit menu works on: the Output page's while it shows, else the Input's.
  LineEditor* CurrentEditor() const;
  FindBar* FindBarOf(LineEditor* editor) const;
  GoToLineBar* GoToLineBarOf(LineEditor* editor) const;
  QLabel* CaretPlace() const { return caret_place_; }

 private:
  void BuildMenus();
  void FillRecentMenu();
  void ShowCaretPlace();
  // The Input page unless the Output page shows: Find and Go to Line open there.
  LineEditor* EditorForTools();

  WindowControls c_;
  FindBar* input_find_ = nullptr;
  FindBar* output_find_ = nullptr;
  GoToLineBar* input_go_ = nullptr;
  GoToLineBar* output_go_ = nullptr;
  QLabel* caret_place_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QString program_title_;
  std::vector<std::string> recent_;
  std::string last_job_;
};

}  // namespace tamsel
