// Vectors from rover positions: the block each occupation that no recorded "G1," joined ends
// with, and the statistics lines only that block reads.
#include "engine/derived_vectors.h"

#include <algorithm>
#include <cmath>

#include "engine/pass_context.h"
#include "engine/quality/collector.h"
#include "engine/vector_records.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Rejects NaN and infinity as well as zero, so a figure that ReadEpochRms could not parse and set
// to 0 sends PrecisionOf on to its next source.
bool Usable(real sigma) { return std::isfinite(sigma) && sigma > 0; }

// True only when every bit asked for is set. StartOccupation clears these bits but not pass.stats,
// so this test is what keeps an earlier occupation's averages out of a new one.
bool Has(const Occupation& occupation, unsigned seen) { return (occupation.seen & seen) == seen; }

// A horizontal RMS is the root of the two horizontal variances' sum.
RoverPrecision FromHorizontalRms(real hrms, real vertical, PrecisionSource source) {
  // An hrms of 0.010 gives about 0.00707 each for north and east, whose squares add up to 0.0001
  // again.
  const real each = hrms / std::sqrt(2.0L);
  return {each, each, vertical, source};
}

std::string_view SourceText(PrecisionSource source) {
  switch (source) {
    case PrecisionSource::kNrmsErmsVsig:
      return "precision from the NRMS, ERMS and VSIG averages";
    case PrecisionSource::kHrmsVrms:
      return "precision from the HRMS and VRMS averages";
    case PrecisionSource::kEpochRms:
      return "precision from the HRMS and VRMS of its epoch";
    case PrecisionSource::kAverageSD:
      return "precision from the standard deviations of the north, east and elevation averages";
    case PrecisionSource::kDefault:
      break;
  }
  return "default precision";
}

// Enough decimals for six significant digits (at least the eight a recorded G2 or G3 carries),
// eighteen at most: a covariance smaller than that is nothing beside the variances.
void AppendCovarianceFigure(LineBuilder& out, real value) {
  int decimals = 8;
  // For 0.0000123456 the floor of the logarithm is -5, which gives 10 decimals and keeps all six
  // digits. Zero skips this because its logarithm is minus infinity, which has no int value.
  if (value != 0) decimals = std::clamp(5 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 8, 18);
  out.Fixed(value, decimals);
}

void AddFigures(PassContext& pass, std::string_view kind, real first, real second, real third) {
  OutputLine out(pass.output);
  out << kind << ' ';
  AppendCovarianceFigure(out, first);
  out << ' ';
  AppendCovarianceFigure(out, second);
  out << ' ';
  AppendCovarianceFigure(out, third);
}

// "MM-DD-YYYY", the collectors' date, as the recorded vector headers write it: "YYYY/MM/DD".
// Any other text is kept, its "-" made blanks as in a recorded header's time.
void AppendDate(LineBuilder& out, std::string_view date) {
  const auto digits = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (date[i] < '0' || date[i] > '9') return false;
    }
    return true;
  };
  // The length is tested first, so the fixed positions read after it, by digits too, are inside
  // the text. "03-25-2024" comes out as "2024/03/25".
  if (date.size() == 10 && date[2] == '-' && date[5] == '-' && digits(0, 2) && digits(3, 2) && digits(6, 4)) {
    out << date.substr(6, 4) << '/' << date.substr(0, 2) << '/' << date.substr(3, 2);
    return;
  }
  // Remembering where the date begins limits the replacement to it; a "-" in a point name earlier
  // on the header line stays.
  const std::size_t from = out.position();
  out << date;
  out.ReplaceWritten(from, '-', ' ');
}

// Reads Base and Rover as they stand at the call, so it must run before a new record overwrites
// either.
void WriteDerivedVector(PassContext& pass) {
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;
  const Occupation& occupation = pass.occupation;
  const RoverPrecision precision = PrecisionOf(pass.stats, occupation, pass.options);

  OutputLine(pass.output) << "# Vector derived from the base and rover positions; " << SourceText(precision.source);
  if (precision.source == PrecisionSource::kDefault) {
    OutputLine note(pass.output);
    note << "# No precision in the occupation's statistics: ";
    note.Fixed(pass.options.default_horizontal_rms, 3);
    note << " m horizontal, ";
    note.Fixed(pass.options.default_vertical_sd, 3);
    note << " m vertical";
  }
  {
    OutputLine header(pass.output);
    header << "G0 'Derived " << base.PID << " to " << rover.PID;
    if (!occupation.date.empty()) {
      header << ' ';
      AppendDate(header, occupation.date);
    }
    if (!occupation.time.empty()) header << ' ' << occupation.time;
  }
  WriteGroundMarkVector(pass, base.PID, rover.PID);
  if (pass.options.quality != nullptr) pass.options.quality->DerivedVector(base, rover);
  // The precision is along the rover's own north, east and up, so the rover's latitude and
  // longitude fix the rotation, not the base's.
  const EcefCovariance c = RotateToEcef(precision, rover.Lat, rover.Lon);
  AddFigures(pass, "G2", c.xx, c.yy, c.zz);
  AddFigures(pass, "G3", c.xy, c.xz, c.yz);
}

}  // namespace

// A source counts only when all its lines were seen in this occupation and all its figures are
// usable; sets are never mixed. With NRMS and VSIG seen but ERMS missing, the HRMS and VRMS
// averages are tried next. The default from the options is returned without a test.
RoverPrecision PrecisionOf(const OccupationStats& stats, const Occupation& occupation, const PassOptions& options) {
  if (Has(occupation, kSeenNrms | kSeenErms | kSeenVsig) && Usable(stats.nrms.avg) && Usable(stats.erms.avg) &&
      Usable(stats.vsig.avg)) {
    return {stats.nrms.avg, stats.erms.avg, stats.vsig.avg, PrecisionSource::kNrmsErmsVsig};
  }
  if (Has(occupation, kSeenHrms | kSeenVrms) && Usable(stats.hrms.avg) && Usable(stats.vrms.avg)) {
    return FromHorizontalRms(stats.hrms.avg, stats.vrms.avg, PrecisionSource::kHrmsVrms);
  }
  if (Has(occupation, kSeenEpochRms) && Usable(occupation.epoch_hrms) && Usable(occupation.epoch_vrms)) {
    return FromHorizontalRms(occupation.epoch_hrms, occupation.epoch_vrms, PrecisionSource::kEpochRms);
  }
  if (Has(occupation, kSeenNorSD | kSeenEasSD | kSeenElvSD) && Usable(stats.nor_avg.sd) && Usable(stats.eas_avg.sd) &&
      Usable(stats.elv_avg.sd)) {
    return {stats.nor_avg.sd, stats.eas_avg.sd, stats.elv_avg.sd, PrecisionSource::kAverageSD};
  }
  return FromHorizontalRms(options.default_horizontal_rms, options.default_vertical_sd, PrecisionSource::kDefault);
}

EcefCovariance RotateToEcef(const RoverPrecision& precision, real Lat, real Lon) {
  const LocalFrame frame(Lat, Lon, Ecef{});
  const auto& r = frame.Rows();  // east, north, up, each in X, Y, Z
  // The order must match the frame's rows, east first, although RoverPrecision holds north first.
  const real variance[3] = {
      precision.east * precision.east, precision.north * precision.north, precision.up * precision.up};
  // R^T diag(variance) R, R's rows east, north, up.
  const auto at = [&](int i, int j) {
    // At latitude 0 and longitude 0, up is X, east is Y and north is Z, so xx is the up variance,
    // yy the east, zz the north, and the covariances are zero. The matrix is symmetric, so six
    // entries describe it.
    real sum = 0;
    for (int k = 0; k < 3; ++k) sum += r[k][i] * variance[k] * r[k][j];
    return sum;
  };
  return {at(0, 0), at(1, 1), at(2, 2), at(0, 1), at(0, 2), at(1, 2)};
}

// Only resets the state: an occupation still open here is dropped without its vector, so
// EndOccupation has to come first. Without a valid base the new one stays closed and yields
// nothing.
void StartOccupation(PassContext& pass) {
  if (!pass.options.derive_vectors) return;
  Occupation& occupation = pass.occupation;
  occupation.open = pass.state.Base.valid;
  occupation.joined = false;
  occupation.seen = 0;
  occupation.date.clear();
  occupation.time.clear();
}

void EndOccupation(PassContext& pass) {
  if (!pass.options.derive_vectors || !pass.occupation.open) return;
  // Closed before writing, so a second call for the same occupation adds no second vector.
  pass.occupation.open = false;
  if (!pass.occupation.joined) WriteDerivedVector(pass);
}

// Needs a line of at least four characters, since substr throws beyond the end; exactly four give
// an empty date.
std::string_view ReadOccupationDate(std::string_view line) { return Trim(line.substr(4)); }

void HandleOccupationDate(PassContext& pass, std::string_view, const std::string_view& date) {
  // The first date that isn't empty holds for the whole occupation; later ones are ignored.
  if (pass.occupation.date.empty()) pass.occupation.date.assign(date);
}

std::string_view ReadOccupationTime(std::string_view line) { return Trim(line.substr(4)); }

void HandleOccupationTime(PassContext& pass, std::string_view, const std::string_view& time) {
  if (pass.occupation.time.empty()) pass.occupation.time.assign(time);
}

void HandleHrms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.hrms = values;
  pass.occupation.seen |= kSeenHrms;
}

void HandleVrms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.vrms = values;
  pass.occupation.seen |= kSeenVrms;
}

std::optional<EpochRms> ReadEpochRms(std::string_view line) {
  constexpr std::string_view kHrms = "--HRMS:";
  constexpr std::string_view kVrms = "VRMS:";
  // A match also proves that the line reaches past "--HRMS:", so neither substr below can start
  // beyond its end.
  const std::size_t vrms_at = line.find(kVrms, kHrms.size());
  if (vrms_at == std::string_view::npos) return std::nullopt;
  // Each figure runs to the next comma.
  const auto figure = [&](std::size_t from) {
    const std::string_view rest = line.substr(from);
    // Without a further comma, find gives npos and the figure runs to the end of the line.
    return ParseFloatDef(rest.substr(0, rest.find(',')), 0);
  };
  return EpochRms{figure(kHrms.size()), figure(vrms_at + kVrms.size())};
}

// Each epoch replaces the one before, so the last one read in the occupation supplies the
// precision, unlike the date and time, where the first stays.
void HandleEpochRms(PassContext& pass, std::string_view, const EpochRms& rms) {
  pass.occupation.epoch_hrms = rms.hrms;
  pass.occupation.epoch_vrms = rms.vrms;
  pass.occupation.seen |= kSeenEpochRms;
}

}  // namespace tamsel
