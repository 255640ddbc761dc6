// Where a pass takes its input lines from: a list of lines, or a whole text split as it goes.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/record_cache.h"
#include "util/line_splitting.h"
#include "util/streamed_lines.h"

namespace tamsel {

// Hands a pass its lines in order, a run at a time.
class LineSource {
 public:
  virtual ~LineSource() = default;

  // The next lines, at least one; empty when all have been given. The run stays valid until
  // the next call.
  virtual std::span<const std::string_view> NextLines() = 0;
  // False when no line given can hold a CR or LF, so the pass need not look for them when
  // it writes pieces of a line.
  virtual bool MayHoldLineBreaks() const = 0;
  // What was read ahead for the last run (RecordReadAhead), when the source does that.
  virtual const RecordCache* ReadAheadForRun() const { return nullptr; }
};

// The lines of one text, found as the pass reaches them: no list of millions of views, and
// one walk over the bytes. The text must outlive the source.
class TextLineSource : public LineSource {
 public:
  explicit TextLineSource(std::string_view text) : lines_(text) {}

  std::span<const std::string_view> NextLines() override {
    const std::size_t count = lines_.Next(run_.data(), run_.size());
    count_ += count;
    return {run_.data(), count};
  }
  bool MayHoldLineBreaks() const override { return false; }
  // Lines given so far: after the pass, the number of lines of the text.
  std::size_t count() const { return count_; }

 private:
  LineSplitter lines_;
  std::array<std::string_view, 256> run_;
  std::size_t count_ = 0;
};

// The lines of a UTF-8 file as they are read, a block at a time.
class StreamedLineSource : public LineSource {
 public:
  explicit StreamedLineSource(StreamedLines& lines) : lines_(lines) {}

  std::span<const std::string_view> NextLines() override {
    const std::span<const std::string_view> run = lines_.Next();
    count_ += run.size();
    return run;
  }
  bool MayHoldLineBreaks() const override { return false; }
  // Read by a RecordReadAhead given to the StreamedLines, if one was.
  const RecordCache* ReadAheadForRun() const override { return std::any_cast<RecordCache>(&lines_.prepared()); }
  std::size_t count() const { return count_; }

 private:
  StreamedLines& lines_;
  std::size_t count_ = 0;
};

// A list of lines as the window holds them, given in one run; any of them may hold a line
// break.
class ListLineSource : public LineSource {
 public:
  explicit ListLineSource(const std::vector<std::string_view>& lines);

  std::span<const std::string_view> NextLines() override {
    if (given_) return {};
    given_ = true;
    return {lines_.data(), lines_.size()};
  }
  bool MayHoldLineBreaks() const override { return may_break_; }

 private:
  const std::vector<std::string_view>& lines_;
  bool given_ = false;
  bool may_break_;
};

}  // namespace tamsel
