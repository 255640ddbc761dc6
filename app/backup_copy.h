// The backup copy of a file being read: the file's very bytes, written piece by piece as the
// file is read, so that the disk goes on beside the rest of the loading.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/text_editor_file.h"
#include "util/text_file.h"

namespace tamsel {

class BackupCopy {
 public:
  explicit BackupCopy(std::string path) : path_(std::move(path)) {}
  // Without Finish, the temporary file goes and nothing is left at the path.
  ~BackupCopy() = default;
  BackupCopy(const BackupCopy&) = delete;
  BackupCopy& operator=(const BackupCopy&) = delete;

  // The next piece of the file as read, copied as it is. A failure to write it is kept for
  // Finish: the reading goes on.
  void Add(std::string_view piece) noexcept;

  // Makes the path the copy of every byte read (an empty file included). Throws FileError;
  // nothing is left at the path then.
  void Finish(const FileStepRunner& run_step);

 private:
  std::string path_;
  std::optional<AtomicFileWriter> copy_;
  std::exception_ptr failure_;
};

}  // namespace tamsel
