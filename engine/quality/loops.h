// Loop closures: every independent loop of the vector network, with its misclosure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"
#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

// Walked from points[0] along vectors[0] to points[1], and so on back to points[0]; a vector
// walked against its direction counts negatively.
struct Loop {
  std::vector<std::string> points;    // the names around the loop, the first not repeated at the end
  std::vector<std::int64_t> vectors;  // indices into Network::vectors, in the order walked
  std::vector<std::int64_t> lines;    // their lines
  real length = 0;                    // sum of the vectors' lengths, metres
  // The sum of the vectors as walked, metres, in the frame at the first point's ground mark.
  Enu misclosure_enu;
  real misclosure = 0;  // its 3-D length
  real ppm = 0;         // misclosure over length, in parts per million
  // Where every vector of the loop has its covariance: the misclosure against the sum of them,
  // m' C^-1 m, against chi²(3)'s limit at the precision level.
  bool precision_tested = false;
  real chi_square = 0;
  real chi_square_limit = 0;
  bool flagged_by_precision = false;
  // Above loop_tolerance + loop_ppm of the length, or flagged_by_precision.
  bool flagged = false;
  std::string cause;  // a flagged loop's known cause: the kind of the finding it is counted under
};

// Takes part: every vector the adjustment program gets, copied ones included (a loop of
// phase-centre and ground-mark vectors then shows the antenna heights between them, as the
// adjustment will), except one whose figures are not finite numbers: its own finding says so,
// and no loop through it could close.
bool TakesPartInLoops(const NetworkVector& vector);

// A cycle basis of the network whose nodes are the names as the adjustment reads them (From
// and To of every vector taking part): the fundamental cycles of a breadth-first spanning
// forest, each tree grown from its most connected point, so loops are short. A second vector
// between one pair gives a loop of two; a vector from a point to itself a loop of one. In the
// order of the vectors that close them; linear in the vectors plus the loops' lengths.
std::vector<Loop> CloseLoops(const Network& network, const CheckOptions& options);

}  // namespace tamsel
