// The converter's output on standard output, a block at a time.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tamsel {

// What standard input is called in messages and in the header of its output.
inline constexpr std::string_view kStandardInputName = "standard input";

// Blocks of output for standard output. A pass over a file read as it streams in may have
// to start again when the file proves not to be UTF-8, and what it wrote must then be taken
// back: a regular file can be cut back to where this output began, so blocks go there as
// they come; a pipe or a terminal cannot, so there they are held until the output is done.
class StandardOutput {
 public:
  // may_restart: whether Restart may be called; without it every block is written at once.
  explicit StandardOutput(bool may_restart, int fd = 1);
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes or holds the block; gives back an empty string to fill next. Throws Error
  // "standard output: cause".
  std::string Write(std::string block);
  // Takes back everything written or held since construction. Called once at most: the
  // pass after it cannot start again, so nothing is held any more.
  void Restart();
  // Writes what is held. Throws Error.
  void Finish();

 private:
  void WriteAll(std::string_view bytes);

  int fd_;
  bool hold_ = false;
  off_t start_ = 0;  // where this output began in a regular file
  std::vector<std::string> held_;
};

}  // namespace tamsel
