// The menu bar: File, Edit and Help. Its commands press the window's buttons, so that each
// does exactly what its button does, disabled while the button is. Keys the window already
// binds to a button (Ctrl+O, Ctrl+S, F5) are only shown beside the item.
#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/about_and_manual.h"
#include "app/find_bar.h"
#include "app/go_to_line_bar.h"
#include "app/line_editor.h"
#include "app/window_tools.h"

namespace tamsel {
namespace {

// An item that presses button, named "&Text\tKey" when the window binds the key already.
QAction* Pressing(QMenu* menu, const QString& text, QPushButton* button) {
  QAction* action = menu->addAction(text);
  // click() does nothing on a disabled button, so an item whose enabled state is out of date still
  // cannot start the command.
  QObject::connect(action, &QAction::triggered, button, &QPushButton::click);
  // The state is copied only as the menu opens, which is when it can be seen. With the action as
  // context, the connection ends when the action is deleted.
  QObject::connect(menu, &QMenu::aboutToShow, action, [action, button] { action->setEnabled(button->isEnabled()); });
  return action;
}

QAction* WithKeys(QAction* action, const QKeySequence& keys, const char* name) {
  action->setShortcut(keys);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

void WindowTools::BuildMenus() {
  QMenuBar* bar = c_.window->menuBar();
  bar->setObjectName(QStringLiteral("menuBar"));

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("menuFile"));
  // The text after the tab is only drawn in the shortcut column. Setting a real shortcut here as
  // well would make the key ambiguous with the window's own binding, and Qt would then trigger
  // neither.
  Pressing(file, QStringLiteral("&Open…\tCtrl+O"), c_.choose_file);
  recent_menu_ = file->addMenu(QStringLiteral("Open &Recent"));
  recent_menu_->setObjectName(QStringLiteral("menuRecent"));
  Pressing(file, QStringLiteral("Read &File"), c_.read_file);
  Pressing(file, QStringLiteral("&Save Changes\tCtrl+S"), c_.save_changes);
  file->addSeparator();
  Pressing(file, QStringLiteral("&Process\tF5"), c_.process);
  // A null button here means the window has none, and the item is left out.
  if (c_.save_report) Pressing(file, QStringLiteral("Save &Report…"), c_.save_report);
  if (c_.save_plan) Pressing(file, QStringLiteral("Save P&lan…"), c_.save_plan);
  file->addSeparator();
  QAction* quit = WithKeys(file->addAction(QStringLiteral("&Quit")), QKeySequence::Quit, "actionQuit");
  // Some platforms, Windows among them, have no standard key for Quit; the sequence is then empty
  // and Ctrl+Q takes its place.
  if (quit->shortcut().isEmpty()) quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quit, &QAction::triggered, c_.window, &QWidget::close);
  // Called even before there are files, since it also greys out the submenu while the list is
  // empty.
  FillRecentMenu();

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("menuEdit"));
  // The editors take Ctrl+Z and its kin themselves while they have the focus.
  QAction* undo = edit->addAction(QStringLiteral("&Undo\tCtrl+Z"), this, [this] { CurrentEditor()->undo(); });
  QAction* redo = edit->addAction(QStringLiteral("&Redo\tCtrl+Shift+Z"), this, [this] { CurrentEditor()->redo(); });
  // Both states follow the editor that is current as the menu opens. The actions look the editor
  // up again when triggered, so one pair serves both editors.
  connect(edit, &QMenu::aboutToShow, this, [this, undo, redo] {
    const LineEditor* editor = CurrentEditor();
    undo->setEnabled(!editor->isReadOnly() && editor->isUndoAvailable());
    redo->setEnabled(!editor->isReadOnly() && editor->isRedoAvailable());
  });
  edit->addSeparator();
  // The find and go-to-line items have real shortcuts and so work with the menu closed, from
  // whatever page is shown. That is why they ask EditorForTools, which brings the input page
  // forward where needed, and not CurrentEditor.
  WithKeys(edit->addAction(QStringLiteral("&Find…"), this, [this] { FindBarOf(EditorForTools())->open(); }),
           QKeySequence::Find,
           "actionFind");
  WithKeys(edit->addAction(QStringLiteral("Find &Next"), this, [this] { FindBarOf(EditorForTools())->findNext(true); }),
           QKeySequence(Qt::Key_F3),
           "actionFindNext");
  WithKeys(
      edit->addAction(QStringLiteral("Find Pre&vious"), this, [this] { FindBarOf(EditorForTools())->findNext(false); }),
      QKeySequence(Qt::SHIFT | Qt::Key_F3),
      "actionFindPrevious");
  WithKeys(edit->addAction(QStringLiteral("&Go to Line…"), this, [this] { GoToLineBarOf(EditorForTools())->open(); }),
           QKeySequence(Qt::CTRL | Qt::Key_G),
           "actionGoToLine");
  edit->addSeparator();
  Pressing(edit, QStringLiteral("Add Rover &HR"), c_.add_rover);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("menuHelp"));
  WithKeys(help->addAction(QStringLiteral("&Manual"), this, [this] { MakeManualWindow(c_.window)->show(); }),
           QKeySequence::HelpContents,
           "actionManual");
  help->addAction(QStringLiteral("&About Tamsel"), this, [this] { MakeAboutBox(c_.window)->open(); })
      ->setObjectName(QStringLiteral("actionAbout"));
}

void WindowTools::FillRecentMenu() {
  if (!recent_menu_) return;
  recent_menu_->clear();
  for (const std::string& file : recent_) {
    const QString path = QString::fromStdString(file);
    // A single & would be taken as the mark of a mnemonic and vanish from the name, so "a&b.rw5"
    // is shown from "a&&b.rw5". The replacement works on a copy: the path captured below stays as
    // it is on disk.
    QAction* action = recent_menu_->addAction(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Goes the same way as a dropped file, so it does nothing while the read button is disabled.
    connect(action, &QAction::triggered, this, [this, path] { ReadFile(path); });
  }
  recent_menu_->setEnabled(!recent_.empty());
}

}  // namespace tamsel
