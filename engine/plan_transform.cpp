// The plan view's transform: the arithmetic of zooming, panning and fitting.
#include "engine/plan_transform.h"

#include <algorithm>
#include <cmath>

namespace tamsel {

namespace {

constexpr real kSpotAcross = 20;  // metres shown across the view for a single point

}  // namespace

void PlanTransform::SetViewport(real width, real height) {
  width_ = std::max<real>(width, 1);
  height_ = std::max<real>(height, 1);
}

void PlanTransform::Set(PlanXY centre, real scale) {
  centre_ = centre;
  scale_ = ClampScale(scale);
}

void PlanTransform::Fit(const PlanExtent& box, real margin) {
  const real room_w = std::max<real>(width_ - 2 * margin, 1), room_h = std::max<real>(height_ - 2 * margin, 1);
  real scale = std::min(room_w, room_h) / kSpotAcross;
  if (!box.empty() && (box.width() > 0 || box.height() > 0)) {
    scale = std::min(box.width() > 0 ? room_w / box.width() : scale, box.height() > 0 ? room_h / box.height() : scale);
  }
  min_scale_ = 0;
  scale_ = ClampScale(scale);
  min_scale_ = scale_ / kFitZoomOut;
  centre_ = box.empty() ? PlanXY{} : box.middle();
}

void PlanTransform::ZoomAbout(PlanPixel cursor, real factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const PlanXY fixed = ToPlan(cursor);
  scale_ = ClampScale(scale_ * factor);
  centre_ = {fixed.e - (cursor.x - width_ / 2) / scale_, fixed.n + (cursor.y - height_ / 2) / scale_};
}

void PlanTransform::Pan(real dx, real dy) {
  centre_.e -= dx / scale_;
  centre_.n += dy / scale_;
}

PlanExtent PlanTransform::Visible(real margin) const {
  const PlanXY top_left = ToPlan({-margin, -margin});
  const PlanXY bottom_right = ToPlan({width_ + margin, height_ + margin});
  return {top_left.e, bottom_right.n, bottom_right.e, top_left.n};
}

real PlanTransform::ClampScale(real scale) const {
  if (!(scale > 0) || !std::isfinite(scale)) return scale_;
  return std::clamp(scale, std::min(min_scale_, kMaxScale), kMaxScale);
}

real ScaleBarLength(real at_most) {
  if (!(at_most > 0) || !std::isfinite(at_most)) return 0;
  // A length a hair longer than at_most still counts as it: powers of ten below 1 are not
  // exact in binary, and 0.001 should give 0.001.
  const real limit = at_most * (1 + 1e-12L);
  real power = std::pow(10.0L, std::floor(std::log10(at_most)));
  if (power > limit) power /= 10;
  if (power * 10 <= limit) power *= 10;
  for (real step : {5.0L, 2.0L}) {
    if (power * step <= limit) return power * step;
  }
  return power;
}

}  // namespace tamsel
