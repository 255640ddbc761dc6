// What tells that a file changed since it was read: its identity, size and modification time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamsel {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;  // a file renamed over the old one is another file
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // since the epoch
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at path (a link followed); none when there is no file to stat.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace tamsel
