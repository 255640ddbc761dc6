// The conversion pass: header, reset, then every line to the first record kind that takes it.
#include "engine/process_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>

#include "engine/line_source.h"
#include "engine/occupation_stats.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"
#include "util/text.h"

namespace tamsel {
namespace {

using Handler = bool (*)(PassContext&, std::string_view line, long long line_index);

struct DispatchEntry {
  std::string_view prefix;
  Handler handler;
  // The statistics lines feed nothing but the summary block.
  bool summary_only = false;
};

template <void (*F)(PassContext&, std::string_view)>
bool Always(PassContext& pass, std::string_view line, long long) {
  F(pass, line);
  return true;
}

template <bool (*F)(PassContext&, std::string_view)>
bool IfLabelled(PassContext& pass, std::string_view line, long long) {
  return F(pass, line);
}

bool VectorHeader(PassContext& pass, std::string_view line, long long line_index) {
  HandleVectorHeader(pass, line, line_index);
  return true;
}

// In the order they are tried; the first entry that takes a line ends the search.
constexpr std::array<DispatchEntry, 21> kDispatch{{
    {"GPS,", Always<HandleRoverPoint>},
    {"G0,", VectorHeader},
    {"G1,", Always<HandleVector>},
    {"G2,", Always<HandleVariances>},
    {"G3,", Always<HandleCovariances>},
    {"BP,", Always<HandleBasePoint>},
    {"LS,", Always<HandleRodHeight>},
    {"--Entered Rover HR", Always<HandleEnteredRoverHeight>},
    {"MO,", Always<HandleUnits>},
    {"--Antenna Type:", Always<HandleAntennaType>},
    {"--Nor Min:", IfLabelled<HandleNorMinMax>, true},
    {"--Eas Min:", IfLabelled<HandleEasMinMax>, true},
    {"--Elv Min:", IfLabelled<HandleElvMinMax>, true},
    {"--Nor Avg:", IfLabelled<HandleNorAvg>, true},
    {"--Eas Avg:", IfLabelled<HandleEasAvg>, true},
    {"--Elv Avg:", IfLabelled<HandleElvAvg>, true},
    {"--NRMS Avg:", IfLabelled<HandleNrms>, true},
    {"--ERMS Avg:", IfLabelled<HandleErms>, true},
    {"--VSIG Avg:", IfLabelled<HandleVsig>, true},
    {"--PDOP Avg:", IfLabelled<HandlePdop>, true},
    {"--Number of Satellites Avg:", IfLabelled<HandleSatellites>, true},
}};

// Up to eight bytes of text from `from` as one number, zeros after its end.
std::uint64_t Head(std::string_view text, std::size_t from = 0) {
  std::uint64_t head = 0;
  if (text.size() >= from + 8) {
    std::memcpy(&head, text.data() + from, 8);  // most lines: one load, not a call
  } else if (text.size() > from) {
    std::memcpy(&head, text.data() + from, text.size() - from);
  }
  return head;
}

// The mask over the first `bytes` bytes of such a number, eight at most.
std::uint64_t HeadMask(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

// The entries a line can match, by its first character, and for comment lines by their
// third: most lines are passed over or tried against one or two prefixes. Each candidate's
// first eight bytes are compared as one number before the rest of a longer prefix.
class DispatchIndex {
 public:
  // Without the summary the statistics lines are not read at all: what they hold is
  // written nowhere else, and no later entry could take such a line.
  static const DispatchIndex& For(const PassOptions& options) {
    static const DispatchIndex with_statistics(true);
    static const DispatchIndex without_statistics(false);
    return options.summary ? with_statistics : without_statistics;
  }

  // Hands the line to the first entry that takes it.
  void Dispatch(PassContext& pass, std::string_view line, long long line_index) const {
    const std::vector<Candidate>& candidates = CandidatesFor(line);
    if (candidates.empty()) return;
    const std::uint64_t head = Head(line);
    for (const Candidate& candidate : candidates) {
      if (!Matches(candidate, head, line)) continue;
      if (kDispatch[candidate.entry].handler(pass, line, line_index)) return;
    }
  }

  // Whether a statistics entry's prefix begins the line.
  bool StartsStatistics(std::string_view line) const {
    if (line.size() < 3 || line[0] != '-' || line[1] != '-') return false;
    const std::vector<Candidate>& candidates = statistics_[static_cast<unsigned char>(line[2])];
    if (candidates.empty()) return false;
    const std::uint64_t head = Head(line);
    for (const Candidate& candidate : candidates) {
      if (Matches(candidate, head, line)) return true;
    }
    return false;
  }

 private:
  struct Candidate {
    std::uint8_t entry;
    std::size_t size;     // of the prefix
    std::uint64_t head;   // the prefix's first bytes
    std::uint64_t mask;   // over as many bytes as the prefix has, eight at most
    std::uint64_t head2;  // the next eight, as far as the prefix goes
    std::uint64_t mask2;
  };

  explicit DispatchIndex(bool with_statistics) {
    for (std::uint8_t i = 0; i < kDispatch.size(); ++i) {
      if (kDispatch[i].summary_only && !with_statistics) continue;
      const std::string_view prefix = kDispatch[i].prefix;
      const Candidate candidate{i,
                                prefix.size(),
                                Head(prefix),
                                HeadMask(prefix.size()),
                                Head(prefix, 8),
                                HeadMask(prefix.size() > 8 ? prefix.size() - 8 : 0)};
      if (prefix.substr(0, 2) == "--") {
        comments_[static_cast<unsigned char>(prefix[2])].push_back(candidate);
        if (kDispatch[i].summary_only) statistics_[static_cast<unsigned char>(prefix[2])].push_back(candidate);
      } else {
        records_[static_cast<unsigned char>(prefix[0])].push_back(candidate);
      }
    }
  }

  // Eight bytes at a time: a call to compare the few bytes after the first eight would cost
  // more than the comparison.
  static bool Matches(const Candidate& candidate, std::uint64_t head, std::string_view line) {
    if ((head & candidate.mask) != candidate.head || line.size() < candidate.size) return false;
    if (candidate.size <= 8) return true;
    if ((Head(line, 8) & candidate.mask2) != candidate.head2) return false;
    if (candidate.size <= 16) return true;
    const std::string_view prefix = kDispatch[candidate.entry].prefix;
    return line.compare(16, prefix.size() - 16, prefix.substr(16)) == 0;
  }

  const std::vector<Candidate>& CandidatesFor(std::string_view line) const {
    if (line.size() > 2 && line[0] == '-' && line[1] == '-') return comments_[static_cast<unsigned char>(line[2])];
    return line.empty() ? none_ : records_[static_cast<unsigned char>(line[0])];
  }

  std::array<std::vector<Candidate>, 256> records_;
  std::array<std::vector<Candidate>, 256> comments_;
  std::array<std::vector<Candidate>, 256> statistics_;  // the comments' statistics entries alone
  std::vector<Candidate> none_;
};

}  // namespace

bool IsStatisticsLine(std::string_view line) {
  static const DispatchIndex& index = [] {
    PassOptions with_summary;
    with_summary.summary = true;
    return std::cref(DispatchIndex::For(with_summary));
  }();
  return index.StartsStatistics(line);
}

void PassContext::AddOut(std::string_view text) {
  std::size_t end = FindLineBreak(text);
  if (end == std::string_view::npos) {
    sinks.AddOut(text);
    return;
  }
  for (;;) {
    sinks.AddOut(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
    text.remove_prefix(next);
    if (text.empty()) break;
    end = FindLineBreak(text);
  }
}

ListLineSource::ListLineSource(const std::vector<std::string_view>& lines)
    : lines_(lines), may_break_(std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
        return FindLineBreak(line) != std::string_view::npos;
      })) {}

void ProcessLines(LineSource& lines, const PassOptions& options, ConversionState& state, Sinks& sinks) {
  PassContext pass(options, state, sinks, lines.MayHoldLineBreaks());
  if (options.add_gps_weight) pass.AddOut(".GPS WEIGHT COVARIANCE");
  pass.AddOut("# Generated from " + options.input_name + " at " + options.date_time);

  // Every pass starts from the program-start state, so a file's output depends on that
  // file alone; what the pass leaves behind stays for the height calculator.
  state = ConversionState{};

  const DispatchIndex& dispatch = DispatchIndex::For(options);
  const long long progress_mask = sinks.progress_every > 1 ? sinks.progress_every - 1 : 0;
  long long index = 0;
  for (std::span<const std::string_view> run = lines.NextLines(); !run.empty(); run = lines.NextLines()) {
    pass.StartRun(lines.PreparedForRun());
    for (std::size_t in_run = 0; in_run < run.size(); ++in_run) {
      const std::string_view line = run[in_run];
      pass.line_in_run = in_run;
      if ((index & progress_mask) == 0) sinks.Progress(index);
      dispatch.Dispatch(pass, line, index);
      if (options.keep_stats && StartsWith("--", line)) {
        pass.AddPrefixedLine("#  ", line);
      }
      ++index;
    }
  }
}

void ProcessLines(const std::vector<std::string_view>& lines, const PassOptions& options, ConversionState& state,
                  Sinks& sinks) {
  ListLineSource source(lines);
  ProcessLines(source, options, state, sinks);
}

}  // namespace tamsel
