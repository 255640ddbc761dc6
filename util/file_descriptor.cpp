// Opening files for reading and naming what went wrong.
#include "util/file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include "util/errors.h"

namespace tamsel {

// Turns failures of open, fstat and read into a FileError that joins the path to errno's text. A
// FileDescriptor owns the number from the moment open returns, so a throw further on still closes
// it.
std::string ErrnoText(int error) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  // A null locale must not reach strerror_l, so the bare number serves instead, as in "error 2".
  if (c_locale == locale_t{}) return "error " + std::to_string(error);
  return strerror_l(error, c_locale);
}

void ThrowFileError(const std::string& path, const std::string& cause) { throw FileError(path + ": " + cause); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    // With -1 left behind, other's destructor does not close the descriptor handed over.
    other.fd_ = -1;
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor OpenForReading(const std::string& path, struct stat& status) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) ThrowFileError(path, ErrnoText(errno));
  if (::fstat(file.get(), &status) != 0) ThrowFileError(path, ErrnoText(errno));
  // Opening a folder read-only succeeds, so only its mode gives it away before a read fails.
  if (S_ISDIR(status.st_mode)) ThrowFileError(path, "is a folder");
  return file;
}

std::size_t ReadSome(const FileDescriptor& file, const std::string& path, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(file.get(), data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowFileError(path, ErrnoText(errno));
  }
}

}  // namespace tamsel
