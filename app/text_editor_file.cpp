// An editor's text to and from the program's text files.
#include "app/text_editor_file.h"

#include <string_view>
#include <utility>
#include <vector>

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

namespace tamsel {

LoadedFile LoadEditorFile(QPlainTextEdit* editor, const std::string& path) {
  DecodedText decoded = DecodeText(ReadFileBytes(path), path);
  LoadedFile loaded{decoded.encoding, CountLines(decoded.utf8)};
  // The document splits lines at CR LF, LF and CR itself; one call keeps a long file to one
  // layout pass.
  editor->setPlainText(QString::fromUtf8(decoded.utf8));
  editor->document()->setModified(false);
  return loaded;
}

std::string EditorText(const QPlainTextEdit* editor) {
  // toPlainText() would turn no-break spaces into blanks; the raw text keeps them, and only
  // the document's own separators become line breaks.
  QString text = editor->document()->toRawText();
  for (QChar& c : text) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        c = u'\n';
        break;
      default:
        break;
    }
  }
  return text.toStdString();
}

void SaveEditorText(const QPlainTextEdit* editor, const std::string& path,
                    TextEncoding encoding) {
  const std::string text = EditorText(editor);
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  WriteFileAtomically(path, EncodeText(crlf, encoding));
}

std::size_t SaveEditorLines(const QPlainTextEdit* editor, const std::string& path,
                            TextEncoding encoding) {
  const std::string text = EditorText(editor);
  const std::vector<std::string_view> views = SplitLines(text);
  std::vector<std::string> lines(views.begin(), views.end());
  WriteFileAtomically(path, EncodeLines(lines, encoding));
  return lines.size();
}

}  // namespace tamsel
