// Where one pass writes: the lines kept for the sinks, split at the line breaks they hold.
#include "engine/pass_output.h"

#include "util/text.h"

namespace tamsel {

void PassOutput::DeliverDue() {
  due_ = false;
  if (!kept_.empty()) DeliverKept();
  if (in_place_ && gathered_->size_ >= gathered_->block_size_) gathered_->HandOnNow();
}

void PassOutput::DeliverKept() {
  std::size_t start = 0;
  for (const Kept& kept : kept_) {
    std::string_view text(text_.data() + start, kept.end - start);
    start = kept.end;
    if (kept.lines == 1 && !lines_may_break_) {
      Emit(text);
      continue;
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
  kept_.clear();
  text_end_ = 0;
}

}  // namespace tamsel
