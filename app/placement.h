// Keeping the main window on the screen, as pure arithmetic on rectangles.
#pragma once

namespace tamsel {

// Screen pixels: left, top, width, height.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The visible area: left, top, right, bottom (right and bottom exclusive).
struct ScreenArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Shrinks the window to the area's size where it is larger, then pulls the bottom, top,
// right and left edges in, in that order.
WindowRect FitRectOnScreen(WindowRect window, ScreenArea area);

}  // namespace tamsel
