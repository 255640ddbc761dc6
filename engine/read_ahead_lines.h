// Lines that stay where they are for a whole pass, such as a window's editor holds them,
// handed to the pass a run at a time; a thread of the source's own reads each run ahead with
// a BlockWork while the pass works on the runs before.
#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/line_source.h"
#include "engine/record_cache.h"
#include "util/bounded_queue.h"
#include "util/streamed_lines.h"

namespace tamsel {

// What the source reads from; read from two threads at once, so it must not change.
class HeldLines {
 public:
  virtual ~HeldLines() = default;
  virtual std::size_t count() const = 0;
  // Lines [from, from + out.size()) into out.
  virtual void Get(std::size_t from, std::span<std::string_view> out) const = 0;
};

class ReadAheadLineSource final : public LineSource {
 public:
  // Both must outlive the source. The runs' kept work is what ReadAheadForRun gives when the
  // work is a RecordReadAhead; without work the runs are only gathered ahead.
  ReadAheadLineSource(const HeldLines& lines, BlockWork* work);
  ~ReadAheadLineSource() override;
  ReadAheadLineSource(const ReadAheadLineSource&) = delete;
  ReadAheadLineSource& operator=(const ReadAheadLineSource&) = delete;

  std::span<const std::string_view> NextLines() override;
  bool MayHoldLineBreaks() const override { return false; }
  const RecordCache* ReadAheadForRun() const override;
  // Lines handed to the pass so far.
  std::size_t given() const { return given_; }

 private:
  struct Run {
    std::vector<std::string_view> lines;
    std::any prepared;
  };
  void Work() noexcept;

  const HeldLines& lines_;
  BlockWork* work_;
  std::vector<std::unique_ptr<Run>> runs_;
  Run* current_ = nullptr;
  std::size_t given_ = 0;
  BoundedQueue<Run*> free_;
  BoundedQueue<Run*> filled_;  // finished once every line is in a run, or the work failed
  std::thread worker_;
};

}  // namespace tamsel
