// An editor's text to and from the program's text files.
#include "app/text_editor_file.h"

#include <string_view>
#include <utility>
#include <vector>

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace tamsel {

namespace {

// About half a megabyte of text: some ten thousand lines, a tenth of a second to insert.
constexpr qsizetype kPieceSize = qsizetype{1} << 19;

}  // namespace

LoadedFile LoadEditorFile(QPlainTextEdit* editor, const std::string& path,
                          const std::function<void()>& between_pieces) {
  DecodedText decoded = DecodeText(ReadFileBytes(path), path);
  const LoadedFile loaded{decoded.encoding, CountLines(decoded.utf8)};
  const QString text = QString::fromUtf8(decoded.utf8);
  decoded.utf8 = std::string();

  // The document splits lines at CR LF, LF and CR itself, as setPlainText() would; pieces
  // end after a line feed, so a CR LF pair is never cut in two.
  QTextDocument* document = editor->document();
  const bool undo = document->isUndoRedoEnabled();
  editor->clear();
  document->setUndoRedoEnabled(false);
  QTextCursor end(document);
  for (qsizetype from = 0; from < text.size();) {
    qsizetype to = text.size();
    if (from + kPieceSize < text.size()) {
      const qsizetype line_feed = text.indexOf(u'\n', from + kPieceSize);
      if (line_feed >= 0) to = line_feed + 1;
    }
    end.movePosition(QTextCursor::End);
    end.insertText(text.sliced(from, to - from));
    from = to;
    if (from < text.size() && between_pieces) between_pieces();
  }
  document->setUndoRedoEnabled(undo);
  document->setModified(false);
  editor->moveCursor(QTextCursor::Start);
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
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    crlf.append(text, from, at - from).append("\r\n");
  }
  crlf.append(text, from);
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
