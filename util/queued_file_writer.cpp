// An AtomicFileWriter fed from a queue by a thread of its own.
#include "util/queued_file_writer.h"

#include <algorithm>
#include <utility>

namespace tamsel {
QueuedFileWriter::QueuedFileWriter(const std::string& path, std::size_t most_queued)
    : file_(path), most_queued_(std::max<std::size_t>(most_queued, 1)), worker_([this] { Run(); }) {}

QueuedFileWriter::~QueuedFileWriter() { Stop(); }

void QueuedFileWriter::Stop() noexcept {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void QueuedFileWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || !queued_.empty(); });
    if (queued_.empty()) return;  // closing, with everything written
    std::string block = std::move(queued_.front());
    queued_.pop_front();
    writing_ = true;
    if (!failure_) {
      lock.unlock();
      std::exception_ptr failure;
      try {
        file_.Write(block);
        file_.StartWriteback();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure) failure_ = failure;
    }
    writing_ = false;
    block.clear();
    spare_.push_back(std::move(block));
    changed_.notify_all();
  }
}

std::string QueuedFileWriter::Write(std::string block) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return failure_ || queued_.size() < most_queued_; });
  if (failure_) std::rethrow_exception(failure_);
  const std::size_t capacity = block.capacity();
  queued_.push_back(std::move(block));
  std::string next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next.reserve(capacity);
  }
  lock.unlock();
  changed_.notify_all();
  return next;
}

void QueuedFileWriter::Commit() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || (queued_.empty() && !writing_); });
    if (failure_) std::rethrow_exception(failure_);
  }
  Stop();
  file_.Commit();
}

}  // namespace tamsel
