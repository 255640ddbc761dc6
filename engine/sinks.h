// Where a conversion pass reports: output lines, the log and the status text.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tamsel {

// Output gathered in one text, each line followed by CR LF. A sink that gathers its output
// this way offers it to the pass, which then builds its lines in place: a copy of every
// output line spared.
struct GatheredOutput {
  std::string text;
  std::size_t lines = 0;
  // The pass calls Sinks::FlushGathered, between two lines, once text has reached this size.
  std::size_t flush_at = std::numeric_limits<std::size_t>::max();
};

// The window, the converter and the tests each supply their own.
class Sinks {
 public:
  virtual ~Sinks() = default;

  // One output line; the engine splits texts with line breaks before calling this.
  virtual void AddOut(std::string_view line) = 0;
  // One log line.
  virtual void AddLog(std::string_view line) = 0;
  // The status text; a window also lets waiting events run here.
  virtual void ShowStatus(std::string_view text) = 0;
  // Called before each input line with its zero-based index (but see progress_every). The
  // default shows " @ N" through ShowStatus; a sink with no status bar may make it cheaper.
  virtual void Progress(std::int64_t line_index);

  // The pass calls Progress only for the lines whose index is a multiple of this power of
  // two: a sink that reports rarely spares a call on every line.
  std::int64_t progress_every = 1;

  // Set by a sink whose AddOut appends the line and CR LF to this text and counts it, so that
  // the pass may do the same itself; nullptr for a sink that takes every line through AddOut.
  GatheredOutput* gathered = nullptr;
  // Called when gathered->text has reached gathered->flush_at.
  virtual void FlushGathered() {}
};

}  // namespace tamsel
