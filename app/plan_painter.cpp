// The plan's drawing: what is in view is gathered by style and drawn in batches, vectors
// first, then the labels in their order of claim, the points over them and the decorations
// on top. A dense screen frame sets its one-pixel vectors and its rovers in a raster layer.
#include "app/plan_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QVector>

#include "app/plan_raster_layer.h"
#include "app/plan_style.h"
#include "app/plan_symbols.h"
#include "engine/plan_decimation.h"
#include "engine/plan_labels.h"
#include "util/numbers.h"

namespace tamsel {

namespace style = plan_style;
using namespace plan_symbols;  // the plan's own symbols

namespace {

// Symbols reach this far from their point; points this far outside the view still count.
constexpr qreal kSymbolReach = 12;
// A label starts this far right of its point, its baseline this far above.
constexpr qreal kLabelDx = 6, kLabelDy = 4;
// A screen frame draws its vectors and rovers through the painter, antialiased, while they
// are few; more, it sets them in a raster layer (the painter takes a few microseconds for
// each antialiased line, many times what setting its pixels takes).
constexpr int kPaintedVectorsAtMost = 2000;
constexpr qreal kPaintedVectorPixelsAtMost = 150000;  // their length in pixels, together
constexpr int kPaintedRoversAtMost = 5000;
// On the screen, with more points than this in view only bases and flagged points are labelled.
constexpr std::size_t kAllLabelsAtMost = 5000;
// On the screen, points within one square of this many pixels share a label.
constexpr qreal kSpot = 4;

// Drawn in this order: rovers, then bases over them, the flagged ones over their kind.
enum Symbol { kRover, kFlaggedRover, kBase, kFlaggedBase, kSymbols };

QImage Stamp(qreal ratio, bool base, bool flagged) {
  const int side = 16;
  QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (base) {
    DrawBase(painter, QPointF(side / 2.0, side / 2.0), flagged);
  } else {
    DrawRover(painter, QPointF(side / 2.0, side / 2.0), flagged);
  }
  return image;
}

// The pixel a position falls on, held far outside any view when it lies farther (or is not
// a number), so that the cast stays defined.
int PixelFloor(qreal v) {
  constexpr qreal kFar = 1 << 30;
  if (!(v > -kFar)) return -(1 << 30);
  if (v >= kFar) return 1 << 30;
  const int whole = static_cast<int>(v);  // toward zero
  return whole > v ? whole - 1 : whole;
}

}  // namespace

PlanPainter::PlanPainter(Mode mode) : mode_(mode), font_(QGuiApplication::font()) {
  font_.setPixelSize(style::kLabelPixels);
  const QFontMetricsF metrics(font_);
  ascent_ = metrics.ascent();
  descent_ = metrics.descent();
  line_height_ = metrics.height();
  for (int c = 32; c < 127; ++c) ascii_advance_[c] = metrics.horizontalAdvance(QChar(c));
}

void PlanPainter::SetModel(const PlanModel* model) {
  model_ = model;
  label_widths_.clear();
  xy_.clear();
  symbol_.clear();
  slot_xy_.clear();
  slot_symbol_.clear();
  segments_.clear();
  segment_counts_.fill(0);
  legend_ = {};
  if (model == nullptr) return;
  const PlanNetwork& network = model->network();
  label_widths_.assign(network.points.size(), -1);
  xy_.resize(network.points.size());
  symbol_.resize(network.points.size());
  for (std::size_t i = 0; i < network.points.size(); ++i) {
    xy_[i] = QPointF(static_cast<qreal>(model->positions()[i].e), static_cast<qreal>(model->positions()[i].n));
    symbol_[i] = (network.points[i].kind == PlanPointKind::kBase ? kBase : kRover) + (model->PointFlagged(i) ? 1 : 0);
  }
  const std::vector<std::uint32_t>& in_cells = model->grid().in_cell_order();
  slot_xy_.resize(in_cells.size());
  slot_symbol_.resize(in_cells.size());
  for (std::size_t k = 0; k < in_cells.size(); ++k) {
    slot_xy_[k] = xy_[in_cells[k]];
    slot_symbol_[k] = symbol_[in_cells[k]];
  }
  segments_.reserve(model->drawn_vectors().size());
  for (std::size_t v : model->drawn_vectors()) {
    const PlanVector& vector = network.vectors[v];
    const bool copied = vector.kind == PlanVectorKind::kCopied;
    const int style = model->VectorFlagged(v)                   ? (copied ? kFlaggedCopied : kFlagged)
                      : copied                                  ? kCopied
                      : vector.kind == PlanVectorKind::kDerived ? kDerived
                                                                : kGroundMark;
    ++segment_counts_[style];
    segments_.push_back({static_cast<std::uint32_t>(vector.from),
                         static_cast<std::uint32_t>(vector.to),
                         static_cast<std::uint8_t>(style),
                         model->InFlaggedLoop(v)});
  }
  for (std::size_t i = 0; i < network.points.size(); ++i) {
    if (!model->placed(i)) continue;
    (network.points[i].kind == PlanPointKind::kBase ? legend_.bases : legend_.rovers) = true;
    if (model->PointFlagged(i)) legend_.flagged = true;
  }
  for (std::size_t v : model->drawn_vectors()) {
    const PlanVector& vector = network.vectors[v];
    if (vector.kind == PlanVectorKind::kGroundMark) legend_.ground_mark = true;
    if (vector.kind == PlanVectorKind::kCopied) legend_.copied = true;
    if (vector.kind == PlanVectorKind::kDerived) legend_.derived = true;
    if (model->VectorFlagged(v)) legend_.flagged = true;
    if (model->InFlaggedLoop(v)) legend_.flagged_loop = true;
  }
  for (const PlanRing& ring : model->repeat_rings()) (ring.flagged ? legend_.flagged_repeat : legend_.repeat) = true;
  legend_.ellipses = network.ellipse_scale > 0 && !network.ellipses.empty();
}

QString PlanPainter::Name(std::size_t point) const {
  return QString::fromStdString(model_->network().points[point].name);
}

qreal PlanPainter::LabelWidth(std::size_t point) {
  float& width = label_widths_[point];
  if (width >= 0) return width;
  // Point names are mostly ASCII: their advances add up, which is far quicker than laying
  // out each text; other names are measured whole.
  const std::string& name = model_->network().points[point].name;
  qreal sum = 0;
  bool ascii = true;
  for (unsigned char c : name) {
    if (c < 32 || c >= 127) {
      ascii = false;
      break;
    }
    sum += ascii_advance_[c];
  }
  if (!ascii) sum = QFontMetricsF(font_).horizontalAdvance(Name(point));
  width = static_cast<float>(std::ceil(sum));
  return width;
}

void PlanPainter::MakeStamps(qreal ratio) {
  if (ratio == stamp_ratio_) return;
  stamp_ratio_ = ratio;
  rover_stamp_ = Stamp(ratio, false, false);
  flagged_rover_stamp_ = Stamp(ratio, false, true);
  base_stamp_ = Stamp(ratio, true, false);
  flagged_base_stamp_ = Stamp(ratio, true, true);
}

PlanFrameCounts PlanPainter::Paint(QPainter& painter, const PlanTransform& view) {
  PlanFrameCounts counts;
  const QRectF whole(0, 0, static_cast<qreal>(view.width()), static_cast<qreal>(view.height()));
  painter.fillRect(whole, style::kBackground);
  const Decorations decorations = Layout(view);
  if (model_ == nullptr || model_->placed_count() == 0) {
    painter.setPen(style::kInk);
    painter.setFont(font_);
    painter.drawText(whole, Qt::AlignCenter, QStringLiteral("No points to draw"));
    PaintCorner(painter, decorations.corner);
    return counts;
  }
  const PlanModel& model = *model_;
  const bool screen = mode_ == Mode::kScreen;
  const Frame frame(view);
  const qreal w = frame.width, h = frame.height;
  const auto in_reach = [&](QPointF p) {
    return p.x() >= -kSymbolReach && p.y() >= -kSymbolReach && p.x() <= w + kSymbolReach && p.y() <= h + kSymbolReach;
  };

  // Points, gathered first (they are drawn last): rovers, then bases over them, the flagged
  // ones over their kind.
  std::size_t in_view = 0;
  std::array<QVector<QPointF>, kSymbols> symbols;
  {
    const int columns = static_cast<int>(std::ceil(w)), rows = static_cast<int>(std::ceil(h));
    std::array<PixelSieve, kSymbols> sieves{
        PixelSieve(columns, rows), PixelSieve(columns, rows), PixelSieve(columns, rows), PixelSieve(columns, rows)};
    model.grid().ForEachSlotNear(view.Visible(kSymbolReach), [&](std::size_t k) {
      const QPointF p = frame.At(slot_xy_[k]);
      if (!in_reach(p)) return;
      ++in_view;
      const int kind = slot_symbol_[k];
      if (screen && !sieves[kind].Pass(PixelFloor(p.x()), PixelFloor(p.y()))) return;
      symbols[kind].push_back(p);
    });
  }
  // Rings about repeat groups, under everything else.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const PlanRing& ring : model.repeat_rings()) {
    const qreal r = static_cast<qreal>(ring.radius) * frame.scale + 8;
    const QPointF c = frame.At(ring.centre);
    if (c.x() + r < 0 || c.y() + r < 0 || c.x() - r > w || c.y() - r > h) continue;
    painter.setPen(ring.flagged ? QPen(style::kWarning, 2) : QPen(style::kRing, 1));
    painter.drawEllipse(c, r, r);
  }
  // The adjustment's error ellipses, enlarged by the factor the legend states.
  const PlanNetwork& network = model.network();
  if (legend_.ellipses) {
    painter.setPen(QPen(style::kEllipse, 1.2));
    const qreal enlarged = static_cast<qreal>(network.ellipse_scale) * frame.scale;
    for (const PlanEllipse& ellipse : network.ellipses) {
      if (ellipse.point >= xy_.size() || !model.placed(ellipse.point)) continue;
      const QPointF c = frame.At(xy_[ellipse.point]);
      const qreal a = static_cast<qreal>(ellipse.major) * enlarged, b = static_cast<qreal>(ellipse.minor) * enlarged;
      if (c.x() + a < 0 || c.y() + a < 0 || c.x() - a > w || c.y() - a > h) continue;
      painter.save();
      painter.translate(c);
      // The x axis turned from east to the major axis's azimuth: clockwise on the screen.
      painter.rotate(static_cast<qreal>(ellipse.azimuth) - 90);
      painter.drawEllipse(QPointF(0, 0), a, b);
      painter.restore();
    }
  }

  // Vectors, by style; a flagged loop's vectors get a halo beneath.
  std::array<QVector<QLineF>, kVectorStyles> lines;
  QVector<QLineF> halos;
  qreal pixels = 0;  // about how many the vectors cover
  {
    SegmentSieve sieve(screen ? segments_.size() : 0);
    for (int style = 0; style < kVectorStyles; ++style)
      lines[style].reserve(static_cast<qsizetype>(segment_counts_[style]));
    for (const Segment& segment : segments_) {
      const QPointF a = frame.At(xy_[segment.from]), b = frame.At(xy_[segment.to]);
      if (std::max(a.x(), b.x()) < -kSymbolReach || std::min(a.x(), b.x()) > w + kSymbolReach ||
          std::max(a.y(), b.y()) < -kSymbolReach || std::min(a.y(), b.y()) > h + kSymbolReach) {
        continue;
      }
      const int style = segment.style;
      if (screen && !sieve.Pass(PixelFloor(a.x()), PixelFloor(a.y()), PixelFloor(b.x()), PixelFloor(b.y()), style)) {
        continue;
      }
      lines[style].push_back(QLineF(a, b));
      if (segment.halo) halos.push_back(QLineF(a, b));
      pixels += std::min(std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()), w + h);
    }
  }
  for (const auto& group : lines) counts.vectors += static_cast<int>(group.size());
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  if (!halos.isEmpty()) {
    QPen halo(style::kLoopHalo, style::kHaloWidth);
    halo.setCapStyle(Qt::RoundCap);
    painter.setPen(halo);
    painter.drawLines(halos);
  }
  // Dense: the one-pixel vectors set in a layer of their own; the flagged ones, wider, and
  // every vector of a lighter frame go through the painter.
  const bool dense_vectors = screen && (counts.vectors > kPaintedVectorsAtMost || pixels > kPaintedVectorPixelsAtMost);
  if (dense_vectors) {
    layer_.Begin(QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))), ratio);
    for (int s : {kGroundMark, kCopied, kDerived}) {
      const QRgb colour = VectorPen(s).color().rgba();
      for (const QLineF& line : lines[s]) layer_.Line(line.p1(), line.p2(), colour, s == kCopied);
      lines[s].clear();
    }
    painter.drawImage(QPointF(0, 0), layer_.image());
  }
  for (int s = 0; s < kVectorStyles; ++s) {
    if (lines[s].isEmpty()) continue;
    painter.setPen(VectorPen(s));
    painter.drawLines(lines[s]);
  }

  // Labels over the vectors, and the points over the labels, so that no mark hides under a
  // label in an export, where every label is drawn.
  painter.setRenderHint(QPainter::Antialiasing);
  // Among many points in view only the bases' and the flagged points' names are offered:
  // others would be thinned out nearly all, at the cost of trying each.
  counts.labels = PaintLabels(painter, view, decorations, screen && in_view > kAllLabelsAtMost);

  for (const auto& group : symbols) counts.points += static_cast<int>(group.size());
  if (screen && symbols[kRover].size() + symbols[kFlaggedRover].size() > kPaintedRoversAtMost) {
    // Dense: rovers as small squares, which at this density look as dots do, set in a layer.
    layer_.Begin(QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))), ratio);
    for (const QPointF& at : symbols[kRover]) layer_.Square(at, 3, style::kRover.rgba());
    for (const QPointF& at : symbols[kFlaggedRover]) layer_.Square(at, 5, style::kWarning.rgba());
    painter.drawImage(QPointF(0, 0), layer_.image());
    symbols[kRover].clear();
    symbols[kFlaggedRover].clear();
  }
  if (screen) {
    MakeStamps(ratio);
    const QImage* stamps[kSymbols] = {&rover_stamp_, &flagged_rover_stamp_, &base_stamp_, &flagged_base_stamp_};
    for (int s = 0; s < kSymbols; ++s) {
      const QImage& stamp = *stamps[s];
      const qreal half = stamp.width() / stamp.devicePixelRatio() / 2;
      for (const QPointF& at : symbols[s]) {
        // Whole pixels: a stamp copied, not resampled.
        painter.drawImage(QPointF(std::round(at.x() - half), std::round(at.y() - half)), stamp);
      }
    }
  } else {
    painter.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < kSymbols; ++s) {
      for (const QPointF& at : symbols[s]) {
        if (s == kBase || s == kFlaggedBase) {
          DrawBase(painter, at, s == kFlaggedBase);
        } else {
          DrawRover(painter, at, s == kFlaggedRover);
        }
      }
    }
  }

  PaintLegend(painter, decorations.legend);
  PaintNorthArrow(painter, decorations.north);
  PaintScaleBar(painter, decorations.scale, view);
  PaintCorner(painter, decorations.corner);
  return counts;
}

int PlanPainter::PaintLabels(QPainter& painter, const PlanTransform& view, const Decorations& decorations,
                             bool marked_only) {
  const PlanModel& model = *model_;
  const bool screen = mode_ == Mode::kScreen;
  const Frame frame(view);
  const qreal w = frame.width, h = frame.height;
  LabelThinner thinner(view.width(), view.height(), line_height_);
  for (const QRectF& box : {decorations.legend, decorations.north, decorations.scale, decorations.corner}) {
    if (!box.isEmpty()) thinner.Reserve({box.x(), box.y(), box.width(), box.height()});
  }
  // Each label, in its order of claim, takes the first free place of four about its point:
  // above right, below right, above left, below left. On the screen a label without a free
  // place is left out; an export puts it above right all the same.
  struct Placed {
    std::uint32_t point;
    QPointF at;  // start of the baseline
    QRectF box;
  };
  std::vector<Placed> placed;
  // On the screen one label to a spot of a few pixels: points observed again on one mark
  // would otherwise ring it with the same name; the tooltip names them all.
  PixelSieve spots(static_cast<int>(std::ceil(w / kSpot)), static_cast<int>(std::ceil(h / kSpot)));
  const std::vector<std::uint32_t>& order = model.label_order();
  const std::size_t offered = marked_only ? model.marked_labels() : order.size();
  for (std::size_t k = 0; k < offered; ++k) {
    const std::uint32_t i = order[k];
    const QPointF p = frame.At(xy_[i]);
    // Only points in view are labelled, and only where the whole label is in view: a name
    // without its point, or cut at the edge, would mislead.
    if (!(p.x() >= 0 && p.y() >= 0 && p.x() <= w && p.y() <= h)) continue;
    if (screen && !spots.Pass(PixelFloor(p.x() / kSpot), PixelFloor(p.y() / kSpot))) continue;
    const qreal px = p.x(), py = p.y(), width = LabelWidth(i);
    std::optional<Placed> chosen;
    for (int place = 0; place < 4 && !chosen; ++place) {
      const qreal x = place < 2 ? px + kLabelDx : px - kLabelDx - width;
      const qreal baseline = place % 2 == 0 ? py - kLabelDy : py + kLabelDy + ascent_;
      const QRectF box(x - 1, baseline - ascent_ - 1, width + 2, ascent_ + descent_ + 2);
      if (box.left() < 0 || box.top() < 0 || box.right() > w || box.bottom() > h) continue;
      if (thinner.TryPlace({box.x(), box.y(), box.width(), box.height()})) chosen = Placed{i, {x, baseline}, box};
    }
    if (!chosen && !screen) {
      const QPointF at(px + kLabelDx, py - kLabelDy);
      chosen = Placed{i, at, QRectF(at.x() - 1, at.y() - ascent_ - 1, width + 2, ascent_ + descent_ + 2)};
    }
    if (chosen) placed.push_back(*chosen);
  }
  // Where an export's labels overlap, the one of higher claim is drawn last, on top.
  if (!screen) std::reverse(placed.begin(), placed.end());
  painter.setFont(font_);
  for (const Placed& label : placed) {
    painter.fillRect(label.box, style::kLabelBack);
    painter.setPen(model.PointFlagged(label.point)                                    ? style::kWarning
                   : model.network().points[label.point].kind == PlanPointKind::kBase ? style::kBase
                                                                                      : style::kInk);
    painter.drawText(label.at, Name(label.point));
  }
  return static_cast<int>(placed.size());
}

QStringList PlanPainter::LegendTexts() const {
  QStringList texts;
  if (legend_.bases) texts << QStringLiteral("Base");
  if (legend_.rovers) texts << QStringLiteral("Rover");
  if (legend_.ground_mark) texts << QStringLiteral("Vector, ground mark to ground mark");
  if (legend_.copied) texts << QStringLiteral("Vector copied as recorded");
  if (legend_.derived) texts << QStringLiteral("Vector derived from positions");
  if (legend_.flagged) texts << QStringLiteral("Flagged by a check");
  if (legend_.flagged_loop) texts << QStringLiteral("Loop over tolerance");
  if (legend_.repeat) texts << QStringLiteral("Repeat group");
  if (legend_.flagged_repeat) texts << QStringLiteral("Repeat group over tolerance");
  if (legend_.ellipses) {
    texts << QStringLiteral("Error ellipse 95 %, drawn %1 times its size")
                 .arg(static_cast<double>(model_->network().ellipse_scale), 0, 'f', 0);
  }
  return texts;
}

QRectF PlanPainter::LegendBox() const {
  const QStringList texts = LegendTexts();
  if (texts.isEmpty()) return {};
  const QFontMetricsF metrics(font_);
  if (legend_folded_ && mode_ == Mode::kScreen) {
    return QRectF(
        8, 8, kPad + metrics.horizontalAdvance(QString::fromUtf8(kFoldedLegend)) + kPad, kPad * 2 + line_height_);
  }
  qreal widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  // On the screen room for the mark that folds it.
  if (mode_ == Mode::kScreen) widest += metrics.horizontalAdvance(QString::fromUtf8(kFoldMark)) + kPad;
  return QRectF(
      8, 8, kPad + 26 + 6 + widest + kPad, kPad * 2 + static_cast<qreal>(texts.size()) * (line_height_ + 3) - 3);
}

QRectF PlanPainter::LegendToggleBox() const {
  const QRectF box = LegendBox();
  if (box.isEmpty() || legend_folded_) return box;
  const qreal mark = QFontMetricsF(font_).horizontalAdvance(QString::fromUtf8(kFoldMark));
  return QRectF(box.right() - 2 * kPad - mark, box.top(), 2 * kPad + mark, 2 * kPad + line_height_);
}

qreal PlanPainter::WidestLabel() {
  qreal widest = 0;
  if (model_ == nullptr) return widest;
  for (std::uint32_t i : model_->label_order()) widest = std::max(widest, LabelWidth(i));
  return widest;
}

}  // namespace tamsel
