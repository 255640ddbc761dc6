// A conversion pass running on a thread of its own.
#include "app/running_pass.h"

#include "util/paths.h"

namespace tamsel {

RunningPass::RunningPass(const LineEditor& input, PassOptions options)
    : options_(std::move(options)),
      held_(input),
      read_ahead_(options_),
      lines_(held_, &read_ahead_),
      quality_(ExtractFileName(options_.input_name)) {
  options_.quality = &quality_;
  thread_ = std::thread([this] {
    try {
      StoppableLines lines(lines_, stop_);
      ProcessLines(lines, options_, state_, collector_, {nullptr, PassCollector::kProgressEvery});
      report_ = quality_.Finish();
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Put together and split into lines here rather than on the window's thread.
    output_ = LineEditor::SplitText(collector_.TakeOutput());
  });
}

RunningPass::~RunningPass() {
  stop_ = true;
  Join();
}

void RunningPass::Join() {
  std::call_once(joined_, [this] { thread_.join(); });
}

}  // namespace tamsel
