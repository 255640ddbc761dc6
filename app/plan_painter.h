// Draws the plan of a network with a QPainter: vectors, points, labels, the checks' marks,
// and the legend, scale bar, north arrow and datum. On the screen labels that would overlap
// are thinned out and what falls on one pixel is drawn once; an export draws everything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "app/plan_raster_layer.h"
#include "engine/plan_model.h"
#include "engine/plan_transform.h"

class QPainter;

namespace tamsel {

// What one frame drew.
struct PlanFrameCounts {
  int vectors = 0;
  int points = 0;
  int labels = 0;
};

class PlanPainter {
 public:
  enum class Mode {
    kScreen,  // labels thinned, one symbol per pixel, symbols stamped from images
    kExport,  // every label and every symbol, drawn as shapes
  };
  explicit PlanPainter(Mode mode);

  // The model drawn from now on (kept by the caller, alive while it is drawn); what was
  // measured of the previous one is dropped.
  void SetModel(const PlanModel* model);
  const PlanModel* model() const { return model_; }

  // The whole picture for view, whose viewport is the painter's device in pixels.
  PlanFrameCounts Paint(QPainter& painter, const PlanTransform& view);

  // The font of labels and decorations.
  const QFont& font() const { return font_; }
  // Where the legend goes (top left), from the kinds of things the model holds; on the
  // screen only its title while folded.
  QRectF LegendBox() const;
  // On the screen the legend can be folded to its title; an export shows it whole.
  void SetLegendFolded(bool folded) { legend_folded_ = folded; }
  bool LegendFolded() const { return legend_folded_; }
  // Where a click folds or opens the legend on the screen: the folded legend, or the open
  // one's mark at its top right corner, so that clicks on the plan under it still reach it.
  QRectF LegendToggleBox() const;
  // The longest label in pixels.
  qreal WidestLabel();

 private:
  struct Legend {
    bool bases = false, rovers = false, ground_mark = false, copied = false, derived = false;
    bool flagged = false, flagged_loop = false, repeat = false, flagged_repeat = false;
    bool ellipses = false;
  };
  struct Decorations {
    QRectF legend, north, scale, corner;
  };
  // A view's transform in Qt's floating type, for the many points of a frame.
  struct Frame {
    explicit Frame(const PlanTransform& view)
        : width(static_cast<qreal>(view.width())),
          height(static_cast<qreal>(view.height())),
          scale(static_cast<qreal>(view.scale())),
          x0(width / 2 - static_cast<qreal>(view.centre().e) * scale),
          y0(height / 2 + static_cast<qreal>(view.centre().n) * scale) {}
    QPointF At(QPointF plan) const { return {x0 + plan.x() * scale, y0 - plan.y() * scale}; }
    QPointF At(PlanXY plan) const { return At(QPointF(static_cast<qreal>(plan.e), static_cast<qreal>(plan.n))); }
    qreal width, height, scale, x0, y0;
  };

  Decorations Layout(const PlanTransform& view) const;
  void PaintLegend(QPainter& painter, const QRectF& box) const;
  void PaintNorthArrow(QPainter& painter, const QRectF& box) const;
  void PaintScaleBar(QPainter& painter, const QRectF& box, const PlanTransform& view) const;
  void PaintCorner(QPainter& painter, const QRectF& box) const;
  // marked_only: offer only the bases' and flagged points' labels.
  int PaintLabels(QPainter& painter, const PlanTransform& view, const Decorations& decorations, bool marked_only);
  void MakeStamps(qreal device_pixel_ratio);

  // A label's width in pixels, measured once per point.
  qreal LabelWidth(std::size_t point);
  QString Name(std::size_t point) const;
  QStringList LegendTexts() const;
  QString ScaleText(real metres) const;
  QString CornerText() const;

  Mode mode_;
  const PlanModel* model_ = nullptr;
  QFont font_;
  qreal ascent_ = 0, descent_ = 0, line_height_ = 0;
  qreal ascii_advance_[128] = {};
  std::vector<float> label_widths_;  // per point; negative until measured
  // What a frame needs of each point and each drawn vector, close together: the points'
  // plan positions in Qt's floating type (a frame's pixels are worked out in it), their
  // symbols, and the vectors' ends and styles.
  struct Segment {
    std::uint32_t from, to;
    std::uint8_t style;
    bool halo;  // in a flagged loop
  };
  std::vector<QPointF> xy_;
  std::vector<std::uint8_t> symbol_;
  // The same in the point grid's order, for a frame's sweep over the points near the view.
  std::vector<QPointF> slot_xy_;
  std::vector<std::uint8_t> slot_symbol_;
  std::vector<Segment> segments_;
  std::array<std::size_t, 8> segment_counts_{};  // by style
  // A dense frame's one-pixel vectors, then its rovers, set pixel by pixel.
  PlanRasterLayer layer_;
  Legend legend_;
  bool legend_folded_ = false;
  // Symbols for the screen, drawn once with antialiasing and stamped at each point.
  qreal stamp_ratio_ = 0;
  QImage rover_stamp_, flagged_rover_stamp_, base_stamp_, flagged_base_stamp_;
};

}  // namespace tamsel
