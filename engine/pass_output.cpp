// Where one pass writes: lines built in place or handed on, split at the line breaks they hold.
#include "engine/pass_output.h"

#include <exception>

#include "util/text.h"

namespace tamsel {

void PassOutput::HandOnGathered() {
  // Not while a handler's failure is on its way: the output is dropped with the pass.
  if (std::uncaught_exceptions() == 0) gathered_->HandOnNow();
}

void PassOutput::EndLineSlowly(std::size_t start, std::size_t end, std::size_t lines) {
  // A handler that throws leaves its line unfinished: it is dropped with the pass, and
  // nothing more is thrown on the way out.
  if (std::uncaught_exceptions() > 0) return;
  if (in_place_) {
    // A text that may hold line breaks of any kind, built in place: taken out again, to be
    // split as any other.
    line_.assign(gathered_->text_, start, end - start);
    gathered_->size_ = start;
    start = 0;
    end = line_.size();
  }
  std::string_view text(line_.data() + start, end - start);
  if (lines == 1 && !lines_may_break_) {
    Emit(text);
    return;
  }
  // CR LF, CR and LF each end a line; a break at the very end adds no empty line.
  std::size_t at = FindLineBreak(text);
  for (;;) {
    Emit(text.substr(0, at));
    if (at == std::string_view::npos) break;
    const std::size_t next = (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? at + 2 : at + 1;
    text.remove_prefix(next);
    if (text.empty()) break;
    at = FindLineBreak(text);
  }
}

}  // namespace tamsel
