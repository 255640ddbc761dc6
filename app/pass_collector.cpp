// What a conversion pass on a worker thread hands the window.
#include "app/pass_collector.h"

#include "util/large_buffer.h"

namespace tamsel {

std::string PassCollector::TakeOutput() {
  if (blocks_.empty()) return std::move(block_);
  std::size_t size = block_.size();
  for (const std::string& block : blocks_) size += block.size();
  std::string output;
  output.reserve(size);
  PrepareLargeBuffer(output.data(), output.capacity());
  for (std::string& block : blocks_) {
    output += block;
    block = std::string();
  }
  output += block_;
  blocks_.clear();
  block_.clear();
  return output;
}

}  // namespace tamsel
