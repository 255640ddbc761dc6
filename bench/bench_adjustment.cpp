// The least-squares adjustment on generated networks of 1,000 and 10,000 points, each joined
// to its grid neighbours by about five vectors with noise from their covariances.
#include <cmath>
#include <random>
#include <string>

#include <Eigen/Cholesky>
#include <benchmark/benchmark.h>

#include "engine/adjustment/adjustment.h"
#include "geodesy/ellipsoid.h"

namespace {

using tamsel::real;

// Builds a network in memory and times its adjustment at two sizes. The noise-free coordinates
// serve both as the given positions and as the source of the vectors, so the two disagree only by
// the noise added. The generator's fixed seed keeps the input the same from run to run.
tamsel::AdjustmentInput GridNetwork(int points) {
  // Rounded up so that the square holds all points: 1,000 give a side of 32, with 8 points in the
  // last row.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(points))));
  tamsel::AdjustmentInput input;
  std::vector<Eigen::Vector3d> position(static_cast<std::size_t>(points));
  const auto name = [](int i) {
    std::string text = "P";
    text += std::to_string(i);
    return text;
  };
  for (int i = 0; i < points; ++i) {
    real x = 0, y = 0, z = 0;
    // About 500 m apart.
    tamsel::GeodeticToECEF(
        47.0L + 0.0045L * (i / side), 9.0L + 0.0066L * (i % side), 500.0L, tamsel::Ellipsoid::WGS84, x, y, z);
    position[static_cast<std::size_t>(i)] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    input.positions[name(i)] = position[static_cast<std::size_t>(i)];
  }
  std::mt19937_64 random(1);
  std::normal_distribution<double> normal;
  Eigen::Matrix3d covariance;
  covariance << 1.2e-5, 2.0e-6, -1.0e-6, 2.0e-6, 0.9e-5, 3.0e-6, -1.0e-6, 3.0e-6, 2.1e-5;
  // With L times its transpose equal to the covariance, L times three independent unit normals has
  // that covariance. The matrix must stay symmetric and positive definite for this.
  const Eigen::Matrix3d l = covariance.llt().matrixL();
  const auto join = [&](int from, int to) {
    // Drops neighbours below the last row or past the end of a partly filled one, before any noise
    // is drawn.
    if (to < 0 || to >= points) return;
    tamsel::VectorObservation vector;
    vector.from = name(from);
    vector.to = name(to);
    vector.line = static_cast<std::int64_t>(input.vectors.size()) + 1;
    vector.d = position[static_cast<std::size_t>(to)] - position[static_cast<std::size_t>(from)] +
               l * Eigen::Vector3d(normal(random), normal(random), normal(random));
    vector.covariance = covariance;
    input.vectors.push_back(std::move(vector));
  };
  for (int i = 0; i < points; ++i) {
    const int column = i % side;
    // The column tests stop a vector from wrapping into the next row; at side 100 the five joins
    // give 49,202 vectors.
    if (column + 1 < side) join(i, i + 1);
    if (column + 2 < side) join(i, i + 2);
    join(i, i + side);
    if (column + 1 < side) join(i, i + side + 1);
    if (column > 0) join(i, i + side - 1);
  }
  return input;
}

void BM_Adjust(benchmark::State& state) {
  // Built outside the loop, so generation is not timed.
  const tamsel::AdjustmentInput input = GridNetwork(static_cast<int>(state.range(0)));
  tamsel::AdjustOptions options;
  for (auto _ : state) {
    const tamsel::AdjustmentResult result = tamsel::AdjustOnce(input, options);
    benchmark::DoNotOptimize(result.sum_squares);
    state.counters["vectors"] = static_cast<double>(result.vectors.size());
    state.counters["sigma0"] = result.sigma0;
  }
}
BENCHMARK(BM_Adjust)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
