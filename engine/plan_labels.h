// Which labels the plan view draws at the current scale: offered one after another in the
// order they claim their room (bases first), a label is kept when it overlaps none kept
// before it. A grid of cells over the view keeps each test to the labels nearby.
#pragma once

#include <cstdint>
#include <vector>

#include "util/real.h"

namespace tamsel {

// A label's box in view pixels.
struct LabelBox {
  real x = 0, y = 0, w = 0, h = 0;
};

class LabelThinner {
 public:
  // width, height: the view in pixels; cell: the grid's cell size in pixels, about a label's
  // height (boxes larger than a cell are fine, only slower).
  LabelThinner(real width, real height, real cell);

  // Keeps the box when it overlaps no box kept (or reserved) before; says whether it did.
  // Boxes that only touch do not overlap.
  bool TryPlace(const LabelBox& box);
  // Claims room no label may take (the legend, the scale bar), whatever lies there.
  void Reserve(const LabelBox& box);

  // Boxes kept and reserved so far.
  std::size_t taken() const { return boxes_.size(); }

 private:
  bool Overlaps(const LabelBox& box) const;
  void Insert(const LabelBox& box);
  template <class F>
  void ForEachCell(const LabelBox& box, F&& f) const;

  real cell_;
  int columns_, rows_;
  std::vector<LabelBox> boxes_;
  std::vector<std::vector<std::uint32_t>> cells_;  // indices into boxes_
};

}  // namespace tamsel
