// What a least-squares adjustment of a GNSS vector network takes: the vectors with their
// covariances, approximate positions by point name, the control and the choice of datum.
// Plain values, so that a test builds a network without a conversion pass.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <Eigen/Core>

#include "geodesy/ellipsoid.h"

namespace tamsel {

enum class ObservationKind : std::uint8_t {
  kGroundMark,  // a recorded vector reduced to the ground marks
  kCopied,      // a recorded vector written as recorded
  kDerived,     // a vector written from the base's and the rover's positions
};

// One vector as the output gives it, from the "From" point to the "To".
struct VectorObservation {
  std::string from, to;
  std::int64_t line = 0;  // 1-based input line of its record; 0 where unknown
  ObservationKind kind = ObservationKind::kCopied;
  std::string file{};                           // the input file, for a network of several files; may be empty
  Eigen::Vector3d d = Eigen::Vector3d::Zero();  // dX, dY, dZ, earth-centred metres (to - from)
  // Its covariance, square metres: the diagonal from G2 (VX VY VZ), the rest from G3 (XY XZ YZ).
  Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
};

// A control point: held fixed, or weighted when it gives standard deviations.
struct ControlPoint {
  std::string name;
  Eigen::Vector3d position = Eigen::Vector3d::Zero();  // earth-centred metres, on the job's ellipsoid
  bool weighted = false;
  double sn = 0, se = 0, su = 0;  // standard deviations north, east, up, metres (when weighted)
  std::int64_t line = 0;          // 1-based line in the control file
};

// Something the adjustment passed over or decided, in the report's words.
struct AdjustmentNote {
  std::string file{};
  std::int64_t line = 0;  // 0: the adjustment's own
  std::string text;
};

struct AdjustmentInput {
  std::vector<VectorObservation> vectors;
  // The file's ground marks, earth-centred metres, by name; the first position of a name
  // given several.
  std::unordered_map<std::string, Eigen::Vector3d> positions;
  std::vector<std::string> bases;     // the base names in the order the files give them
  std::vector<AdjustmentNote> notes;  // vectors left out while the input was gathered
  Ellipsoid ellipsoid = Ellipsoid::WGS84;
};

enum class Datum : std::uint8_t { kFree, kMinimal, kConstrained };

struct AdjustOptions {
  Datum datum = Datum::kMinimal;
  std::string fix;                    // minimal: the point held; empty: the default one
  std::vector<ControlPoint> control;  // constrained
  double sigma0 = 1;                  // a priori standard deviation of unit weight
  double alpha = 0.05;                // the two-sided level of the variance test
  double alpha0 = 0.001;              // the two-sided level of each w-test
  bool snoop = false;                 // remove the worst flagged vector and adjust again, until none is
};

}  // namespace tamsel
