// The converter's output on standard output.
#include "cli/standard_output.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/errors.h"
#include "util/file_descriptor.h"

namespace tamsel {
namespace {

[[noreturn]] void Fail(int error) { throw Error("standard output: " + ErrnoText(error)); }

}  // namespace

StandardOutput::StandardOutput(bool may_restart, int fd) : fd_(fd) {
  if (!may_restart) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    hold_ = true;
    return;
  }
  // Appending writes at the end, wherever the offset stands.
  const int flags = ::fcntl(fd_, F_GETFL);
  start_ = flags >= 0 && (flags & O_APPEND) != 0 ? st.st_size : ::lseek(fd_, 0, SEEK_CUR);
  if (start_ < 0) hold_ = true;
}

std::string StandardOutput::Write(std::string block) {
  if (hold_) {
    std::string next;
    next.reserve(block.capacity());
    held_.push_back(std::move(block));
    return next;
  }
  WriteAll(block);
  block.clear();
  return block;
}

void StandardOutput::Restart() {
  if (hold_) {
    // The pass that starts again reads the file whole and will not start over: its blocks
    // can go out as they come.
    held_.clear();
    hold_ = false;
    return;
  }
  if (::ftruncate(fd_, start_) != 0) Fail(errno);
  if (::lseek(fd_, start_, SEEK_SET) < 0) Fail(errno);
}

void StandardOutput::Finish() {
  for (const std::string& block : held_) WriteAll(block);
  held_.clear();
}

void StandardOutput::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace tamsel
