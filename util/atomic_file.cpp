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
#include "util/temporary_files.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

// Bytes a file may take before its writes fail, for the tests; -1 for no limit. Read by the
// threads that write.
std::atomic<std::int64_t> g_write_failure_after{-1};

// The step made to fail, for the tests, and how many of each kind were taken.
std::atomic<int> g_failing_step{-1};
std::atomic<int> g_failing_nth{0};
std::atomic<int> g_failing_error{0};
std::atomic<int> g_steps[std::size(kFileSteps)];

// 0, or the error a test asks this step to fail with.
int InjectedFailure(FileStep step) {
  const int taken = g_steps[static_cast<int>(step)].fetch_add(1) + 1;
  return g_failing_step.load() == static_cast<int>(step) && g_failing_nth.load() == taken ? g_failing_error.load() : 0;
}

// Writes all of bytes to a file that already holds `written`; 0 or the errno value of the
// failure.
int WriteAll(int fd, std::string_view bytes, std::uint64_t written) {
  if (const int injected = InjectedFailure(FileStep::kWrite)) return injected;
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

// Refuses a target that is no file to replace, or one the user may not write; path names it.
void CheckTarget(const std::string& path, const std::string& target) {
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowFileError(path, "is a folder");
  if (exists && !S_ISREG(st.st_mode)) ThrowFileError(path, "is not a regular file");
  if (ExtractFileName(target).empty()) ThrowFileError(path, "names a folder, not a file");
  if (!exists) return;
  const bool no_write_bit = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (no_write_bit || (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)) {
    ThrowFileError(path, "read-only, not replaced");
  }
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  if (path.empty()) ThrowFileError(path, "no file name given");

  // A link is followed, so that the file it names is replaced, or made, and the link stays.
  target_ = ResolvedWritePath(path);
  CheckTarget(path, target_);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;

  temp_ = ExtractFilePath(target_) + "." + ExtractFileName(target_) + ".XXXXXX";
  const int injected = InjectedFailure(FileStep::kCreate);
  fd_ = injected != 0 ? -1 : ::mkstemp(temp_.data());
  if (fd_ < 0) {
    temp_.clear();
    ThrowFileError(path, ErrnoText(injected != 0 ? injected : errno));
  }
  temp_slot_ = NoteTemporaryFile(temp_.c_str());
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
  ForgetTemporaryFile(temp_slot_);
  temp_slot_ = -1;
  DropOldVersion();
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
  Complete();
  Replace();
}

void AtomicFileWriter::Complete() {
  if (fd_ < 0) ThrowFileError(path_, "already closed");
  const int injected = InjectedFailure(FileStep::kFlush);
  if (injected != 0) Fail(injected);
  if (::fdatasync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
}

void AtomicFileWriter::Replace() {
  if (temp_.empty() || fd_ >= 0) ThrowFileError(path_, "not complete");
  const int injected = InjectedFailure(FileStep::kRename);
  if (injected != 0) Fail(injected);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  temp_.clear();
  ForgetTemporaryFile(temp_slot_);
  temp_slot_ = -1;

  // Makes the rename itself durable; a failure here no longer endangers the old file.
  const std::string folder = ExtractFilePath(target_);
  const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

void AtomicFileWriter::HoldOldVersion() noexcept {
  struct stat st {};
  target_existed_ = ::lstat(target_.c_str(), &st) == 0;
  if (!target_existed_) return;
  // The temporary file's name is this process's own, so the name beside it is free.
  old_ = temp_ + ".old";
  if (::link(target_.c_str(), old_.c_str()) != 0) {
    old_.clear();
    return;
  }
  old_slot_ = NoteTemporaryFile(old_.c_str());
}

void AtomicFileWriter::PutOldVersionBack() noexcept {
  if (!old_.empty()) {
    if (::rename(old_.c_str(), target_.c_str()) == 0) old_.clear();
  } else if (!target_existed_) {
    ::unlink(target_.c_str());
  }
  DropOldVersion();
}

void AtomicFileWriter::DropOldVersion() noexcept {
  if (!old_.empty()) ::unlink(old_.c_str());
  old_.clear();
  ForgetTemporaryFile(old_slot_);
  old_slot_ = -1;
}

void CheckMayReplace(const std::string& path) {
  if (path.empty()) ThrowFileError(path, "no file name given");
  CheckTarget(path, ResolvedWritePath(path));
}

void CommitTogether(std::span<AtomicFileWriter* const> files) {
  const auto discard_all = [&] {
    for (AtomicFileWriter* file : files) file->Discard();
  };
  try {
    for (AtomicFileWriter* file : files) file->Complete();
  } catch (...) {
    discard_all();
    throw;
  }
  for (AtomicFileWriter* file : files) file->HoldOldVersion();
  std::size_t renamed = 0;
  try {
    for (; renamed < files.size(); ++renamed) files[renamed]->Replace();
  } catch (...) {
    for (std::size_t i = 0; i < renamed; ++i) files[i]->PutOldVersionBack();
    discard_all();
    throw;
  }
  for (AtomicFileWriter* file : files) file->DropOldVersion();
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

void FailFileStepForTesting(FileStep step, int nth, int error) {
  g_failing_step = -1;
  for (std::atomic<int>& taken : g_steps) taken = 0;
  g_failing_nth = nth;
  g_failing_error = error;
  g_failing_step = static_cast<int>(step);
}

int FileStepsForTesting(FileStep step) { return g_steps[static_cast<int>(step)].load(); }

void SetWriteFailureForTesting(std::optional<std::size_t> bytes_before_failure) {
  g_write_failure_after = bytes_before_failure ? static_cast<std::int64_t>(*bytes_before_failure) : -1;
}

}  // namespace tamsel
