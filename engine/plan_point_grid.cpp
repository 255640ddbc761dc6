// Square cells over the points' extent, filled in two sweeps (count, then place).
#include "engine/plan_point_grid.h"

#include <algorithm>
#include <cmath>

namespace tamsel {

namespace {

// Sorts point indices into cells stored as one flat list: start_ says where each cell's run begins
// in items_, and the next entry where it ends. The constructor sizes the cells, counts, sums and
// then fills. Nearest and Within walk the cells around a square and test true distances
// themselves. The grid keeps no coordinates, so both must be given the positions it was built
// from.
constexpr int kMaxCellsPerSide = 2048;

// Limits are tested before the cast, as converting NaN or a value too large for int is undefined.
int Clamp(real cell, int count) {
  if (!(cell > 0)) return 0;  // also NaN
  if (cell >= count) return count - 1;
  return static_cast<int>(cell);
}

}  // namespace

PlanPointGrid::PlanPointGrid(const std::vector<PlanXY>& positions, const std::vector<std::uint8_t>& include) {
  PlanExtent extent;
  std::size_t count = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (!include[i]) continue;
    extent.Add(positions[i]);
    ++count;
  }
  if (count == 0) return;
  const real width = extent.width(), height = extent.height();
  // About one point to a cell over the box; a line of points (or a single spot) gets cells
  // along its length.
  real cell = std::sqrt(width * height / static_cast<real>(count));
  if (!(cell > 0)) cell = std::max(width, height) / static_cast<real>(count);
  if (!(cell > 0)) cell = 1;
  // Caps the cell count for long thin boxes: 10 points over 100000 m by 0.001 m would get 3.2 m
  // cells and some 31600 columns; the cell grows to 48.8 m instead.
  cell = std::max({cell, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
  min_e_ = extent.min_e;
  min_n_ = extent.min_n;
  cell_ = cell;
  columns_ = std::min(kMaxCellsPerSide, static_cast<int>(width / cell) + 1);
  rows_ = std::min(kMaxCellsPerSide, static_cast<int>(height / cell) + 1);

  const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
  start_.assign(cells + 1, 0);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Counts go one entry late, so that the running sum yields beginnings: cells holding 2, 0 and
    // 3 points give 0, 2, 2, 5.
    if (include[i]) ++start_[static_cast<std::size_t>(Row(positions[i].n)) * columns_ + Column(positions[i].e) + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  items_.resize(count);
  // A moving copy of the beginnings, since start_ itself must stay intact for the queries.
  std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (!include[i]) continue;
    const std::size_t c = static_cast<std::size_t>(Row(positions[i].n)) * columns_ + Column(positions[i].e);
    items_[next[c]++] = static_cast<std::uint32_t>(i);
  }
}

int PlanPointGrid::Column(real e) const { return Clamp((e - min_e_) / cell_, columns_); }
int PlanPointGrid::Row(real n) const { return Clamp((n - min_n_) / cell_, rows_); }

std::optional<std::size_t> PlanPointGrid::Nearest(const std::vector<PlanXY>& positions, PlanXY at, real radius) const {
  std::optional<std::size_t> best;
  real best_d2 = radius * radius;
  ForEachNear({at.e - radius, at.n - radius, at.e + radius, at.n + radius}, [&](std::size_t i) {
    const real de = positions[i].e - at.e, dn = positions[i].n - at.n;
    const real d2 = de * de + dn * dn;
    // The equal case admits a point exactly at the radius while none is found, and afterwards lets
    // the lower index win whatever order the cells are visited in.
    if (d2 < best_d2 || (d2 == best_d2 && (!best || i < *best))) {
      best_d2 = d2;
      best = i;
    }
  });
  return best;
}

std::vector<std::size_t> PlanPointGrid::Within(const std::vector<PlanXY>& positions, PlanXY at, real radius) const {
  std::vector<std::pair<real, std::size_t>> found;
  ForEachNear({at.e - radius, at.n - radius, at.e + radius, at.n + radius}, [&](std::size_t i) {
    const real de = positions[i].e - at.e, dn = positions[i].n - at.n;
    const real d2 = de * de + dn * dn;
    if (d2 <= radius * radius) found.emplace_back(d2, i);
  });
  // Pairs compare by squared distance, then index, so ties come out in index order.
  std::sort(found.begin(), found.end());
  std::vector<std::size_t> indices;
  indices.reserve(found.size());
  for (const auto& [d2, i] : found) indices.push_back(i);
  return indices;
}

}  // namespace tamsel
