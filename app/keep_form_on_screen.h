// Fits a window onto the screens Qt reports: one screen, its available area; several, the
// bounding rectangle of all.
#pragma once

class QWidget;

namespace tamsel {

// Restores a minimised window, then moves and shrinks it into the visible area.
void KeepFormOnScreen(QWidget* form);

}  // namespace tamsel
