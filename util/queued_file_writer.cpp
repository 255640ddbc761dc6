// An AtomicFileWriter fed from a queue by a thread of its own.
#include "util/queued_file_writer.h"

#include <optional>
#include <utility>

namespace tamsel {

// Room among the spare blocks for every block there can be: those queued, the one being
// written and the one being filled.
QueuedFileWriter::QueuedFileWriter(const std::string& path, std::size_t most_queued)
    : file_(path), queued_(most_queued), spare_(most_queued + 2), worker_([this] { Run(); }) {}

QueuedFileWriter::~QueuedFileWriter() {
  queued_.Close();
  Stop();
}

void QueuedFileWriter::Stop() noexcept {
  if (worker_.joinable()) worker_.join();
}

void QueuedFileWriter::Run() noexcept {
  // After a failure the blocks are still taken, and dropped, so that no Write waits for room.
  while (std::optional<std::string> block = queued_.Pop()) {
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        file_.Write(*block);
        file_.StartWriteback();
      } catch (...) {
        failure_ = std::current_exception();
        failed_.store(true, std::memory_order_release);
      }
    }
    block->clear();
    spare_.TryPush(std::move(*block));
  }
}

std::string QueuedFileWriter::Write(std::string block) {
  const std::size_t capacity = block.capacity();
  queued_.Push(std::move(block));
  if (failed_.load(std::memory_order_acquire)) std::rethrow_exception(failure_);
  if (std::optional<std::string> spare = spare_.TryPop()) return std::move(*spare);
  std::string next;
  next.reserve(capacity);
  return next;
}

void QueuedFileWriter::Commit() {
  Drain();
  file_.Commit();
}

void QueuedFileWriter::Drain() {
  queued_.Finish();
  Stop();
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace tamsel
