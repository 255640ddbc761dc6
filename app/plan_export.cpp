// Writing the plan: a picture sized to the network, painted whole into memory, written
// through the atomic writer.
#include "app/plan_export.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "app/plan_painter.h"
#include "util/errors.h"
#include "util/text_file.h"

namespace tamsel {

namespace {

// Turns a plan into a picture file in three stages: Layout sizes the picture and its view,
// PaintPlanFile renders that into bytes, and ExportPlan hands the finished bytes to the atomic
// writer. The layout is measured with a painter in export mode that already has its model, because
// the legend and label widths set the margins. PlanPictureFor uses the same Layout, so equal
// options describe the picture that is painted. Failures come back as a text through an optional
// error pointer, which is left alone on success.
constexpr qreal kLeft = 32, kBottom = 72;
constexpr qreal kLabelRoomAtMost = 400;
constexpr qreal kSpotAcross = 20;  // metres across a network of one spot

PlanPicture Layout(const PlanModel& model, PlanPainter& painter, const PlanExportOptions& options) {
  const qreal long_side = std::max(options.long_side, 400);
  const QRectF legend = painter.LegendBox();
  const qreal top = std::max<qreal>(legend.bottom() + 24, 72);
  const qreal right = 24 + std::min(painter.WidestLabel() + 8, kLabelRoomAtMost);
  const PlanExtent extent = model.extent();
  const qreal w = static_cast<qreal>(extent.width()), h = static_cast<qreal>(extent.height());

  qreal plan_w = 0, plan_h = 0;  // the room the network is fitted into
  // A single spot has no proportions; handling it first also keeps the divisions below from
  // dividing zero by zero.
  if (w == 0 && h == 0) {
    plan_w = plan_h = 400;
  } else if (w >= h) {
    plan_w = long_side - kLeft - right;
    plan_h = plan_w * h / w;
  } else {
    plan_h = long_side - top - kBottom;
    plan_w = plan_h * w / h;
  }
  // A network in one line still gets a picture with room for the legend and the corners.
  const qreal picture_w = std::max(plan_w + kLeft + right, legend.right() + 120);
  const qreal picture_h = std::max(plan_h + top + kBottom, 360.0);
  // The minimum sizes may have enlarged the picture, so the room is worked out again from what it
  // became.
  plan_w = picture_w - kLeft - right;
  plan_h = picture_h - top - kBottom;

  qreal scale = std::min(plan_w, plan_h) / kSpotAcross;
  // A direction without extent gets a huge scale and so never decides. The smaller of the two
  // scales lets the network fit both ways.
  if (w > 0 || h > 0) scale = std::min(w > 0 ? plan_w / w : 1e300, h > 0 ? plan_h / h : 1e300);

  PlanPicture picture;
  picture.size = QSize(static_cast<int>(std::ceil(picture_w)), static_cast<int>(std::ceil(picture_h)));
  picture.view.SetViewport(picture.size.width(), picture.size.height());
  // The network's middle in the middle of its room.
  const PlanXY middle = extent.empty() ? PlanXY{} : extent.middle();
  // dx and dy are the pixels from the picture's middle to the room's middle. With margins of 32
  // and 100 in a width of 1600, dx is 32 + 734 - 800 = -34, so the view's centre moves 34 pixels'
  // worth east and the network appears further left. dy has the opposite sign because pixels count
  // downwards and north upwards.
  const qreal dx = kLeft + plan_w / 2 - picture.size.width() / 2.0;
  const qreal dy = top + plan_h / 2 - picture.size.height() / 2.0;
  picture.view.Set({middle.e - dx / scale, middle.n + dy / scale}, scale);
  return picture;
}

QString Failed(const QString& path, const QString& cause) {
  // Both values go in through one arg() call, so a "%2" within the path is not itself replaced.
  return QStringLiteral("%1: the plan could not be written: %2").arg(path, cause);
}

}  // namespace

PlanPicture PlanPictureFor(const PlanModel& model, const PlanExportOptions& options) {
  PlanPainter painter(PlanPainter::Mode::kExport);
  painter.SetModel(&model);
  return Layout(model, painter, options);
}

std::optional<QString> PlanPathRefusal(const QString& path) {
  // Only the part after the last dot counts, in either case: "site.v2.SVG" is accepted, a name
  // without a suffix is refused.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg") || suffix == QLatin1String("png")) return std::nullopt;
  return QStringLiteral("%1: a plan is saved as .svg or .png").arg(path);
}

std::optional<QByteArray> PaintPlanFile(const PlanModel& model, const QString& path, QString* error,
                                        const PlanExportOptions& options) {
  if (const std::optional<QString> refusal = PlanPathRefusal(path)) {
    if (error != nullptr) *error = *refusal;
    return std::nullopt;
  }
  PlanPainter painter(PlanPainter::Mode::kExport);
  painter.SetModel(&model);
  const PlanPicture picture = Layout(model, painter, options);

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(picture.size);
    svg.setViewBox(QRect(QPoint(0, 0), picture.size));
    const QString title = QString::fromStdString(model.network().title);
    svg.setTitle(title.isEmpty() ? QStringLiteral("Plan") : QStringLiteral("Plan of ") + title);
    svg.setDescription(QStringLiteral("Points and vectors in a local east/north frame, in metres"));
    QPainter p;
    painted = p.begin(&svg);
    if (painted) {
      painter.Paint(p, picture.view);
      // The SVG generator writes its document when painting ends, so the bytes are complete only
      // after this call.
      painted = p.end();
    }
  } else {
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is null; painted then stays false and the failure is
    // reported below.
    if (!image.isNull()) {
      QPainter p(&image);
      painter.Paint(p, picture.view);
      p.end();
      painted = image.save(&buffer, "PNG");
    }
  }
  if (!painted) {
    if (error != nullptr) *error = Failed(path, QStringLiteral("drawing failed"));
    return std::nullopt;
  }
  return bytes;
}

bool ExportPlan(const PlanModel& model, const QString& path, QString* error, const PlanExportOptions& options) {
  // Everything is painted in memory first, so a refused name or a failed drawing never reaches the
  // file.
  const std::optional<QByteArray> bytes = PaintPlanFile(model, path, error, options);
  if (!bytes) return false;
  try {
    WriteFileAtomically(path.toStdString(),
                        std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
  } catch (const Error& failure) {  // names the file and the cause
    if (error != nullptr) *error = QString::fromStdString(failure.what());
    return false;
  }
  return true;
}

}  // namespace tamsel
