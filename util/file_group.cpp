// A run's files replaced together.
#include "util/file_group.h"

namespace tamsel {

AtomicFileWriter& FileGroup::Add(const std::string& path) {
  AtomicFileWriter& file = *plain_.emplace_back(std::make_unique<AtomicFileWriter>(path));
  order_.push_back(&file);
  return file;
}

void FileGroup::Adopt(std::unique_ptr<QueuedFileWriter> queued) {
  order_.push_back(&queued->file());
  queued_.push_back(std::move(queued));
}

void FileGroup::Commit() {
  for (const std::unique_ptr<QueuedFileWriter>& queued : queued_) queued->Drain();
  CommitTogether(order_);
}

}  // namespace tamsel
