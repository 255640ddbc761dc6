// The input editor's lines for a conversion pass, read where the editor holds them: no list of
// a million lines is built, and no line is searched for line breaks, since the editor splits
// its text at every CR and LF.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "app/line_editor.h"
#include "engine/read_ahead_lines.h"

namespace tamsel {

// The editor's lines as HeldLines, for a pass that reads them ahead on a second thread: the
// editor does not change during a pass, and reading it from two threads changes nothing.
class EditorHeldLines : public HeldLines {
 public:
  explicit EditorHeldLines(const LineEditor& editor) : editor_(editor) {}
  std::size_t count() const override { return static_cast<std::size_t>(editor_.fileLineCount()); }
  void Get(std::size_t from, std::span<std::string_view> out) const override {
    const auto first = static_cast<qsizetype>(from);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = editor_.lineUtf8(first + static_cast<qsizetype>(i));
  }

 private:
  const LineEditor& editor_;
};

}  // namespace tamsel
