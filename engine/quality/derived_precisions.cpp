// The collector's record of the covariances written and the derived vectors' precisions:
// kept apart from the counts and findings it gathers as the pass reads.
#include "engine/quality/derived_precisions.h"

#include <charconv>
#include <cmath>

#include "engine/quality/collector.h"

namespace tamsel {
namespace {

bool ReadFigure(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ReadFigures(const ThreeFields& fields, double (&values)[3]) {
  return ReadFigure(fields.first, values[0]) && ReadFigure(fields.second, values[1]) &&
         ReadFigure(fields.third, values[2]);
}

}  // namespace

std::string_view PrecisionSourceKey(PrecisionSource source) {
  switch (source) {
    case PrecisionSource::kNrmsErmsVsig:
      return "nrms-erms-vsig";
    case PrecisionSource::kNrmsErmsVsdv:
      return "nrms-erms-vsdv";
    case PrecisionSource::kEpochSdv:
      return "epoch-sdv";
    case PrecisionSource::kEpochHsdv:
      return "epoch-hsdv";
    case PrecisionSource::kEpochRms:
      return "epoch-rms";
    case PrecisionSource::kHrmsVrms:
      return "hrms-vrms";
    case PrecisionSource::kAverageSD:
      return "average-sd";
    case PrecisionSource::kDefault:
      break;
  }
  return "default";
}

void QualityCollector::WrittenCovariance(const EcefCovariance& c) {
  if (network_.vectors.empty()) return;
  const std::size_t vector = network_.vectors.size() - 1;
  // A recorded vector's, only when its G2 came right after its G1 and this is its G3.
  if (network_.vectors.back().kind != VectorKind::kDerived && awaited_ != 3) return;
  if (!network_.covariances.empty() && network_.covariances.back().vector == vector) return;
  network_.covariances.push_back({vector,
                                  {static_cast<double>(c.xx),
                                   static_cast<double>(c.yy),
                                   static_cast<double>(c.zz),
                                   static_cast<double>(c.xy),
                                   static_cast<double>(c.xz),
                                   static_cast<double>(c.yz)}});
}

void QualityCollector::RecordedVariances(const ThreeFields& variances) {
  held_variances_ = awaited_ == 2 && ReadFigures(variances, variances_);
}

void QualityCollector::RecordedCovariances(const ThreeFields& covariances) {
  double c[3] = {};
  if (!held_variances_ || !ReadFigures(covariances, c)) return;
  held_variances_ = false;
  WrittenCovariance({variances_[0], variances_[1], variances_[2], c[0], c[1], c[2]});
}

void QualityCollector::DerivedVectorPrecision(const RoverPrecision& precision) {
  if (network_.vectors.empty() || network_.vectors.back().kind != VectorKind::kDerived) return;
  const NetworkVector& vector = network_.vectors.back();
  derived_precisions_.push_back({vector.from, vector.to, vector.line, precision});
}

}  // namespace tamsel
