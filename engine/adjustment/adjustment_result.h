// What a least-squares adjustment found: the network's statistics and tests, each point's
// position and precision, each vector's residuals and tests, and the snooping's steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "engine/adjustment/observations.h"

namespace tamsel {

// The 95 % horizontal error ellipse: semi-axes in metres, the major axis's azimuth in
// degrees clockwise from north, in [0, 180).
struct ErrorEllipse {
  double major = 0, minor = 0, azimuth = 0;
};

struct AdjustedPoint {
  std::string name;
  Eigen::Vector3d position = Eigen::Vector3d::Zero();  // earth-centred metres
  double lat = 0, lon = 0, h = 0;                      // degrees, metres above the ellipsoid
  Eigen::Vector3d sigma = Eigen::Vector3d::Zero();     // of X, Y, Z, metres
  double sn = 0, se = 0, su = 0;                       // north, east, up, metres
  ErrorEllipse ellipse;
  bool held = false;
  int piece = 0;  // 0-based
};

struct AdjustedVector {
  std::string from, to, file;
  std::int64_t line = 0;
  ObservationKind kind = ObservationKind::kCopied;
  std::size_t index = 0;                                   // in the adjusted input's vectors
  Eigen::Vector3d residual = Eigen::Vector3d::Zero();      // adjusted - observed, metres
  Eigen::Vector3d residual_enu = Eigen::Vector3d::Zero();  // east, north, up at the first point
  Eigen::Vector3d redundancy = Eigen::Vector3d::Zero();    // diag(Q_vv P)
  Eigen::Vector3d w = Eigen::Vector3d::Zero();             // v / (sigma0 sqrt(q_vv)); 0 where q_vv is 0
  Eigen::Vector3d w_enu = Eigen::Vector3d::Zero();
  Eigen::Vector3d tau = Eigen::Vector3d::Zero();  // v / (sigma0_hat sqrt(q_vv))
  double test = 0;                                // v' Q_vv^+ v / (3 sigma0^2)
  bool flagged = false;

  // The largest |w| of the three components.
  double LargestW() const { return w.cwiseAbs().maxCoeff(); }
};

// How one piece of the network (a connected component) was held.
struct AdjustedPiece {
  std::size_t points = 0, vectors = 0;
  Datum datum = Datum::kMinimal;
  std::vector<std::string> held;  // points held fixed
  std::size_t weighted = 0;       // control points weighted
};

// One step of the snooping: the adjustment it started from and the vector it removed.
struct SnoopingStep {
  std::int64_t dof = 0;
  double sum_squares = 0, sigma0 = 0;
  std::size_t flagged = 0;
  AdjustedVector removed;
};

struct AdjustmentResult {
  Datum datum = Datum::kMinimal;
  std::vector<std::string> held;
  std::vector<AdjustedPiece> pieces;
  std::int64_t observations = 0, unknowns = 0, dof = 0;
  double sum_squares = 0;                 // [pvv] = v' P v
  double sigma0_prior = 1;                // a priori
  double sigma0 = 0;                      // a posteriori sqrt([pvv] / dof); 0 when dof is 0
  double chi2_lower = 0, chi2_upper = 0;  // bounds on [pvv] / sigma0_prior^2; 0 when dof is 0
  bool chi2_passed = true;
  double alpha = 0.05, alpha0 = 0.001;
  double w_critical = 0;      // normal quantile 1 - alpha0 / 2
  double test_critical = 0;   // chi2(3) quantile 1 - alpha0, over 3
  double ellipse_factor = 0;  // scales the standard ellipse to 95 %
  std::vector<AdjustedPoint> points;
  std::vector<AdjustedVector> vectors;
  std::vector<SnoopingStep> snooping;
  std::vector<AdjustmentNote> notes;
};

std::string_view DatumText(Datum datum);
std::string_view ObservationKindText(ObservationKind kind);

}  // namespace tamsel
