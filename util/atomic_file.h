// Writing a file so that a failure leaves the old one whole: through a temporary file beside
// it, renamed over it once every byte is on the disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamsel {

// Writes a file through a temporary file beside it, which Commit() renames over the target.
// Destroyed without Commit(), it removes the temporary file: the target stays as it was.
// Keeps the permissions of an existing file, and refuses one the user may not write
// (CheckMayReplace). A symbolic link is followed, dangling or not: the file it names is
// written and the link stays. Every failure throws FileError "PATH: cause".
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Starts the disk writing the bytes written so far, without waiting for it, so that the
  // flush in Commit() has little left to wait for.
  void StartWriteback() noexcept;
  // Flushes the data to the disk, then renames.
  void Commit();
  // Commit's two halves, for files replaced together (CommitTogether): the data flushed and
  // the temporary file closed; then the rename.
  void Complete();
  void Replace();

  const std::string& path() const { return path_; }

 private:
  friend void CommitTogether(std::span<AtomicFileWriter* const> files);

  void Discard() noexcept;
  [[noreturn]] void Fail(int error);
  // While a group is renamed, the file replaced keeps a second name, so that it can be put
  // back when a later rename fails.
  void HoldOldVersion() noexcept;
  void PutOldVersionBack() noexcept;
  void DropOldVersion() noexcept;

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_ with a link followed
  std::string temp_;
  std::string old_;  // the second name of the file replaced, while a group is renamed
  bool target_existed_ = false;
  int temp_slot_ = -1, old_slot_ = -1;  // their places among the files a signal removes
  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::uint64_t writeback_started_ = 0;
};

// Throws FileError when the atomic writer would refuse path as it stands: "PATH: is a
// folder", "is not a regular file", or "read-only, not replaced" for an existing file the
// user may not write. Renaming over a file passes by its own permissions, and root by all of
// them, so the mode bits are read as well: a file nobody may write is never replaced.
void CheckMayReplace(const std::string& path);

// Completes every file, then renames each over its target. When one cannot be completed or
// renamed, none replaces its earlier version (those renamed before it are put back) and the
// FileError of the one that failed is thrown; the writers then hold no temporary file.
void CommitTogether(std::span<AtomicFileWriter* const> files);

// Writes bytes to a temporary file beside path and renames it over path, so a failure leaves
// the old file whole. Keeps the permissions of an existing file. Throws FileError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes given in pieces, written one after the other.
void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

}  // namespace tamsel
