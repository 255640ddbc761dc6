// The plan view's events: placing the network on first need, painting what is in view, and
// the mouse and keys that move the view.
#include "app/plan_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>

#include "app/plan_style.h"
#include "geodesy/local_frame.h"
#include "util/numbers.h"

namespace tamsel {

namespace {

// Turns mouse, wheel and key events into changes of one PlanTransform and paints from it.
// setNetwork only stores the network and sets fit_pending_; Prepare builds the model when
// something first needs it, and the next paint, fit or showLines fits the view. Until that fit the
// hit tests find nothing. fitted_ and framing_marked_ tell whether the view still shows a computed
// frame, which decides what a resize does; Moved clears both when the user zooms or pans.
constexpr qreal kHitPixels = 6;     // how near the cursor a point must be to be found
constexpr real kWheelStep = 1.25L;  // zoom of one wheel notch
constexpr int kAlsoHereAtMost = 6;  // other names the tooltip lists at one spot

PlanPixel ToPlanPixel(QPointF p) { return {p.x(), p.y()}; }

QString Number(real value, int decimals) {
  return QString::fromStdString(FormatFixed(value, decimals, RegionalFormat()));
}

}  // namespace

PlanView::PlanView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanView"));
  // Without tracking, moves arrive only while a button is down, and neither the cursor's shape nor
  // the reported place would follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt then skips erasing the background, so each paint has to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
  transform_.SetViewport(width(), height());
}

PlanView::~PlanView() = default;

// The middle is kept as an Ecef place, not as plan coordinates, so that the next model can convert
// it into its own plan. While a fit is pending the transform does not show the network yet, and
// nothing is kept.
void PlanView::setNetwork(PlanNetwork network, bool keep_view) {
  kept_centre_.reset();
  if (keep_view && model_ != nullptr && !fit_pending_) {
    kept_centre_ = model_->ToEcef(transform_.centre());
    kept_scale_ = transform_.scale();
  }
  // The painter was given a bare pointer to this model in Prepare, so it is cleared before the
  // model is destroyed.
  painter_.SetModel(nullptr);
  model_.reset();
  // The marked places are plan coordinates of the old model and mean nothing in the next one.
  marked_.clear();
  network_ = std::move(network);
  fit_pending_ = true;
  update();
}

// Does its work once for each network: a model_ that is set means it is done. The network is moved
// into the model, so from then on it is read through model_->network(), and network_ is left
// empty.
void PlanView::Prepare() {
  if (model_ != nullptr) return;
  model_ = std::make_unique<PlanModel>(std::move(network_));
  network_ = PlanNetwork{};
  painter_.SetModel(model_.get());
}

const PlanModel& PlanView::model() {
  Prepare();
  return *model_;
}

// Unlike FitNow, which a resize and FrameMarked also use, this drops the rings and any ground kept
// for the next paint.
void PlanView::fit() {
  marked_.clear();
  framing_marked_ = false;
  FitNow();
  kept_centre_.reset();
  update();
}

bool PlanView::showLines(const std::vector<std::int64_t>& lines) {
  Prepare();
  kept_centre_.reset();
  marked_.clear();
  // A record whose line is 0 or less matches nothing, even when lines holds that number.
  const auto wanted = [&lines](std::int64_t line) { return line > 0 && std::ranges::find(lines, line) != lines.end(); };
  const PlanNetwork& network = model_->network();
  const std::vector<PlanXY>& at = model_->positions();
  for (std::size_t p = 0; p < network.points.size(); ++p) {
    if (model_->placed(p) && wanted(network.points[p].line)) marked_.push_back(at[p]);
  }
  for (std::size_t v : model_->drawn_vectors()) {
    const PlanVector& vector = network.vectors[v];
    if (!wanted(vector.line)) continue;
    // Both ends are marked, so a place shared by several vectors is marked more than once; the
    // framing box comes out the same.
    marked_.push_back(at[vector.from]);
    marked_.push_back(at[vector.to]);
  }
  if (marked_.empty()) {
    // Without a match the view still changes: the whole network is shown, without rings.
    fit();
    return false;
  }
  FrameMarked();
  return true;
}

void PlanView::FrameMarked() {
  // The whole network's fit first: it sets how far one may zoom out.
  FitNow();
  // FitNow has just set fitted_, and resizeEvent tests it before framing_marked_. Left set, a
  // resize would show the whole network instead of the marked places.
  fitted_ = false;
  framing_marked_ = true;
  PlanExtent box;
  for (const PlanXY& p : marked_) box.Add(p);
  // The close fit is made on a copy and only its centre and scale are taken over, so that
  // transform_ keeps the zoom limit set by the whole network's fit.
  PlanTransform near = transform_;
  near.Fit(box, plan_style::kFitMargin * 4);
  transform_.Set(near.centre(), near.scale());
  update();
}

// The viewport is set before the fit, which depends on the widget's current size. Clearing
// fit_pending_ keeps the next paint from fitting again over a view set in the meantime.
void PlanView::FitNow() {
  Prepare();
  transform_.SetViewport(width(), height());
  transform_.Fit(model_->extent(), plan_style::kFitMargin);
  fit_pending_ = false;
  fitted_ = true;
}

void PlanView::setLegendFolded(bool folded) {
  painter_.SetLegendFolded(folded);
  update();
}

bool PlanView::legendFolded() const { return painter_.LegendFolded(); }

QRect PlanView::legendToggleArea() const { return painter_.LegendToggleBox().toAlignedRect(); }

void PlanView::paintEvent(QPaintEvent*) {
  // Qt paints a hidden widget only when asked for a picture of it; the page not shown costs
  // nothing.
  if (!isVisible()) return;
  Prepare();
  if (fit_pending_) {
    FitNow();
    if (kept_centre_) {
      // The fit is made first even when ground is kept: it is the view to fall back on if the kept
      // ground misses the network.
      const PlanTransform fitted = transform_;
      transform_.Set(model_->ToPlan(*kept_centre_), kept_scale_);
      // A network that no longer reaches the ground kept in view (another file under the
      // same name) is shown whole instead.
      const PlanExtent visible = transform_.Visible(), extent = model_->extent();
      // Two boxes meet when they overlap both in east and in north, and touching edges count. A
      // network from east 0 to 100 meets a view from 100 to 300, but not one from 101 to 300.
      const bool meets = !extent.empty() && extent.min_e <= visible.max_e && extent.max_e >= visible.min_e &&
                         extent.min_n <= visible.max_n && extent.max_n >= visible.min_n;
      if (!meets) transform_ = fitted;
    }
    if (kept_centre_) Moved();
    kept_centre_.reset();
  }
  QPainter painter(this);
  last_frame_ = painter_.Paint(painter, transform_);
  if (!marked_.empty()) {
    // What the Report page asked to see, ringed over the drawing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 120, 215), 2.5));
    for (const PlanXY& p : marked_) {
      // Converted at each paint, so the rings follow a pan or zoom and keep their radius of 9
      // pixels at every scale.
      const PlanPixel pixel = transform_.ToPixel(p);
      painter.drawEllipse(QPointF(static_cast<qreal>(pixel.x), static_cast<qreal>(pixel.y)), 9, 9);
    }
  }
}

void PlanView::resizeEvent(QResizeEvent* event) {
  // A fitted view is fitted again (a maximised window shows the network larger); else the
  // middle stays where it is, and the scale too.
  transform_.SetViewport(event->size().width(), event->size().height());
  // With a fit pending or no model yet the new viewport is enough: the next paint fits to it.
  if (model_ != nullptr && !fit_pending_) {
    if (fitted_) {
      FitNow();
    } else if (framing_marked_) {
      FrameMarked();
    }
  }
  QWidget::resizeEvent(event);
}

std::optional<std::size_t> PlanView::pointAt(QPoint pos) {
  Prepare();
  if (fit_pending_) return std::nullopt;  // nothing drawn yet
  const PlanXY at = transform_.ToPlan(ToPlanPixel(pos));
  // The scale is in pixels per metre, so dividing by it turns the 6 pixels into a reach on the
  // ground: at 2 pixels per metre, 3 m.
  return model_->grid().Nearest(model_->positions(), at, kHitPixels / transform_.scale());
}

std::optional<std::size_t> PlanView::vectorAt(QPoint pos) {
  Prepare();
  if (fit_pending_) return std::nullopt;
  // In pixels, so that a vector is as easy to hit at every scale; a double click is rare
  // enough for a walk through them all.
  const real x = pos.x(), y = pos.y();
  const std::vector<PlanXY>& at = model_->positions();
  std::optional<std::size_t> nearest;
  // Distances are compared squared, which saves the root. The limit is 36, a vector exactly 6
  // pixels away still counts, and of two equally near the later one wins.
  real best = kHitPixels * kHitPixels;
  for (std::size_t v : model_->drawn_vectors()) {
    const PlanVector& vector = model_->network().vectors[v];
    const PlanPixel a = transform_.ToPixel(at[vector.from]), b = transform_.ToPixel(at[vector.to]);
    const real dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    // t is the place along the vector nearest the cursor, held between its ends. With a at (0, 0),
    // b at (10, 0) and the cursor at (13, 4), t is 1.3 and becomes 1; the squared distance is 9 +
    // 16 = 25, a hit. Ends on the same pixel place would divide by zero, so t is 0 and the
    // distance is to a.
    const real t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0L, 1.0L) : 0;
    const real ex = a.x + t * dx - x, ey = a.y + t * dy - y, distance2 = ex * ex + ey * ey;
    if (distance2 <= best) {
      best = distance2;
      nearest = v;
    }
  }
  return nearest;
}

QString PlanView::toolTipFor(std::size_t index) {
  const PlanModel& model = this->model();
  const PlanPoint& point = model.network().points[index];
  QStringList lines;
  QString head = QString::fromStdString(point.name) +
                 (point.kind == PlanPointKind::kBase ? QStringLiteral(", base") : QStringLiteral(", rover"));
  if (point.line > 0) head += QStringLiteral(", line ") + QString::number(point.line);
  lines << head;
  lines << QStringLiteral("Ground mark: latitude %1°, longitude %2°").arg(Number(point.lat, 9), Number(point.lon, 9));
  lines << QStringLiteral("X %1 m, Y %2 m, Z %3 m")
               .arg(Number(point.mark.X, 4), Number(point.mark.Y, 4), Number(point.mark.Z, 4));
  if (point.flagged) lines << QStringLiteral("Flagged: ") + QString::fromStdString(point.reason);
  for (const PlanGroup& group : model.network().repeat_groups) {
    if (std::find(group.members.begin(), group.members.end(), index) == group.members.end()) continue;
    QString text = group.flagged ? QStringLiteral("Repeat group over tolerance") : QStringLiteral("Repeat group");
    if (!group.note.empty()) text += QStringLiteral(": ") + QString::fromStdString(group.note);
    lines << text;
  }
  // Points on the same spot are drawn as one: name the others.
  const real spot = 1.5L / transform_.scale();
  QStringList others;
  std::size_t more = 0;
  for (std::size_t other : model.grid().Within(model.positions(), model.positions()[index], spot)) {
    if (other == index) continue;
    if (others.size() < kAlsoHereAtMost) {
      others << QString::fromStdString(model.network().points[other].name);
    } else {
      ++more;
    }
  }
  if (!others.isEmpty()) {
    QString text = QStringLiteral("Also here: ") + others.join(QStringLiteral(", "));
    if (more > 0) text += QStringLiteral(" and %1 more").arg(more);
    lines << text;
  }
  return lines.join(QLatin1Char('\n'));
}

QString PlanView::vectorToolTipFor(std::size_t index) {
  const PlanModel& model = this->model();
  const PlanNetwork& network = model.network();
  const PlanVector& vector = network.vectors[index];
  const PlanPoint& from = network.points[vector.from];
  const PlanPoint& to = network.points[vector.to];
  // Indexed by the value of vector.kind, so the texts have to stand in the order of that enum, and
  // a new kind needs one here.
  const char* kinds[] = {"ground mark to ground mark", "copied as recorded", "derived from positions"};
  QStringList lines;
  QString head = QString::fromStdString(from.name) + QStringLiteral(" → ") + QString::fromStdString(to.name) +
                 QStringLiteral(", vector ") + QLatin1String(kinds[static_cast<int>(vector.kind)]);
  if (vector.line > 0) head += QStringLiteral(", line ") + QString::number(vector.line);
  lines << head;
  const Ecef d{to.mark.X - from.mark.X, to.mark.Y - from.mark.Y, to.mark.Z - from.mark.Z};
  // East, north and up at the From end, as the surveyor sets up there.
  const Enu enu = LocalFrame(from.lat, from.lon, from.mark).Rotate(d);
  lines << QStringLiteral("Length %1 m").arg(Number(std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z), 4));
  lines << QStringLiteral("ΔE %1 m, ΔN %2 m, ΔU %3 m").arg(Number(enu.e, 4), Number(enu.n, 4), Number(enu.u, 4));
  if (!vector.adjusted.empty()) lines << QString::fromStdString(vector.adjusted);
  if (vector.flagged) lines << QStringLiteral("Flagged: ") + QString::fromStdString(vector.reason);
  // Only flagged loops are named, and a vector in several of them gets a line for each.
  for (const PlanGroup& loop : network.loops) {
    if (!loop.flagged || std::find(loop.members.begin(), loop.members.end(), index) == loop.members.end()) continue;
    lines << QStringLiteral("In a loop over tolerance: ") + QString::fromStdString(loop.note);
  }
  return lines.join(QLatin1Char('\n'));
}

QString PlanView::cursorPlaceAt(QPoint pos) {
  Prepare();
  if (fit_pending_) return {};
  const PlanXY at = transform_.ToPlan(ToPlanPixel(pos));
  QString text = QStringLiteral("E %1 m, N %2 m").arg(Number(at.e, 2), Number(at.n, 2));
  // The nearest point within a quarter of the view, so that the search stays short.
  const real reach = std::max(transform_.width(), transform_.height()) / 4 / transform_.scale();
  if (const auto nearest = model_->grid().Nearest(model_->positions(), at, reach)) {
    const PlanXY p = model_->positions()[*nearest];
    const real distance = std::hypot(p.e - at.e, p.n - at.n);
    text += QStringLiteral("; nearest %1, %2 m")
                .arg(QString::fromStdString(model_->network().points[*nearest].name), Number(distance, 2));
  }
  return text;
}

void PlanView::leaveEvent(QEvent* event) {
  emit cursorPlaceChanged(QString());
  QWidget::leaveEvent(event);
}

bool PlanView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The tooltip stays while the cursor is within this square of 7 by 7 pixels centred on it.
    const QRect spot(help->pos() - QPoint(3, 3), QSize(7, 7));
    // Points are asked first, because a vector also passes through its end points and would
    // otherwise hide them.
    if (const auto point = pointAt(help->pos())) {
      QToolTip::showText(help->globalPos(), toolTipFor(*point), this, spot);
    } else if (const auto vector = vectorAt(help->pos())) {
      QToolTip::showText(help->globalPos(), vectorToolTipFor(*vector), this, spot);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

void PlanView::ZoomAt(QPointF pos, real factor) {
  // The pending fit would overwrite this zoom at the next paint.
  if (fit_pending_) return;
  Moved();
  transform_.ZoomAbout(ToPlanPixel(pos), factor);
  update();
}

void PlanView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  // A delta of 120 is one notch, and finer wheels send fractions of it: 60 zooms by the root of
  // 1.25, about 1.118, and -120 by 0.8.
  ZoomAt(event->position(), std::pow(kWheelStep, delta / 120.0L));
  event->accept();
}

void PlanView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Tested before a drag starts: drag_from_ stays empty, so moving on from a click on the legend
  // does not pan.
  if (painter_.LegendToggleBox().contains(event->position())) {
    setLegendFolded(!painter_.LegendFolded());
    return;
  }
  drag_from_ = event->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (drag_from_ && (event->buttons() & Qt::LeftButton)) {
    const QPoint d = pos - *drag_from_;
    // Each move pans by the step since the last one, so the start has to move along.
    drag_from_ = pos;
    // Returns before Moved, so that a press without a real move leaves a fitted view fitted.
    if (d.isNull()) return;
    Moved();
    transform_.Pan(d.x(), d.y());
    update();
    return;
  }
  setCursor(pointAt(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  emit cursorPlaceChanged(cursorPlaceAt(pos));
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  drag_from_.reset();
  setCursor(pointAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PlanView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // A second click on the legend in quick succession is a click all the same.
  if (painter_.LegendToggleBox().contains(event->position())) return setLegendFolded(!painter_.LegendFolded());
  const QPoint pos = event->position().toPoint();
  std::int64_t line = 0;
  if (const auto point = pointAt(pos)) {
    line = model_->network().points[*point].line;
  } else if (const auto vector = vectorAt(pos)) {
    line = model_->network().vectors[*vector].line;
  }
  // A point without an input line emits nothing, and a vector under it is not tried.
  if (line > 0) emit lineActivated(line);
}

void PlanView::keyPressEvent(QKeyEvent* event) {
  const QPointF middle(width() / 2.0, height() / 2.0);
  // An eighth of the shorter side, and at least one pixel: 75 for a view of 800 by 600.
  const int step = std::max(1, std::min(width(), height()) / 8);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAt(middle, kWheelStep * kWheelStep);
      break;
    case Qt::Key_Minus:
      ZoomAt(middle, 1 / (kWheelStep * kWheelStep));
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      fit();
      break;
    case Qt::Key_Left:
      Moved();
      // The drawing moves right, so that the view moves left over the ground; the other arrows
      // work likewise.
      transform_.Pan(step, 0);
      update();
      break;
    case Qt::Key_Right:
      Moved();
      transform_.Pan(-step, 0);
      update();
      break;
    case Qt::Key_Up:
      Moved();
      transform_.Pan(0, step);
      update();
      break;
    case Qt::Key_Down:
      Moved();
      transform_.Pan(0, -step);
      update();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace tamsel
