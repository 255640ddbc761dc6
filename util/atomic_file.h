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
// Keeps the permissions of an existing file. Every failure throws FileError "PATH: cause".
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

 private:
  void Discard() noexcept;
  [[noreturn]] void Fail(int error);

  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_ with a link followed
  std::string temp_;
  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::uint64_t writeback_started_ = 0;
};

// Writes bytes to a temporary file beside path and renames it over path, so a failure leaves
// the old file whole. Keeps the permissions of an existing file. Throws FileError.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same for bytes given in pieces, written one after the other.
void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

}  // namespace tamsel
