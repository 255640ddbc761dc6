// Where a conversion pass reports: output lines, the log and the status text. The window, the
// converter and the tests each supply their own.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamsel {

class Sinks {
 public:
  virtual ~Sinks() = default;

  // One output line; the engine splits texts with line breaks before calling this.
  virtual void AddOut(std::string_view line) = 0;
  // One log line.
  virtual void AddLog(std::string_view line) = 0;
  // The status text; a window also lets waiting events run here.
  virtual void ShowStatus(std::string_view text) = 0;
  // Called before an input line with its zero-based index: before every line, unless the
  // caller asks for fewer calls (PassDelivery). The default shows " @ N" through ShowStatus.
  virtual void Progress(std::int64_t line_index);
};

}  // namespace tamsel
