// Opening files for reading and naming what went wrong: shared by the readers of whole
// files and of files a block at a time.
#pragma once

#include <string>
#include <sys/stat.h>

namespace tamsel {

// System error texts in English whatever LC_MESSAGES says.
std::string ErrnoText(int error);

// Throws FileError "PATH: cause".
[[noreturn]] void ThrowFileError(const std::string& path, const std::string& cause);

// An open file, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens path for reading and tells what it is; throws FileError "PATH: cause" when it cannot
// be opened or is a folder.
FileDescriptor OpenForReading(const std::string& path, struct stat& status);

// Reads up to size bytes, retrying when a signal interrupts; the count read, 0 at the end.
// Throws FileError "PATH: cause" on a failure.
std::size_t ReadSome(const FileDescriptor& file, const std::string& path, char* data, std::size_t size);

}  // namespace tamsel
