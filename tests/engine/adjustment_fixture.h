// Networks for the adjustment's tests, made from known earth-centred coordinates: exact
// vectors between them, or vectors with noise drawn from their stated covariances.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include "engine/adjustment/observations.h"
#include "geodesy/ellipsoid.h"

namespace tamsel::testing {

// Points a few hundred metres to a few kilometres apart near 47 N 9 E.
inline Eigen::Vector3d KnownPosition(int i) {
  real x = 0, y = 0, z = 0;
  const real lat = 47.0L + 0.004L * (i % 5) + 0.0013L * (i * i % 7);
  const real lon = 9.0L + 0.006L * (i / 5) + 0.0011L * (i * 3 % 4);
  GeodeticToECEF(lat, lon, 400.0L + 7.0L * (i % 3), Ellipsoid::WGS84, x, y, z);
  return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
}

inline std::string PointName(int i) {
  std::string name = "P";
  name += std::to_string(i);
  return name;
}

// A GNSS-like covariance, square metres: a few millimetres, correlated, differing by vector.
inline Eigen::Matrix3d StatedCovariance(int k) {
  Eigen::Matrix3d c;
  c << 1.2e-5, 2.0e-6, -1.0e-6, 2.0e-6, 0.9e-5, 3.0e-6, -1.0e-6, 3.0e-6, 2.1e-5;
  return c * (1.0 + 0.25 * (k % 4));
}

// The vectors (from, to) between points 0..count-1 of KnownPosition, exact, with the file's
// positions the known ones.
inline AdjustmentInput ExactNetwork(int count, const std::vector<std::pair<int, int>>& ends, int name_offset = 0) {
  AdjustmentInput input;
  for (int i = 0; i < count; ++i) input.positions[PointName(i + name_offset)] = KnownPosition(i + name_offset);
  int k = 0;
  for (const auto& [from, to] : ends) {
    VectorObservation vector;
    vector.from = PointName(from + name_offset);
    vector.to = PointName(to + name_offset);
    vector.line = 10 + k;
    vector.kind = ObservationKind::kGroundMark;
    vector.d = KnownPosition(to + name_offset) - KnownPosition(from + name_offset);
    vector.covariance = StatedCovariance(k);
    input.vectors.push_back(vector);
    ++k;
  }
  return input;
}

// Each point joined to the next two and to the one five further: redundancy in every direction.
inline std::vector<std::pair<int, int>> BracedChain(int count) {
  std::vector<std::pair<int, int>> ends;
  for (int i = 0; i < count; ++i) {
    if (i + 1 < count) ends.emplace_back(i, i + 1);
    if (i + 2 < count) ends.emplace_back(i, i + 2);
    if (i + 5 < count) ends.emplace_back(i + 5, i);
  }
  return ends;
}

// Noise drawn from each vector's covariance added to its dX, dY, dZ.
inline void AddNoise(AdjustmentInput& input, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal;
  for (VectorObservation& vector : input.vectors) {
    const Eigen::Matrix3d l = vector.covariance.llt().matrixL();
    const Eigen::Vector3d z(normal(random), normal(random), normal(random));
    vector.d += l * z;
  }
}

}  // namespace tamsel::testing
