// The input editor's lines handed to a conversion pass a run at a time, read where the
// editor holds them.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "app/line_editor.h"
#include "engine/line_source.h"

namespace tamsel {

// No list of a million views is built, and no line is searched for line breaks: the
// editor splits its text at every CR and LF, so none of its lines holds one.
class EditorLineSource : public LineSource {
 public:
  explicit EditorLineSource(const LineEditor& editor) : editor_(editor), count_(editor.fileLineCount()) {}

  std::span<const std::string_view> NextLines() override {
    std::size_t n = 0;
    for (; n < run_.size() && next_ < count_; ++n, ++next_) run_[n] = editor_.lineUtf8(next_);
    return {run_.data(), n};
  }
  bool MayHoldLineBreaks() const override { return false; }
  // Lines given so far.
  qsizetype given() const { return next_; }

 private:
  const LineEditor& editor_;
  const qsizetype count_;
  qsizetype next_ = 0;
  std::array<std::string_view, 256> run_;
};

}  // namespace tamsel
