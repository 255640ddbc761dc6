// The plan's points bucketed in square cells, to find what lies under the cursor or in view
// without looking at every point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/plan_geometry.h"

namespace tamsel {

class PlanPointGrid {
 public:
  PlanPointGrid() = default;
  // Indexes the points whose include flag is set; about one point to a cell.
  PlanPointGrid(const std::vector<PlanXY>& positions, const std::vector<std::uint8_t>& include);

  // Calls f(index) for every indexed point in the cells the box meets: a superset of the
  // points in the box, each once, in no particular order.
  template <class F>
  void ForEachNear(const PlanExtent& box, F&& f) const {
    ForEachSlotNear(box, [&](std::size_t slot) { f(static_cast<std::size_t>(items_[slot])); });
  }
  // The same, calling f(slot) with the point's place in the grid's own order (points of a
  // cell together): a caller may keep what it needs of each point in that order, close
  // together, rather than look it up by index all over memory.
  template <class F>
  void ForEachSlotNear(const PlanExtent& box, F&& f) const {
    if (items_.empty() || box.empty()) return;
    const int c0 = Column(box.min_e), c1 = Column(box.max_e);
    const int r0 = Row(box.min_n), r1 = Row(box.max_n);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
        for (std::uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) f(static_cast<std::size_t>(k));
      }
    }
  }
  // The indexed points in the grid's order: slot k holds point in_cell_order()[k].
  const std::vector<std::uint32_t>& in_cell_order() const { return items_; }

  // The indexed point nearest to at within radius metres; of equally near points the first.
  std::optional<std::size_t> Nearest(const std::vector<PlanXY>& positions, PlanXY at, real radius) const;
  // Every indexed point within radius metres of at, nearest first.
  std::vector<std::size_t> Within(const std::vector<PlanXY>& positions, PlanXY at, real radius) const;

 private:
  int Column(real e) const;
  int Row(real n) const;

  real min_e_ = 0, min_n_ = 0, cell_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint32_t> start_;  // per cell, where its points begin in items_; one more at the end
  std::vector<std::uint32_t> items_;  // point indices, cell by cell
};

}  // namespace tamsel
