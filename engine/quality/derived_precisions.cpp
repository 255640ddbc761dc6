// The collector's record of where the derived vectors' precisions came from: kept apart
// from the counts and findings it gathers as the pass reads.
#include "engine/quality/derived_precisions.h"

#include "engine/quality/collector.h"

namespace tamsel {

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

void QualityCollector::DerivedVectorPrecision(const RoverPrecision& precision) {
  if (network_.vectors.empty() || network_.vectors.back().kind != VectorKind::kDerived) return;
  const NetworkVector& vector = network_.vectors.back();
  derived_precisions_.push_back({vector.from, vector.to, vector.line, precision});
}

}  // namespace tamsel
