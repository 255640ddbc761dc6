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
  bool flagged = false;
  std::string cause;  // a flagged loop's known cause: the kind of the finding it is counted under
};

// Takes part: whether a vector of this kind goes into loops. Ground-mark and derived vectors
// join ground marks; a copied vector joins phase centres, and mixing the two would give
// misclosures of antenna heights rather than of observations.
bool TakesPartInLoops(VectorKind kind);

// A cycle basis of the network whose nodes are the names as the adjustment reads them (From
// and To of the vectors taking part): the fundamental cycles of a breadth-first spanning
// forest, each tree grown from its most connected point, so loops are short. A second vector
// between one pair gives a loop of two; a vector from a point to itself a loop of one. In the
// order of the vectors that close them; linear in the vectors plus the loops' lengths.
std::vector<Loop> CloseLoops(const Network& network, const CheckOptions& options);

}  // namespace tamsel
