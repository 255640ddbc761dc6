// The root of the program's exceptions: a failure whose text is meant for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace tamsel {

// Every failure the program reports derives from this; its what() is shown as is.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be read, written or renamed; the message names the file and the cause.
class FileError : public Error {
 public:
  using Error::Error;
};

// Strict number reading failed: "'TEXT' is not a valid floating point value".
class ConversionError : public Error {
 public:
  using Error::Error;
};

}  // namespace tamsel
