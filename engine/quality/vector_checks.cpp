// The recorded phase-centre vector against the phase-centre positions it joins.
#include "engine/quality/vector_checks.h"

#include <cmath>

#include "engine/quality/frames.h"

namespace tamsel {

std::vector<VectorCheck> CheckVectorsAgainstPositions(const Network& network, const CheckOptions& options) {
  std::vector<VectorCheck> checks;
  checks.reserve(network.vectors.size());
  NetworkAxes axes;
  std::int64_t axes_point = kNoPoint;
  for (std::size_t i = 0; i < network.vectors.size(); ++i) {
    const NetworkVector& v = network.vectors[i];
    if (v.kind != VectorKind::kGroundMark) continue;
    // A ground-mark vector joins the points of the base and rover it was written from.
    const NetworkPoint* from = network.Point(v.from_point);
    if (from == nullptr || network.Point(v.to_point) == nullptr) continue;
    const NetworkEcef& d = v.against_positions;
    // A figure beyond a double (its own finding says so) leaves nothing to weigh.
    if (!(std::isfinite(d.X) && std::isfinite(d.Y) && std::isfinite(d.Z))) continue;
    // The vectors of one set-up follow one another: their base's axes are found once.
    if (v.from_point != axes_point) {
      axes = AxesAt(*from);
      axes_point = v.from_point;
    }
    VectorCheck& check = checks.emplace_back();
    check.vector = static_cast<std::int64_t>(i);
    check.from = v.from;
    check.to = v.to;
    check.line = v.line;
    check.difference = axes.Rotate(d);
    check.residual = std::hypot(d.X, d.Y, d.Z);
    check.flagged = !(check.residual <= options.vector_tolerance);
  }
  return checks;
}

}  // namespace tamsel
