// Outer window geometry from Qt's contents geometry and frame margins.
#include "app/window_geometry.h"

#include <algorithm>

#include <QWidget>
#include <QWindow>

namespace tamsel {

// Converts between the contents geometry that Qt sizes and the outer geometry by adding or
// subtracting the frame's margins, which count as zero until the window has a native handle.
QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

QRect NormalOuterGeometry(const QWidget* window, const QMargins& normal_frame) {
  // normalGeometry leaves the frame out, and the current frame is not the normal one, so the
  // remembered frame is added.
  if (window->isMaximized() || window->isFullScreen()) return window->normalGeometry().marginsAdded(normal_frame);
  return window->geometry().marginsAdded(FrameMargins(window));
}

void SetOuterGeometry(QWidget* window, const QRect& outer) {
  const QMargins frame = FrameMargins(window);
  // Outer 800 by 600 with a frame of 30 on top and 4 on the other sides gives contents of 792 by
  // 566.
  window->resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
  window->move(outer.topLeft());  // a window's position is that of its frame
}

void SetMinimumOuterSize(QWidget* window, const QSize& outer) {
  const QMargins frame = FrameMargins(window);
  window->setMinimumSize(std::max(0, outer.width() - frame.left() - frame.right()),
                         std::max(0, outer.height() - frame.top() - frame.bottom()));
}

}  // namespace tamsel
