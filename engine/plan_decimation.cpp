// A bit per pixel for points; an open-addressed set of end-pixel pairs for segments.
#include "engine/plan_decimation.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tamsel {

namespace {

// Pixels of segment ends in 15 bits each, offset so that -kReach..kReach are positive.
constexpr int kOffset = 16384;
// Keeps every packed coordinate positive and within 15 bits, so the fields of a key cannot
// overlap.
static_assert(SegmentSieve::kReach < kOffset && SegmentSieve::kReach + kOffset < (1 << 15));

std::size_t Slot(std::uint64_t key, std::size_t mask) {
  // A multiplicative hash spreads neighbouring pixels over the table.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
}

}  // namespace

// Rounds up to whole 64-bit words: 100 x 50 pixels take 79. A negative size becomes 0, and then
// every pixel counts as outside.
PixelSieve::PixelSieve(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bits_((static_cast<std::size_t>(width_) * height_ + 63) / 64) {}

bool PixelSieve::Pass(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
  // Row by row: with width 100, pixel (5, 2) is bit 205, so bit 13 of word 3.
  const std::size_t at = static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  if (bits_[at / 64] & bit) return false;
  bits_[at / 64] |= bit;
  return true;
}

// The size must be a power of two, since size - 1 serves as the index mask; expected 100 gives 256
// slots.
SegmentSieve::SegmentSieve(std::size_t expected) : slots_(std::bit_ceil(std::max<std::size_t>(expected * 2, 64))) {}

bool SegmentSieve::Pass(int ax, int ay, int bx, int by, int kind) {
  const auto inside = [](int v) { return v > -kReach && v < kReach; };
  if (!inside(ax) || !inside(ay) || !inside(bx) || !inside(by)) return true;
  const auto pack = [](int x, int y) {
    return (static_cast<std::uint64_t>(x + kOffset) << 15) | static_cast<std::uint64_t>(y + kOffset);
  };
  std::uint64_t ka = pack(ax, ay), kb = pack(bx, by);
  // Ordering the ends gives A-B and B-A the same key.
  if (ka > kb) std::swap(ka, kb);
  const std::uint64_t key = ((static_cast<std::uint64_t>(kind & 7) << 60) | (ka << 30) | kb) + 1;  // never 0
  // At least half the slots stay empty, so the probe below always ends. With 64 slots and 32 used,
  // the next offer doubles the table, even if it is a duplicate.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++used_;
      return true;
    }
  }
}

void SegmentSieve::Grow() {
  std::vector<std::uint64_t> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t key : old) {
    if (key == 0) continue;
    // The mask has changed, so each key is placed afresh; keys are distinct, so only an empty slot
    // is sought and used_ stays as it is.
    std::size_t i = Slot(key, mask);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = key;
  }
}

}  // namespace tamsel
