// Fits a window onto the screens Qt reports.
#include "app/keep_form_on_screen.h"

#include <algorithm>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "app/placement.h"

namespace tamsel {
namespace {

// One screen: the part not taken by panels and docks. Several: the rectangle that holds them
// all, gaps between them included.
QRect VisibleArea() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return {};
  if (screens.size() == 1) return screens.front()->availableGeometry();
  QRect united;
  for (const QScreen* screen : screens) united = united.united(screen->geometry());
  return united;
}

}  // namespace

void KeepFormOnScreen(QWidget* form) {
  if (!form) return;
  if (form->isMinimized()) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
  if (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;

  const QRect visible = VisibleArea();
  if (visible.isEmpty()) return;

  // The outer rectangle counts, frame included; resize() takes the inner size.
  const QRect outer = form->frameGeometry();
  const QRect inner = form->geometry();
  const int frame_width = outer.width() - inner.width();
  const int frame_height = outer.height() - inner.height();

  // A window cannot shrink below its minimum size, and the edges are then pulled in with the
  // size it keeps: as if the area were that large, its top-left corner where it is.
  const int min_width = form->minimumWidth() + frame_width;
  const int min_height = form->minimumHeight() + frame_height;
  ScreenArea area{visible.left(), visible.top(), visible.left() + visible.width(), visible.top() + visible.height()};
  area.right = std::max(area.right, area.left + min_width);
  area.bottom = std::max(area.bottom, area.top + min_height);

  const WindowRect before{outer.left(), outer.top(), outer.width(), outer.height()};
  const WindowRect after = FitRectOnScreen(before, area);
  if (after.width != before.width || after.height != before.height) {
    form->resize(after.width - frame_width, after.height - frame_height);
  }
  if (after.left != before.left || after.top != before.top) form->move(after.left, after.top);
}

}  // namespace tamsel
