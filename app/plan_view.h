// The plan view: draws a network's points and vectors in plan, with the checks' marks; zoom
// with the wheel about the cursor, pan by dragging, a tooltip over a point, and a signal
// with a point's or a vector's input line on a double click. Nothing is prepared until it is
// shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "app/plan_painter.h"
#include "engine/plan_model.h"
#include "engine/plan_network.h"
#include "engine/plan_transform.h"

namespace tamsel {

class PlanView : public QWidget {
  Q_OBJECT
 public:
  explicit PlanView(QWidget* parent = nullptr);
  ~PlanView() override;

  // The network drawn from now on; it is placed when first needed. keep_view: show the same
  // ground at the same scale (a network processed again); else the next frame shows it whole.
  void setNetwork(PlanNetwork network, bool keep_view = false);
  // Shows the whole network.
  void fit();
  // Shows the points and vectors whose records stand on these 1-based input lines, ringed,
  // the view fitted to them; false when none of them is drawn.
  bool showLines(const std::vector<std::int64_t>& lines);

  // Whether the network has been placed (it is not while the view was never shown).
  bool isPrepared() const { return model_ != nullptr; }
  // The placed network, placing it first; for the export and for tests. Valid until the
  // next setNetwork.
  const PlanModel& model();
  const PlanTransform& transform() const { return transform_; }
  // The point drawn at pos (view pixels), if any; the nearest within a few pixels.
  std::optional<std::size_t> pointAt(QPoint pos);
  // The vector drawn through pos, if any; the nearest within a few pixels.
  std::optional<std::size_t> vectorAt(QPoint pos);
  // What hovering over the point shows.
  QString toolTipFor(std::size_t point);
  // What hovering over the vector shows: its ends, length and east/north/up components.
  QString vectorToolTipFor(std::size_t vector);
  // The cursor's place for the status bar: plan east and north, and the nearest point.
  QString cursorPlaceAt(QPoint pos);
  // Whether the view shows the whole network as fitted, and so refits when resized.
  bool isFitted() const { return fitted_; }
  // The legend folded to its title, or open; a click on it toggles.
  void setLegendFolded(bool folded);
  bool legendFolded() const;
  // Where a click folds or opens it.
  QRect legendToggleArea() const;
  // What the last frame drew.
  PlanFrameCounts lastFrame() const { return last_frame_; }

 signals:
  // A point or a vector was double-clicked (a point where both are): the 1-based input line
  // of its record.
  void lineActivated(qint64 line);
  // The cursor moved over the plan: its place as cursorPlaceAt gives it; empty on leaving.
  void cursorPlaceChanged(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Prepare();
  void FitNow();
  void ZoomAt(QPointF pos, real factor);
  // The view fitted to the places showLines marked.
  void FrameMarked();
  // Zoomed or panned by the user: neither fitted nor framing the marked places any more.
  void Moved() { fitted_ = framing_marked_ = false; }

  PlanNetwork network_;               // until placed
  std::unique_ptr<PlanModel> model_;  // once placed
  PlanPainter painter_{PlanPainter::Mode::kScreen};
  PlanTransform transform_;
  bool fit_pending_ = true;
  bool fitted_ = true;               // shows the whole network as fit() placed it: no zoom or pan since
  std::optional<Ecef> kept_centre_;  // the ground to show again after setNetwork(..., true)
  real kept_scale_ = 0;
  std::optional<QPoint> drag_from_;
  std::vector<PlanXY> marked_;   // the places showLines rings
  bool framing_marked_ = false;  // the view frames them, and does so again when resized
  PlanFrameCounts last_frame_;
};

}  // namespace tamsel
