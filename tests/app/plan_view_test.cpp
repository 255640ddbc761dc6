// The plan view and its export: the SVG of a real sample holds a label for every point and a
// line for every vector where they belong; the screen thins labels, the export keeps them;
// nothing is prepared while hidden; the wheel, a drag, a hover and a double click do what a
// person expects.
#include "app/plan_view.h"

#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "app/message_boxes.h"
#include "app/plan_export.h"
#include "app/plan_page.h"
#include "app/plan_painter.h"
#include "app/plan_style.h"
#include "plan_svg.h"
#include "sample_plan.h"
#include "util/numbers.h"

namespace tamsel::testing {
namespace {

std::string DataFile(const char* name) {
  QFile file(qEnvironmentVariable("TAMSEL_TEST_DATA") + QLatin1Char('/') + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

class PlanViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetMessageBoxHookForTesting(
        [this](MessageKind, const QString&, const QString& text) { messages_.push_back(text); });
    SetRegionalFormatForTesting(&kPointDecimals);
  }
  void TearDown() override {
    SetMessageBoxHookForTesting({});
    SetRegionalFormatForTesting(nullptr);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  static inline const NumberFormat kPointDecimals{",", "."};
  QTemporaryDir dir_;
  std::vector<QString> messages_;
};

TEST_F(PlanViewTest, ExportedSvgHoldsEveryLabelAndEveryVectorLine) {
  // 62 rover records (one named "BASE", read at the base's own position), one base record
  // "0", and 61 vectors from the base to the rovers.
  PlanNetwork network = ReadSamplePlan(DataFile("survpc706-g0-g3-vectors.rw5"));
  network.title = "survpc706-g0-g3-vectors.rw5";
  ASSERT_EQ(network.points.size(), 63u);
  ASSERT_EQ(network.vectors.size(), 61u);
  const PlanModel model(std::move(network));
  const QString path = Path(QStringLiteral("plan.svg"));
  QString error;
  ASSERT_TRUE(ExportPlan(model, path, &error)) << error.toStdString();

  const SvgContents svg = ReadSvg(path);
  const Matched m = MatchSvg(svg, model, PlanPictureFor(model).view);
  EXPECT_EQ(m.labels, 63);
  EXPECT_EQ(m.vectors, 61);
  // Besides: the legend's four texts (rover 5201 was observed twice 0.18 m apart, its name
  // is flagged) and its two line samples, "N", the scale bar's two texts, the corner's two.
  QStringList others;
  for (const SvgText& t : m.other_texts) others << t.text;
  EXPECT_EQ(others.size(), 4 + 1 + 2 + 2) << others.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(others.contains(QStringLiteral("Flagged by a check")));
  EXPECT_TRUE(others.contains(QStringLiteral("Datum WGS84")));
  EXPECT_TRUE(others.contains(QStringLiteral("N")));
  EXPECT_EQ(m.other_lines.size(), 2u);
  EXPECT_EQ(svg.polylines, 61 + 2);
}

TEST_F(PlanViewTest, ScreenThinsLabelsWhereTheExportKeepsThemAll) {
  PlanNetwork network = ReadSamplePlan(DataFile("survx4-argentina-crlf.rw5"), {.derive_vectors = true});
  ASSERT_EQ(network.points.size(), 26u + 555u);
  const std::size_t vectors = network.vectors.size();
  EXPECT_EQ(vectors, 555u);  // every rover follows a base
  PlanView view;
  view.resize(900, 600);
  view.setNetwork(network);
  view.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.isPrepared());
  const PlanFrameCounts screen = view.lastFrame();
  EXPECT_GT(screen.labels, 20);
  EXPECT_LT(screen.labels, 581);

  const PlanModel model(std::move(network));
  const QString path = Path(QStringLiteral("argentina.svg"));
  QString error;
  ASSERT_TRUE(ExportPlan(model, path, &error)) << error.toStdString();
  const Matched m = MatchSvg(ReadSvg(path), model, PlanPictureFor(model).view);
  EXPECT_EQ(m.labels, 581);
  EXPECT_EQ(m.vectors, static_cast<int>(vectors));
}

TEST_F(PlanViewTest, NothingIsPreparedUntilShown) {
  PlanView view;
  view.resize(400, 300);
  view.setNetwork(ReadSamplePlan(DataFile("survpc706-g0-g3-vectors.rw5")));
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.isPrepared());
  view.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.isPrepared());
  EXPECT_GT(view.lastFrame().points, 0);
  view.hide();
  view.setNetwork(ReadSamplePlan(DataFile("survpc706-g0-g3-vectors.rw5")));
  view.update();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.isPrepared());
}

// A view of three points 100 m apart, fitted.
class PlanViewInput : public PlanViewTest {
 protected:
  void SetUp() override {
    PlanViewTest::SetUp();
    const std::string rw5 =
        "JB,NMtest\n"
        "BP,PNB1,LA45.1200000000,LN-65.3000000000,EL10.0,AG1.5,PA0.07,ATAPC,SRBASE,--\n"
        "GPS,PNR1,LA45.1203240000,LN-65.3000000000,EL11.0,--\n"  // about 100 m north
        "G1,BPB1,PNR1,DX1.0,DY1.0,DZ1.0\n"
        "GPS,PNR2,LA45.1200000000,LN-65.2955870000,EL12.0,--\n";  // about 100 m east
    view_.resize(600, 400);
    view_.setNetwork(ReadSamplePlan(rw5));
    view_.show();
    QCoreApplication::processEvents();
  }
  QPoint PixelOf(std::size_t point) {
    const PlanPixel p = view_.transform().ToPixel(view_.model().positions()[point]);
    return QPoint(static_cast<int>(std::lround(static_cast<double>(p.x))),
                  static_cast<int>(std::lround(static_cast<double>(p.y))));
  }
  PlanView view_;
};

TEST_F(PlanViewInput, DoubleClickOnAPointOrAVectorGivesItsLine) {
  QSignalSpy activated(&view_, &PlanView::lineActivated);
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, PixelOf(2) + QPoint(2, -1));
  ASSERT_EQ(activated.size(), 1);
  EXPECT_EQ(activated[0][0].toLongLong(), 5);  // R2's record is the fifth line
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, PixelOf(1));
  ASSERT_EQ(activated.size(), 2);
  EXPECT_EQ(activated[1][0].toLongLong(), 3);
  // Away from every point nothing is activated.
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, (PixelOf(1) + PixelOf(2)) / 2);
  EXPECT_EQ(activated.size(), 2);
  // Beside the middle of B1 to R1 (north) its G1 record, on the fourth line.
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, (PixelOf(0) + PixelOf(1)) / 2 + QPoint(4, 0));
  ASSERT_EQ(activated.size(), 3);
  EXPECT_EQ(activated[2][0].toLongLong(), 4);
  EXPECT_FALSE(view_.vectorAt((PixelOf(0) + PixelOf(1)) / 2 + QPoint(12, 0)).has_value());
}

TEST_F(PlanViewInput, HoverNamesThePointItsMarkAndLine) {
  const auto found = view_.pointAt(PixelOf(1) + QPoint(-3, 2));
  ASSERT_EQ(found, std::optional<std::size_t>(1));
  const QString tip = view_.toolTipFor(1);
  EXPECT_TRUE(tip.startsWith(QStringLiteral("R1, rover, line 3\n"))) << tip.toStdString();
  // The ground mark: the record's latitude 45 12' 03.24" as decimal degrees.
  EXPECT_TRUE(tip.contains(QStringLiteral("latitude 45.200900000°, longitude -65.500000000°"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("X "))) << tip.toStdString();
  EXPECT_FALSE(view_.pointAt(PixelOf(1) + QPoint(20, 20)).has_value());
}

// A number after label in a tooltip line such as "ΔN 100.0012 m".
double FigureAfter(const QString& text, const QString& label) {
  const qsizetype at = text.indexOf(label);
  if (at < 0) return std::nan("");
  return text.mid(at + label.size()).section(QLatin1Char(' '), 0, 0).toDouble();
}

TEST_F(PlanViewInput, HoverOverAVectorGivesItsEndsLengthAndComponents) {
  const QPoint middle = (PixelOf(0) + PixelOf(1)) / 2 + QPoint(3, 0);
  const auto vector = view_.vectorAt(middle);
  ASSERT_TRUE(vector.has_value());
  const QString tip = view_.vectorToolTipFor(*vector);
  EXPECT_TRUE(tip.startsWith(QStringLiteral("B1 → R1, vector "))) << tip.toStdString();
  EXPECT_TRUE(tip.section('\n', 0, 0).endsWith(QStringLiteral(", line 4"))) << tip.toStdString();
  // R1 lies about 100 m north of B1, on its meridian.
  const double e = FigureAfter(tip, QStringLiteral("ΔE ")), n = FigureAfter(tip, QStringLiteral("ΔN ")),
               u = FigureAfter(tip, QStringLiteral("ΔU ")), length = FigureAfter(tip, QStringLiteral("Length "));
  EXPECT_NEAR(e, 0, 0.01) << tip.toStdString();
  EXPECT_NEAR(n, 100, 1) << tip.toStdString();
  EXPECT_NEAR(length, std::sqrt(e * e + n * n + u * u), 0.001) << tip.toStdString();
  // The tooltip event shows it there; away from points and vectors nothing.
  QHelpEvent help(QEvent::ToolTip, middle, view_.mapToGlobal(middle));
  QCoreApplication::sendEvent(&view_, &help);
  EXPECT_EQ(QToolTip::text(), tip);
  EXPECT_FALSE(view_.vectorAt(middle + QPoint(40, 0)).has_value());
}

TEST_F(PlanViewInput, AFittedViewIsFittedAgainWhenResizedAMovedOneStays) {
  ASSERT_TRUE(view_.isFitted());
  const auto fitted_scale = [this](int width, int height) {
    PlanTransform fresh;
    fresh.SetViewport(width, height);
    fresh.Fit(view_.model().extent(), plan_style::kFitMargin);
    return fresh.scale();
  };
  view_.resize(1200, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.transform().scale(), fitted_scale(1200, 800));
  EXPECT_GT(view_.transform().scale(), fitted_scale(600, 400));
  // Zoomed by the keys: a resize keeps the scale and the middle.
  QTest::keyClick(&view_, Qt::Key_Plus);
  EXPECT_FALSE(view_.isFitted());
  const real scale = view_.transform().scale();
  view_.resize(600, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.transform().scale(), scale);
  // Home fits again, and resizes follow.
  QTest::keyClick(&view_, Qt::Key_Home);
  view_.resize(800, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.transform().scale(), fitted_scale(800, 500));
}

TEST_F(PlanViewInput, TheCursorsPlaceNamesTheNearestPoint) {
  QSignalSpy place(&view_, &PlanView::cursorPlaceChanged);
  const QPoint near_r1 = PixelOf(1) + QPoint(4, 0);
  QMouseEvent move(
      QEvent::MouseMove, near_r1, view_.mapToGlobal(QPointF(near_r1)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view_, &move);
  ASSERT_EQ(place.size(), 1);
  const QString text = place[0][0].toString();
  const PlanXY at = view_.transform().ToPlan({static_cast<real>(near_r1.x()), static_cast<real>(near_r1.y())});
  EXPECT_NEAR(FigureAfter(text, QStringLiteral("E ")), static_cast<double>(at.e), 0.01) << text.toStdString();
  EXPECT_NEAR(FigureAfter(text, QStringLiteral(", N ")), static_cast<double>(at.n), 0.01) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("; nearest R1, "))) << text.toStdString();
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&view_, &leave);
  ASSERT_EQ(place.size(), 2);
  EXPECT_TRUE(place[1][0].toString().isEmpty());
}

TEST_F(PlanViewInput, AClickOnTheLegendFoldsAndOpensIt) {
  const QImage open = view_.grab().toImage();
  ASSERT_FALSE(view_.legendFolded());
  const real scale = view_.transform().scale();
  QTest::mouseClick(&view_, Qt::LeftButton, {}, view_.legendToggleArea().center());
  EXPECT_TRUE(view_.legendFolded());
  EXPECT_EQ(view_.transform().scale(), scale);
  const QImage folded = view_.grab().toImage();
  EXPECT_NE(folded, open);
  // Folded, it leaves the plot below its title as the plot is: the open legend's rows go.
  const QRect below(0, 40, 200, 30);
  EXPECT_NE(folded.copy(below), open.copy(below));
  view_.fit();
  view_.setLegendFolded(true);
  const QImage again = view_.grab().toImage();
  EXPECT_EQ(again.copy(below), folded.copy(below));
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // a click of its own, not a double click
  QTest::mouseClick(&view_, Qt::LeftButton, {}, view_.legendToggleArea().center());
  EXPECT_FALSE(view_.legendFolded());
  // An export shows the whole legend, folded on the screen or not.
  view_.setLegendFolded(true);
  PlanPainter exported(PlanPainter::Mode::kExport);
  exported.SetModel(&view_.model());
  exported.SetLegendFolded(true);
  EXPECT_GT(exported.LegendBox().height(), 2 * QFontMetricsF(exported.font()).height());
}

TEST_F(PlanViewInput, WheelZoomsAboutTheCursorAndDragPans) {
  const QPoint cursor = PixelOf(1) + QPoint(30, 10);
  const PlanXY under = view_.transform().ToPlan({static_cast<real>(cursor.x()), static_cast<real>(cursor.y())});
  const real scale = view_.transform().scale();
  QWheelEvent wheel(cursor,
                    view_.mapToGlobal(cursor),
                    QPoint(),
                    QPoint(0, 240),
                    Qt::NoButton,
                    Qt::NoModifier,
                    Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(&view_, &wheel);
  EXPECT_NEAR(static_cast<double>(view_.transform().scale() / scale), 1.5625, 1e-9);  // two notches
  const PlanPixel still = view_.transform().ToPixel(under);
  EXPECT_NEAR(static_cast<double>(still.x), cursor.x(), 1e-6);
  EXPECT_NEAR(static_cast<double>(still.y), cursor.y(), 1e-6);

  const QPoint before = PixelOf(0);
  QTest::mousePress(&view_, Qt::LeftButton, {}, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove,
                   QPointF(130, 80),
                   view_.mapToGlobal(QPointF(130, 80)),
                   Qt::NoButton,
                   Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&view_, &move);
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(130, 80));
  EXPECT_EQ(PixelOf(0) - before, QPoint(30, -20));

  // Fit shows everything again.
  view_.fit();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(view_.rect().contains(PixelOf(i))) << i;
}

TEST_F(PlanViewInput, ProcessedAgainTheViewStaysOnTheSameGround) {
  QWheelEvent wheel(PixelOf(1),
                    view_.mapToGlobal(PixelOf(1)),
                    QPoint(),
                    QPoint(0, 360),
                    Qt::NoButton,
                    Qt::NoModifier,
                    Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(&view_, &wheel);
  const QPoint r1 = PixelOf(1);
  // The same points and one more far away: the middle of the network moves, the view not.
  PlanNetwork again = view_.model().network();
  PlanPoint far = again.points[2];
  far.name = "R3";
  far.mark.X += 400;
  again.points.push_back(far);
  view_.setNetwork(again, true);
  QCoreApplication::processEvents();
  EXPECT_LE((PixelOf(1) - r1).manhattanLength(), 1);
  view_.setNetwork(std::move(again));
  QCoreApplication::processEvents();
  EXPECT_GT((PixelOf(1) - r1).manhattanLength(), 20);  // fitted anew
}

TEST_F(PlanViewTest, ExportFailuresNameTheFileAndKeepWhatWasThere) {
  const PlanModel model(ReadSamplePlan(DataFile("survpc706-g0-g3-vectors.rw5")));
  QString error;
  EXPECT_FALSE(ExportPlan(model, Path(QStringLiteral("plan.pdf")), &error));
  EXPECT_EQ(error, Path(QStringLiteral("plan.pdf")) + QStringLiteral(": a plan is saved as .svg or .png"));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("plan.pdf"))));

  const QString missing = Path(QStringLiteral("no-such-folder/plan.svg"));
  EXPECT_FALSE(ExportPlan(model, missing, &error));
  EXPECT_EQ(error, missing + QStringLiteral(": No such file or directory"));

  // Through the page, a failure is shown; a success replaces the old file whole.
  PlanPage page;
  page.view()->setNetwork(model.network());
  EXPECT_FALSE(page.savePlanTo(missing));
  ASSERT_EQ(messages_.size(), 1u);
  const QString png = Path(QStringLiteral("Plan.PNG"));
  {
    QFile old(png);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  QSignalSpy saved(&page, &PlanPage::planSaved);
  EXPECT_TRUE(page.savePlanTo(png));
  EXPECT_EQ(saved.size(), 1);
  const QImage image(png, "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), PlanPictureFor(model).size);
}

TEST_F(PlanViewTest, AnEmptyNetworkSaysSo) {
  const PlanModel empty;
  QString error;
  ASSERT_TRUE(ExportPlan(empty, Path(QStringLiteral("empty.svg")), &error)) << error.toStdString();
  const SvgContents svg = ReadSvg(Path(QStringLiteral("empty.svg")));
  ASSERT_EQ(svg.texts.size(), 1u);
  EXPECT_EQ(svg.texts[0].text, QStringLiteral("No points to draw"));
}

}  // namespace
}  // namespace tamsel::testing
