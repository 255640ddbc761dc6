// A vector's covariance records under the precision model.
#include "engine/covariance_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/pass_context.h"
#include "engine/quality/collector.h"
#include "engine/vector_records.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

void AddFigures(PassContext& pass, std::string_view kind, real first, real second, real third) {
  OutputLine out(pass.output);
  out << kind << ' ';
  AppendCovarianceFigure(out, first);
  out << ' ';
  AppendCovarianceFigure(out, second);
  out << ' ';
  AppendCovarianceFigure(out, third);
}

// A recorded covariance figure, which collectors may write with an exponent ("4.1e-07"): the
// whole field must read as a number.
bool ReadFigure(std::string_view text, real& value) {
  text = Trim(text);
  // std::from_chars takes a leading minus but not a plus, so the plus is dropped first.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return false;
  double read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  // Text left after the number, as in "0.01m", fails the field. The finite test is needed because
  // from_chars also reads "inf" and "nan". On failure value keeps what it had.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// The field that does not read, named by its code; empty when all three read.
std::string_view UnreadField(const ThreeFields& fields, const char* const (&codes)[3], real (&values)[3]) {
  const std::string_view texts[3] = {fields.first, fields.second, fields.third};
  for (int i = 0; i < 3; ++i) {
    // Stops at the first bad field, so the values after it stay as the caller set them and must
    // not be used.
    if (!ReadFigure(texts[i], values[i])) return codes[i];
  }
  return {};
}

void AddRecorded(PassContext& pass, std::string_view kind, std::string_view a, std::string_view b, std::string_view c) {
  OutputLine(pass.output) << kind << ' ' << a << ' ' << b << ' ' << c;
}

}  // namespace

void AppendCovarianceFigure(LineBuilder& out, real value) {
  int decimals = 8;
  // For 4.1e-07 the logarithm's floor is -7, giving 5 + 7 = 12 decimals: 0.000000410000. For
  // 0.0123 it is -2, giving 7, which the clamp raises to 8. Zero has no logarithm and keeps the 8
  // set above.
  if (value != 0) decimals = std::clamp(5 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 8, 18);
  out.Fixed(value, decimals);
}

// The collector is handed the figures unrounded. Records passed on as they came go through
// AddRecorded instead and do not reach it.
void WriteCovarianceRecords(PassContext& pass, const EcefCovariance& c) {
  AddFigures(pass, "G2", c.xx, c.yy, c.zz);
  AddFigures(pass, "G3", c.xy, c.xz, c.yz);
  if (pass.options.quality != nullptr) pass.options.quality->WrittenCovariance(c);
}

void PlaceRecordedVector(PassContext& pass, const VectorRecord& vector, bool ground_mark) {
  RecordedCovariance& recorded = pass.recorded_covariance;
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;
  recorded.placed = base.valid || rover.valid;
  // The place is left as an earlier vector set it, so a reader must test placed first.
  if (!recorded.placed) return;
  VectorPlace& place = recorded.place;
  // With one station known, it stands for both ends.
  const tGPS& from = base.valid ? base : rover;
  const tGPS& to = rover.valid ? rover : base;
  place.from_lat = from.Lat;
  place.from_lon = from.Lon;
  place.to_lat = to.Lat;
  place.to_lon = to.Lon;
  if (ground_mark) {
    place.vector = {rover.X - base.X, rover.Y - base.Y, rover.Z - base.Z};
  } else {
    place.vector = {ParseFloatDef(vector.dx, 0), ParseFloatDef(vector.dy, 0), ParseFloatDef(vector.dz, 0)};
  }
}

void HoldVariances(PassContext& pass, const ThreeFields& variances) {
  RecordedCovariance& recorded = pass.recorded_covariance;
  ReleaseHeldVariances(pass);  // a second "G2," in a row: the first goes as it came
  recorded.held = true;
  // Held as text, not as numbers, so that a G2 that ends up unmodelled can be written back just as
  // it was recorded.
  recorded.variances[0].assign(variances.first);
  recorded.variances[1].assign(variances.second);
  recorded.variances[2].assign(variances.third);
}

void WriteModelledCovariances(PassContext& pass, const ThreeFields& covariances) {
  RecordedCovariance& recorded = pass.recorded_covariance;
  if (!recorded.held) {
    OutputLine(pass.output) << "# Precision model not applied: a G3 without its G2";
    AddRecorded(pass, "G3", covariances.first, covariances.second, covariances.third);
    return;
  }
  // Cleared before any of the returns below. Otherwise a later ReleaseHeldVariances would write
  // the same G2 a second time.
  recorded.held = false;
  const ThreeFields variances{recorded.variances[0], recorded.variances[1], recorded.variances[2]};
  real v[3] = {}, c[3] = {};
  std::string_view unread = UnreadField(variances, {"VX", "VY", "VZ"}, v);
  std::string_view kind = "G2";
  // The G3 fields are tried only once the G2 ones have read, so kind and unread together name the
  // first bad field of the pair.
  if (unread.empty()) {
    unread = UnreadField(covariances, {"XY", "XZ", "YZ"}, c);
    kind = "G3";
  }
  if (!unread.empty()) {
    OutputLine(pass.output) << "# Precision model not applied: the " << kind << ' ' << unread
                            << " field is not a number";
    // The G2 was withheld when it was read, so both records are due here, in their usual order.
    AddRecorded(pass, "G2", variances.first, variances.second, variances.third);
    AddRecorded(pass, "G3", covariances.first, covariances.second, covariances.third);
    return;
  }
  const EcefCovariance given{v[0], v[1], v[2], c[0], c[1], c[2]};
  const PrecisionModel& model = pass.options.precision_model;
  // Scaled needs no place, whereas Modelled takes the vector's ends and components, which are not
  // known here.
  if (!recorded.placed) {
    OutputLine(pass.output) << "# Precision model: the scale alone, no station record having placed the vector";
    WriteCovarianceRecords(pass, Scaled(model, given));
    return;
  }
  WriteCovarianceRecords(pass, Modelled(model, given, recorded.place));
}

void ReleaseHeldVariances(PassContext& pass) {
  RecordedCovariance& recorded = pass.recorded_covariance;
  if (!recorded.held) return;
  recorded.held = false;
  OutputLine(pass.output) << "# Precision model not applied: a G2 without its G3";
  AddRecorded(pass, "G2", recorded.variances[0], recorded.variances[1], recorded.variances[2]);
}

}  // namespace tamsel
