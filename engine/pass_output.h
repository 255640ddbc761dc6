// Where one pass writes, and the one way its handlers write an output line: OutputLine, a
// builder that writes its line when it goes out of scope, whether the line is built in place
// in the caller's gathered output or kept for the sinks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gathered_output.h"
#include "engine/sinks.h"
#include "util/line_builder.h"

namespace tamsel {

class OutputLine;

class PassOutput {
 public:
  // gathered: where the lines go when the caller gathers them, else nullptr (every line to
  // sinks.AddOut). lines_may_break: whether an input line may hold a CR or LF, so that a
  // line echoing it must be split into several output lines.
  PassOutput(Sinks& sinks, GatheredOutput* gathered, bool lines_may_break)
      : sinks_(sinks),
        gathered_(gathered),
        in_place_(gathered != nullptr && !lines_may_break),
        lines_may_break_(lines_may_break) {}
  PassOutput(const PassOutput&) = delete;
  PassOutput& operator=(const PassOutput&) = delete;

  // One log line.
  void Log(std::string_view line) { sinks_.AddLog(line); }

  // Hands on what was written since the last call: the lines kept for the sinks, and the
  // gathered output once it has reached its block size. The pass calls this between input
  // lines, so that no builder calls out of the pass and none throws on its way out of scope.
  void Deliver() {
    if (due_) DeliverDue();
  }

 private:
  friend class OutputLine;

  // Where a line is built: at the end of the gathered output itself, or in a text of our own
  // that keeps the lines until they are delivered. Both keep room behind the text from line
  // to line.
  struct Start {
    std::string* text;
    std::size_t at;
  };
  [[gnu::always_inline]] Start StartLine(std::size_t lines);
  // Ends the line the builder holds: `lines` lines joined by CR LF, or with
  // OutputLine::kAnyLines as many as its line breaks of any kind make.
  [[gnu::always_inline]] void EndLine(OutputLine& line, std::size_t lines) noexcept;
  void DeliverDue();
  void DeliverKept();
  // One line, without its line break, to where the lines go.
  void Emit(std::string_view line) {
    if (gathered_ != nullptr) {
      gathered_->Add(line);
    } else {
      sinks_.AddOut(line);
    }
  }

  Sinks& sinks_;
  GatheredOutput* gathered_;
  // Only when no input line can bring a line break into an output line.
  bool in_place_;
  bool lines_may_break_;
  // The lines not built in place, and where each ends in text_ and how many it holds; reused,
  // so that they allocate nothing once they have grown to the most an input line writes.
  struct Kept {
    std::size_t end;
    std::size_t lines;
  };
  std::string text_;
  std::size_t text_end_ = 0;
  std::vector<Kept> kept_;
  // Something is to be delivered: lines kept, or a full block gathered.
  bool due_ = false;
};

// Build the line with << and the LineBuilder writers; it is written when the builder goes out
// of scope, so that a temporary writes a line of constants: OutputLine(pass.output) << "#";
// Nothing else may be written to the same output while a builder is open.
class OutputLine : public LineBuilder {
 public:
  // For a text that may hold line breaks other than those of the input lines (a file name).
  static constexpr std::size_t kAnyLines = 0;

  // lines: how many lines, joined by CR LF, the text will hold (a point's description holds
  // eight), or kAnyLines.
  [[gnu::always_inline]] explicit OutputLine(PassOutput& output, std::size_t lines = 1)
      : OutputLine(output, lines, output.StartLine(lines)) {}
  [[gnu::always_inline]] ~OutputLine() { output_.EndLine(*this, lines_); }
  OutputLine(const OutputLine&) = delete;
  OutputLine& operator=(const OutputLine&) = delete;

 private:
  friend class PassOutput;

  [[gnu::always_inline]] OutputLine(PassOutput& output, std::size_t lines, PassOutput::Start start)
      : LineBuilder(*start.text, start.at, KeptRoom()), output_(output), lines_(lines) {}

  PassOutput& output_;
  std::size_t lines_;
};

inline PassOutput::Start PassOutput::StartLine(std::size_t lines) {
  if (in_place_ && lines != OutputLine::kAnyLines) {
    if (!kept_.empty()) DeliverKept();  // a line kept before goes first
    return {&gathered_->text_, gathered_->size_};
  }
  // The builder's end is noted without a chance of failing.
  if (kept_.size() == kept_.capacity()) kept_.reserve(2 * kept_.size() + 16);
  return {&text_, text_end_};
}

inline void PassOutput::EndLine(OutputLine& line, std::size_t lines) noexcept {
  if (in_place_ && lines != OutputLine::kAnyLines) {
    gathered_->size_ = line.ReleaseWithLineBreak();
    gathered_->lines_ += lines;
    due_ |= gathered_->size_ >= gathered_->block_size_;
    return;
  }
  text_end_ = line.Release();
  kept_.push_back({text_end_, lines});
  due_ = true;
}

}  // namespace tamsel
