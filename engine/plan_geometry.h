// Plan coordinates: east and north in metres in the network's own frame, and boxes of them.
#pragma once

#include <algorithm>

#include "util/real.h"

namespace tamsel {

// East and north in metres from the middle of the network.
struct PlanXY {
  real e = 0, n = 0;
};

// A box in plan coordinates; empty until a point is added.
struct PlanExtent {
  real min_e = 1, min_n = 1, max_e = 0, max_n = 0;

  bool empty() const { return min_e > max_e || min_n > max_n; }
  real width() const { return empty() ? 0 : max_e - min_e; }
  real height() const { return empty() ? 0 : max_n - min_n; }
  PlanXY middle() const { return {(min_e + max_e) / 2, (min_n + max_n) / 2}; }
  void Add(PlanXY p) {
    if (empty()) {
      min_e = max_e = p.e;
      min_n = max_n = p.n;
      return;
    }
    min_e = std::min(min_e, p.e);
    max_e = std::max(max_e, p.e);
    min_n = std::min(min_n, p.n);
    max_n = std::max(max_n, p.n);
  }
  bool Contains(PlanXY p) const { return p.e >= min_e && p.e <= max_e && p.n >= min_n && p.n <= max_n; }
  // The box of a segment meets this box (a quick test that keeps every segment in view).
  bool MeetsSegmentBox(PlanXY a, PlanXY b) const {
    return std::max(a.e, b.e) >= min_e && std::min(a.e, b.e) <= max_e && std::max(a.n, b.n) >= min_n &&
           std::min(a.n, b.n) <= max_n;
  }
};

}  // namespace tamsel
