// Records read ahead of the pass.
#include "engine/record_read_ahead.h"

#include "engine/record_cache.h"

namespace tamsel {

RecordReadAhead::RecordReadAhead(const PassOptions& options)
    : dispatch_(RecordDispatch::ForReadAhead(options)), ellipsoid_(options.ellipsoid), debug_(options.debug) {}

void RecordReadAhead::Prepare(std::span<const std::string_view> lines, std::any& kept) {
  auto* cache = std::any_cast<RecordCache>(&kept);
  // Empty on first use; later runs reuse the cache and its storage.
  if (cache == nullptr) cache = &kept.emplace<RecordCache>();
  // Comes before any reading, since line indices and text offsets start again from zero for each
  // run.
  cache->Clear();
  RecordReading reading;
  reading.ellipsoid = ellipsoid_;
  // Left null otherwise, which makes the station readers skip the description head.
  if (debug_) reading.debug_texts = &cache->debug_texts();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    dispatch_.ReadAhead(lines[i], reading, *cache, static_cast<std::uint32_t>(i));
  }
}

}  // namespace tamsel
