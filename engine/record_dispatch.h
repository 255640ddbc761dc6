// Hands a line to the first kind of the dispatch table that takes it, trying only the kinds
// whose prefix can begin the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/process_lines.h"

namespace tamsel {

struct PassContext;
struct RecordReading;
class RecordCache;

class RecordDispatch {
 public:
  // The pass's kinds for these options: without the summary or derived vectors the statistics
  // kinds are left out, since what they hold is written nowhere else; the kinds only derived
  // vectors read are left out without them.
  static const RecordDispatch& ForPass(const PassOptions& options);
  // The kinds among those that read ahead.
  static const RecordDispatch& ForReadAhead(const PassOptions& options);

  // What Dispatch returns for a line no kind took.
  static constexpr std::uint32_t kNotTaken = static_cast<std::uint32_t>(-1);

  // Hands the line to the first kind that takes it; nothing happens when none does. Returns
  // the index in the table (RecordKinds()) of the kind that took it, or kNotTaken.
  std::uint32_t Dispatch(PassContext& pass, std::string_view line) const {
    const Candidates& candidates = CandidatesFor(line);
    if (candidates.empty()) return kNotTaken;  // most lines
    const std::uint64_t head = Head(line);
    for (const Candidate& candidate : candidates) {
      if (Matches(candidate, head, line) && candidate.take(pass, line, candidate.kind)) return candidate.kind;
    }
    return kNotTaken;
  }
  // Reads the line ahead into the cache with the first kind that takes it.
  void ReadAhead(std::string_view line, const RecordReading& reading, RecordCache& cache,
                 std::uint32_t line_in_run) const {
    if (line.empty() || !may_begin_[static_cast<unsigned char>(line[0])]) return;
    const Candidates& candidates = CandidatesFor(line);
    if (candidates.empty()) return;
    const std::uint64_t head = Head(line);
    for (const Candidate& candidate : candidates) {
      if (Matches(candidate, head, line) && candidate.read_into(line, reading, cache, line_in_run, candidate.kind)) {
        return;
      }
    }
  }

 private:
  // A kind whose prefix can begin a line, its first eight bytes compared as one number before
  // the rest of a longer prefix.
  struct Candidate {
    bool (*take)(PassContext&, std::string_view, std::uint32_t);
    bool (*read_into)(std::string_view, const RecordReading&, RecordCache&, std::uint32_t, std::uint32_t);
    std::uint32_t kind;  // its index in the table
    std::string_view prefix;
    std::uint64_t head;   // the prefix's first bytes
    std::uint64_t mask;   // over as many bytes as the prefix has, eight at most
    std::uint64_t head2;  // the next eight, as far as the prefix goes
    std::uint64_t mask2;
  };
  using Candidates = std::vector<Candidate>;

  RecordDispatch(bool with_statistics, bool deriving, bool read_ahead_only);

  // Up to eight bytes of text from `from` as one number, zeros after its end.
  static std::uint64_t Head(std::string_view text, std::size_t from = 0) {
    std::uint64_t head = 0;
    if (text.size() >= from + 8) {
      std::memcpy(&head, text.data() + from, 8);  // most lines: one load, not a call
    } else if (text.size() > from) {
      std::memcpy(&head, text.data() + from, text.size() - from);
    }
    return head;
  }
  // Eight bytes at a time: a call to compare the few bytes after the first eight would cost
  // more than the comparison.
  static bool Matches(const Candidate& candidate, std::uint64_t head, std::string_view line) {
    if ((head & candidate.mask) != candidate.head || line.size() < candidate.prefix.size()) return false;
    if (candidate.prefix.size() <= 8) return true;
    if ((Head(line, 8) & candidate.mask2) != candidate.head2) return false;
    if (candidate.prefix.size() <= 16) return true;
    return line.compare(16, candidate.prefix.size() - 16, candidate.prefix.substr(16)) == 0;
  }
  // The kinds a line can match, by its first character, and for comment lines by their third:
  // most lines are passed over or tried against one or two prefixes.
  const Candidates& CandidatesFor(std::string_view line) const {
    if (line.size() > 2 && line[0] == '-' && line[1] == '-') return comments_[static_cast<unsigned char>(line[2])];
    return line.empty() ? none_ : records_[static_cast<unsigned char>(line[0])];
  }

  // By first character: whether some kind's prefix begins so. Most lines the read-ahead sees
  // begin otherwise when it reads few kinds.
  std::array<bool, 256> may_begin_{};
  std::array<Candidates, 256> records_;
  std::array<Candidates, 256> comments_;
  Candidates none_;
};

}  // namespace tamsel
