// An AtomicFileWriter fed from a queue by a thread of its own, so that a producer's work and
// the copying of its output into the file overlap.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/text_file.h"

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

 private:
  void Run();
  void Stop() noexcept;

  AtomicFileWriter file_;
  std::size_t most_queued_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::vector<std::string> spare_;
  std::exception_ptr failure_;
  bool closing_ = false;
  bool writing_ = false;
  std::thread worker_;
};

}  // namespace tamsel
