// The program's error handler: a command runs, and whatever it throws becomes an error box.
#pragma once

#include <functional>

class QWidget;

namespace tamsel {

// Runs command; an exception it throws is shown in an error box captioned "Tamsel" over
// window and goes no further, so that none leaves a Qt slot. False when the command failed.
bool RunCommand(QWidget* window, const std::function<void()>& command);

}  // namespace tamsel
