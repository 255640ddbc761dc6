// Keeping the main window on the screen: the arithmetic on rectangles, then the Qt adapter.
#include "app/placement.h"

#include <ostream>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/keep_form_on_screen.h"

namespace tamsel {

// GoogleTest finds this printer by argument-dependent lookup, so it must stay outside the unnamed
// namespace below; moved in there, it would no longer be found and failures would lose this
// readable form.
void PrintTo(const WindowRect& r, std::ostream* os) {
  *os << "{left " << r.left << ", top " << r.top << ", " << r.width << " x " << r.height << "}";
}

namespace {

// One row of the table: the window before fitting, the area it must fit and the rectangle that
// should come back.
struct PlacementCase {
  const char* label;
  WindowRect window;
  ScreenArea area;
  WindowRect expected;
};

// The suite is instantiated without a name generator, so tests are numbered and this label is what
// identifies a failing row.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.label; }

class FitRectOnScreenCases : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FitRectOnScreenCases, FitsTheWindowIntoTheArea) {
  EXPECT_EQ(FitRectOnScreen(GetParam().window, GetParam().area), GetParam().expected);
}

constexpr ScreenArea kWorkArea{0, 0, 1920, 1040};     // one monitor, task bar below
constexpr ScreenArea kTwoMonitors{0, 0, 3840, 1080};  // side by side
// The last two values are the right and bottom edges, not a size: from -1920 to 1920 the area is
// 3840 wide, which is the width WiderThanBoth expects.
constexpr ScreenArea kLeftOfPrimary{-1920, 0, 1920, 1080};

// Each axis is fitted on its own. In PastTheRightEdge, 2500 + 800 passes 1920, so left becomes
// 1920 - 800 = 1120 while top stays 100. A window too large for an axis takes the area's full
// extent there, as TallerOnly does with top 0 and height 1040.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRectOnScreenCases,
    ::testing::Values(
        PlacementCase{"PastTheRightEdge", {2500, 100, 800, 600}, kWorkArea, {1120, 100, 800, 600}},
        PlacementCase{"LargerThanTheArea", {50, 100, 2000, 1200}, kWorkArea, {0, 0, 1920, 1040}},
        PlacementCase{"AboveAndLeft", {-300, -50, 800, 600}, kWorkArea, {0, 0, 800, 600}},
        PlacementCase{"BelowTheBottom", {100, 900, 800, 600}, kWorkArea, {100, 440, 800, 600}},
        PlacementCase{"TallerOnly", {100, 300, 800, 2000}, kWorkArea, {100, 0, 800, 1040}},
        // The comparisons are strict: a window that just fits stays.
        PlacementCase{"ExactFit", {0, 0, 1920, 1040}, kWorkArea, {0, 0, 1920, 1040}},
        PlacementCase{"TouchingBottomRight", {1120, 440, 800, 600}, kWorkArea, {1120, 440, 800, 600}},
        PlacementCase{"PastTheSecondMonitor", {3000, 100, 1000, 600}, kTwoMonitors, {2840, 100, 1000, 600}},
        PlacementCase{"SpanningBothMonitors", {1500, 100, 1000, 600}, kTwoMonitors, {1500, 100, 1000, 600}},
        PlacementCase{"LeftOfTheLeftMonitor", {-2500, 50, 800, 600}, kLeftOfPrimary, {-1920, 50, 800, 600}},
        PlacementCase{"WiderThanBoth", {-1000, 100, 5000, 600}, kLeftOfPrimary, {-1920, 100, 3840, 600}}));

// The offscreen platform has one screen; its available area is the one that counts.
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The first assertion proves the window really was minimised, so the later checks cannot pass by
// default.
TEST(KeepFormOnScreen, RestoresAMinimisedWindow) {
  QWidget form;
  form.resize(300, 200);
  form.showMinimized();
  ASSERT_TRUE(form.isMinimized());
  KeepFormOnScreen(&form);
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(form.isMaximized());
  EXPECT_TRUE(form.isVisible());
}

// Edges are compared as left plus width because QRect::right() is one less than that sum. The
// frame geometry is measured, since decorations must fit too.
TEST(KeepFormOnScreen, MovesTheOuterRectangleInside) {
  const QRect area = Available();
  QWidget form;
  form.resize(300, 200);
  form.move(area.right() + 500, area.top() + 10);
  form.show();
  KeepFormOnScreen(&form);
  const QRect outer = form.frameGeometry();
  EXPECT_EQ(outer.left() + outer.width(), area.left() + area.width());
  EXPECT_EQ(outer.top(), area.top() + 10);
  EXPECT_EQ(form.size(), QSize(300, 200));
}

// The minimum size stops the window from shrinking, so it stays 200 wider than the area. Its left
// edge must then win: aligning the right edges would push the corner off the screen.
TEST(KeepFormOnScreen, WindowHeldAboveTheAreaByItsMinimumKeepsItsCornerInside) {
  const QRect area = Available();
  QWidget form;
  form.setMinimumSize(area.width() + 200, 100);
  form.resize(area.width() + 200, 100);
  form.move(area.left() + 50, area.top() + 20);
  form.show();
  KeepFormOnScreen(&form);
  EXPECT_EQ(form.width(), area.width() + 200);
  EXPECT_EQ(form.frameGeometry().left(), area.left());
  EXPECT_EQ(form.frameGeometry().top(), area.top() + 20);
}

// The geometry is taken after maximising, so any move or resize by the call would show.
TEST(KeepFormOnScreen, MaximisedWindowStaysAsItIs) {
  QWidget form;
  form.showMaximized();
  const QRect before = form.frameGeometry();
  KeepFormOnScreen(&form);
  EXPECT_TRUE(form.isMaximized());
  EXPECT_EQ(form.frameGeometry(), before);
}

}  // namespace
}  // namespace tamsel
