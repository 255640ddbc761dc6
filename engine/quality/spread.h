// How far apart a set of marks lies: the figures a repeat group and a reused name report.
#pragma once

#include <cstddef>
#include <span>

#include "engine/quality/network.h"
#include "util/real.h"

namespace tamsel {

// Metres. horizontal: the largest east/north distance between two of the marks; vertical:
// the largest difference of their up values (highest minus lowest). Both 0 for fewer than two.
struct Spread {
  real horizontal = 0;
  real vertical = 0;
};

// marks: offsets in one local frame, in the network's doubles (a nanometre in offsets of
// centimetres to metres); marks that are not finite are left out. Linear after a sort (a
// convex hull and its calipers), so a group of any size costs little.
Spread SpreadOf(std::span<const NetworkEnu> marks);

// The spread of those points' ground marks (indices into Network::points), in the frame at the
// first one's.
Spread SpreadOfPoints(const Network& network, std::span<const std::size_t> points);

}  // namespace tamsel
