// The main window's saved placement, applied around the window manager's frame.
#include "app/saved_placement.h"

#include <algorithm>

#include <QWidget>

#include "app/keep_form_on_screen.h"
#include "app/window_geometry.h"

namespace tamsel {

// Applies a saved placement in two steps, since the frame is unknown before the window is shown.
// Apply raises the saved sizes to the minimum, keeps them as pending and places the window; the
// first WindowChanged that sees a frame in the normal state sizes it again, then maximises it if
// that was saved. With a saved width of 800 and side frames of 4, the contents go from 800 to 792.
void SavedPlacement::Apply(QWidget* window, const Saved& saved) {
  width_ = saved.width ? std::optional(std::max(*saved.width, minimum_.width())) : std::nullopt;
  height_ = saved.height ? std::optional(std::max(*saved.height, minimum_.height())) : std::nullopt;
  maximize_ = saved.maximized;
  // Until the frame is known it counts as none: the contents take the outer size for now.
  QRect outer = NormalOuterBounds(window);
  if (saved.left) outer.moveLeft(*saved.left);
  if (saved.top) outer.moveTop(*saved.top);
  if (saved.left || saved.top) {
    SetOuterGeometry(window, outer);
  } else {
    // With no saved position the window is only resized, which leaves its place to the window
    // manager.
    window->resize(outer.size().shrunkBy(FrameMargins(window)));
  }
}

void SavedPlacement::WindowChanged(QWidget* window) {
  if (!window->isVisible() || window->windowState() != Qt::WindowNoState) return;
  const QMargins frame = FrameMargins(window);
  if (frame.isNull()) return;
  if (frame != normal_frame_) {
    normal_frame_ = frame;
    SetMinimumOuterSize(window, minimum_);
  }
  if (width_ || height_) {
    // Read before the resets: NormalOuterBounds takes the pending sizes, which would otherwise be
    // lost.
    QRect outer = NormalOuterBounds(window);
    width_.reset();
    height_.reset();
    SetOuterGeometry(window, outer);
    KeepFormOnScreen(window);
  }
  NoFrameComing(window);
}

void SavedPlacement::NoFrameComing(QWidget* window) {
  width_.reset();
  height_.reset();
  if (!maximize_) return;
  // Cleared first, since the state change can lead back here through WindowChanged.
  maximize_ = false;
  window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

QRect SavedPlacement::NormalOuterBounds(const QWidget* window) const {
  QRect outer = NormalOuterGeometry(window, normal_frame_);
  if (width_) outer.setWidth(*width_);
  if (height_) outer.setHeight(*height_);
  return outer;
}

bool SavedPlacement::Maximized(const QWidget* window) const { return maximize_ || window->isMaximized(); }

}  // namespace tamsel
