// An editor's text to and from the program's text files.
#include "app/text_editor_file.h"

#include <utility>

#include "app/line_editor.h"

namespace tamsel {
namespace {

void WriteEncoded(const std::string& path, const std::string& utf8, TextEncoding encoding) {
  // UTF-8 is written as it is held, without a copy of a text that may be tens of megabytes.
  if (encoding == TextEncoding::Utf8) {
    WriteFileAtomically(path, utf8);
  } else {
    WriteFileAtomically(path, EncodeText(utf8, encoding));
  }
}

std::size_t BytesOf(const LineEditor* editor, qsizetype lines) {
  std::size_t bytes = 0;
  for (qsizetype line = 0; line < lines; ++line) bytes += editor->lineUtf8(line).size() + 2;
  return bytes;
}

}  // namespace

LoadedFile LoadEditorFile(LineEditor* editor, const std::string& path) {
  DecodedText decoded = DecodeText(ReadFileBytes(path), path);
  const LoadedFile loaded{decoded.encoding, CountLines(decoded.utf8)};
  // The editor splits lines at CR LF, LF and CR itself and keeps the bytes as they are.
  editor->setUtf8Text(std::move(decoded.utf8));
  return loaded;
}

void SaveEditorText(const LineEditor* editor, const std::string& path, TextEncoding encoding) {
  const qsizetype lines = editor->lineCount();
  std::string crlf;
  crlf.reserve(BytesOf(editor, lines));
  for (qsizetype line = 0; line < lines; ++line) {
    if (line > 0) crlf += "\r\n";
    crlf += editor->lineUtf8(line);
  }
  WriteEncoded(path, crlf, encoding);
}

std::size_t SaveEditorLines(const LineEditor* editor, const std::string& path,
                            TextEncoding encoding) {
  qsizetype lines = editor->lineCount();
  if (editor->lineUtf8(lines - 1).empty()) --lines;
  std::string crlf;
  crlf.reserve(BytesOf(editor, lines));
  for (qsizetype line = 0; line < lines; ++line) {
    crlf += editor->lineUtf8(line);
    crlf += "\r\n";
  }
  WriteEncoded(path, crlf, encoding);
  return static_cast<std::size_t>(lines);
}

}  // namespace tamsel
