// The program's error handler.
#include "app/command_guard.h"

#include "app/message_boxes.h"

namespace tamsel {

QString FailureText(const std::exception_ptr& failure) {
  QString message;
  try {
    std::rethrow_exception(failure);
  } catch (const LoggedFailure& logged) {
    return logged.text();
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QStringLiteral("Unknown error.");
  }
  // A message reads as a sentence: a full stop is added where it has no end of its own.
  if (!message.isEmpty() && !message.endsWith(QLatin1Char('.')) && !message.endsWith(QLatin1Char('!')) &&
      !message.endsWith(QLatin1Char('?'))) {
    message += QLatin1Char('.');
  }
  return message;
}

MessageKind FailureKind(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const LoggedFailure& logged) {
    return logged.kind();
  } catch (const Guidance&) {
    return MessageKind::kGuidance;
  } catch (const Refusal&) {
    return MessageKind::kRefusal;
  } catch (...) {
    return MessageKind::kFailure;
  }
}

bool RunCommand(QWidget* window, const std::function<void()>& command, const LogLine& log) {
  QString text;
  MessageKind kind = MessageKind::kFailure;
  bool logged = false;
  try {
    command();
    return true;
  } catch (const LoggedFailure& failure) {
    text = failure.text();
    kind = failure.kind();
    logged = true;
  } catch (...) {
    text = FailureText(std::current_exception());
    kind = FailureKind(std::current_exception());
  }
  if (log && !logged) log(text);
  // Shown outside the handler, so that the box's own event loop runs with no exception alive.
  ShowMessage(window, kind, QStringLiteral("Tamsel"), text);
  return false;
}

}  // namespace tamsel
