// The precision model: a vector's covariance with the errors its receivers leave out.
#include "engine/precision_model.h"

#include <cmath>

#include <Eigen/Dense>

#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

using Matrix3 = Eigen::Matrix<real, 3, 3>;
using Matrix2 = Eigen::Matrix<real, 2, 2>;

Matrix3 ToMatrix(const EcefCovariance& c) {
  Matrix3 m;
  m << c.xx, c.xy, c.xz, c.xy, c.yy, c.yz, c.xz, c.yz, c.zz;
  return m;
}

EcefCovariance FromMatrix(const Matrix3& m) {
  // The mean of the two halves: sums of rotations leave them apart in the last bit.
  const auto at = [&](int i, int j) { return (m(i, j) + m(j, i)) / 2; };
  return {m(0, 0), m(1, 1), m(2, 2), at(0, 1), at(0, 2), at(1, 2)};
}

// Rows east, north, up in earth-centred terms: local = R · earth-centred.
Matrix3 RotationAt(real lat, real lon) {
  const LocalFrame frame(lat, lon, Ecef{});
  const auto& r = frame.Rows();
  Matrix3 m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m(i, j) = r[i][j];
  }
  return m;
}

// Independent east, north, up variances in the frame R, in earth-centred terms.
Matrix3 LocalVariances(const Matrix3& r, real horizontal, real vertical) {
  const Eigen::Matrix<real, 3, 1> diagonal(horizontal, horizontal, vertical);
  return r.transpose() * diagonal.asDiagonal() * r;
}

// Raises the local covariance so that no horizontal direction has a σ below floor_h and the
// vertical none below floor_v: the horizontal block's eigenvalues below floor_h² are lifted to
// it along their own directions, and the vertical variance to floor_v².
void RaiseToFloor(Matrix3& local, real floor_h, real floor_v) {
  const Matrix2 horizontal = local.topLeftCorner<2, 2>();
  const Eigen::SelfAdjointEigenSolver<Matrix2> solver(horizontal);
  Eigen::Matrix<real, 2, 1> lift;
  for (int k = 0; k < 2; ++k) lift(k) = std::max<real>(0, floor_h * floor_h - solver.eigenvalues()(k));
  local.topLeftCorner<2, 2>() += solver.eigenvectors() * lift.asDiagonal() * solver.eigenvectors().transpose();
  local(2, 2) = std::max(local(2, 2), floor_v * floor_v);
}

// Six decimals at most and no trailing zeros: 0.02828, 3, 1.5.
std::string ShortFigure(real value) {
  std::string text = FormatFixed(value, 6);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// A comma would read as a thousands separator: "1,5" is no 15 here.
bool ReadNonNegative(std::string_view text, real& value) {
  if (text.find(',') != std::string_view::npos) return false;
  try {
    const real read = ParseFloat(Trim(text));
    if (!std::isfinite(read) || read < 0) return false;
    value = read;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool PrecisionModel::Active() const {
  return centring_h != 0 || centring_v != 0 || ppm_h != 0 || ppm_v != 0 || floor_h != 0 || floor_v != 0 || scale != 1;
}

EcefCovariance Modelled(const PrecisionModel& model, const EcefCovariance& given, const VectorPlace& place) {
  const Matrix3 from = RotationAt(place.from_lat, place.from_lon);
  const Matrix3 to = RotationAt(place.to_lat, place.to_lon);
  Matrix3 c = model.scale * model.scale * ToMatrix(given);
  const real centring_h = model.centring_h * model.centring_h, centring_v = model.centring_v * model.centring_v;
  c += LocalVariances(from, centring_h, centring_v) + LocalVariances(to, centring_h, centring_v);

  const Ecef& d = place.vector;
  const real length_ppm = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z) * 1e-6L;
  const real ppm_h = model.ppm_h * length_ppm, ppm_v = model.ppm_v * length_ppm;
  // Half at each end: the whole variance once, in the frames of both its ends alike.
  c += LocalVariances(from, ppm_h * ppm_h / 2, ppm_v * ppm_v / 2) +
       LocalVariances(to, ppm_h * ppm_h / 2, ppm_v * ppm_v / 2);

  if (model.floor_h > 0 || model.floor_v > 0) {
    Matrix3 local = to * c * to.transpose();
    RaiseToFloor(local, model.floor_h, model.floor_v);
    c = to.transpose() * local * to;
  }
  return FromMatrix(c);
}

EcefCovariance Scaled(const PrecisionModel& model, const EcefCovariance& given) {
  const real s = model.scale * model.scale;
  return {given.xx * s, given.yy * s, given.zz * s, given.xy * s, given.xz * s, given.yz * s};
}

std::string ModelLine(const PrecisionModel& model) {
  std::string line = "# Precision model:";
  const char* separator = " ";
  const auto pair = [&](std::string_view what, real h, real v, std::string_view unit, std::string_view tail) {
    if (h == 0 && v == 0) return;
    line += separator;
    line += what;
    line += ' ' + ShortFigure(h) + std::string(unit) + " horizontal, " + ShortFigure(v) + std::string(unit) +
            " vertical" + std::string(tail);
    separator = "; ";
  };
  if (model.scale != 1) {
    line += separator + std::string("the given standard deviations times ") + ShortFigure(model.scale);
    separator = "; ";
  }
  pair("centring", model.centring_h, model.centring_v, " m", " at each set-up");
  pair("plus", model.ppm_h, model.ppm_v, " ppm", " of the length");
  pair("floor", model.floor_h, model.floor_v, " m", "");
  return line;
}

bool ReadModelPair(std::string_view text, real& h, real& v) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  real first = 0, second = 0;
  if (!ReadNonNegative(text.substr(0, comma), first) || !ReadNonNegative(text.substr(comma + 1), second)) return false;
  h = first;
  v = second;
  return true;
}

bool ReadModelFactor(std::string_view text, real& factor) {
  real read = 0;
  if (!ReadNonNegative(text, read) || read == 0) return false;
  factor = read;
  return true;
}

std::optional<std::string> ReadModelTexts(std::string_view centring, std::string_view ppm, std::string_view floor,
                                          std::string_view scale, PrecisionModel& model) {
  PrecisionModel read;
  const auto pair = [](std::string_view text, real& h, real& v) {
    return Trim(text).empty() || ReadModelPair(text, h, v);
  };
  if (!pair(centring, read.centring_h, read.centring_v)) {
    return "centring " + std::string(centring) + ": " + std::string(kLengthsExpected);
  }
  if (!pair(ppm, read.ppm_h, read.ppm_v)) return "ppm " + std::string(ppm) + ": " + std::string(kPpmExpected);
  if (!pair(floor, read.floor_h, read.floor_v)) {
    return "floor " + std::string(floor) + ": " + std::string(kLengthsExpected);
  }
  if (!Trim(scale).empty() && !ReadModelFactor(scale, read.scale)) {
    return "scale " + std::string(scale) + ": " + std::string(kFactorExpected);
  }
  model = read;
  return std::nullopt;
}

std::string ModelPairText(real h, real v) {
  if (h == 0 && v == 0) return {};
  return ShortFigure(h) + "," + ShortFigure(v);
}

std::string ModelFactorText(real factor) { return factor == 1 ? std::string() : ShortFigure(factor); }

}  // namespace tamsel
