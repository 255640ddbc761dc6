// The dispatch over the table's kinds, by the first bytes of a line.
#include "engine/record_dispatch.h"

#include <span>

#include "engine/record_kind.h"

namespace tamsel {
namespace {

// The mask over the first `bytes` bytes of such a number, eight at most.
std::uint64_t HeadMask(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

}  // namespace

// The function's statics are each built once, on the first call, even when threads arrive
// together, and stay const after that. Deriving is tested first because its table holds the
// statistics kinds too, so the summary option no longer matters.
const RecordDispatch& RecordDispatch::ForPass(const PassOptions& options) {
  static const RecordDispatch with_statistics(true, false, false);
  static const RecordDispatch without_statistics(false, false, false);
  static const RecordDispatch deriving(true, true, false);
  if (options.derive_vectors) return deriving;
  return options.summary ? with_statistics : without_statistics;
}

const RecordDispatch& RecordDispatch::ForReadAhead(const PassOptions& options) {
  static const RecordDispatch with_statistics(true, false, true);
  static const RecordDispatch without_statistics(false, false, true);
  static const RecordDispatch deriving(true, true, true);
  if (options.derive_vectors) return deriving;
  return options.summary ? with_statistics : without_statistics;
}

RecordDispatch::RecordDispatch(bool with_statistics, bool deriving, bool read_ahead_only) {
  const std::span<const RecordKind> kinds = RecordKinds();
  // i counts skipped kinds as well, so a kind has the same number in the pass's table and in the
  // read-ahead one. Cache entries are matched by that number.
  for (std::uint32_t i = 0; i < kinds.size(); ++i) {
    const RecordKind& kind = kinds[i];
    if ((kind.summary_only && !with_statistics) || (kind.derived_only && !deriving) ||
        (read_ahead_only && !kind.read_ahead)) {
      continue;
    }
    const std::string_view prefix = kind.prefix;
    // "G0," has three bytes, so its mask is 0xFFFFFF and mask2 is 0. "--Nor Min:" has ten: head
    // holds "--Nor Mi" under a full mask, head2 holds "n:" under 0xFFFF.
    const Candidate candidate{kind.take,
                              kind.read_into,
                              i,
                              prefix,
                              Head(prefix),
                              HeadMask(prefix.size()),
                              Head(prefix, 8),
                              HeadMask(prefix.size() > 8 ? prefix.size() - 8 : 0)};
    may_begin_[static_cast<unsigned char>(prefix[0])] = true;
    // Must split as CandidatesFor does: "--Nor Min:" goes under 'N' in comments_, "GPS," under 'G'
    // in records_. Appending keeps the table's order within a list.
    if (prefix.size() > 2 && prefix.substr(0, 2) == "--") {
      comments_[static_cast<unsigned char>(prefix[2])].push_back(candidate);
    } else {
      records_[static_cast<unsigned char>(prefix[0])].push_back(candidate);
    }
  }
}

}  // namespace tamsel
