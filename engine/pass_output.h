// Where one pass writes, and the one way its handlers write an output line: OutputLine, a
// builder that writes its line when it goes out of scope, whether the line is built in place
// in the caller's gathered output or handed to the sinks one by one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

 private:
  friend class OutputLine;

  // The text the next line is built in, and where: at the end of the gathered output itself,
  // or at the front of a line of our own. Both keep room behind the text from line to line.
  std::string& LineText() { return in_place_ ? gathered_->text_ : line_; }
  std::size_t LineStart() const { return in_place_ ? gathered_->size_ : 0; }
  // Writes what the builder holds: `lines` lines joined by CR LF, or with OutputLine::kAnyLines
  // as many as its line breaks of any kind make.
  void EndLine(OutputLine& line, std::size_t lines);
  void EndLineSlowly(std::size_t start, std::size_t end, std::size_t lines);
  void HandOnGathered();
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
  // The line being built when it is not built in place, and room behind it; reused, so that
  // building one allocates nothing once it has grown to the longest.
  std::string line_;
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
      : LineBuilder(output.LineText(), output.LineStart(), KeptRoom()), output_(output), lines_(lines) {}
  // Writing the line may throw (a sink's failure, a full disk) as any other write may.
  [[gnu::always_inline]] ~OutputLine() noexcept(false) { output_.EndLine(*this, lines_); }
  OutputLine(const OutputLine&) = delete;
  OutputLine& operator=(const OutputLine&) = delete;

 private:
  friend class PassOutput;

  PassOutput& output_;
  std::size_t lines_;
};

inline void PassOutput::EndLine(OutputLine& line, std::size_t lines) {
  if (in_place_ && lines != OutputLine::kAnyLines) {
    line << std::string_view("\r\n", 2);
    gathered_->size_ = line.Release();
    gathered_->lines_ += lines;
    if (gathered_->size_ >= gathered_->block_size_) HandOnGathered();
    return;
  }
  const std::size_t start = line.position() - line.size();
  EndLineSlowly(start, line.Release(), lines);
}

}  // namespace tamsel
