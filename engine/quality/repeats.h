// Repeat observations: ground marks that lie within a search radius of each other, grouped,
// with their spread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/findings.h"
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

// Ground marks within the search radius of each other horizontally: one group is what the
// file says is one mark, whatever names it gives it. A group is gathered around its first mark,
// and a later mark joins it only when it lies within the radius of every mark already in it, so
// that no group is wider than the radius: marks a few millimetres apart along a line make
// groups of the radius's length, not one chain of them all.
struct RepeatGroup {
  std::vector<RepeatMember> members;  // in the order of their lines
  // The spread (SpreadOf) in the east/north/up frame at the first member's ground mark:
  // the largest horizontal distance between two members and the largest height difference.
  real horizontal = 0;
  real vertical = 0;
  // The members whose occupations state a precision (two or more of them: else
  // precision_tested is false and the figures 0), tested together: the sum over them and the
  // three axes of their squared differences from the weighted mean over their variances,
  // against chi²'s limit at the precision level for 3 (n - 1) degrees of freedom.
  bool precision_tested = false;
  real chi_square = 0;
  real chi_square_limit = 0;
  bool flagged_by_precision = false;
  // The time from the first occupation's start to the last's, seconds, by the GNSS times where
  // every member has one, else by the local dates and times; time_known false when neither.
  bool time_known = false;
  real time_span = 0;
  // Every member measured from one base set-up; setup_line: that set-up's first base record.
  bool one_setup = false;
  std::int64_t setup_line = 0;
  // horizontal or vertical above its tolerance, or flagged_by_precision
  bool flagged = false;
  std::string cause;  // a flagged group's known cause: the kind of the finding it is counted under
  // Every occupation within the check options' minutes from one set-up: it proves little.
  bool QuickFromOneSetup(const CheckOptions& options) const;

  std::vector<std::string> Names() const;
  std::vector<std::int64_t> Lines() const;
};

// The groups of two or more marks, in the order of their first members' lines. Points whose
// ground mark is not finite take part in no group. Through cells a few times the search radius
// wide: linear in the points.
std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options);

// The note for a group every occupation of which came within minutes from one set-up.
Finding RepeatFromOneSetupFinding(const RepeatGroup& group, const CheckOptions& options);

}  // namespace tamsel
