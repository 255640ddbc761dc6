// An editor's text to and from the program's text files.
#include "app/text_editor_file.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/backup_copy.h"
#include "app/line_editor.h"

namespace tamsel {
namespace {

std::string Encoded(std::string utf8, TextEncoding encoding) {
  // UTF-8 stays as it is held, without a copy of a text that may be tens of megabytes.
  return encoding == TextEncoding::Utf8 ? std::move(utf8) : EncodeText(utf8, encoding);
}

void Run(const FileStepRunner& run_step, const std::function<void()>& step) {
  if (run_step) {
    run_step(step);
  } else {
    step();
  }
}

}  // namespace

LoadedFile LoadEditorFile(LineEditor* editor, const std::string& path, const FileStepRunner& run_step) {
  std::unique_ptr<BackupCopy> none;
  return LoadEditorFile(editor, path, run_step, std::string(), none);
}

LoadedFile LoadEditorFile(LineEditor* editor, const std::string& path, const FileStepRunner& run_step,
                          const std::string& backup_path, std::unique_ptr<BackupCopy>& backup) {
  DecodedText decoded;
  std::unique_ptr<BackupCopy> copy;
  if (backup_path.empty()) {
    Run(run_step, [&] { decoded = DecodeText(ReadFileBytes(path), path); });
  } else {
    // The copy is written as the file is read: the disk's time overlaps the rest of the
    // loading.
    copy = std::make_unique<BackupCopy>(backup_path);
    const auto add = [&copy](std::string_view piece) { copy->Add(piece); };
    Run(run_step, [&] { decoded = DecodeText(ReadFileBytes(path, add), path); });
  }
  // The editor splits lines at CR LF, LF and CR itself and keeps the bytes as they are.
  editor->setUtf8Text(std::move(decoded.utf8));
  backup = std::move(copy);
  return {decoded.encoding, static_cast<std::size_t>(editor->fileLineCount())};
}

void SaveEditorText(const LineEditor* editor, const std::string& path, TextEncoding encoding,
                    const FileStepRunner& run_step) {
  const std::optional<std::string_view> held = editor->heldWithCrLf();
  if (held && encoding == TextEncoding::Utf8) {
    // A text just loaded with CR LF line ends is held as the very bytes to write.
    Run(run_step, [&] { WriteFileAtomically(path, *held); });
    return;
  }
  std::string crlf;
  if (held) {
    crlf.assign(*held);
  } else {
    const qsizetype lines = editor->lineCount();
    std::size_t bytes = 0;
    for (qsizetype line = 0; line < lines; ++line) bytes += editor->lineUtf8(line).size() + 2;
    crlf.reserve(bytes);
    for (qsizetype line = 0; line < lines; ++line) {
      if (line > 0) crlf += "\r\n";
      crlf += editor->lineUtf8(line);
    }
  }
  const std::string bytes = Encoded(std::move(crlf), encoding);
  Run(run_step, [&] { WriteFileAtomically(path, bytes); });
}

std::size_t SaveEditorLines(const LineEditor* editor, const std::string& path, TextEncoding encoding,
                            const FileStepRunner& run_step) {
  const qsizetype lines = editor->fileLineCount();
  std::string crlf;
  if (const auto held = editor->heldWithCrLf()) {
    // Output collected with CR LF between its lines needs only the last line's end; in
    // UTF-8 it is written as it is held, without a copy.
    const std::string_view last_end = lines == editor->lineCount() ? "\r\n" : "";
    if (encoding == TextEncoding::Utf8) {
      const std::string_view pieces[] = {*held, last_end};
      Run(run_step, [&] { WriteFileAtomically(path, pieces); });
      return static_cast<std::size_t>(lines);
    }
    crlf.reserve(held->size() + 2);
    crlf.assign(*held);
    crlf += last_end;
  } else {
    const std::vector<std::string_view> views = editor->fileLinesUtf8();
    std::size_t bytes = 0;
    for (const std::string_view line : views) bytes += line.size() + 2;
    crlf.reserve(bytes);
    for (const std::string_view line : views) {
      crlf += line;
      crlf += "\r\n";
    }
  }
  const std::string bytes = Encoded(std::move(crlf), encoding);
  Run(run_step, [&] { WriteFileAtomically(path, bytes); });
  return static_cast<std::size_t>(lines);
}

}  // namespace tamsel
