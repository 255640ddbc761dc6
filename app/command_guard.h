// The program's error handler: a command runs, and whatever it throws becomes an error box and
// a line of the log.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include <QString>

class QWidget;

namespace tamsel {

// A command that will not go on, for a reason the user can mend (no file named, nothing to
// process): shown and logged as a failure is.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure a command has written to the log already, so that the log puts it in its place
// (before the end of a pass): the error box shows it without a second log line.
class LoggedFailure : public std::exception {
 public:
  explicit LoggedFailure(QString text) : text_(std::move(text)), bytes_(text_.toStdString()) {}
  const QString& text() const { return text_; }
  const char* what() const noexcept override { return bytes_.c_str(); }

 private:
  QString text_;
  std::string bytes_;
};

// What the error box says for a failure: its message as a sentence.
QString FailureText(const std::exception_ptr& failure);

using LogLine = std::function<void(const QString& text)>;

// Runs command; an exception it throws is written to the log (when one is given) and shown in
// an error box captioned "Tamsel" over window, and goes no further, so that none leaves a Qt
// slot. False when the command failed.
bool RunCommand(QWidget* window, const std::function<void()>& command, const LogLine& log = {});

}  // namespace tamsel
