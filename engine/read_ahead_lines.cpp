// Lines held in place, read ahead a run at a time by a thread of the source's own.
#include "engine/read_ahead_lines.h"

#include <algorithm>

namespace tamsel {
namespace {

// Runs long enough that handing them over costs little, few enough that the reading ahead
// stays close to the pass.
constexpr std::size_t kRunLines = 4096;
constexpr std::size_t kRuns = 4;

}  // namespace

ReadAheadLineSource::ReadAheadLineSource(const HeldLines& lines, BlockWork* work) : lines_(lines), work_(work) {
  for (std::size_t i = 0; i < kRuns; ++i) {
    runs_.push_back(std::make_unique<Run>());
    runs_.back()->lines.reserve(kRunLines);
    free_.push_back(runs_.back().get());
  }
  worker_ = std::thread([this] { Work(); });
}

ReadAheadLineSource::~ReadAheadLineSource() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void ReadAheadLineSource::Work() noexcept {
  const std::size_t count = lines_.count();
  for (std::size_t next = 0; next < count;) {
    Run* run;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
      if (stopping_) return;
      run = free_.front();
      free_.pop_front();
    }
    std::exception_ptr failure;
    try {
      run->lines.resize(std::min(kRunLines, count - next));
      lines_.Get(next, run->lines);
      if (work_ != nullptr) work_->Prepare(run->lines, run->prepared);
      next += run->lines.size();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (failure) {
        failure_ = failure;
        done_ = true;
        free_.push_back(run);
      } else {
        filled_.push_back(run);
      }
    }
    changed_.notify_all();
    if (failure) return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
}

std::span<const std::string_view> ReadAheadLineSource::NextLines() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_ != nullptr) {
    free_.push_back(current_);
    current_ = nullptr;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return !filled_.empty() || done_; });
  if (filled_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return {};
  }
  current_ = filled_.front();
  filled_.pop_front();
  given_ += current_->lines.size();
  return current_->lines;
}

const RecordCache* ReadAheadLineSource::ReadAheadForRun() const {
  return current_ != nullptr ? std::any_cast<RecordCache>(&current_->prepared) : nullptr;
}

}  // namespace tamsel
