// Loading a text file into an editor and saving an editor's text, by the rules on encodings
// and line ends of the program's text files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "util/text_file.h"

class QPlainTextEdit;

namespace tamsel {

struct LoadedFile {
  TextEncoding encoding = TextEncoding::Utf8;
  std::size_t lines = 0;
};
// Replaces the editor's text with the file's and clears its modified flag. Returns the
// encoding used and the number of lines. Throws FileError and leaves the editor untouched
// when the file cannot be read or decoded. A long text goes in in pieces of some ten
// thousand lines, with between_pieces called in between, so that the window can stay
// responsive while a million lines load.
LoadedFile LoadEditorFile(QPlainTextEdit* editor, const std::string& path,
                          const std::function<void()>& between_pieces = {});

// The editor's text as UTF-8 with "\n" between lines, every character kept as typed.
std::string EditorText(const QPlainTextEdit* editor);

// Writes the whole text with CR LF line ends in encoding (with its byte-order mark where it
// has one); a final line break only when the text ends with one. Atomic; throws FileError.
void SaveEditorText(const QPlainTextEdit* editor, const std::string& path,
                    TextEncoding encoding);

// Writes every line followed by CR LF in encoding; an empty last line after the final break
// is no line. Returns the number of lines written. Atomic; throws FileError.
std::size_t SaveEditorLines(const QPlainTextEdit* editor, const std::string& path,
                            TextEncoding encoding);

}  // namespace tamsel
