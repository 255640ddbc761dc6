// Greedy label placement on a grid of cells over the view.
#include "engine/plan_labels.h"

#include <algorithm>
#include <cmath>

namespace tamsel {

namespace {

constexpr int kMaxCellsPerSide = 1024;

int Cells(real length, real cell) {
  return static_cast<int>(std::clamp(std::ceil(length / cell), 1.0L, static_cast<real>(kMaxCellsPerSide)));
}

bool Overlap(const LabelBox& a, const LabelBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

LabelThinner::LabelThinner(real width, real height, real cell)
    : cell_(std::max<real>(cell, 1)),
      columns_(Cells(std::max<real>(width, 1), cell_)),
      rows_(Cells(std::max<real>(height, 1), cell_)),
      cells_(static_cast<std::size_t>(columns_) * rows_) {
  // Views larger than the grid allows get larger cells.
  cell_ = std::max({cell_, width / columns_, height / rows_});
}

template <class F>
void LabelThinner::ForEachCell(const LabelBox& box, F&& f) const {
  // Boxes reaching beyond the view share the edge cells.
  // Clamped before the cast, so that a box far off the view stays well defined.
  const auto index = [&](real at, int count) {
    return static_cast<int>(std::clamp(std::floor(at / cell_), 0.0L, static_cast<real>(count - 1)));
  };
  const auto column = [&](real x) { return index(x, columns_); };
  const auto row = [&](real y) { return index(y, rows_); };
  const int c0 = column(box.x), c1 = column(box.x + box.w);
  const int r0 = row(box.y), r1 = row(box.y + box.h);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) f(static_cast<std::size_t>(r) * columns_ + c);
  }
}

bool LabelThinner::Overlaps(const LabelBox& box) const {
  bool found = false;
  ForEachCell(box, [&](std::size_t cell) {
    if (found) return;
    for (std::uint32_t k : cells_[cell]) {
      if (Overlap(box, boxes_[k])) {
        found = true;
        return;
      }
    }
  });
  return found;
}

void LabelThinner::Insert(const LabelBox& box) {
  const auto index = static_cast<std::uint32_t>(boxes_.size());
  boxes_.push_back(box);
  ForEachCell(box, [&](std::size_t cell) { cells_[cell].push_back(index); });
}

bool LabelThinner::TryPlace(const LabelBox& box) {
  if (!(box.w >= 0 && box.h >= 0) || !std::isfinite(box.x) || !std::isfinite(box.y)) return false;
  if (Overlaps(box)) return false;
  Insert(box);
  return true;
}

void LabelThinner::Reserve(const LabelBox& box) {
  if (!(box.w >= 0 && box.h >= 0) || !std::isfinite(box.x) || !std::isfinite(box.y)) return;
  Insert(box);
}

}  // namespace tamsel
