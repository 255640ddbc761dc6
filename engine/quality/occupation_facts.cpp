// An occupation's stated precision and its start, read from the lines derived vectors read.
#include "engine/quality/occupation_facts.h"

#include <chrono>
#include <cmath>

#include "engine/derived_vectors.h"
#include "engine/field_index.h"
#include "engine/process_lines.h"
#include "engine/statistics.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// 604800 seconds, which turns a GNSS week number into seconds in Line().
constexpr double kSecondsPerWeek = 7 * 24 * 3600.0;

// A whole number of the text's digits from..from+count, or -1.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  // Checked before any character is read, so a text that is too short, or empty, gives -1 instead
  // of a read past its end. Signs and spaces are refused too, so -1 cannot be a value that was
  // read.
  if (from + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool Positive(real value) { return std::isfinite(value) && value > 0; }

}  // namespace

// Assigning a fresh object resets every field at once. It has to come before each occupation's
// lines: the date and time are only filled while empty, so those of the previous occupation would
// otherwise stay.
void OccupationFacts::Start() { *this = OccupationFacts(); }

void OccupationFacts::Line(std::int64_t number, std::string_view line) {
  // Only the lines below begin with "--" and one of these letters; most statistics lines do not.
  if (line.size() < 4) return;
  // The size check above makes this index valid. The third character picks the few prefixes worth
  // comparing.
  switch (line[2]) {
    case 'G':
      if (line.starts_with("--GT,")) {
        const FieldIndex fields(line);
        real week = 0, milliseconds = 0;
        // The time is set only when both fields read and the week is above 0. Week 2300 with
        // 345600000 ms gives 2300 * 604800 + 345600 = 1391385600 s. A later line that reads
        // replaces an earlier one, whereas the date and time below keep the first.
        if (ReadFloat(fields.Get("SW"), week) && ReadFloat(fields.Get("ST"), milliseconds) && week > 0) {
          gnss_time_ = static_cast<double>(week) * kSecondsPerWeek + static_cast<double>(milliseconds) / 1000;
        }
      }
      return;
    case 'D':
      if (line.starts_with("--DT") && occupation_.date.empty()) occupation_.date.assign(Trim(line.substr(4)));
      return;
    case 'T':
      if (line.starts_with("--TM") && occupation_.time.empty()) occupation_.time.assign(Trim(line.substr(4)));
      return;
    case 'N':
    case 'E':
    case 'V':
    case 'H':
      break;
    default:
      return;
  }
  // Returns true as soon as the prefix matches, even when the values do not parse, so the chain
  // below stops there. Only parsed values are stored and marked as seen.
  const auto average = [&](std::string_view prefix, AvgSDMinMax& into, OccupationSeen seen) {
    if (!line.starts_with(prefix)) return false;
    if (const auto values = ParseAvgSDMinMax(line)) {
      into = *values;
      occupation_.Saw(seen, number);
    }
    return true;
  };
  if (average("--NRMS Avg:", stats_.nrms, kSeenNrms) || average("--ERMS Avg:", stats_.erms, kSeenErms) ||
      average("--VSIG Avg:", stats_.vsig, kSeenVsig) || average("--VSDV Avg:", stats_.vsdv, kSeenVsdv) ||
      average("--HRMS Avg:", stats_.hrms, kSeenHrms) || average("--VRMS Avg:", stats_.vrms, kSeenVrms)) {
    return;
  }
  if (line.starts_with("--HRMS:")) {
    if (const auto rms = ReadEpochRms(line)) {
      occupation_.epoch_hrms = rms->hrms;
      occupation_.epoch_vrms = rms->vrms;
      occupation_.Saw(kSeenEpochRms, number);
    }
  } else if (line.starts_with("--HSDV:")) {
    if (const auto sdv = ReadEpochSdv(line)) {
      occupation_.epoch_sdv = *sdv;
      occupation_.Saw(kSeenEpochSdv, number);
    }
  }
}

NetworkEnu OccupationFacts::Sigma() const {
  static const PassOptions kNoFloor;
  const RoverPrecision p = PrecisionOf(stats_, occupation_, kNoFloor);
  // All three axes or none: one that is zero, negative or not finite discards the others, so a
  // caller can test the result without meeting a half-filled precision.
  if (p.source == PrecisionSource::kDefault || !Positive(p.east) || !Positive(p.north) || !Positive(p.up)) return {};
  return {static_cast<double>(p.east), static_cast<double>(p.north), static_cast<double>(p.up)};
}

double OccupationFacts::LocalTime() const {
  const std::string_view date = occupation_.date, time = occupation_.time;
  // Fields are taken by position, and the separators between them are not looked at.
  const int month = Digits(date, 0, 2), day = Digits(date, 3, 2), year = Digits(date, 6, 4);
  const int hours = Digits(time, 0, 2), minutes = Digits(time, 3, 2), seconds = Digits(time, 6, 2);
  if (date.size() != 10 || month < 1 || day < 1 || year < 0 || hours < 0 || minutes < 0 || seconds < 0) return kNoTime;
  const std::chrono::year_month_day ymd{std::chrono::year(year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // Refuses days the calendar does not have, such as 02-30, which pass the range checks above.
  if (!ymd.ok()) return kNoTime;
  const auto days = static_cast<double>(std::chrono::sys_days(ymd).time_since_epoch().count());
  // Seconds since 1970-01-01 on the local clock, with no zone applied, so only differences between
  // such times mean anything. 03-15-2024 at 14:30:05 is day 19797, giving 19797 * 86400 + 52205 =
  // 1710513005.
  return days * 86400 + hours * 3600.0 + minutes * 60.0 + seconds;
}

}  // namespace tamsel
