// The line buffer: text kept as spans of one byte buffer, edits as whole new lines appended
// behind it, and a history of edits for undo and redo.
#include "app/line_buffer.h"

#include <algorithm>
#include <array>

#include <QByteArray>
#include <QStringList>

#include "util/line_splitting.h"

namespace tamsel {
namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The UTF-16 units of valid UTF-8: one per sequence, two for a four-byte one.
qsizetype Utf16Length(const char* bytes, std::size_t length) {
  qsizetype units = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Continuation bytes (10xxxxxx) count nothing. "é" is C3 A9 and gives 1; a four-byte sequence
    // gives 1 for its lead byte here and 1 more below, the two halves of a surrogate pair.
    units += (byte & 0xC0) != 0x80;
    units += byte >= 0xF0;
  }
  return units;
}

}  // namespace

// Without a break the column moves on from where the text went in; with one, only what follows the
// last break counts. "ab\ncd" put in at {2, 5} ends at {3, 2}.
TextPos EndOf(TextPos from, const QString& text) {
  const qsizetype breaks = text.count(QLatin1Char('\n'));
  if (breaks == 0) return {from.line, from.column + text.size()};
  return {from.line + breaks, text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1};
}

// ---- Splitting ----

void LineBuffer::SplitInto(const std::string& buffer, std::size_t from, std::size_t to, std::vector<Span>& out) {
  const char* const base = buffer.data();
  const std::string_view text(base + from, to - from);
  LineSplitter lines(text);
  std::array<std::string_view, 256> run;
  for (std::size_t count; (count = lines.Next(run.data(), run.size())) > 0;) {
    for (std::size_t i = 0; i < count; ++i) {
      // Spans are offsets from the start of the whole buffer, not from the piece being split, so
      // they stay right when the buffer grows and its bytes move.
      out.push_back({static_cast<std::size_t>(run[i].data() - base), run[i].size()});
    }
  }
  // A final line break leaves an empty last line, as an empty text is one empty line; the
  // splitter, counting as a file does, gives neither.
  if (text.empty() || text.back() == '\n' || text.back() == '\r') out.push_back({to, 0});
}

LineBuffer::SplitText::SplitText(std::string text) : buffer_(std::move(text)) {
  // Room for lines of 16 bytes on average, more than a survey file needs: a vector grown
  // step by step through a million lines copies it again and again. Room not used is never
  // touched, and so costs no memory.
  lines_.reserve(buffer_.size() / 16 + 1);
  SplitInto(buffer_, 0, buffer_.size(), lines_);
  for (const Span& span : lines_) {
    widest_ = std::max(widest_, span.length);
    live_bytes_ += span.length;
  }
}

// ---- The whole text ----

LineBuffer::SplitText LineBuffer::Set(SplitText text) {
  // After the swap the parameter holds the previous text, which goes back to the caller.
  // DropHistory carries the modified state over, so clean_ must be set after it.
  std::swap(text_, text);
  DropHistory();
  clean_ = done_;
  return text;
}

void LineBuffer::Append(std::string_view text) {
  std::string& buffer = text_.buffer_;
  std::vector<Span>& lines = text_.lines_;
  Span& last = lines.back();
  // An edit puts its lines at the buffer's end, so the last line may lie further in. With "ab\ncd"
  // and the first line changed to "xyz", the buffer is "ab\ncdxyz", and "cd" is copied to offset 8
  // before anything joins it.
  if (last.offset + last.length != buffer.size()) {
    // The last line continues: its bytes must lie at the end of the buffer.
    const std::size_t moved = buffer.size();
    buffer.append(buffer, last.offset, last.length);
    last.offset = moved;
  }
  const std::size_t start = buffer.size();
  buffer.append(text);
  std::vector<Span> pieces;
  pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  SplitInto(buffer, start, buffer.size(), pieces);
  // The first piece starts right where the last line ends, so a longer span is enough to join
  // them. SplitInto gives at least one piece even for empty text, so front() is there.
  lines.back().length += pieces.front().length;
  text_.widest_ = std::max(text_.widest_, lines.back().length);
  text_.live_bytes_ += pieces.front().length;
  for (auto piece = pieces.begin() + 1; piece != pieces.end(); ++piece) {
    text_.widest_ = std::max(text_.widest_, piece->length);
    text_.live_bytes_ += piece->length;
  }
  lines.insert(lines.end(), pieces.begin() + 1, pieces.end());
  DropHistory();
}

// ---- Reading ----

QString LineBuffer::lineText(qsizetype line) const {
  const std::string_view bytes = lineUtf8(line);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string LineBuffer::toUtf8() const {
  const std::vector<Span>& lines = text_.lines_;
  // One "\n" fewer than there are lines. The text has at least one line, so this cannot wrap below
  // zero.
  std::size_t total = lines.size() - 1;
  for (const Span& span : lines) total += span.length;
  std::string text;
  text.reserve(total);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text.append(text_.buffer_, lines[i].offset, lines[i].length);
  }
  return text;
}

std::vector<std::string_view> LineBuffer::fileLinesUtf8() const {
  const auto count = static_cast<std::size_t>(fileLineCount());
  std::vector<std::string_view> lines;
  lines.reserve(count);
  const std::string_view buffer(text_.buffer_);
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back(buffer.substr(text_.lines_[i].offset, text_.lines_[i].length));
  }
  return lines;
}

std::optional<std::string_view> LineBuffer::heldWithCrLf() const {
  const std::string& buffer = text_.buffer_;
  const std::vector<Span>& lines = text_.lines_;
  // Each line must start two bytes after the one before it ends, with CR LF in between. The offset
  // is compared first, which also keeps both byte reads inside the buffer. A single line passes
  // without a check.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t end = lines[i - 1].offset + lines[i - 1].length;
    if (lines[i].offset != end + 2 || buffer[end] != '\r' || buffer[end + 1] != '\n') {
      return std::nullopt;
    }
  }
  const std::size_t begin = lines.front().offset;
  return std::string_view(buffer).substr(begin, lines.back().offset + lines.back().length - begin);
}

// Both places are taken as lying within the text, from not after to. Neither is clamped here.
QString LineBuffer::TextBetween(TextPos from, TextPos to) const {
  if (from.line == to.line) return lineText(from.line).mid(from.column, to.column - from.column);
  QString text = lineText(from.line).mid(from.column);
  for (qsizetype line = from.line + 1; line < to.line; ++line) {
    text += QLatin1Char('\n');
    text += lineText(line);
  }
  text += QLatin1Char('\n');
  text += lineText(to.line).left(to.column);
  return text;
}

// ---- Places ----

TextPos LineBuffer::Clamp(TextPos pos) const {
  pos.line = std::clamp<qsizetype>(pos.line, 0, lineCount() - 1);
  const auto length = static_cast<qsizetype>(lineUtf8(pos.line).size());
  // A byte length bounds the units; the exact length is needed only past that bound.
  if (pos.column > 0 && pos.column >= length / 3) {
    pos.column = std::min(pos.column, lineText(pos.line).size());
  }
  pos.column = std::max<qsizetype>(pos.column, 0);
  return pos;
}

// Walks every line before pos, so the cost grows with the line number. In "ab\ncd" the place {1,
// 1} is offset 4: three for the first line and its break, then one.
qsizetype LineBuffer::OffsetOf(TextPos pos) const {
  qsizetype offset = 0;
  for (qsizetype line = 0; line < pos.line; ++line) {
    const std::string_view bytes = lineUtf8(line);
    offset += Utf16Length(bytes.data(), bytes.size()) + 1;
  }
  return offset + pos.column;
}

TextPos LineBuffer::PosOf(qsizetype offset) const {
  for (qsizetype line = 0; line < lineCount(); ++line) {
    const std::string_view bytes = lineUtf8(line);
    const qsizetype length = Utf16Length(bytes.data(), bytes.size());
    // An offset equal to the length is the end of this line; one more is the start of the next.
    // Negative offsets give the start of the text, those past the end its last place.
    if (offset <= length) return {line, std::max<qsizetype>(offset, 0)};
    offset -= length + 1;
  }
  const qsizetype last = lineCount() - 1;
  return {last, lineText(last).size()};
}

// ---- Changing the text ----

TextPos LineBuffer::Replace(TextPos from, TextPos to, const QString& text) {
  // The touched lines are rewritten whole: what stays before from, the new text, what stays after
  // to. Replacing [1, 3) of "hello" by "XY" appends "hXYlo" and returns column 3. Splitting an
  // empty text gives one empty part, so a deletion also writes one line.
  const QString prefix = lineText(from.line).left(from.column);
  const QString suffix = lineText(to.line).mid(to.column);
  QStringList parts = text.split(QLatin1Char('\n'));
  const TextPos end{from.line + parts.size() - 1, (parts.size() == 1 ? prefix.size() : 0) + parts.last().size()};
  parts.first().prepend(prefix);
  parts.last().append(suffix);

  std::string& buffer = text_.buffer_;
  std::vector<Span>& lines = text_.lines_;
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(parts.size()));
  for (const QString& part : parts) {
    const QByteArray bytes = part.toUtf8();
    spans.push_back({buffer.size(), static_cast<std::size_t>(bytes.size())});
    buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The widest length only grows here. It stays an upper bound after a long line is shortened or
    // removed.
    text_.widest_ = std::max(text_.widest_, spans.back().length);
    text_.live_bytes_ += spans.back().length;
  }
  const auto first = lines.begin() + from.line;
  const qsizetype replaced = to.line - from.line + 1;
  for (auto line = first; line != first + replaced; ++line) text_.live_bytes_ -= line->length;
  // Lines replaced one for one are overwritten in place, so ordinary typing does not shift the
  // spans behind. Joining three lines into one overwrites the first and erases two.
  const qsizetype common = std::min<qsizetype>(replaced, parts.size());
  std::copy(spans.begin(), spans.begin() + common, first);
  if (replaced > common) {
    lines.erase(first + common, first + replaced);
  } else if (static_cast<qsizetype>(spans.size()) > common) {
    lines.insert(first + common, spans.begin() + common, spans.end());
  }
  // Every edit leaves its old lines behind in the buffer; past twice the text, they go.
  if (buffer.size() > 2 * (text_.live_bytes_ + 2 * lines.size()) + kCompactSlack) Compact();
  return end;
}

// The history holds its own strings and places, not spans, so packing leaves it valid; views of
// the old bytes end here. The fixed slack in the caller's test keeps small texts from being packed
// often.
void LineBuffer::Compact() {
  std::vector<Span>& lines = text_.lines_;
  std::string packed;
  packed.reserve(text_.live_bytes_ + 2 * lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) packed += "\r\n";
    const std::size_t offset = packed.size();
    packed.append(text_.buffer_, lines[i].offset, lines[i].length);
    lines[i].offset = offset;
  }
  text_.buffer_ = std::move(packed);
}

// ---- Edits and their history ----

bool LineBuffer::JoinsLastEdit(EditRun run, TextPos from, TextPos to, const QString& text) const {
  // The entry a save marked stays as it was, so that undoing to it is unmodified again.
  if (run == EditRun::kNone || run != run_ || done_ == 0 || done_ != undo_.size() || clean_ == done_) return false;
  const EditEntry& last = undo_.back();
  switch (run) {
    case EditRun::kTyping: {
      if (from != to || text.isEmpty() || text.contains(QLatin1Char('\n'))) return false;
      if (from != EndOf(last.from, last.inserted)) return false;
      // A word typed after a blank or a mark is a step of its own.
      const bool word_starts =
          IsWordChar(text.front()) && !last.inserted.isEmpty() && !IsWordChar(last.inserted.back());
      return !word_starts;
    }
    case EditRun::kErasingBack:
      return text.isEmpty() && last.inserted.isEmpty() && to == last.from;
    case EditRun::kErasingForward:
      return text.isEmpty() && last.inserted.isEmpty() && from == last.from;
    case EditRun::kNone:
      break;
  }
  return false;
}

TextPos LineBuffer::Edit(TextPos from, TextPos to, const QString& text, Selection before, EditRun run) {
  if (undo_enabled_ && JoinsLastEdit(run, from, to, text)) {
    EditEntry& last = undo_.back();
    const QString removed = TextBetween(from, to);
    if (run == EditRun::kTyping) {
      last.inserted += text;
    } else if (run == EditRun::kErasingBack) {
      last.from = from;
      last.removed.prepend(removed);
    } else {
      last.removed += removed;
    }
    return Replace(from, to, text);
  }
  run_ = run;
  EditEntry entry{from, TextBetween(from, to), text, before, before};
  const TextPos end = Replace(from, to, text);
  if (undo_enabled_) {
    undo_.resize(done_);  // a new edit ends what could be redone
    if (clean_ != kNoClean && clean_ > done_) clean_ = kNoClean;
    undo_.push_back(std::move(entry));
    ++done_;
    if (undo_.size() > kUndoLimit) {
      undo_.erase(undo_.begin());
      --done_;
      clean_ = clean_ == 0 || clean_ == kNoClean ? kNoClean : clean_ - 1;
    }
  } else {
    clean_ = kNoClean;
  }
  return end;
}

void LineBuffer::SetSelectionAfterEdit(Selection after) {
  if (done_ > 0) undo_[done_ - 1].after = after;
}

std::optional<Selection> LineBuffer::Undo() {
  run_ = EditRun::kNone;
  if (done_ == 0) return std::nullopt;
  const EditEntry& entry = undo_[--done_];
  Replace(entry.from, EndOf(entry.from, entry.inserted), entry.removed);
  return entry.before;
}

std::optional<Selection> LineBuffer::Redo() {
  run_ = EditRun::kNone;
  if (done_ >= undo_.size()) return std::nullopt;
  const EditEntry& entry = undo_[done_++];
  Replace(entry.from, EndOf(entry.from, entry.removed), entry.inserted);
  return entry.after;
}

void LineBuffer::DropHistory() {
  const bool modified = isModified();
  undo_.clear();
  undo_.shrink_to_fit();
  run_ = EditRun::kNone;
  done_ = 0;
  clean_ = modified ? kNoClean : 0;
}

void LineBuffer::setUndoRedoEnabled(bool enabled) {
  undo_enabled_ = enabled;
  if (!enabled) DropHistory();
}

}  // namespace tamsel
