// The program's error handler.
#include "app/command_guard.h"

#include <exception>

#include <QString>

#include "app/message_boxes.h"

namespace tamsel {

bool RunCommand(QWidget* window, const std::function<void()>& command) {
  QString message;
  try {
    command();
    return true;
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown error.");
  }
  // A message reads as a sentence: a full stop is added where it has none.
  if (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
  // Shown outside the handler, so that the box's own event loop runs with no exception alive.
  ShowCriticalMessage(window, QStringLiteral("Tamsel"), message);
  return false;
}

}  // namespace tamsel
