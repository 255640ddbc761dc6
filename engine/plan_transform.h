// The plan view's transform between plan metres and the pixels of a view: a scale and the
// plan point shown in the middle, with zoom about a cursor, panning and fitting a box.
#pragma once

#include "engine/plan_geometry.h"
#include "util/real.h"

namespace tamsel {

// Pixels from the view's top left corner, x to the right, y down.
struct PlanPixel {
  real x = 0, y = 0;
};

class PlanTransform {
 public:
  // The closest and farthest zoom: a pixel of 0.05 mm, and the fitted view made 64 times smaller.
  static constexpr real kMaxScale = 20000;
  static constexpr real kFitZoomOut = 64;

  // width, height: the view in pixels.
  void SetViewport(real width, real height);
  real width() const { return width_; }
  real height() const { return height_; }

  // pixels per metre
  real scale() const { return scale_; }
  // The plan point shown in the middle of the view.
  PlanXY centre() const { return centre_; }
  void Set(PlanXY centre, real scale);

  // Shows the whole box with margin pixels around it, north up; a box without width and
  // height (one point) is shown about 20 m across. Also sets how far one may zoom out.
  void Fit(const PlanExtent& box, real margin);

  PlanPixel ToPixel(PlanXY p) const {
    return {width_ / 2 + (p.e - centre_.e) * scale_, height_ / 2 - (p.n - centre_.n) * scale_};
  }
  PlanXY ToPlan(PlanPixel p) const {
    return {centre_.e + (p.x - width_ / 2) / scale_, centre_.n - (p.y - height_ / 2) / scale_};
  }

  // Scales by factor (more than 1 zooms in), keeping the plan point under the cursor there;
  // the scale stays within its limits.
  void ZoomAbout(PlanPixel cursor, real factor);
  // Moves the picture by dx, dy pixels (a drag to the right shows what lay to the west).
  void Pan(real dx, real dy);

  // The plan box the view shows, widened by margin pixels on every side.
  PlanExtent Visible(real margin = 0) const;

 private:
  real ClampScale(real scale) const;

  real width_ = 1, height_ = 1;
  real scale_ = 1;
  PlanXY centre_;
  real min_scale_ = 0;
};

// The scale bar's length: the longest of 1, 2 or 5 times a power of ten metres that is not
// longer than at_most metres; 0 when at_most is not a positive finite number.
real ScaleBarLength(real at_most);

}  // namespace tamsel
