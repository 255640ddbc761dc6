// The backup copy of a file being read, written piece by piece as the file is read, so that
// the disk goes on beside the rest of the loading.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/text_editor_file.h"
#include "util/text_file.h"

namespace tamsel {

class LineEditor;

class BackupCopy {
 public:
  explicit BackupCopy(std::string path) : path_(std::move(path)) {}
  // Without Finish, the temporary file goes and nothing is left at the path.
  ~BackupCopy() = default;
  BackupCopy(const BackupCopy&) = delete;
  BackupCopy& operator=(const BackupCopy&) = delete;

  // The next piece of the file as read. It is copied with every line break written as
  // CR LF, as saving the text writes them. A failure to write it is kept for Finish: the
  // reading goes on.
  void Add(std::string_view piece) noexcept;
  // How the bytes read were decoded: text_is_bytes when the text is the very bytes that
  // follow the byte-order mark, as for valid UTF-8.
  void Decoded(TextEncoding encoding, bool text_is_bytes) noexcept;

  // Makes the path the backup of the editor's text as read in encoding: the copy, when it
  // holds exactly the bytes that saving the text writes (true is returned); else the text
  // saved anew. Throws FileError as SaveEditorText does; nothing is left at the path then.
  bool Finish(const LineEditor* editor, TextEncoding encoding, const FileStepRunner& run_step);

 private:
  std::string path_;
  std::optional<AtomicFileWriter> copy_;
  std::string block_;      // a piece with its line breaks changed
  bool after_cr_ = false;  // the piece before ended in a CR, whose LF may begin this one
  bool as_saved_ = false;  // the copy is what saving the text writes
  std::exception_ptr failure_;
};

}  // namespace tamsel
