// The main window's saved placement put back as the window manager allows. The saved size is
// an outer one, frame included, and the frame is known only once the window manager has
// framed the shown window: the size waits for it, else the window would grow by its frame at
// every start. A window saved maximised is maximised once it stands at its normal bounds, so
// that the window manager returns it to them when it is restored.
#pragma once

#include <optional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tamsel {

class SavedPlacement {
 public:
  // minimum: the smallest outer size the window may have.
  explicit SavedPlacement(QSize minimum) : minimum_(minimum) {}

  // Before the window is shown: the saved bounds (screen pixels, frame included), each
  // missing where the file had none and the window keeps its own.
  struct Saved {
    std::optional<int> left, top, width, height;
    bool maximized = false;
  };
  void Apply(QWidget* window, const Saved& saved);

  // After every move, resize and state change of the shown window: what waited for the
  // frame is done once the frame is known.
  void WindowChanged(QWidget* window);
  // The window is shown where no frames will come (no window manager, or one that gives
  // none): nothing waits any longer.
  void NoFrameComing(QWidget* window);

  // What is to be saved: the outer bounds in the normal state, also while maximised.
  QRect NormalOuterBounds(const QWidget* window) const;
  bool Maximized(const QWidget* window) const;

 private:
  QSize minimum_;
  std::optional<int> width_;  // saved sizes still to be applied
  std::optional<int> height_;
  bool maximize_ = false;  // to be maximised once at its normal bounds
  QMargins normal_frame_;  // the frame in the normal state, once known
};

}  // namespace tamsel
