// A queue of at most a fixed number of items between threads: a producer that runs ahead
// waits for room, a consumer waits for an item, and either side can stop the other.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace tamsel {

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Waits for room, then queues item; false, with item dropped, once the queue is closed or
  // finished.
  bool Push(T item) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return closed_ || finished_ || items_.size() < capacity_; });
    if (closed_ || finished_) return false;
    items_.push_back(std::move(item));
    lock.unlock();
    filled_.notify_one();
    return true;
  }

  // Queues item when there is room now; false otherwise.
  bool TryPush(T item) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (closed_ || finished_ || items_.size() >= capacity_) return false;
      items_.push_back(std::move(item));
    }
    filled_.notify_one();
    return true;
  }

  // Waits for the next item. Nothing once the queue is closed, or finished with every item
  // taken; then the failure the producer finished with, if any, is thrown instead.
  std::optional<T> Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_.wait(lock, [this] { return closed_ || finished_ || !items_.empty(); });
    return TakeFront(lock);
  }

  // The next item when one is queued now; nothing otherwise. Throws as Pop does.
  std::optional<T> TryPop() {
    std::unique_lock<std::mutex> lock(mutex_);
    return TakeFront(lock);
  }

  // The producer's end: Pop gives what is queued, then nothing, or throws failure when given.
  void Finish(std::exception_ptr failure = nullptr) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
      failure_ = std::move(failure);
    }
    filled_.notify_all();
    room_.notify_all();
  }

  // Either side's stop: whoever waits returns at once, and nothing more goes in or out.
  void Close() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    filled_.notify_all();
    room_.notify_all();
  }

 private:
  std::optional<T> TakeFront(std::unique_lock<std::mutex>& lock) {
    if (closed_ || items_.empty()) {
      if (!closed_ && finished_ && failure_) std::rethrow_exception(failure_);
      return std::nullopt;
    }
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    lock.unlock();
    room_.notify_one();
    return item;
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable filled_;  // an item queued, or the queue finished or closed
  std::condition_variable room_;    // an item taken, or the queue finished or closed
  std::deque<T> items_;
  std::exception_ptr failure_;
  bool finished_ = false;
  bool closed_ = false;
};

}  // namespace tamsel
