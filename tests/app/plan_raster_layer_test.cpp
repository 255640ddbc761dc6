// The raster layer of dense plan frames: lines set the pixels between their ends and no
// others, clipped however far their ends lie; dashes and squares.
#include "app/plan_raster_layer.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

constexpr QRgb kInk = 0xff204080;

int SetPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kInk;
  }
  return count;
}

TEST(PlanRasterLayer, LinesSetThePixelsBetweenTheirEnds) {
  PlanRasterLayer layer;
  layer.Begin(QSize(40, 30), 1);
  layer.Line({2.5, 3.5}, {9.5, 3.5}, kInk, false);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(layer.image().pixel(x, 3) == kInk, x >= 2 && x <= 9) << x;
  EXPECT_EQ(SetPixels(layer.image()), 8);

  layer.Begin(QSize(40, 30), 1);
  layer.Line({20.5, 20.5}, {11.5, 11.5}, kInk, false);  // a diagonal, drawn either way round
  EXPECT_EQ(SetPixels(layer.image()), 10);
  for (int i = 11; i <= 20; ++i) EXPECT_EQ(layer.image().pixel(i, i), kInk) << i;

  layer.Begin(QSize(40, 30), 1);
  layer.Line({0.5, 0.5}, {30.5, 10.5}, kInk, false);  // shallow: one pixel to each column
  EXPECT_EQ(SetPixels(layer.image()), 31);
  EXPECT_EQ(layer.image().pixel(0, 0), kInk);
  EXPECT_EQ(layer.image().pixel(30, 10), kInk);
}

TEST(PlanRasterLayer, EndsFarOutsideAreClipped) {
  PlanRasterLayer layer;
  layer.Begin(QSize(40, 30), 1);
  layer.Line({-1e9, 5.5}, {1e9, 5.5}, kInk, false);  // across the whole layer
  EXPECT_EQ(SetPixels(layer.image()), 40);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(layer.image().pixel(x, 5), kInk);
  layer.Line({-1e9, -1e9}, {-5, 1e9}, kInk, false);  // wholly beside it
  layer.Line({50, 50}, {60, 70}, kInk, false);
  layer.Line({std::numeric_limits<qreal>::quiet_NaN(), 1}, {10, 10}, kInk, false);
  layer.Line({1, 1}, {std::numeric_limits<qreal>::infinity(), 10}, kInk, false);
  EXPECT_EQ(SetPixels(layer.image()), 40);
  layer.Line({39.9, 29.9}, {39.9, -1e12}, kInk, false);  // down the last column
  EXPECT_EQ(SetPixels(layer.image()), 40 + 29);
}

TEST(PlanRasterLayer, DashesAndSquares) {
  PlanRasterLayer layer;
  layer.Begin(QSize(60, 20), 1);
  layer.Line({0.5, 2.5}, {39.5, 2.5}, kInk, true);  // 40 pixels: five dashes of 5
  EXPECT_EQ(SetPixels(layer.image()), 25);
  EXPECT_EQ(layer.image().pixel(4, 2), kInk);
  EXPECT_NE(layer.image().pixel(5, 2), kInk);
  EXPECT_EQ(layer.image().pixel(8, 2), kInk);

  layer.Begin(QSize(60, 20), 1);
  layer.Square({10, 10}, 3, kInk);
  EXPECT_EQ(SetPixels(layer.image()), 9);
  layer.Square({0, 0}, 3, kInk);  // at the corner: the part inside
  EXPECT_EQ(SetPixels(layer.image()), 9 + 4);
  layer.Square({-100, 5}, 3, kInk);
  layer.Square({std::numeric_limits<qreal>::quiet_NaN(), 5}, 3, kInk);
  EXPECT_EQ(SetPixels(layer.image()), 13);

  // At two device pixels to the logical pixel, everything is twice the size.
  layer.Begin(QSize(30, 10), 2);
  EXPECT_EQ(layer.image().size(), QSize(60, 20));
  layer.Square({10, 5}, 3, kInk);
  EXPECT_EQ(SetPixels(layer.image()), 36);
}

}  // namespace
}  // namespace tamsel
