// Each recorded vector against the positions it joins: the phase-centre DX, DY, DZ of a "G1,"
// against the difference of the two recorded phase-centre positions. A wrong base height or a
// base moved between set-ups shows here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"

namespace tamsel {

struct VectorCheck {
  std::int64_t vector = 0;  // index into Network::vectors
  std::string from, to;
  std::int64_t line = 0;
  // Recorded minus positions (to - from), metres, in the frame at the From point's phase centre:
  // in the network's doubles, as it is worked out.
  NetworkEnu difference;
  double residual = 0;  // its 3-D length
  bool flagged = false;
  std::string cause;  // a flagged check's known cause: the kind of the finding it is counted under
};

// One check for every ground-mark vector, in the order of the vectors.
std::vector<VectorCheck> CheckVectorsAgainstPositions(const Network& network, const CheckOptions& options);

}  // namespace tamsel
