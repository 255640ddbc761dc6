// Places the network: a local frame about its mean normal, positions centred on the extent,
// and the marks, rings and label order the view draws from.
#include "engine/plan_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geodesy/ellipsoid.h"

namespace tamsel {

namespace {

// Turns earth-centred marks into flat east and north, all of it in the constructor, whose steps
// build on each other. The finite points give the frame's direction and origin, the frame gives
// raw positions, and the middle of their box becomes the shift taken off each of them. Flags,
// rings and drawable vectors follow, then the label order, which reads the flags, and the search
// grid, which needs the shifted positions. ToPlan and ToEcef use the same frame and shift, so they
// agree with the stored positions.
constexpr real kDegrees = 180 / std::numbers::pi_v<real>;

bool Finite(const PlanPoint& p) {
  return std::isfinite(p.mark.X) && std::isfinite(p.mark.Y) && std::isfinite(p.mark.Z) && std::isfinite(p.lat) &&
         std::isfinite(p.lon);
}

}  // namespace

// The frame set here is a stand-by: it stays when no point is placed, and the extent is then
// empty.
PlanModel::PlanModel(PlanNetwork network) : network_(std::move(network)), frame_(0, 0, {}) {
  const std::vector<PlanPoint>& points = network_.points;
  placed_.resize(points.size());
  // The frame's north and up are those of the points' mean normal, so that the plan is not
  // turned for a point at one edge of the network; its origin is their centroid.
  real nx = 0, ny = 0, nz = 0;
  Ecef sum;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!Finite(points[i])) continue;
    placed_[i] = 1;
    ++placed_count_;
    const real phi = DegToRad(points[i].lat), lambda = DegToRad(points[i].lon);
    // Unit normals are summed rather than angles averaged, because longitudes wrap: points on the
    // equator at 10 and 350 degrees average to 180, while their normals point to 0.
    nx += std::cos(phi) * std::cos(lambda);
    ny += std::cos(phi) * std::sin(lambda);
    nz += std::sin(phi);
    sum.X += points[i].mark.X;
    sum.Y += points[i].mark.Y;
    sum.Z += points[i].mark.Z;
  }
  if (placed_count_ > 0) {
    const real count = static_cast<real>(placed_count_);
    origin_ = {sum.X / count, sum.Y / count, sum.Z / count};
    // Normals cancelling out (points spread around the globe) leave the origin's latitude 0.
    const real lat = std::atan2(nz, std::hypot(nx, ny)) * kDegrees;
    const real lon = (nx == 0 && ny == 0) ? 0 : std::atan2(ny, nx) * kDegrees;
    frame_ = LocalFrame(lat, lon, origin_);
  }

  positions_.resize(points.size());
  PlanExtent raw;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!placed_[i]) continue;
    const Enu local = frame_.ToLocal(points[i].mark);
    if (!std::isfinite(local.e) || !std::isfinite(local.n)) {  // coordinates beyond all reason
      // The entry in positions_ remains, so that indices still match network_.points; readers must
      // check placed_ first.
      placed_[i] = 0;
      --placed_count_;
      continue;
    }
    positions_[i] = {local.e, local.n};
    raw.Add(positions_[i]);
  }
  // An empty box has its middle at (0.5, 0.5), from its starting bounds of 1 and 0, so the shift
  // is left at zero then.
  if (!raw.empty()) shift_ = raw.middle();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!placed_[i]) continue;
    positions_[i].e -= shift_.e;
    positions_[i].n -= shift_.n;
    extent_.Add(positions_[i]);
  }

  point_flags_.assign(points.size(), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].flagged) point_flags_[i] |= kFlagged;
  }
  for (const PlanGroup& group : network_.repeat_groups) {
    PlanRing ring;
    ring.flagged = group.flagged;
    std::size_t members = 0;
    for (std::size_t m : group.members) {
      if (m >= points.size() || !placed_[m]) continue;
      // Sets kFlagged as well, which PointFlagged reads for the label order below, so the groups
      // must be handled before it.
      if (group.flagged) point_flags_[m] |= kFlagged | kInFlaggedRepeat;
      ring.centre.e += positions_[m].e;
      ring.centre.n += positions_[m].n;
      ++members;
    }
    if (members == 0) continue;
    ring.centre.e /= static_cast<real>(members);
    ring.centre.n /= static_cast<real>(members);
    // A second pass, since the radius needs the finished centre: members at east 0, 0 and 3 on one
    // north give centre 1 and radius 2. A lone member gives radius 0.
    for (std::size_t m : group.members) {
      if (m >= points.size() || !placed_[m]) continue;
      ring.radius = std::max(ring.radius, std::hypot(positions_[m].e - ring.centre.e, positions_[m].n - ring.centre.n));
    }
    rings_.push_back(ring);
  }

  const std::vector<PlanVector>& vectors = network_.vectors;
  vector_flags_.assign(vectors.size(), 0);
  for (std::size_t v = 0; v < vectors.size(); ++v) {
    const PlanVector& vector = vectors[v];
    if (vector.flagged) vector_flags_[v] |= kFlagged;
    // The range tests come first because they guard the lookups in placed_.
    if (vector.from < points.size() && vector.to < points.size() && vector.from != vector.to && placed_[vector.from] &&
        placed_[vector.to]) {
      drawn_vectors_.push_back(v);
    }
  }
  for (const PlanGroup& loop : network_.loops) {
    if (!loop.flagged) continue;
    for (std::size_t m : loop.members) {
      if (m < vectors.size()) vector_flags_[m] |= kInFlaggedLoop;
    }
  }

  label_order_.reserve(placed_count_);
  // One pass per rank keeps input order within it. A flagged base counts as a base; two bases,
  // three flagged rovers and ten others make marked_labels_ 5.
  for (int rank = 0; rank < 3; ++rank) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!placed_[i]) continue;
      const int own = points[i].kind == PlanPointKind::kBase ? 0 : PointFlagged(i) ? 1 : 2;
      if (own == rank) label_order_.push_back(static_cast<std::uint32_t>(i));
    }
    if (rank == 1) marked_labels_ = label_order_.size();
  }

  grid_ = PlanPointGrid(positions_, placed_);
}

PlanXY PlanModel::ToPlan(const Ecef& position) const {
  const Enu local = frame_.ToLocal(position);
  return {local.e - shift_.e, local.n - shift_.n};
}

Ecef PlanModel::ToEcef(PlanXY position) const {
  // Up is 0, so a mark taken through ToPlan and back lands on the frame's level plane and loses
  // its height above it.
  const Ecef d = frame_.RotateBack({position.e + shift_.e, position.n + shift_.n, 0});
  return {origin_.X + d.X, origin_.Y + d.Y, origin_.Z + d.Z};
}

}  // namespace tamsel
