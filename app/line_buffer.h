// The line editor's text without the widget: lines kept as spans of one byte buffer, read as
// UTF-8 or QString, ranges replaced, text appended, and the history of edits with the
// modified state. Plain Qt Core, so it is used and tested without an application object.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace tamsel {

// A place in the text: a line and a column in UTF-16 units within it.
struct TextPos {
  qsizetype line = 0;
  qsizetype column = 0;
  friend bool operator==(const TextPos&, const TextPos&) = default;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;  // NOLINT(modernize-use-nullptr): no pointer
};

// The caret and the other end of the selection, as an edit found them and left them: undo
// and redo put them back.
struct Selection {
  TextPos caret;
  TextPos anchor;
};

// Where a text with "\n" between its lines ends when inserted at from.
TextPos EndOf(TextPos from, const QString& text);

// What a user's edit continues: characters typed one after another, or erased one after
// another backwards (Backspace) or forwards (Delete). Such edits join the edit before them in
// one undo step while the run goes on: until the caret is moved, another kind of edit comes,
// or, when typing, a new word begins after a blank or a mark.
enum class EditRun { kNone, kTyping, kErasingBack, kErasingForward };

class LineBuffer {
  // A line's bytes in buffer_, its line break not included.
  struct Span {
    std::size_t offset;
    std::size_t length;
  };

 public:
  // A UTF-8 text split into lines at CR LF, LF and CR, as the buffer holds it. Made on any
  // thread: splitting a file of a million lines takes a while, and the window's thread then
  // only takes the result.
  class SplitText {
   public:
    SplitText() : SplitText(std::string()) {}
    explicit SplitText(std::string text);
    // Lines as a file counts them: the empty line after a final line break is none.
    std::size_t fileLineCount() const { return lines_.size() - (lines_.back().length == 0 ? 1 : 0); }
    // Memory taken, room reserved included.
    std::size_t reservedBytes() const { return buffer_.capacity() + lines_.capacity() * sizeof(Span); }

   private:
    friend class LineBuffer;
    std::string buffer_;
    std::vector<Span> lines_;  // at least one
    std::size_t widest_ = 0;
    std::size_t live_bytes_ = 0;
  };

  LineBuffer() = default;

  // Takes a whole text over, with no history and unmodified; gives back the text held before,
  // whose memory the caller may free wherever that suits it.
  SplitText Set(SplitText text);
  // Appends text at the very end (a line break in it starts a new line). No edit: the history
  // is dropped, so a long output costs no memory twice, and the modified state stays.
  void Append(std::string_view text);

  // Lines held, an empty last one included (an empty text is one empty line).
  qsizetype lineCount() const { return static_cast<qsizetype>(text_.lines_.size()); }
  QString lineText(qsizetype line) const;
  // A line's UTF-8 bytes, valid until the next change of the text.
  std::string_view lineUtf8(qsizetype line) const {
    const Span& span = text_.lines_[static_cast<std::size_t>(line)];
    return std::string_view(text_.buffer_).substr(span.offset, span.length);
  }
  // Lines as a file counts them: the empty line after a final line break is none.
  qsizetype fileLineCount() const { return static_cast<qsizetype>(text_.fileLineCount()); }
  // Every line's UTF-8 bytes, without the empty line after a final line break, as a file's
  // lines are counted; valid until the next change of the text.
  std::vector<std::string_view> fileLinesUtf8() const;
  // The whole text with CR LF between the lines when it is held that way in one piece, as
  // after loading a file with CR LF line ends; valid until the next change.
  std::optional<std::string_view> heldWithCrLf() const;
  // Bytes held for the text, with what earlier edits left behind.
  std::size_t heldBytes() const { return text_.buffer_.size(); }
  // The longest line in bytes: an upper bound of its characters.
  std::size_t widestBytes() const { return text_.widest_; }
  // The text as UTF-8 with "\n" between the lines.
  std::string toUtf8() const;
  // The text from one place to another, "\n" between lines.
  QString TextBetween(TextPos from, TextPos to) const;

  // The nearest place within the text.
  TextPos Clamp(TextPos pos) const;
  // Places as character offsets from the start, a line break counting one.
  qsizetype OffsetOf(TextPos pos) const;
  TextPos PosOf(qsizetype offset) const;

  // Replaces [from, to) by text ("\n" between its lines) as an edit that can be undone, which
  // puts back the selection before; returns the end of the inserted text. The places must lie
  // within the text.
  TextPos Edit(TextPos from, TextPos to, const QString& text, Selection before, EditRun run = EditRun::kNone);
  // The next edit starts an undo step of its own, as after the caret was moved.
  void EndEditRun() { run_ = EditRun::kNone; }
  // The selection the last edit left, which a redo puts back.
  void SetSelectionAfterEdit(Selection after);
  // Undoes or redoes one edit and gives the selection to put back; nothing when there is none.
  std::optional<Selection> Undo();
  std::optional<Selection> Redo();
  bool isUndoAvailable() const { return done_ > 0; }
  bool isRedoAvailable() const { return done_ < undo_.size(); }
  // Without undo the history is dropped and no edit is recorded.
  void setUndoRedoEnabled(bool enabled);

  // Modified: the text differs from where it was last set, saved or marked unmodified.
  bool isModified() const { return clean_ != done_; }
  void setModified(bool modified) { clean_ = modified ? kNoClean : done_; }

 private:
  // One replacement of a range by a text, and what it replaced.
  struct EditEntry {
    TextPos from;
    QString removed;
    QString inserted;
    Selection before;
    Selection after;
  };

  // The lines of buffer[from, to), spans into buffer, appended to out.
  static void SplitInto(const std::string& buffer, std::size_t from, std::size_t to, std::vector<Span>& out);
  // Replaces [from, to) by text; returns the end of the inserted text.
  TextPos Replace(TextPos from, TextPos to, const QString& text);
  // The lines packed into a new buffer with CR LF between them, the edits' leftovers gone.
  void Compact();
  void DropHistory();
  // Whether an edit of this run joins the last entry of the history.
  bool JoinsLastEdit(EditRun run, TextPos from, TextPos to, const QString& text) const;

  // The text as loaded, then every edited line appended behind it.
  SplitText text_;
  static constexpr std::size_t kCompactSlack = std::size_t{1} << 20;
  std::vector<EditEntry> undo_;
  std::size_t done_ = 0;   // entries of undo_ in effect
  std::size_t clean_ = 0;  // done_ at the last unmodified state
  static constexpr std::size_t kNoClean = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUndoLimit = 1000;
  bool undo_enabled_ = true;
  EditRun run_ = EditRun::kNone;  // the run the last entry belongs to, while it goes on
};

}  // namespace tamsel
