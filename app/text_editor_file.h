// Loading a text file into an editor and saving an editor's text, by the rules on encodings
// and line ends of the program's text files.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "util/file_stamp.h"
#include "util/text_file.h"

namespace tamsel {

class BackupCopy;
class LineEditor;

// Runs one step of reading or writing a file. A window may run the step beside its event
// loop; the step touches no widget. Without one, the step simply runs.
using FileStepRunner = std::function<void(const std::function<void()>& step)>;

struct LoadedFile {
  TextEncoding encoding = TextEncoding::Utf8;
  LineEnd line_end = LineEnd::CrLf;  // the ends the file's lines had, for saving it back
  std::size_t lines = 0;
  std::optional<FileStamp> stamp;  // the file as it was before it was read
};
// Replaces the editor's text with the file's and clears its modified flag. Returns the
// encoding and line ends used, the number of lines and the file's stamp. Throws FileError and leaves the editor
// untouched when the file cannot be read or decoded. Reading, decoding and splitting into lines run through run_step;
// the editor takes the result after it.
LoadedFile LoadEditorFile(LineEditor* editor, const std::string& path, const FileStepRunner& run_step = {});
// The same, and when backup_path is not empty, the backup copy of the file started from the
// bytes read, for the caller to finish (or to drop, which leaves nothing behind). With
// text_only, a file that is not text (CheckTextFile) is refused as one that cannot be read.
LoadedFile LoadEditorFile(LineEditor* editor, const std::string& path, const FileStepRunner& run_step,
                          const std::string& backup_path, std::unique_ptr<BackupCopy>& backup, bool text_only = false);

// Writes the whole text with line_end between its lines in encoding (with its byte-order mark
// where it has one); a final line break only when the text ends with one. Atomic, keeping an
// existing file's mode (and its owner and group where the user may); throws FileError.
// The bytes are put together and written through run_step, which may run it on another
// thread: the editor must not change until it has returned.
void SaveEditorText(const LineEditor* editor, const std::string& path, TextEncoding encoding, LineEnd line_end,
                    const FileStepRunner& run_step = {});

// Writes every line followed by CR LF in encoding; an empty last line after the final break
// is no line. Returns the number of lines written. Atomic; throws FileError. The bytes are
// put together and written through run_step, as for SaveEditorText.
std::size_t SaveEditorLines(const LineEditor* editor, const std::string& path, TextEncoding encoding,
                            const FileStepRunner& run_step = {});

}  // namespace tamsel
