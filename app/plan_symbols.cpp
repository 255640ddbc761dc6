// The plan's symbols and pens.
#include "app/plan_symbols.h"

#include <cmath>

#include <QPainter>

#include "app/plan_style.h"

namespace tamsel::plan_symbols {

namespace style = plan_style;

// Maps a vector style to a pen and draws the base and rover markers. A flagged style takes the
// warning colour and a wider pen, and a copied one stays dashed when it is flagged too.
QPen VectorPen(int vector_style) {
  const bool flagged = vector_style == kFlagged || vector_style == kFlaggedCopied;
  QPen pen(flagged                    ? style::kWarning
           : vector_style == kDerived ? style::kDerived
                                      : style::kVector,
           flagged ? style::kVectorWidth + 0.7 : style::kVectorWidth);
  // Dash lengths count in pen widths: the flagged pen of 1.7 draws 8.5 and leaves 5.1.
  if (vector_style == kCopied || vector_style == kFlaggedCopied) pen.setDashPattern({5, 3});
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QPolygonF Triangle(QPointF at, qreal side) {
  // Equilateral, point up, its centroid on the point.
  const qreal h = side * std::sqrt(3.0) / 2;
  // y grows downwards, so the apex subtracts. For side 11, h is about 9.53: the apex lies 6.35
  // above the point, the base 3.18 below.
  return QPolygonF({QPointF(at.x(), at.y() - 2 * h / 3),
                    QPointF(at.x() + side / 2, at.y() + h / 3),
                    QPointF(at.x() - side / 2, at.y() + h / 3)});
}

void DrawBase(QPainter& painter, QPointF at, bool flagged) {
  painter.setPen(QPen(style::kInk, 1));
  painter.setBrush(flagged ? style::kWarning : style::kBase);
  painter.drawPolygon(Triangle(at, style::kBaseSide));
}

void DrawRover(QPainter& painter, QPointF at, bool flagged) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(flagged ? style::kWarning : style::kRover);
  const qreal r = flagged ? style::kRoverRadius + 0.8 : style::kRoverRadius;
  painter.drawEllipse(at, r, r);
}

}  // namespace tamsel::plan_symbols
