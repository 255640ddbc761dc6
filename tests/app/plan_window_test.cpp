// The Plan page in the window: it follows every pass over a real sample, costs nothing while
// hidden, marks what the checks flag, and a double click leads to the line behind a mark.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "app/plan_page.h"
#include "app/plan_style.h"
#include "app/plan_view.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

class PlanWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window_ = MakeWindow();
    window_->resize(1100, 760);
    window_->show();
    page_ = Find<PlanPage>(*window_, "tsPlan");
    view_ = page_->view();
  }
  void Process(const char* sample) {
    WriteBytes(Path("site.rw5"), Sample(sample));
    Find<QLineEdit>(*window_, "eInFN")->setText(Path("site.rw5"));
    Find<QPushButton>(*window_, "btReadFile")->click();
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  }
  void ShowPlan() {
    auto* pages = Find<QTabWidget>(*window_, "PageControl1");
    pages->setCurrentWidget(page_);
    QCoreApplication::processEvents();
  }
  std::size_t PointNamed(const std::string& name) {
    const auto& points = view_->model().network().points;
    const auto found = std::find_if(points.begin(), points.end(), [&](const PlanPoint& p) { return p.name == name; });
    EXPECT_NE(found, points.end()) << name;
    return static_cast<std::size_t>(found - points.begin());
  }
  QPoint PixelOf(std::size_t point) {
    const PlanPixel p = view_->transform().ToPixel(view_->model().positions()[point]);
    return {static_cast<int>(std::lround(static_cast<double>(p.x))),
            static_cast<int>(std::lround(static_cast<double>(p.y)))};
  }

  std::unique_ptr<TfTamsel> window_;
  PlanPage* page_ = nullptr;
  PlanView* view_ = nullptr;
};

TEST_F(PlanWindow, IsTheLastPageAndFollowsEveryPass) {
  auto* pages = Find<QTabWidget>(*window_, "PageControl1");
  EXPECT_EQ(pages->tabText(pages->indexOf(page_)), QStringLiteral("Plan"));
  EXPECT_EQ(pages->indexOf(page_), pages->count() - 1);
  EXPECT_EQ(pages->indexOf(Find<QWidget>(*window_, "tsLog")), 3);

  Process("survpc706-g0-g3-vectors.rw5");
  EXPECT_FALSE(view_->isPrepared());  // processed while the page is hidden: nothing placed
  ShowPlan();
  ASSERT_TRUE(view_->isPrepared());
  const PlanNetwork& first = view_->model().network();
  // 63 station records: the rover "BASE" stands on base "0"'s mark and shares its point.
  EXPECT_EQ(first.points.size(), 62u);
  EXPECT_EQ(first.vectors.size(), 61u);
  EXPECT_EQ(view_->model().drawn_vectors().size(), 61u);
  EXPECT_EQ(first.points[PointNamed("0, BASE")].kind, PlanPointKind::kBase);
  EXPECT_EQ(first.datum, "WGS84");
  EXPECT_EQ(first.title, "site.rw5");

  // Zoomed in, then a rover's record taken out and processed again: the plan follows, and
  // the same ground stays in view at the same scale.
  view_->setFocus();
  QTest::keyClick(view_, Qt::Key_Plus);
  const real scale = view_->transform().scale();
  auto* input = Find<LineEditor>(*window_, "mInputFile");
  qsizetype gps = 0;
  while (!input->lineUtf8(gps).starts_with("GPS,PN5201")) ++gps;
  input->setCursorPos({gps, 0});
  input->setCursorPos({gps + 1, 0}, true);
  input->insertText(QString());
  Find<QPushButton>(*window_, "btProcess")->click();
  ASSERT_TRUE(messages_.empty());
  ShowPlan();
  EXPECT_LT(view_->model().network().points.size(), 62u);
  EXPECT_EQ(view_->transform().scale(), scale);
}

TEST_F(PlanWindow, DoubleClickSelectsTheLineOnTheInputPage) {
  Process("survpc706-g0-g3-vectors.rw5");
  ShowPlan();
  const PlanPoint& base = view_->model().network().points[PointNamed("0, BASE")];
  view_->fit();
  QCoreApplication::processEvents();
  QTest::mouseDClick(view_, Qt::LeftButton, {}, PixelOf(PointNamed("0, BASE")));
  auto* pages = Find<QTabWidget>(*window_, "PageControl1");
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* input = Find<LineEditor>(*window_, "mInputFile");
  EXPECT_EQ(input->selectionStartPos(), (TextPos{base.line - 1, 0}));
  EXPECT_TRUE(input->selectedText().startsWith(QStringLiteral("BP,PN0,"))) << input->selectedText().toStdString();
  EXPECT_EQ(input->selectedText(), input->lineText(base.line - 1));
}

TEST_F(PlanWindow, TheReusedBaseNameIsMarked) {
  Process("survx4-argentina-crlf.rw5");
  ShowPlan();
  const PlanModel& model = view_->model();
  // Base "0" set up on several marks, each mark one point (its set-ups there, and the rovers
  // shot on it, named with it): every one of them is flagged for the name.
  int bases = 0;
  for (std::size_t p = 0; p < model.network().points.size(); ++p) {
    const PlanPoint& point = model.network().points[p];
    SCOPED_TRACE(point.name);
    const bool named_0 =
        point.name == "0" || point.name.starts_with("0, ") || point.name.find(", 0,") != std::string::npos;
    if (point.kind != PlanPointKind::kBase || !named_0) continue;
    ++bases;
    EXPECT_TRUE(model.PointFlagged(p));
    EXPECT_TRUE(point.reason == "name reused" || point.reason.find("name 0 reused") != std::string::npos)
        << point.reason;
  }
  EXPECT_GE(bases, 5);
  EXPECT_LT(bases, 26);  // set-ups on one mark are one point
}

TEST_F(PlanWindow, ScreenshotsOfTwoRealSamples) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* sample : {"survpc706-g0-g3-vectors.rw5", "survx4-argentina-crlf.rw5"}) {
    SCOPED_TRACE(sample);
    Process(sample);
    ShowPlan();
    const QImage picture = window_->grab().toImage();
    // A new file read under the name of the last is shown whole, not at the last one's ground.
    EXPECT_GT(view_->lastFrame().points, 20);
    const QString name =
        QStringLiteral("window-plan-") + QString::fromLatin1(sample).chopped(4) + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(folder + '/' + name));
    // The checks' marks show in their colour.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int warning = 0;
    for (int y = 0; y < rgb.height(); ++y) {
      for (int x = 0; x < rgb.width(); ++x) warning += rgb.pixelColor(x, y) == plan_style::kWarning;
    }
    EXPECT_GT(warning, 20);
  }
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

// At the default size: the hint wrapped whole, the cursor's place in the status bar, a
// maximised window refits the plan; pictures with a vector's tooltip.
TEST_F(PlanWindow, AtTheDefaultSizeTheHintIsWholeAndTheCursorsPlaceIsInTheStatusBar) {
  window_->resize(520, 534);
  Process("survpc706-g0-g3-vectors.rw5");
  ShowPlan();
  auto* hint = Find<QLabel>(*window_, "lPlanHint");
  EXPECT_TRUE(hint->wordWrap());
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "the hint is cut";

  const PlanVector& vector = view_->model().network().vectors[view_->model().drawn_vectors().front()];
  QPoint at = (PixelOf(vector.from) + PixelOf(vector.to)) / 2;
  QMouseEvent move(QEvent::MouseMove, at, view_->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_, &move);
  const QString place = Find<QLabel>(*window_, "caretPlace")->text();
  EXPECT_TRUE(place.startsWith("E ")) << place.toStdString();
  EXPECT_TRUE(place.contains("; nearest ")) << place.toStdString();

  const auto picture_with_tooltip = [&](const QString& name) {
    const auto hit = view_->vectorAt(at);
    ASSERT_TRUE(hit.has_value());
    QHelpEvent help(QEvent::ToolTip, at, view_->mapToGlobal(at));
    QCoreApplication::sendEvent(view_, &help);
    QCoreApplication::processEvents();
    ASSERT_EQ(QToolTip::text(), view_->vectorToolTipFor(*hit));
    // The tooltip is a window of its own: drawn onto the window's picture where it stands.
    QImage picture = window_->grab().toImage();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QTipLabel") && top->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(window_->mapFromGlobal(top->pos()), top->grab());
      }
    }
    EXPECT_TRUE(picture.save(QStringLiteral(TAMSEL_SCREENSHOT_DIR "/") + name));
    QToolTip::hideText();
  };
  picture_with_tooltip(QStringLiteral("plan-vector-tooltip-520x534.png"));

  // Maximised, the fitted plan is fitted again.
  const real scale = view_->transform().scale();
  window_->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_GT(view_->transform().scale(), scale);
  EXPECT_TRUE(view_->isFitted());
  const PlanVector& again = view_->model().network().vectors[view_->model().drawn_vectors().front()];
  at = (PixelOf(again.from) + PixelOf(again.to)) / 2;
  picture_with_tooltip(QStringLiteral("plan-vector-tooltip-maximised.png"));
}

}  // namespace
}  // namespace tamsel::testing
