// What a conversion pass running on a worker thread hands the window: the output text, the
// log lines, and the line it has reached, which the window reads while the pass runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sinks.h"

namespace tamsel {

class PassCollector final : public Sinks {
 public:
  // The pass tells the collector its line every so many lines.
  static constexpr std::int64_t kProgressEvery = 64;

  // The output is collected with CR LF between the lines, as the output editor holds it and
  // as the output file is written: in blocks of about a megabyte, so that a long output is
  // not copied again and again as one string grows.
  void AddOut(std::string_view line) override {
    if (lines_ > 0) block_.append("\r\n", 2);
    block_.append(line);
    ++lines_;
    if (block_.size() >= kBlock) {
      blocks_.push_back(std::move(block_));
      block_ = std::string();
      block_.reserve(kBlock + kBlock / 8);
    }
  }
  void AddLog(std::string_view line) override { log_.emplace_back(line); }
  // The window shows the progress itself, from reached().
  void ShowStatus(std::string_view) override {}
  void Progress(std::int64_t line_index) override { reached_.store(line_index, std::memory_order_relaxed); }

  // The line reached, -1 before the first; readable from any thread.
  std::int64_t reached() const { return reached_.load(std::memory_order_relaxed); }
  // The whole output, in one string.
  std::string TakeOutput();
  std::vector<std::string> TakeLog() { return std::move(log_); }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  std::vector<std::string> blocks_;
  std::string block_;
  std::size_t lines_ = 0;
  std::vector<std::string> log_;
  std::atomic<std::int64_t> reached_{-1};
};

}  // namespace tamsel
