// The files one run writes, replaced together: each is written to a temporary file of its
// own, and none is renamed into place until every one is complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/atomic_file.h"
#include "util/queued_file_writer.h"

namespace tamsel {

class FileGroup {
 public:
  FileGroup() = default;
  // Without Commit, every temporary file is removed: each target stays as it was.
  ~FileGroup() = default;
  FileGroup(const FileGroup&) = delete;
  FileGroup& operator=(const FileGroup&) = delete;

  // A file of the group, its temporary file made at once; throws FileError.
  AtomicFileWriter& Add(const std::string& path);
  // A file written by a thread of its own, taken into the group.
  void Adopt(std::unique_ptr<QueuedFileWriter> queued);

  // Writes what is queued, then replaces every file at once (CommitTogether): if any fails,
  // none replaces its earlier version. Throws the FileError of the one that failed.
  void Commit();

 private:
  std::vector<std::unique_ptr<QueuedFileWriter>> queued_;
  std::vector<std::unique_ptr<AtomicFileWriter>> plain_;
  std::vector<AtomicFileWriter*> order_;  // as added
};

}  // namespace tamsel
