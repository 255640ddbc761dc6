// Lines clipped to the layer first (an end may lie far outside it), then stepped pixel by
// pixel in whole numbers; squares clipped and filled.
#include "app/plan_raster_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamsel {

namespace {

// Clips the segment p + t (q - p), t in [0, 1], to the box [0, w] x [0, h]: false when
// nothing of it is inside (or an end is not a number).
bool Clip(QPointF& p, QPointF& q, qreal w, qreal h) {
  qreal t0 = 0, t1 = 1;
  const qreal dx = q.x() - p.x(), dy = q.y() - p.y();
  // Each edge: the segment's inward distance -along * t <= distance.
  const qreal along[4] = {-dx, dx, -dy, dy};
  const qreal distance[4] = {p.x(), w - p.x(), p.y(), h - p.y()};
  for (int edge = 0; edge < 4; ++edge) {
    if (!std::isfinite(along[edge]) || !std::isfinite(distance[edge])) return false;
    if (along[edge] == 0) {
      if (distance[edge] < 0) return false;
      continue;
    }
    const qreal t = distance[edge] / along[edge];
    if (along[edge] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const QPointF start = p;
  p = start + QPointF(dx, dy) * t0;
  q = start + QPointF(dx, dy) * t1;
  return true;
}

}  // namespace

void PlanRasterLayer::Begin(QSize size, qreal ratio) {
  ratio_ = ratio > 0 ? ratio : 1;
  const QSize device(static_cast<int>(std::ceil(size.width() * ratio_)),
                     static_cast<int>(std::ceil(size.height() * ratio_)));
  if (image_.size() != device) image_ = QImage(device, QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(ratio_);
  image_.fill(Qt::transparent);
  bits_ = image_.bits();
  dash_ = std::max(1, static_cast<int>(std::lround(5 * ratio_)));
  dash_period_ = dash_ + std::max(1, static_cast<int>(std::lround(3 * ratio_)));
  bytes_per_line_ = image_.bytesPerLine();
}

void PlanRasterLayer::Line(QPointF a, QPointF b, QRgb colour, bool dashed) {
  const int w = image_.width(), h = image_.height();
  if (w == 0 || h == 0) return;
  QPointF p = a * ratio_, q = b * ratio_;
  const QPointF from = p;
  // Pixel x covers [x, x + 1): the box, a hair short of the far edges, keeps both ends on
  // pixels of the layer.
  constexpr qreal kHair = 1e-6;
  if (!Clip(p, q, w - kHair, h - kHair)) return;
  int x0 = static_cast<int>(p.x()), y0 = static_cast<int>(p.y());
  const int x1 = static_cast<int>(q.x()), y1 = static_cast<int>(q.y());
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Dashes counted in steps along the longer axis, from the line's own start.
  int step = static_cast<int>(std::max(std::abs(p.x() - from.x()), std::abs(p.y() - from.y())));
  int error = dx + dy;
  for (;;) {
    if (!dashed || step % dash_period_ < dash_) Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
    ++step;
  }
}

void PlanRasterLayer::Square(QPointF centre, qreal side, QRgb colour) {
  const int s = std::max(1, static_cast<int>(std::lround(side * ratio_)));
  const qreal cx = centre.x() * ratio_, cy = centre.y() * ratio_;
  const int w = image_.width(), h = image_.height();
  if (!(cx > -s && cy > -s && cx < w + s && cy < h + s)) return;  // also NaN
  const int x0 = static_cast<int>(std::lround(cx)) - s / 2, y0 = static_cast<int>(std::lround(cy)) - s / 2;
  for (int y = std::max(y0, 0); y < std::min(y0 + s, h); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + s, w); ++x) Set(x, y, colour);
  }
}

}  // namespace tamsel
