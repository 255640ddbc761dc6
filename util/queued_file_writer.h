// An AtomicFileWriter fed from a queue by a thread of its own, so that a producer's work and
// the copying of its output into the file overlap.
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <thread>

#include "util/atomic_file.h"
#include "util/bounded_queue.h"

namespace tamsel {

class QueuedFileWriter {
 public:
  // Starts the temporary file beside path; throws FileError "PATH: cause". Write waits while
  // most_queued blocks are queued.
  explicit QueuedFileWriter(const std::string& path, std::size_t most_queued = 2);
  // Without Commit(), the temporary file is removed and the target stays as it was.
  ~QueuedFileWriter();
  QueuedFileWriter(const QueuedFileWriter&) = delete;
  QueuedFileWriter& operator=(const QueuedFileWriter&) = delete;

  // Queues a block to be written after those before it and gives back an empty string to
  // fill next, whose storage an earlier block used. Waits while most_queued blocks are
  // queued, so the queue holds little. Throws the FileError of an earlier write that failed.
  std::string Write(std::string block);
  // Writes what is queued, then flushes to the disk and renames; throws FileError.
  void Commit();
  // Writes what is queued and stops the thread; throws FileError. The file is then renamed
  // with others (CommitTogether).
  void Drain();
  AtomicFileWriter& file() { return file_; }

 private:
  void Run() noexcept;
  void Stop() noexcept;

  AtomicFileWriter file_;
  BoundedQueue<std::string> queued_;
  BoundedQueue<std::string> spare_;  // written blocks, emptied, whose storage is reused
  std::exception_ptr failure_;       // the first write that failed; set before failed_
  std::atomic<bool> failed_ = false;
  std::thread worker_;
};

}  // namespace tamsel
