// Reads records ahead of the pass, on the thread that reads its lines: for each run of lines,
// the values the readers of the kinds that read ahead give (RecordKind), with the same readers
// the pass would call itself. The pass takes them where they are given.
#pragma once

#include <any>
#include <span>
#include <string_view>

#include "engine/process_lines.h"
#include "engine/record_dispatch.h"
#include "engine/record_reading.h"
#include "util/streamed_lines.h"

namespace tamsel {

class RecordReadAhead final : public BlockWork {
 public:
  // For a pass with these options: their ellipsoid, and the debug texts and statistics only
  // when the pass writes them.
  explicit RecordReadAhead(const PassOptions& options);
  // Keeps a RecordCache for the lines, which LineSource::ReadAheadForRun gives the pass.
  void Prepare(std::span<const std::string_view> lines, std::any& kept) override;

 private:
  const RecordDispatch& dispatch_;
  Ellipsoid ellipsoid_;
  bool debug_;
};

}  // namespace tamsel
