// The network placed in plan: every point's east and north in metres in a local frame about
// the network, centred on its extent, and what the view needs to mark and label it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/plan_geometry.h"
#include "engine/plan_network.h"
#include "engine/plan_point_grid.h"
#include "geodesy/local_frame.h"

namespace tamsel {

// A ring around a repeat group: its members' mean position and the distance to the farthest.
struct PlanRing {
  PlanXY centre;
  real radius = 0;  // metres
  bool flagged = false;
};

class PlanModel {
 public:
  PlanModel() : PlanModel(PlanNetwork{}) {}
  explicit PlanModel(PlanNetwork network);

  const PlanNetwork& network() const { return network_; }

  // East and north in metres, north along the meridian through the network's mean normal,
  // (0, 0) in the middle of the extent. A point whose coordinates are not finite numbers is
  // not placed: it is left out of the extent, the drawing and the search.
  const std::vector<PlanXY>& positions() const { return positions_; }
  bool placed(std::size_t point) const { return placed_[point] != 0; }
  const std::vector<std::uint8_t>& placed_flags() const { return placed_; }
  std::size_t placed_count() const { return placed_count_; }
  // Of the placed points; empty when none is.
  const PlanExtent& extent() const { return extent_; }

  // A position in the plan, and back; ToEcef keeps the plan's up at 0.
  PlanXY ToPlan(const Ecef& position) const;
  Ecef ToEcef(PlanXY position) const;

  // The vectors that can be drawn: both ends placed and distinct indices within range.
  const std::vector<std::size_t>& drawn_vectors() const { return drawn_vectors_; }
  // A point flagged itself or a member of a flagged repeat group.
  bool PointFlagged(std::size_t point) const { return point_flags_[point] & kFlagged; }
  bool InFlaggedRepeat(std::size_t point) const { return point_flags_[point] & kInFlaggedRepeat; }
  // A vector flagged itself; one in a flagged loop.
  bool VectorFlagged(std::size_t vector) const { return vector_flags_[vector] & kFlagged; }
  bool InFlaggedLoop(std::size_t vector) const { return vector_flags_[vector] & kInFlaggedLoop; }

  // One ring per repeat group with a placed member.
  const std::vector<PlanRing>& repeat_rings() const { return rings_; }

  // The order labels claim their room in: bases, then flagged points, then the rest, each
  // in input order. Placed points only.
  const std::vector<std::uint32_t>& label_order() const { return label_order_; }
  // How many of them are bases' or flagged points', at the front.
  std::size_t marked_labels() const { return marked_labels_; }

  const PlanPointGrid& grid() const { return grid_; }

 private:
  static constexpr std::uint8_t kFlagged = 1, kInFlaggedRepeat = 2, kInFlaggedLoop = 4;

  PlanNetwork network_;
  LocalFrame frame_;
  Ecef origin_;
  PlanXY shift_;  // the extent's middle in the frame, taken off every position
  std::vector<PlanXY> positions_;
  std::vector<std::uint8_t> placed_;
  std::size_t placed_count_ = 0;
  PlanExtent extent_;
  std::vector<std::size_t> drawn_vectors_;
  std::vector<std::uint8_t> point_flags_;
  std::vector<std::uint8_t> vector_flags_;
  std::vector<PlanRing> rings_;
  std::vector<std::uint32_t> label_order_;
  std::size_t marked_labels_ = 0;
  PlanPointGrid grid_;
};

}  // namespace tamsel
