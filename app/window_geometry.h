// The window's outer rectangle (frame included), as the settings file keeps it.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace tamsel {

// The frame around the window's contents; empty while the windowing system has not told.
QMargins FrameMargins(const QWidget* window);

// The outer rectangle of the window in its normal state, also while it is maximised:
// normal_frame is the frame it has in the normal state (a maximised window's frame differs).
QRect NormalOuterGeometry(const QWidget* window, const QMargins& normal_frame);

// Places the window's frame at left, top and sizes it so that its outer size is the given one.
void SetOuterGeometry(QWidget* window, const QRect& outer);

// Minimum outer size: the contents may shrink to it less the frame.
void SetMinimumOuterSize(QWidget* window, const QSize& outer);

}  // namespace tamsel
