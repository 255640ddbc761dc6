// Keeping the main window on the screen: the size first, then the edges, each step on what
// the steps before it left.
#include "app/placement.h"

namespace tamsel {

WindowRect FitRectOnScreen(WindowRect window, ScreenArea area) {
  const int area_width = area.right - area.left;
  const int area_height = area.bottom - area.top;
  if (area_height < window.height) window.height = area_height;
  if (area_width < window.width) window.width = area_width;
  if (area.bottom < window.top + window.height) window.top = area.bottom - window.height;
  if (window.top < area.top) window.top = area.top;
  if (area.right < window.left + window.width) window.left = area.right - window.width;
  if (window.left < area.left) window.left = area.left;
  return window;
}

}  // namespace tamsel
