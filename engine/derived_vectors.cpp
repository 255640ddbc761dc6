// Vectors from rover positions: the block each occupation that no recorded "G1," joined ends
// with, and the statistics lines only that block reads.
#include "engine/derived_vectors.h"

#include <algorithm>
#include <cmath>

#include "engine/covariance_records.h"
#include "engine/pass_context.h"
#include "engine/quality/collector.h"
#include "engine/safe_names.h"
#include "engine/vector_records.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Refuses zero as well as infinities and NaN: the epoch readers below use 0 for a figure that is
// not there, and a zero deviation would claim a perfect position.
bool Usable(real sigma) { return std::isfinite(sigma) && sigma > 0; }

// True only when every bit of the mask is set, so flags joined with | ask for all of those lines
// together.
bool Has(const Occupation& occupation, unsigned seen) { return (occupation.seen & seen) == seen; }

// A horizontal RMS or SD is the root of the two horizontal variances' sum.
RoverPrecision FromHorizontal(real horizontal, real vertical, PrecisionSource source) {
  // Equal shares keep the total: 0.0144 gives 0.0102 each way, and the root of 2 x 0.0102 squared
  // is 0.0144 again.
  const real each = horizontal / std::sqrt(2.0L);
  return {each, each, vertical, source};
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
  // The length is tested first, which keeps every index below within the text. "03-09-2024" comes
  // out as "2024/03/09".
  if (date.size() == 10 && date[2] == '-' && date[5] == '-' && digits(0, 2) && digits(3, 2) && digits(6, 4)) {
    out << date.substr(6, 4) << '/' << date.substr(0, 2) << '/' << date.substr(3, 2);
    return;
  }
  // The position is taken before the date is written, so only the date's hyphens turn to blanks
  // and those in the station names earlier on the line stay.
  const std::size_t from = out.position();
  out << date;
  out.ReplaceWritten(from, '-', ' ');
}

// Reads the base and rover from pass.state, so it must run before a new station record replaces
// either of them.
void WriteDerivedVector(PassContext& pass) {
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;
  const Occupation& occupation = pass.occupation;
  // Worked out once, so that the comment lines, the quality report and the covariance all speak of
  // the same figures.
  const RoverPrecision precision = PrecisionOf(pass.stats, occupation, pass.options);
  const std::string lines = PrecisionLinesText(precision);
  {
    OutputLine comment(pass.output);
    comment << "# Vector derived from the base and rover positions; " << PrecisionSourceText(precision.source);
    if (!lines.empty()) comment << ", " << lines;
  }
  if (precision.scatter_without_floor) {
    OutputLine(pass.output) << "# The standard deviations of its averages are only the scatter of the averaged epochs, "
                               "which understates the precision: taken with a precision floor alone";
  }
  if (precision.source == PrecisionSource::kDefault) {
    OutputLine note(pass.output);
    note << "# No precision in the occupation's statistics: ";
    note.Fixed(pass.options.default_horizontal_rms, 3);
    note << " m horizontal, ";
    note.Fixed(pass.options.default_vertical_sd, 3);
    note << " m vertical";
  }
  // A vector the adjustment program would refuse is kept for the reader, not handed to it.
  const bool commented = pass.options.safe_names == nullptr && !(NameCarried(base.PID) && NameCarried(rover.PID));
  // With safe_names set no vector is commented out, since the names are then written in a form
  // that can be read.
  if (commented) {
    // When both names are refused, the note tells of the base's alone.
    const bool base_refused = !NameCarried(base.PID);
    const tGPS& refused = base_refused ? base : rover;
    OutputLine(pass.output) << "# Written as a comment: the " << (base_refused ? "base" : "rover") << " name \""
                            << refused.PID << "\" " << NameRefusal(refused.PID)
                            << ", which the adjustment program cannot read; --safe-names writes it with \"_\"";
    pass.record_prefix = "# ";
  }
  {
    OutputLine header(pass.output);
    header << pass.record_prefix << "G0 'Derived " << WrittenName(pass, base.PID) << " to "
           << WrittenName(pass, rover.PID);
    if (!occupation.date.empty()) {
      header << ' ';
      AppendDate(header, occupation.date);
    }
    if (!occupation.time.empty()) header << ' ' << occupation.time;
  }
  WriteGroundMarkVector(pass, base.PID, rover.PID);
  if (pass.options.quality != nullptr && !commented) {
    pass.options.quality->DerivedVector(base, rover);
    pass.options.quality->DerivedVectorPrecision(precision);
  }
  EcefCovariance c = RotateToEcef(precision, rover.Lat, rover.Lon);
  const PrecisionModel& model = pass.options.precision_model;
  if (model.Active()) {
    // Runs from base to rover, and the components are rover minus base to match; both ends and
    // vector must keep the same direction.
    const VectorPlace place{
        base.Lat, base.Lon, rover.Lat, rover.Lon, {rover.X - base.X, rover.Y - base.Y, rover.Z - base.Z}};
    c = Modelled(model, c, place);
  }
  WriteCovarianceRecords(pass, c);
  pass.record_prefix = {};
}

}  // namespace

// Each set is tried in turn and must be complete: a missing or unusable figure drops the whole set
// and the search moves on, so figures of different sets are not mixed. The seen bits are tested
// along with the values, because a value may still be there from an earlier occupation.
RoverPrecision PrecisionOf(const OccupationStats& stats, const Occupation& occupation, const PassOptions& options) {
  const auto line = [&](OccupationSeen kind) { return occupation.LineOf(kind); };
  const auto from_lines = [](RoverPrecision precision, std::int64_t a, std::int64_t b, std::int64_t c) {
    precision.lines = {a, b, c};
    return precision;
  };
  // North and east alone do not settle it. Without a usable VSIG or VSDV average the search goes
  // on to the epoch figures below.
  if (Has(occupation, kSeenNrms | kSeenErms) && Usable(stats.nrms.avg) && Usable(stats.erms.avg)) {
    if (Has(occupation, kSeenVsig) && Usable(stats.vsig.avg)) {
      return from_lines({stats.nrms.avg, stats.erms.avg, stats.vsig.avg, PrecisionSource::kNrmsErmsVsig},
                        line(kSeenNrms),
                        line(kSeenErms),
                        line(kSeenVsig));
    }
    if (Has(occupation, kSeenVsdv) && Usable(stats.vsdv.avg)) {
      return from_lines({stats.nrms.avg, stats.erms.avg, stats.vsdv.avg, PrecisionSource::kNrmsErmsVsdv},
                        line(kSeenNrms),
                        line(kSeenErms),
                        line(kSeenVsdv));
    }
  }
  // Both forms of this line need its vertical figure, so it is tested once here. A line cut short
  // has north and east at 0, which Usable refuses, and the horizontal figure is then split
  // instead.
  if (Has(occupation, kSeenEpochSdv) && Usable(occupation.epoch_sdv.vsdv)) {
    const EpochSdv& sdv = occupation.epoch_sdv;
    const std::int64_t at = line(kSeenEpochSdv);
    if (Usable(sdv.nsdv) && Usable(sdv.esdv)) {
      return from_lines({sdv.nsdv, sdv.esdv, sdv.vsdv, PrecisionSource::kEpochSdv}, at, 0, 0);
    }
    if (Usable(sdv.hsdv)) return from_lines(FromHorizontal(sdv.hsdv, sdv.vsdv, PrecisionSource::kEpochHsdv), at, 0, 0);
  }
  if (Has(occupation, kSeenEpochRms) && Usable(occupation.epoch_hrms) && Usable(occupation.epoch_vrms)) {
    return from_lines(FromHorizontal(occupation.epoch_hrms, occupation.epoch_vrms, PrecisionSource::kEpochRms),
                      line(kSeenEpochRms),
                      0,
                      0);
  }
  if (Has(occupation, kSeenHrms | kSeenVrms) && Usable(stats.hrms.avg) && Usable(stats.vrms.avg)) {
    return from_lines(FromHorizontal(stats.hrms.avg, stats.vrms.avg, PrecisionSource::kHrmsVrms),
                      line(kSeenHrms),
                      line(kSeenVrms),
                      0);
  }
  // Worked out apart from the floor test, since the fallback below must report that the scatter
  // was there but not taken.
  const bool scatter = Has(occupation, kSeenNorSD | kSeenEasSD | kSeenElvSD) && Usable(stats.nor_avg.sd) &&
                       Usable(stats.eas_avg.sd) && Usable(stats.elv_avg.sd);
  if (scatter && options.precision_model.HasFloor()) {
    return from_lines({stats.nor_avg.sd, stats.eas_avg.sd, stats.elv_avg.sd, PrecisionSource::kAverageSD},
                      line(kSeenNorSD),
                      line(kSeenEasSD),
                      line(kSeenElvSD));
  }
  // The default figures come from the options as they are, with no Usable test, and its lines stay
  // 0.
  RoverPrecision fallback =
      FromHorizontal(options.default_horizontal_rms, options.default_vertical_sd, PrecisionSource::kDefault);
  fallback.scatter_without_floor = scatter;
  return fallback;
}

std::string_view PrecisionSourceText(PrecisionSource source) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a source added without its text.
  switch (source) {
    case PrecisionSource::kNrmsErmsVsig:
      return "precision from the NRMS, ERMS and VSIG averages";
    case PrecisionSource::kNrmsErmsVsdv:
      return "precision from the NRMS, ERMS and VSDV averages";
    case PrecisionSource::kEpochSdv:
      return "precision from the NSDV, ESDV and VSDV of its epoch";
    case PrecisionSource::kEpochHsdv:
      return "precision from the HSDV and VSDV of its epoch";
    case PrecisionSource::kEpochRms:
      return "precision from the HRMS and VRMS of its epoch";
    case PrecisionSource::kHrmsVrms:
      return "precision from the HRMS and VRMS averages";
    case PrecisionSource::kAverageSD:
      return "precision from the standard deviations of the north, east and elevation averages, the scatter of the "
             "averaged epochs, which understates the precision, under the precision floor";
    case PrecisionSource::kDefault:
      break;
  }
  return "default precision";
}

std::string PrecisionLinesText(const RoverPrecision& precision) {
  std::string text;
  std::size_t count = 0;
  for (const std::int64_t line : precision.lines) count += line > 0 ? 1 : 0;
  if (count == 0) return text;
  text = count == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " and " : ", ";
    text += std::to_string(precision.lines[i]);
  }
  return text;
}

EcefCovariance RotateToEcef(const RoverPrecision& precision, real Lat, real Lon) {
  // Only the frame's rotation is used, so its origin can be left at zero.
  const LocalFrame frame(Lat, Lon, Ecef{});
  const auto& r = frame.Rows();  // east, north, up, each in X, Y, Z
  // East comes first here, to match the order of the frame's rows, although RoverPrecision lists
  // north first.
  const real variance[3] = {
      precision.east * precision.east, precision.north * precision.north, precision.up * precision.up};
  // R^T diag(variance) R, R's rows east, north, up.
  const auto at = [&](int i, int j) {
    real sum = 0;
    // At latitude 0, longitude 0, up lies along X, east along Y and north along Z. Deviations of
    // 0.01 north and east and 0.02 up then give xx = 0.0004, yy = zz = 0.0001 and no covariances.
    for (int k = 0; k < 3; ++k) sum += r[k][i] * variance[k] * r[k][j];
    return sum;
  };
  // The matrix is symmetric, so six entries hold it: the diagonal, then xy, xz, yz, the order the
  // G2 and G3 records are written in.
  return {at(0, 0), at(1, 1), at(2, 2), at(0, 1), at(0, 2), at(1, 2)};
}

// Does not write out the occupation before it. EndOccupation has to be called first, while
// pass.state still holds that occupation's rover, or its vector is lost.
void StartOccupation(PassContext& pass) {
  if (!pass.options.derive_vectors) return;
  Occupation& occupation = pass.occupation;
  // Without a valid base there is nothing to measure from, so the occupation stays closed and
  // EndOccupation passes over it.
  occupation.open = pass.state.Base.valid;
  occupation.joined = false;
  // Only the bits are cleared, not the figures behind them. PrecisionOf depends on this to keep
  // the last occupation's figures out of the new one.
  occupation.seen = 0;
  occupation.date.clear();
  occupation.time.clear();
}

void EndOccupation(PassContext& pass) {
  if (!pass.options.derive_vectors || !pass.occupation.open) return;
  // Closed before writing, so a second call, as when a base record is followed by the end of the
  // input, writes nothing more.
  pass.occupation.open = false;
  if (!pass.occupation.joined) WriteDerivedVector(pass);
}

// The line must hold at least the four characters of its label, since substr throws when it starts
// past the end. A bare label gives an empty text.
std::string_view ReadOccupationDate(std::string_view line) { return Trim(line.substr(4)); }

void HandleOccupationDate(PassContext& pass, std::string_view, const std::string_view& date) {
  // The first date of an occupation stands, later ones being ignored. An empty one does not count,
  // so a later line can still fill it.
  if (pass.occupation.date.empty()) pass.occupation.date.assign(date);
}

std::string_view ReadOccupationTime(std::string_view line) { return Trim(line.substr(4)); }

void HandleOccupationTime(PassContext& pass, std::string_view, const std::string_view& time) {
  if (pass.occupation.time.empty()) pass.occupation.time.assign(time);
}

// Like the handlers below, stores the figures and marks them seen with their line number,
// line_index counting from 0 and the report from 1. A repeated line replaces both, so the latest
// one counts.
void HandleHrms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.hrms = values;
  pass.occupation.Saw(kSeenHrms, pass.line_index + 1);
}

void HandleVrms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.vrms = values;
  pass.occupation.Saw(kSeenVrms, pass.line_index + 1);
}

void HandleVsdv(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.vsdv = values;
  pass.occupation.Saw(kSeenVsdv, pass.line_index + 1);
}

// Takes the line to begin with "--HRMS:" without checking it. A line shorter than that label is
// still handled: find, starting past its end, returns npos and the result is empty.
std::optional<EpochRms> ReadEpochRms(std::string_view line) {
  constexpr std::string_view kHrms = "--HRMS:";
  constexpr std::string_view kVrms = "VRMS:";
  const std::size_t vrms_at = line.find(kVrms, kHrms.size());
  if (vrms_at == std::string_view::npos) return std::nullopt;
  // Each figure runs to the next comma.
  const auto figure = [&](std::size_t from) {
    const std::string_view rest = line.substr(from);
    // With no comma left, find gives npos and substr takes the rest, so a figure that ends the
    // line is read too. In "--HRMS:0.006, VRMS:0.011" the figures start at 7 and 19.
    return ParseFloatDef(rest.substr(0, rest.find(',')), 0);
  };
  return EpochRms{figure(kHrms.size()), figure(vrms_at + kVrms.size())};
}

void HandleEpochRms(PassContext& pass, std::string_view, const EpochRms& rms) {
  pass.occupation.epoch_hrms = rms.hrms;
  pass.occupation.epoch_vrms = rms.vrms;
  pass.occupation.Saw(kSeenEpochRms, pass.line_index + 1);
}

// Only a missing "VSDV:" makes the result empty. Missing north and east figures are left for
// PrecisionOf to judge.
std::optional<EpochSdv> ReadEpochSdv(std::string_view line) {
  constexpr std::string_view kHsdv = "--HSDV:";
  constexpr std::string_view kVsdv = "VSDV:";
  const std::size_t vsdv_at = line.find(kVsdv, kHsdv.size());
  if (vsdv_at == std::string_view::npos) return std::nullopt;
  // Each figure runs to the next comma; a label the line does not hold gives 0.
  const auto figure = [&](std::size_t from) {
    const std::string_view rest = line.substr(from);
    return ParseFloatDef(rest.substr(0, rest.find(',')), 0);
  };
  const auto labelled = [&](std::string_view label) -> real {
    // The search starts at "VSDV:", so both labels are found only after it, in either order. The
    // comma and blank in the label keep it from matching the tail of a longer one.
    const std::size_t at = line.find(label, vsdv_at);
    return at == std::string_view::npos ? 0 : figure(at + label.size());
  };
  return EpochSdv{figure(kHsdv.size()), figure(vsdv_at + kVsdv.size()), labelled(", NSDV:"), labelled(", ESDV:")};
}

void HandleEpochSdv(PassContext& pass, std::string_view, const EpochSdv& sdv) {
  // Replaces all the figures at once: a line cut short after a full one sets north and east back
  // to 0 and does not leave the earlier values beside new ones.
  pass.occupation.epoch_sdv = sdv;
  pass.occupation.Saw(kSeenEpochSdv, pass.line_index + 1);
}

}  // namespace tamsel
