// A layer of a plan frame set pixel by pixel: at small scales tens of thousands of one-pixel
// vectors and dots, which QPainter draws one call each and several times slower. The layer
// is then drawn onto the frame in one piece.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

namespace tamsel {

class PlanRasterLayer {
 public:
  // Starts a layer, transparent, for a device of size logical pixels at ratio device pixels
  // to the logical pixel. The image is kept from frame to frame.
  void Begin(QSize size, qreal ratio);

  // A line one device pixel wide from a to b (logical pixels): the part of it in the layer.
  // dashed: 5 logical pixels drawn, 3 left, from a on.
  void Line(QPointF a, QPointF b, QRgb colour, bool dashed);
  // A filled square of side logical pixels about centre: the part of it in the layer.
  void Square(QPointF centre, qreal side, QRgb colour);

  // Device pixels, with the device pixel ratio set.
  const QImage& image() const { return image_; }

 private:
  // The image's own pixels, taken once a frame: QImage::scanLine checks for sharing on every
  // call, which at a million pixels a frame shows.
  void Set(int x, int y, QRgb colour) { reinterpret_cast<QRgb*>(bits_ + y * bytes_per_line_)[x] = colour; }

  QImage image_;
  qreal ratio_ = 1;
  uchar* bits_ = nullptr;
  qsizetype bytes_per_line_ = 0;
  int dash_ = 5, dash_period_ = 8;  // device pixels drawn, and drawn and left
};

}  // namespace tamsel
