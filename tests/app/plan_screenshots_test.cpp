// Pictures of the plan page for two real samples, on the screen and exported, for people to
// look at; the warning colour shows where something was flagged, and only there.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "app/plan_export.h"
#include "app/plan_page.h"
#include "app/plan_style.h"
#include "app/plan_view.h"
#include "sample_plan.h"

namespace tamsel::testing {
namespace {

// Counts the pixels that are exactly this colour. The top byte is masked off on both sides, so
// alpha plays no part, and a pixel blended with its surroundings at a smoothed edge does not
// count.
int PixelsOf(const QImage& image, const QColor& colour) {
  // In Format_RGB32 each pixel is one 32-bit QRgb, which is what lets the loop read a scan line as
  // an array of QRgb.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) count += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff);
  }
  return count;
}

// One input and how to treat it: file is looked up under TAMSEL_TEST_DATA and also becomes the
// plan's title, picture goes into the names of the images written, and derive_vectors is handed to
// ReadSamplePlan.
struct Sample {
  const char* file;
  const char* picture;
  bool derive_vectors;
};

TEST(PlanScreenshots, OfTwoRealSamples) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  // The locale is part of each file name, so runs under different LC_ALL values do not overwrite
  // each other's pictures; with LC_ALL unset the name says "default".
  const QString prefix = folder + '/' + qEnvironmentVariable("LC_ALL", "default") + QStringLiteral("-plan-");
  const Sample samples[] = {
      // Rover 5201 observed twice, 0.18 m apart: its name is flagged.
      {"survpc706-g0-g3-vectors.rw5", "survpc706", false},
      // Base "0" set up 26 times on different marks: flagged; vectors derived for every rover.
      {"survx4-argentina-crlf.rw5", "argentina", true},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.file);
    QFile file(qEnvironmentVariable("TAMSEL_TEST_DATA") + '/' + QString::fromLatin1(sample.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PlanNetwork network = ReadSamplePlan(file.readAll().toStdString(), {.derive_vectors = sample.derive_vectors});
    network.title = sample.file;

    PlanPage page;
    page.resize(1200, 800);
    // Passed without a move, because the same network is altered, shown again and exported further
    // down.
    page.view()->setNetwork(network);
    page.show();
    QCoreApplication::processEvents();
    const QImage whole = page.grab().toImage();
    EXPECT_TRUE(whole.save(prefix + sample.picture + QStringLiteral(".png")));
    EXPECT_GT(PixelsOf(whole, plan_style::kWarning), 0);
    EXPECT_GT(PixelsOf(whole, plan_style::kBase), 0);
    // Without the flags, nothing is drawn in the warning colour.
    PlanNetwork unflagged = network;
    // Only the points' own flags are cleared, so the count of zero below also shows that nothing
    // else in the sample is drawn in the warning colour.
    for (PlanPoint& point : unflagged.points) point.flagged = false;
    page.view()->setNetwork(std::move(unflagged));
    QCoreApplication::processEvents();
    EXPECT_EQ(PixelsOf(page.grab().toImage(), plan_style::kWarning), 0);
    // The flagged network goes back in before the search further down, which reads the flags from
    // the view's model.
    page.view()->setNetwork(network);
    QCoreApplication::processEvents();

    // Closer in, about the first base: six notches of the wheel.
    PlanView* view = page.view();
    const PlanPixel base = view->transform().ToPixel(view->model().positions()[view->model().label_order()[0]]);
    const QPointF at(static_cast<double>(base.x), static_cast<double>(base.y));
    QWheelEvent wheel(
        at, view->mapToGlobal(at), QPoint(), QPoint(0, 720), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the wheel before it returns, so an event on the stack will do;
    // processEvents then lets the repaint run.
    QCoreApplication::sendEvent(view, &wheel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(prefix + sample.picture + QStringLiteral("-closer.png")));

    // Down to a few metres about the first flagged rover, fitted first.
    view->fit();
    // Finds the first flagged point that is not a base. The loop has no end check, so a sample
    // listed above must hold at least one such point.
    std::size_t flagged = 0;
    while (view->model().network().points[flagged].kind == PlanPointKind::kBase ||
           !view->model().PointFlagged(flagged)) {
      ++flagged;
    }
    // Worked out only after fit(), since a pixel taken under the earlier zoom would belong to
    // another transform.
    const PlanPixel spot = view->transform().ToPixel(view->model().positions()[flagged]);
    const QPointF there(static_cast<double>(spot.x), static_cast<double>(spot.y));
    // 1440 is twelve notches of 120. At the 1.25 a notch that the plan view's own test expects,
    // that is 1.25^12, about 14.6 times closer.
    QWheelEvent closer(there,
                       view->mapToGlobal(there),
                       QPoint(),
                       QPoint(0, 1440),
                       Qt::NoButton,
                       Qt::NoModifier,
                       Qt::NoScrollPhase,
                       false);
    QCoreApplication::sendEvent(view, &closer);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(prefix + sample.picture + QStringLiteral("-flagged.png")));

    // The network's last use in this round, so it can be moved; both exports below share the one
    // model, and the file's extension picks the format.
    const PlanModel model(std::move(network));
    QString error;
    EXPECT_TRUE(ExportPlan(model, prefix + sample.picture + QStringLiteral("-export.png"), &error))
        << error.toStdString();
    EXPECT_TRUE(ExportPlan(model, prefix + sample.picture + QStringLiteral("-export.svg"), &error))
        << error.toStdString();
  }
}

// Every kind of mark on one real network: the SurvPC 7 sample with repeat groups, a flagged
// loop, copied, derived and flagged vectors laid on it by hand.
TEST(PlanScreenshots, OfEveryKindOfMark) {
  const QString prefix = QStringLiteral(TAMSEL_SCREENSHOT_DIR) + '/' + qEnvironmentVariable("LC_ALL", "default") +
                         QStringLiteral("-plan-marks");
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(TAMSEL_SCREENSHOT_DIR)));
  QFile file(qEnvironmentVariable("TAMSEL_TEST_DATA") + QStringLiteral("/survpc706-g0-g3-vectors.rw5"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  PlanNetwork network = ReadSamplePlan(file.readAll().toStdString());
  network.title = "survpc706-g0-g3-vectors.rw5";
  // Index of the first point with this name; a name observed twice gives the earlier one.
  const auto point = [&](const char* name) {
    std::size_t i = 0;
    while (i < network.points.size() && network.points[i].name != name) ++i;
    EXPECT_LT(i, network.points.size()) << name;
    return i;
  };
  // Index of the first vector that ends at the named point.
  const auto vector_to = [&](const char* name) {
    std::size_t v = 0;
    while (v < network.vectors.size() && network.vectors[v].to != point(name)) ++v;
    EXPECT_LT(v, network.vectors.size()) << name;
    return v;
  };
  // A repeat group's members are indexes into points, while the loop's members below are indexes
  // into vectors. All these edits have to come before setNetwork, which hands the network to the
  // view.
  network.repeat_groups.push_back(
      {.members = {point("5100"), point("5101"), point("5102"), point("5103")}, .note = "0.004 m, 0.005 m"});
  network.repeat_groups.push_back({.members = {point("5128"), point("5129"), point("5130"), point("5131")},
                                   .flagged = true,
                                   .note = "0.007 m, 0.609 m"});
  network.loops.push_back({.members = {vector_to("5128"), vector_to("5130")}, .flagged = true});
  for (const char* name : {"5144", "5145", "5148", "5149"})
    network.vectors[vector_to(name)].kind = PlanVectorKind::kCopied;
  for (const char* name : {"5202", "5203", "5206"}) network.vectors[vector_to(name)].kind = PlanVectorKind::kDerived;
  network.vectors[vector_to("5204")].flagged = true;

  PlanPage page;
  page.resize(1200, 800);
  page.view()->setNetwork(network);
  page.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(page.grab().save(prefix + QStringLiteral(".png")));
  // Close to the flagged repeat group.
  PlanView* view = page.view();
  const PlanPixel spot = view->transform().ToPixel(view->model().positions()[point("5128")]);
  const QPointF at(static_cast<double>(spot.x), static_cast<double>(spot.y));
  // Fourteen notches, 120 * 14 = 1680, about the pixel of 5128, a member of the flagged group.
  QWheelEvent wheel(
      at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * 14), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view, &wheel);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page.grab().save(prefix + QStringLiteral("-closer.png")));
  EXPECT_GT(PixelsOf(page.grab().toImage(), plan_style::kWarning), 0);

  const PlanModel model(std::move(network));
  QString error;
  EXPECT_TRUE(ExportPlan(model, prefix + QStringLiteral("-export.png"), &error)) << error.toStdString();
}

}  // namespace
}  // namespace tamsel::testing
