// Repeat observations: ground marks that lie within a search radius of each other, grouped,
// with their spread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"
#include "util/real.h"

namespace tamsel {

// One mark of a repeat group.
struct RepeatMember {
  std::int64_t point = 0;  // index into Network::points
  std::string name;        // its name
  std::int64_t line = 0;   // its line
  bool operator==(const RepeatMember&) const = default;
};

// Ground marks joined transitively by horizontal distances of at most the search radius:
// one group is what the file says is one mark, whatever names it gives it.
struct RepeatGroup {
  std::vector<RepeatMember> members;  // in the order of their lines
  // The spread (SpreadOf) in the east/north/up frame at the first member's ground mark:
  // the largest horizontal distance between two members and the largest height difference.
  real horizontal = 0;
  real vertical = 0;
  bool flagged = false;  // horizontal or vertical above its tolerance
  std::string cause;     // a flagged group's known cause: the kind of the finding it is counted under

  std::vector<std::string> Names() const;
  std::vector<std::int64_t> Lines() const;
};

// The groups of two or more marks, in the order of their first members' lines. Points whose
// ground mark is not finite take part in no group. Through cells a few times the search radius
// wide: linear in the points.
std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options);

}  // namespace tamsel
