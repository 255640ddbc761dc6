// An editor's text to and from the program's text files.
#include "app/text_editor_file.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/backup_copy.h"
#include "app/line_editor.h"
#include "util/text_check.h"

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
                          const std::string& backup_path, std::unique_ptr<BackupCopy>& backup, bool text_only) {
  std::unique_ptr<BackupCopy> copy;
  if (!backup_path.empty()) copy = std::make_unique<BackupCopy>(backup_path);
  LoadedFile loaded;
  LineEditor::SplitText text;
  // Read, decoded and split into lines (at CR LF, LF and CR, the bytes kept as they are) in
  // the step: the editor only takes the result.
  Run(run_step, [&] {
    // Taken before the bytes: a change while they are read is a change since.
    loaded.stamp = StampOf(path);
    std::string bytes;
    if (copy) {
      // The copy is written as the file is read: the disk's time overlaps the rest of the
      // loading.
      bytes = ReadFileBytes(path, [&copy](std::string_view piece) { copy->Add(piece); });
    } else {
      bytes = ReadFileBytes(path);
    }
    if (text_only) CheckTextFile(bytes, path);
    DecodedText decoded = DecodeText(std::move(bytes), path);
    loaded.encoding = decoded.encoding;
    loaded.line_end = LineEndOf(decoded.utf8);
    text = LineEditor::SplitText(std::move(decoded.utf8));
  });
  loaded.lines = text.fileLineCount();
  editor->setSplitText(std::move(text));
  backup = std::move(copy);
  return loaded;
}

void SaveEditorText(const LineEditor* editor, const std::string& path, TextEncoding encoding, LineEnd line_end,
                    const FileStepRunner& run_step) {
  // Put together and encoded in the step as well: for a long text that takes a while.
  Run(run_step, [&] {
    const std::optional<std::string_view> held =
        line_end == LineEnd::CrLf ? editor->heldWithCrLf() : std::optional<std::string_view>();
    if (held && (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom)) {
      // A text just loaded with CR LF line ends is held as the very bytes to write.
      const std::string_view mark = encoding == TextEncoding::Utf8Bom ? "\xEF\xBB\xBF" : "";
      const std::string_view pieces[] = {mark, *held};
      WriteFileAtomically(path, pieces);
      return;
    }
    if (held) {
      WriteFileAtomically(path, EncodeText(*held, encoding));
      return;
    }
    const std::string_view end = LineEndText(line_end);
    const qsizetype lines = editor->lineCount();
    std::size_t size = 0;
    for (qsizetype line = 0; line < lines; ++line) size += editor->lineUtf8(line).size() + end.size();
    std::string joined;
    joined.reserve(size);
    for (qsizetype line = 0; line < lines; ++line) {
      if (line > 0) joined += end;
      joined += editor->lineUtf8(line);
    }
    WriteFileAtomically(path, Encoded(std::move(joined), encoding));
  });
}

std::size_t SaveEditorLines(const LineEditor* editor, const std::string& path, TextEncoding encoding,
                            const FileStepRunner& run_step) {
  const qsizetype lines = editor->fileLineCount();
  // Put together and encoded in the step as well: for a long text that takes a while.
  Run(run_step, [&] {
    if (const auto held = editor->heldWithCrLf()) {
      // Output collected with CR LF between its lines needs only the last line's end; in
      // UTF-8 it is written as it is held, without a copy.
      const std::string_view last_end = lines == editor->lineCount() ? "\r\n" : "";
      if (encoding == TextEncoding::Utf8) {
        const std::string_view pieces[] = {*held, last_end};
        WriteFileAtomically(path, pieces);
        return;
      }
      std::string crlf;
      crlf.reserve(held->size() + last_end.size());
      crlf.assign(*held);
      crlf += last_end;
      WriteFileAtomically(path, EncodeText(crlf, encoding));
      return;
    }
    const std::vector<std::string_view> views = editor->fileLinesUtf8();
    std::size_t size = 0;
    for (const std::string_view line : views) size += line.size() + 2;
    std::string crlf;
    crlf.reserve(size);
    for (const std::string_view line : views) {
      crlf += line;
      crlf += "\r\n";
    }
    WriteFileAtomically(path, Encoded(std::move(crlf), encoding));
  });
  return static_cast<std::size_t>(lines);
}

}  // namespace tamsel
