// Lines held in place, read ahead a run at a time by a thread of the source's own.
#include "engine/read_ahead_lines.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace tamsel {
namespace {

// Runs long enough that handing them over costs little, few enough that the reading ahead
// stays close to the pass.
constexpr std::size_t kRunLines = 4096;
constexpr std::size_t kRuns = 4;

}  // namespace

ReadAheadLineSource::ReadAheadLineSource(const HeldLines& lines, BlockWork* work)
    : lines_(lines), work_(work), free_(kRuns), filled_(kRuns) {
  for (std::size_t i = 0; i < kRuns; ++i) {
    runs_.push_back(std::make_unique<Run>());
    runs_.back()->lines.reserve(kRunLines);
    free_.Push(runs_.back().get());
  }
  worker_ = std::thread([this] { Work(); });
}

ReadAheadLineSource::~ReadAheadLineSource() {
  free_.Close();
  filled_.Close();
  worker_.join();
}

void ReadAheadLineSource::Work() noexcept {
  const std::size_t count = lines_.count();
  for (std::size_t next = 0; next < count;) {
    const std::optional<Run*> run = free_.Pop();
    if (!run) return;  // the pass stopped
    Run& filling = **run;
    try {
      filling.lines.resize(std::min(kRunLines, count - next));
      lines_.Get(next, filling.lines);
      if (work_ != nullptr) work_->Prepare(filling.lines, filling.prepared);
      next += filling.lines.size();
    } catch (...) {
      filled_.Finish(std::current_exception());
      return;
    }
    filled_.Push(&filling);
  }
  filled_.Finish();
}

std::span<const std::string_view> ReadAheadLineSource::NextLines() {
  if (current_ != nullptr) {
    free_.Push(current_);  // never waits: the queue has room for every run
    current_ = nullptr;
  }
  const std::optional<Run*> run = filled_.Pop();  // throws the work's failure
  if (!run) return {};
  current_ = *run;
  given_ += current_->lines.size();
  return current_->lines;
}

const RecordCache* ReadAheadLineSource::ReadAheadForRun() const {
  return current_ != nullptr ? std::any_cast<RecordCache>(&current_->prepared) : nullptr;
}

}  // namespace tamsel
