// Root causes joined: what the pass saw that explains a flagged repeat group, loop or vector
// check (a base height counted as 0, a reused or deleted name, a rod height changed without a
// record), so that each cause is one finding and what it explains is counted under it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"

namespace tamsel {

struct QualityReport;

// What the collector gathers for the causes as the pass reads.
struct CauseEvidence {
  // Base points (indices into Network::points) whose record gave its height in another field
  // than "EL", by that field's code ("ET"); their heights counted as 0.
  std::map<std::string, std::vector<std::int64_t>> zero_height_bases;
  // 1-based lines of the rod height records ("LS,", "--Entered Rover HR", "--Antenna Type:").
  std::vector<std::int64_t> height_lines;
  // "--Deleted Point ID(s): NAME ..." notes: the name deleted and the note's line.
  struct Deletion {
    std::string name;
    std::int64_t line = 0;
  };
  std::vector<Deletion> deletions;
};

// The names a "--Deleted Point ID(s):" note deletes; empty for any other line.
std::vector<std::string> DeletedNames(std::string_view line);

// After the checks: adds a base-height-elsewhere finding per height field and a
// rod-height-change finding per repeat group whose occupations jump in height with no rod
// height record between them, joins deletions to the name-reused findings of their names, and
// sets the cause of every flagged check a known cause explains.
void JoinCauses(const Network& network, const CheckOptions& options, const CauseEvidence& evidence,
                QualityReport& report);

}  // namespace tamsel
