// The program's error handler: a command runs, and whatever it throws becomes an error box and
// a line of the log.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include <QString>

#include "app/message_boxes.h"

class QWidget;

namespace tamsel {

// A command that will not go on, for a reason the user can mend (no file named, an output
// that would replace the input): logged as a failure is, shown with the warning icon.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command that has nothing to act on yet (nothing read, no output): the message says what
// to do first, with the information icon.
class Guidance : public Refusal {
 public:
  using Refusal::Refusal;
};

// A failure a command has written to the log already, so that the log puts it in its place
// (before the end of a pass): the error box shows it without a second log line.
class LoggedFailure : public std::exception {
 public:
  explicit LoggedFailure(QString text, MessageKind kind = MessageKind::kFailure)
      : text_(std::move(text)), bytes_(text_.toStdString()), kind_(kind) {}
  const QString& text() const { return text_; }
  MessageKind kind() const { return kind_; }
  const char* what() const noexcept override { return bytes_.c_str(); }

 private:
  QString text_;
  std::string bytes_;
  MessageKind kind_;
};

// What the error box says for a failure: its message as a sentence.
QString FailureText(const std::exception_ptr& failure);
// The kind of box a failure is shown in: guidance, a refusal or a failure proper.
MessageKind FailureKind(const std::exception_ptr& failure);

using LogLine = std::function<void(const QString& text)>;

// Runs command; an exception it throws is written to the log (when one is given) and shown in
// a message box captioned "Tamsel" over window, with the icon of its kind, and goes no further, so that none leaves a
// Qt slot. False when the command failed.
bool RunCommand(QWidget* window, const std::function<void()>& command, const LogLine& log = {});

}  // namespace tamsel
