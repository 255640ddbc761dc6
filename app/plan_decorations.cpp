// The plan's decorations: the legend, the north arrow, the scale bar and the corner's text,
// laid out around the plot and painted over it.
#include <QFontMetricsF>
#include <QPainter>

#include "app/plan_painter.h"
#include "app/plan_style.h"
#include "app/plan_symbols.h"
#include "util/numbers.h"

namespace tamsel {

namespace style = plan_style;
using namespace plan_symbols;  // the plan's own symbols

// Lays out the legend, north arrow, scale bar and corner text in viewport pixels, then paints each
// into its box. Layout leaves a box empty when there is nothing to show, and the legend, scale bar
// and corner painters return at once on an empty box. The boxes carry only geometry: the painters
// work out the texts and the bar's length again, so they need the same view, model and font that
// Layout measured with. Each painter sets the pen, brush and font it uses and leaves them changed.
PlanPainter::Decorations PlanPainter::Layout(const PlanTransform& view) const {
  Decorations d;
  const qreal w = static_cast<qreal>(view.width()), h = static_cast<qreal>(view.height());
  const QFontMetricsF metrics(font_);
  d.legend = LegendBox();
  d.north = QRectF(w - 8 - 28, 8, 28, 46);
  // A quarter of the viewport's width, turned into metres, is the length asked about: 800 pixels
  // at 2 pixels per metre give 800 / 4 / 2 = 100 m.
  const real bar_metres = ScaleBarLength(w / 4 / view.scale());
  const qreal bar = static_cast<qreal>(bar_metres * view.scale());
  if (bar_metres > 0) {
    // The length's text is centred on the bar's right end, so half of it hangs over; the box adds
    // that half and 6 pixels to spare.
    d.scale = QRectF(12,
                     h - 14 - line_height_ - 10,
                     bar + metrics.horizontalAdvance(ScaleText(bar_metres)) / 2 + 6,
                     line_height_ + 14);
  }
  const QString corner = CornerText();
  if (!corner.isEmpty()) {
    const QRectF text = metrics.boundingRect(QRectF(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, corner);
    // The measured text grows by kPad on all four sides, and the box is set back 8 pixels from the
    // right and bottom edges.
    d.corner = QRectF(w - 8 - text.width() - 2 * kPad,
                      h - 8 - text.height() - 2 * kPad,
                      text.width() + 2 * kPad,
                      text.height() + 2 * kPad);
  }
  return d;
}

// Each row's sample is chosen from the wording of its text, so a change to the texts of
// LegendTexts has to be matched by the tests here. "Base" and "Rover" must match exactly, the
// others by their beginning; a text that matches none gets the ring of the last branch.
void PlanPainter::PaintLegend(QPainter& painter, const QRectF& box) const {
  if (box.isEmpty()) return;
  painter.setPen(QPen(style::kRing, 1));
  painter.setBrush(style::kPanelBack);
  painter.drawRect(box);
  painter.setFont(font_);
  // Folding exists on the screen only: an export ignores legend_folded_ and paints all rows
  // without the fold mark.
  if (mode_ == Mode::kScreen) {
    painter.setPen(style::kInk);
    if (legend_folded_) {
      painter.drawText(QPointF(box.left() + kPad, box.top() + kPad + ascent_), QString::fromUtf8(kFoldedLegend));
      return;
    }
    // The mark that says a click folds it.
    const QFontMetricsF metrics(font_);
    const QString mark = QString::fromUtf8(kFoldMark);
    painter.drawText(QPointF(box.right() - kPad - metrics.horizontalAdvance(mark), box.top() + kPad + ascent_), mark);
  }
  const QStringList texts = LegendTexts();
  // y is the top of the current row. Samples are centred at half the line height and texts stand
  // on y + ascent_, which keeps the two level.
  qreal y = box.top() + kPad;
  const qreal sample_left = box.left() + kPad, sample_right = sample_left + 26;
  for (const QString& text : texts) {
    const QPointF middle(sample_left + 13, y + line_height_ / 2);
    const QLineF sample(sample_left, middle.y(), sample_right, middle.y());
    if (text == QLatin1String("Base")) {
      DrawBase(painter, middle, false);
    } else if (text == QLatin1String("Rover")) {
      DrawRover(painter, middle, false);
    } else if (text.startsWith(QLatin1String("Vector"))) {
      // "copied" is tested before "derived", so a text holding both words gets the copied pen.
      painter.setPen(VectorPen(text.contains(QLatin1String("copied"))    ? kCopied
                               : text.contains(QLatin1String("derived")) ? kDerived
                                                                         : kGroundMark));
      painter.drawLine(sample);
    } else if (text.startsWith(QLatin1String("Flagged"))) {
      painter.setPen(VectorPen(kFlagged));
      // The 26-pixel sample is shared: the line covers the first 7 pixels and the rover mark is
      // centred at 19.
      painter.drawLine(QLineF(sample_left, middle.y(), middle.x() - 6, middle.y()));
      DrawRover(painter, QPointF(middle.x() + 6, middle.y()), true);
    } else if (text.startsWith(QLatin1String("Loop"))) {
      // The halo goes down first so that the vector's line stays visible on top. Its round caps
      // reach beyond the end points, hence the 4 pixels taken off each end.
      QPen halo(style::kLoopHalo, style::kHaloWidth);
      halo.setCapStyle(Qt::RoundCap);
      painter.setPen(halo);
      painter.drawLine(QLineF(sample_left + 4, middle.y(), sample_right - 4, middle.y()));
      painter.setPen(VectorPen(kGroundMark));
      painter.drawLine(sample);
    } else if (text.startsWith(QLatin1String("Error ellipse"))) {
      painter.setPen(QPen(style::kEllipse, 1.2));
      painter.setBrush(Qt::NoBrush);
      // The ellipse is turned about the sample's middle by moving the origin there first. Without
      // the restore, the rover mark and all later rows would be drawn shifted and tilted.
      painter.save();
      painter.translate(middle);
      painter.rotate(-30);
      painter.drawEllipse(QPointF(0, 0), 11, 5);
      painter.restore();
      DrawRover(painter, middle, false);
    } else {
      const bool flagged = text.contains(QLatin1String("over"));
      painter.setPen(flagged ? QPen(style::kWarning, 2) : QPen(style::kRing, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(middle, 7, 6);
      DrawRover(painter, middle, false);
    }
    // The samples leave their own pen behind, so the ink is set again for each text.
    painter.setPen(style::kInk);
    painter.drawText(QPointF(sample_right + 6, y + ascent_), text);
    y += line_height_ + 3;
  }
}

void PlanPainter::PaintNorthArrow(QPainter& painter, const QRectF& box) const {
  // An "N" over an arrow whose left half is filled: plan north is the meridian's north at
  // the network's middle.
  painter.setPen(style::kInk);
  painter.setFont(font_);
  painter.drawText(
      QRectF(box.left(), box.top(), box.width(), line_height_), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("N"));
  // The arrow gets the height that the letter leaves. In a box 46 high with a line height of 14,
  // the tip is 16 pixels below the top and the arrow is 30 high.
  const qreal cx = box.center().x(), top = box.top() + line_height_ + 2, bottom = box.bottom();
  const qreal half = 7, notch = bottom - 7;
  painter.setPen(QPen(style::kInk, 1));
  painter.setBrush(style::kInk);
  painter.drawPolygon(QPolygonF({QPointF(cx, top), QPointF(cx, notch), QPointF(cx - half, bottom)}));
  painter.setBrush(style::kBackground);
  painter.drawPolygon(QPolygonF({QPointF(cx, top), QPointF(cx + half, bottom), QPointF(cx, notch)}));
}

// Lengths from 1 m up are rounded to whole metres, and from 1000 m to whole kilometres, so the
// text is exact only for lengths already round in that unit. The length must be above zero because
// of the logarithm; Layout asks only for such lengths.
QString PlanPainter::ScaleText(real metres) const {
  if (metres >= 1000)
    return QString::number(static_cast<long long>(std::llround(metres / 1000))) + QStringLiteral(" km");
  if (metres >= 1) return QString::number(static_cast<long long>(std::llround(metres))) + QStringLiteral(" m");
  // 0.5 m, 0.02 m, 0.001 m: as many decimals as the length needs.
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(metres) - 1e-9L)), 1, 6);
  return QString::fromStdString(FormatFixed(metres, decimals, RegionalFormat())) + QStringLiteral(" m");
}

void PlanPainter::PaintScaleBar(QPainter& painter, const QRectF& box, const PlanTransform& view) const {
  if (box.isEmpty()) return;
  // A halo as the legend has, so that the bar and its figures stay legible over a dense plan.
  painter.setPen(Qt::NoPen);
  painter.setBrush(style::kPanelBack);
  painter.drawRoundedRect(box.adjusted(-8, -2, 4, 2), 3, 3);
  // This must stay the same calculation as in Layout, or the bar no longer fits its box.
  const real metres = ScaleBarLength(view.width() / 4 / view.scale());
  const qreal bar = static_cast<qreal>(metres * view.scale());
  const qreal left = box.left(), bottom = box.bottom() - 2, top = bottom - 6;
  // Two halves, black and white, as on a printed plan.
  painter.setPen(QPen(style::kInk, 1));
  painter.setBrush(style::kInk);
  painter.drawRect(QRectF(left, top, bar / 2, 6));
  painter.setBrush(style::kBackground);
  painter.drawRect(QRectF(left + bar / 2, top, bar / 2, 6));
  painter.setFont(font_);
  const QFontMetricsF metrics(font_);
  const QString text = ScaleText(metres);
  const qreal baseline = top - 4 - descent_;
  // Half of the "0" lies left of the box; the panel, widened by 8 pixels on that side, is there to
  // back it.
  painter.drawText(QPointF(left - metrics.horizontalAdvance(QStringLiteral("0")) / 2, baseline), QStringLiteral("0"));
  painter.drawText(QPointF(left + bar - metrics.horizontalAdvance(text) / 2, baseline), text);
}

// An empty title or datum adds no line, and with neither, or without a model, the text is empty
// and the corner gets no box.
QString PlanPainter::CornerText() const {
  if (model_ == nullptr) return {};
  QStringList lines;
  if (!model_->network().title.empty()) lines << QString::fromStdString(model_->network().title);
  if (!model_->network().datum.empty())
    lines << QStringLiteral("Datum ") + QString::fromStdString(model_->network().datum);
  return lines.join(QLatin1Char('\n'));
}

void PlanPainter::PaintCorner(QPainter& painter, const QRectF& box) const {
  if (box.isEmpty()) return;
  painter.setPen(QPen(style::kRing, 1));
  painter.setBrush(style::kPanelBack);
  painter.drawRect(box);
  painter.setPen(style::kInk);
  painter.setFont(font_);
  const QStringList lines = CornerText().split(QLatin1Char('\n'));
  qreal y = box.top() + kPad + ascent_;
  for (const QString& line : lines) {
    // Each line is measured by itself to end at the same right edge, although Layout measured the
    // block as left-aligned.
    painter.drawText(QPointF(box.right() - kPad - QFontMetricsF(font_).horizontalAdvance(line), y), line);
    y += line_height_;
  }
}

}  // namespace tamsel
