// Decimation for small scales: points and vectors that fall on the same pixels as one drawn
// before are drawn once. Pixels are whole columns and rows from the view's top left.
#pragma once

#include <cstdint>
#include <vector>

namespace tamsel {

// One bit per pixel of the view.
class PixelSieve {
 public:
  PixelSieve(int width, int height);
  // True the first time a pixel is offered. A pixel outside the view always passes: a
  // symbol there may reach into the view, and there are few of them.
  bool Pass(int x, int y);

 private:
  int width_, height_;
  std::vector<std::uint64_t> bits_;
};

// The pixels of a segment's two ends, either way round, and its kind (up to 8 kinds, e.g.
// styles of line, each decimated on its own).
class SegmentSieve {
 public:
  // Ends this far outside the view are not kept: such segments always pass.
  static constexpr int kReach = 16000;

  // expected: about how many segments will be offered.
  explicit SegmentSieve(std::size_t expected);
  // True the first time a pair of end pixels is offered with that kind (0 to 7).
  bool Pass(int ax, int ay, int bx, int by, int kind = 0);

 private:
  void Grow();

  std::vector<std::uint64_t> slots_;  // 0: empty; else the key
  std::size_t used_ = 0;
};

}  // namespace tamsel
