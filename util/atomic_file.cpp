// Writing a file through a temporary file beside it, renamed over it at the end.
#include "util/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/paths.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

// Bytes a file may take before its writes fail, for the tests; -1 for no limit. Read by the
// threads that write.
std::atomic<std::int64_t> g_write_failure_after{-1};

// Writes all of bytes to a file that already holds `written`; 0 or the errno value of the
// failure.
int WriteAll(int fd, std::string_view bytes, std::uint64_t written) {
  std::size_t done = 0;
  std::size_t limit = bytes.size();
  if (const std::int64_t failure_after = g_write_failure_after.load(); failure_after >= 0) {
    const auto room = static_cast<std::uint64_t>(failure_after);
    limit = std::min<std::uint64_t>(limit, room > written ? room - written : 0);
  }
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return done < bytes.size() ? ENOSPC : 0;
}

// The process's umask, read without changing it where the kernel tells it.
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(status);
        return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
      }
    }
    std::fclose(status);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  if (path.empty()) ThrowFileError(path, "no file name given");

  // A link is followed, so that the file it names is replaced and the link stays.
  target_ = path;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowFileError(path, "is a folder");
  if (exists && !S_ISREG(st.st_mode)) ThrowFileError(path, "is not a regular file");
  if (!ExtractFileName(target_).size()) ThrowFileError(path, "names a folder, not a file");

  temp_ = ExtractFilePath(target_) + "." + ExtractFileName(target_) + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    temp_.clear();
    ThrowFileError(path, ErrnoText(errno));
  }
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    // Only root may give a file away; for everyone else the new file is simply theirs.
    // Before fchmod, because a change of owner clears the set-id bits.
    [[maybe_unused]] const int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::Fail(int error) {
  Discard();
  ThrowFileError(path_, ErrnoText(error));
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) ThrowFileError(path_, "already closed");
  if (const int error = WriteAll(fd_, bytes, written_)) Fail(error);
  written_ += bytes.size();
}

void AtomicFileWriter::StartWriteback() noexcept {
  if (fd_ < 0 || written_ == writeback_started_) return;
  // Only a request: a failure shows again, and is reported, at the flush.
  static_cast<void>(::sync_file_range(fd_,
                                      static_cast<off64_t>(writeback_started_),
                                      static_cast<off64_t>(written_ - writeback_started_),
                                      SYNC_FILE_RANGE_WRITE));
  writeback_started_ = written_;
}

void AtomicFileWriter::Commit() {
  if (fd_ < 0) ThrowFileError(path_, "already closed");
  if (::fdatasync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  temp_.clear();

  // Makes the rename itself durable; a failure here no longer endangers the old file.
  const std::string folder = ExtractFilePath(target_);
  const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces) {
  AtomicFileWriter writer(path);
  // A megabyte at a time, the disk started on each: the flush before the rename then has
  // little left to wait for.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  for (std::string_view bytes : pieces) {
    while (bytes.size() > kPiece) {
      writer.Write(bytes.substr(0, kPiece));
      writer.StartWriteback();
      bytes.remove_prefix(kPiece);
    }
    writer.Write(bytes);
  }
  writer.Commit();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

void SetWriteFailureForTesting(std::optional<std::size_t> bytes_before_failure) {
  g_write_failure_after = bytes_before_failure ? static_cast<std::int64_t>(*bytes_before_failure) : -1;
}

}  // namespace tamsel
