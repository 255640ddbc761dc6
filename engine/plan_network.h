// The network as the plan view draws it: the points with their ground marks, the vectors
// between them, and the quality checks' repeat groups and loops to mark. Whoever ran the pass
// fills it in; the plan model places it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

enum class PlanPointKind : std::uint8_t { kBase, kRover };

// One position read from the file. A name given to several positions (a base name reused
// for every set-up) is one point per position.
struct PlanPoint {
  std::string name;
  PlanPointKind kind = PlanPointKind::kRover;
  Ecef mark;              // ground mark, earth-centred, metres, on the pass's ellipsoid
  real lat = 0, lon = 0;  // ground mark, decimal degrees, north and east positive
  std::int64_t line = 0;  // 1-based input line of the record it was read from; 0: unknown
  bool flagged = false;   // drawn in the warning colour (e.g. a reused name)
  std::string reason{};   // a few words on why, for the tooltip (e.g. "name reused")
};

enum class PlanVectorKind : std::uint8_t {
  kGroundMark,  // a recorded vector reduced to ground mark to ground mark
  kCopied,      // a recorded vector written as recorded
  kDerived,     // derived from the base and rover positions
};

struct PlanVector {
  std::size_t from = 0;  // index into points: the base end
  std::size_t to = 0;    // index into points: the rover end
  PlanVectorKind kind = PlanVectorKind::kGroundMark;
  std::int64_t line = 0;  // 1-based input line of its record; 0: unknown
  bool flagged = false;   // e.g. its check against the positions failed
  std::string reason{};
  std::string adjusted{};  // when adjusted: its residual and w in east/north/up, for the tooltip
};

// A repeat group (members: point indices) or a loop (members: vector indices).
struct PlanGroup {
  std::vector<std::size_t> members{};
  bool flagged = false;
  std::string note{};  // its figures, e.g. "misclosure 0.041 m, 12 ppm"
};

// A point's 95 % horizontal error ellipse, from the network's adjustment.
struct PlanEllipse {
  std::size_t point = 0;      // index into points
  real major = 0, minor = 0;  // semi-axes, metres
  real azimuth = 0;           // of the major axis, degrees clockwise from north
};

struct PlanNetwork {
  std::string datum;  // the ellipsoid the marks were computed on, e.g. "WGS84"
  std::string title;  // e.g. the input file's name; may be empty
  std::vector<PlanPoint> points;
  std::vector<PlanVector> vectors;
  std::vector<PlanGroup> repeat_groups;  // members index points
  std::vector<PlanGroup> loops;          // members index vectors
  std::vector<PlanEllipse> ellipses;
  real ellipse_scale = 0;  // the ellipses are drawn this many times their size; 0: none
};

}  // namespace tamsel
