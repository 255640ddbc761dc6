// A job as GNSS data collectors record it: a job header, base set-ups, rover occupations with
// their antenna heights, G0-G3 vectors and statistics comments, in the proportions of field files,
// or in the proportions of another shape of job; with the line ends and the encoding asked for.
//
// Only + - * / and sqrt touch floating point here (IEEE 754 rounds them exactly), sines come from
// a series of our own rather than the C library, and every number is written from an integer,
// so the bytes do not depend on the machine, its C library or its locale. Built with
// -ffp-contract=off: a fused multiply-add would round differently.
#include "bench/rw5_generator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel::bench {
namespace {

// splitmix64: small, fast and the same sequence everywhere. Draws are made one statement at a
// time: the order in which a call's arguments are evaluated differs between compilers.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // Advances the state by a fixed odd step and mixes a copy of it. The arithmetic is unsigned, so
  // overflow wraps the same way on every machine. The generated bytes depend on the number and
  // order of these calls: one draw added or removed anywhere changes the rest of the job for a
  // given seed.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // lo to hi, both included.
  std::int64_t Int(std::int64_t lo, std::int64_t hi) {
    // Needs hi >= lo, since the remainder is taken by the count of values: Int(5, 60) takes it by
    // 56 and adds 5.
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Shifting by 11 leaves 53 bits, as many as a double holds exactly, so scaling by 2^-53 gives a
  // fraction from 0 up to but not including 1 without rounding.
  double Real(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * 0x1p-53); }
  // Takes one draw whatever p is; 0 is never true and 100 always is.
  bool Percent(int p) { return Int(0, 99) < p; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    // Returns a reference into the array, which callers use to keep a pointer or to work out the
    // index. An entry listed twice is twice as likely.
    return items[static_cast<std::size_t>(Int(0, N - 1))];
  }

 private:
  std::uint64_t state_;
};

constexpr double kPi = 3.14159265358979323846;

// Brings x to within a quarter turn of zero, where the series converges fast, then sums it.
// Folding keeps the value: 2.5 becomes pi - 2.5 = 0.6416, which has the same sine.
double Sine(double x) {
  while (x > kPi) x -= 2 * kPi;
  while (x < -kPi) x += 2 * kPi;
  if (x > kPi / 2) {
    x = kPi - x;
  } else if (x < -kPi / 2) {
    x = -kPi - x;
  }
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 12; ++n) {
    // Each term comes from the one before, so no powers or factorials are needed: n = 1 turns x
    // into -x^3/6, n = 2 that into x^5/120. At a quarter turn the twelfth is about 5e-21, far
    // below the rounding of a double.
    term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// The sum may pass pi; Sine brings it back into range.
double Cosine(double x) { return Sine(x + kPi / 2); }

struct Ecef {
  double x, y, z;
};

// WGS84; degrees and metres above the ellipsoid.
Ecef ToEcef(double lat, double lon, double h) {
  constexpr double a = 6378137.0;
  constexpr double f = 1 / 298.257223563;
  constexpr double e2 = f * (2 - f);
  const double phi = lat * kPi / 180;
  const double lambda = lon * kPi / 180;
  const double s = Sine(phi);
  const double c = Cosine(phi);
  // The ellipsoid's radius of curvature across the meridian. It equals a at the equator, where a
  // point at longitude 0 and height h comes out as x = a + h, and it grows towards the poles.
  const double n = a / std::sqrt(1 - e2 * s * s);
  return {(n + h) * c * Cosine(lambda), (n + h) * c * Sine(lambda), (n * (1 - e2) + h) * s};
}

// Indexed by a number of decimals from 0 to 12. Integers are used so that scaling and splitting a
// number need no library power function.
constexpr std::array<std::int64_t, 13> kPow10 = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000};

void AppendInt(std::string& out, std::int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// v >= 0, zero-padded on the left to width digits.
void AppendPadded(std::string& out, std::int64_t v, int width) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // Pads but does not cut: a value with more digits than width is written whole.
  for (auto n = r.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

// Rounds once to an integer count of the last decimal, then splits that integer, so a carry
// reaches the whole part: 1.99996 with 4 decimals scales to 20000 and prints "2.0000". The scaled
// value must fit in 64 bits.
void AppendFixed(std::string& out, double v, int decimals) {
  const std::int64_t p = kPow10[static_cast<std::size_t>(decimals)];
  std::int64_t scaled = std::llround(v * static_cast<double>(p));
  // The sign is taken after rounding, so -0.00001 with 4 decimals prints "0.0000" rather than a
  // negative zero.
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  AppendInt(out, scaled / p);
  if (decimals > 0) {
    out += '.';
    // The padding keeps the zeros after the point: 1.05 with 3 decimals is 1050, whose remainder
    // 50 has to print as "050".
    AppendPadded(out, scaled % p, decimals);
  }
}

// RW5 angle text: degrees, a point, then minutes and seconds packed as MMSSsss...
void AppendAngle(std::string& out, double degrees, int second_decimals, bool trim_zeros) {
  // The angle is counted in units of the last decimal of a second. With 4 decimals a minute is
  // 600000 units and a degree 36000000, so 45.5 degrees is 1638000000 units and prints
  // "45.30000000", or "45.30" when trimmed.
  const std::int64_t per_second = kPow10[static_cast<std::size_t>(second_decimals)];
  const std::int64_t per_minute = 60 * per_second;
  const std::int64_t per_degree = 60 * per_minute;
  // Rounding before the split carries into minutes and degrees, so the seconds cannot print as 60.
  // Even 180 degrees with 8 decimals is 6.48e13 units, well inside what a double holds exactly.
  std::int64_t units = std::llround(std::fabs(degrees) * 3600.0 * static_cast<double>(per_second));
  // An angle that rounds to zero gets no minus sign.
  if (degrees < 0 && units != 0) out += '-';
  AppendInt(out, units / per_degree);
  out += '.';
  units %= per_degree;
  const std::size_t start = out.size();
  AppendPadded(out, units / per_minute, 2);
  AppendPadded(out, units % per_minute, 2 + second_decimals);
  // Some collectors drop trailing zeros; the minutes always keep both digits.
  if (trim_zeros) {
    while (out.size() > start + 2 && out.back() == '0') out.pop_back();
  }
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
struct CivilDate {
  int year, month, day;
};

// Counts from 1 March of year 0, in eras of 400 years or 146097 days, so the leap day is the last
// day of its year. For 19996 the shifted count is 739464: era 5, day 8979 of the era, year 24 of
// the era, day 213 of that year, March-based month 6, which is 2024-09-30.
CivilDate DateFromDays(std::int64_t days) {
  days += 719468;
  // Integer division rounds towards zero, so negative counts are shifted first to make the era
  // round down.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February are the last months of the March-based year, so they belong to the next
  // calendar year.
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kWeek = 7 * kDay;
constexpr std::int64_t kGpsEpochDays = 3657;   // 1980-01-06 in days since 1970-01-01
constexpr std::int64_t kJobStartDays = 19996;  // 2024-09-30 in days since 1970-01-01
// 08:21:22 on the first day.
constexpr std::int64_t kJobStartSecond = 8 * 3600 + 21 * 60 + 22;

// The values ra and shmp are held as text because they are copied out unchanged, while l1 takes
// part in the height sums and so has to be a number. An empty note still leaves its "--" at the
// end of the line.
struct Antenna {
  std::string_view name;
  std::string_view ra, shmp;
  double l1, l2;
  std::string_view note;
};

constexpr std::array<Antenna, 4> kRoverAntennas = {{
    {"GNR-A1          NONE", "0.0785", "0.0547", 0.0701, 0.0629, "Integrated L1/L2/L5 Antenna"},
    {"GNR-B7 Internal", "0.0785", "0.0547", 0.0701, 0.0629, "L1/L2/L5 Internal Antenna"},
    {"RVX-9", "0.0645", "0.0925", 0.0260, 0.0222, ""},
    {"SX9-ANT         NONE", "0.0795", "0.0598", 0.0968, 0.0773, "L1/L2 Antenna"},
}};
constexpr std::array<Antenna, 2> kBaseAntennas = {{
    {"GNR-A1          NONE", "0.0785", "0.0547", 0.0701, 0.0629, "Integrated L1/L2/L5 Antenna"},
    {"BX-82D", "0.0645", "0.0925", 0.0170, 0.0100, ""},
}};
// The blank description stands twice among the twelve, so one new mark in six has none. An entry
// must not contain a comma, because StakeOutLines puts it between commas.
constexpr std::array<std::string_view, 12> kDescriptions = {"",
                                                            "",
                                                            "IRF",
                                                            "CP--6000",
                                                            "esq",
                                                            "MON/1380 LOC RTK",
                                                            "TOP BANK",
                                                            "FENCE COR",
                                                            "PIN FD",
                                                            "CL ROAD",
                                                            "EP",
                                                            "TREE 0.3"};
// The same descriptions as collectors in other languages write them (in UTF-8 here), for the
// jobs whose characters are not all ASCII: entry by entry, so that the draws stay the usual ones.
constexpr std::array<std::string_view, 12> kAccentedDescriptions = {"",
                                                                    "",
                                                                    "IRF",
                                                                    "CP--6000",
                                                                    "esq\xC3\xA9",
                                                                    "MON/1380 LOC RTK \xC3\x98 0.3",
                                                                    "T\xC3\x89TE DE TALUS",
                                                                    "CL\xC3\x94TURE COIN",
                                                                    "PIQUET 45\xC2\xB0",
                                                                    "AXE STRA\xC3\x9F"
                                                                    "E",
                                                                    "EP",
                                                                    "BAUM \xC3\x96 0.3"};
// 2.0 stands twice, so it is drawn two times in five.
constexpr std::array<double, 5> kRodHeights = {1.5, 1.8, 2.0, 2.0, 2.5};

// Which collector dialect a base set-up is written in.
struct Style {
  bool vectors;        // G0-G3 after each rover record
  bool rms_ne;         // "--NRMS/--ERMS/--HSDV/--VSDV Avg:" rather than "--HRMS/--VRMS Avg:"
  bool heights_each;   // "--Entered Rover HR", antenna and "LS," before every occupation
  bool tilt;           // "--GSRD"/"--GSRL" tilt-sensor lines
  int angle_decimals;  // decimals of the seconds in LA/LN
  // Set exactly when angle_decimals is 4.
  bool trim_angles;
};

// Writes the job as a chain of steps into a buffer owned by the caller. BaseSetup fixes the
// dialect, the base and the number of shots; each Occupation then reads that state and adds one
// rover point. Nothing here reads the buffer back, so the caller may empty it between steps.
class JobWriter {
 public:
  JobWriter(const GeneratorOptions& options, std::string& out)
      : rnd_(options.seed),
        seed_(options.seed),
        shape_(options.shape),
        accented_(options.encoding != JobEncoding::kAscii),
        out_(out) {
    // The range stays clear of the poles, since longitudes are found by dividing by the cosine of
    // this latitude.
    site_lat_ = rnd_.Real(-55.0, 65.0);
    site_lon_ = rnd_.Real(-180.0, 180.0);
    site_h_ = rnd_.Real(0.0, 1500.0);
    geoid_ = rnd_.Real(-40.0, 60.0);
    grid_n0_ = rnd_.Real(1.0e6, 8.0e6);
    grid_e0_ = rnd_.Real(2.0e5, 3.0e6);
    second_ = (kJobStartDays - kGpsEpochDays) * kDay + kJobStartSecond;
    point_ = 1000 * rnd_.Int(1, 9);
  }

  std::int64_t lines() const { return lines_; }

  // Appends the job header the first time, then one base set-up or one rover occupation.
  void Step() {
    if (lines_ == 0) {
      Header();
    } else if (shots_left_ == 0) {
      BaseSetup();
    } else {
      Occupation();
      --shots_left_;
    }
  }

 private:
  // Every line has to end here: lines_ must equal the number of CR LF pairs written, because
  // KeepLines cuts by counting those pairs. The other line ends are made later by Transcode.
  void End() {
    out_ += "\r\n";
    ++lines_;
  }
  void Line(std::string_view text) {
    out_ += text;
    End();
  }

  // Job time: seconds since the GPS epoch, read as the collector's local time.
  void Date() {
    const CivilDate d = DateFromDays(kGpsEpochDays + second_ / kDay);
    AppendPadded(out_, d.month, 2);
    out_ += '-';
    AppendPadded(out_, d.day, 2);
    out_ += '-';
    AppendInt(out_, d.year);
  }
  void Time() {
    const std::int64_t s = second_ % kDay;
    AppendPadded(out_, s / 3600, 2);
    out_ += ':';
    AppendPadded(out_, s / 60 % 60, 2);
    out_ += ':';
    AppendPadded(out_, s % 60, 2);
  }
  void DateTimeLines() {
    out_ += "--DT";
    Date();
    End();
    out_ += "--TM";
    Time();
    End();
  }
  void Advance(std::int64_t lo, std::int64_t hi) {
    second_ += rnd_.Int(lo, hi);
    // Work stops after 18:00: the clock moves to midnight, then to between 07:00 and 08:00 on the
    // next day. Time therefore only moves forward through the job.
    if (second_ % kDay > 18 * 3600) second_ += kDay - second_ % kDay + 7 * 3600 + rnd_.Int(0, 3600);
  }

  void Header() {
    out_ += "JB,NMBENCH";
    // The remainder keeps the job number to five digits: seed 123456 gives NMBENCH23456.
    AppendInt(out_, static_cast<std::int64_t>(seed_ % 100000));
    out_ += ",DT";
    Date();
    out_ += ",TM";
    Time();
    End();
    // UN1 has to agree with the initial value of unit_, which decides how the heights that follow
    // are converted.
    Line("MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0");
    Line("--Collector Version 7.06.12");
    Line("--CRD: Alphanumeric");
    Line("--Projection: USER/LOCAL TM");
    Line("--Equipment:   Generic GNSS,  R1, SN:D2152711505070, FW:6.0Aa04a,1.19");
    Line("--Localization File: None");
    Line("--Geoid Separation File: None");
    Line("--Grid Adjustment File: None");
    Line("--GPS Scale: 1.00000000");
    Line("--Scale Point not used");
    // The extra words take draws in this shape alone, so from here on its job differs from the
    // usual one of the same seed.
    if (shape_ == JobShape::kLongComments) {
      out_ += "--Localization File: H:\\Shared drives\\Projects\\";
      AppendInt(out_, static_cast<std::int64_t>(seed_ % 100000));
      out_ += " - ";
      Words(rnd_.Int(60, 160));
      out_ += "\\FieldRecords\\NMBENCH.loc";
      End();
    }
    DateTimeLines();
  }

  // Rod heights are written in the unit of the last "MO," record.
  double FromMetres(double metres) const {
    if (unit_ == 2) return metres * 3937.0 / 1200.0;
    if (unit_ == 0) return metres / 0.3048;
    return metres;
  }
  std::string_view UnitWord() const {
    if (unit_ == 2) return "ft";
    if (unit_ == 0) return "ift";
    return "m";
  }

  // These offsets are written in metres whatever unit the job is in, which is why each carries its
  // own "m".
  void AntennaLine(const Antenna& a) {
    out_ += "--Antenna Type: [";
    out_ += a.name;
    out_ += "],RA";
    out_ += a.ra;
    out_ += "m,SHMP";
    out_ += a.shmp;
    out_ += "m,L1";
    AppendFixed(out_, a.l1, 4);
    out_ += "m,L2";
    AppendFixed(out_, a.l2, 4);
    out_ += "m,--";
    out_ += a.note;
    End();
  }

  // Writes the rod height as entered, then the height to the L1 phase centre: a 2.0 m rod with an
  // offset of 0.0701 m gives 2.0000 and 2.0701. The rod and the antenna must have been chosen
  // before the call.
  void RoverHeights() {
    out_ += "--Entered Rover HR: ";
    AppendFixed(out_, FromMetres(rover_hi_), 4);
    out_ += ' ';
    out_ += UnitWord();
    out_ += ", Vertical";
    End();
    AntennaLine(*rover_antenna_);
    out_ += "LS,HR";
    AppendFixed(out_, FromMetres(rover_hi_ + rover_antenna_->l1), 4);
    End();
  }

  // Takes an elevation from which the geoid height has already been subtracted, not the ellipsoid
  // height that the BP and GPS records carry.
  void GridLine(std::string_view id, double north, double east, double elevation, std::string_view description) {
    out_ += "--GS,PN";
    out_ += id;
    out_ += ",N ";
    AppendFixed(out_, north, 4);
    out_ += ",E ";
    AppendFixed(out_, east, 4);
    out_ += ",EL";
    AppendFixed(out_, elevation, 4);
    out_ += ",--";
    out_ += description;
    End();
  }

  // GPS week and milliseconds of the week at the start and the end of the observation.
  void GpsTimeLine(std::string_view id, std::int64_t duration) {
    constexpr std::int64_t kWeekMs = kWeek * 1000;
    // The two draws of tenths of a second stand in separate statements, which fixes their order.
    const std::int64_t start = second_ * 1000 + 100 * rnd_.Int(0, 9);
    const std::int64_t end = start + duration * 1000 + 100 * rnd_.Int(0, 9);
    out_ += "--GT,PN";
    out_ += id;
    out_ += ",SW";
    // Week and milliseconds are split separately for start and end, so an observation running over
    // the end of a week gets the right week on both sides. The job's first day, 16339 days after
    // the GPS epoch, falls in week 2334.
    AppendInt(out_, start / kWeekMs);
    out_ += ",ST";
    AppendInt(out_, start % kWeekMs);
    out_ += ",EW";
    AppendInt(out_, end / kWeekMs);
    out_ += ",ET";
    AppendInt(out_, end % kWeekMs);
    End();
  }

  void Angle(double degrees) { AppendAngle(out_, degrees, style_.angle_decimals, style_.trim_angles); }

  void BaseSetup() {
    ++setups_;
    // The draw comes first in the condition, so it is taken for every shape; the other way round,
    // the many-vectors shape would skip it and shift the draws that follow.
    style_.vectors = rnd_.Percent(75) || shape_ == JobShape::kManyVectors;
    style_.rms_ne = rnd_.Percent(50);
    style_.heights_each = rnd_.Percent(30);
    // Tilt lines belong to the rms_ne dialect, and the draw is taken only there.
    style_.tilt = style_.rms_ne && rnd_.Percent(40);
    style_.angle_decimals = rnd_.Percent(70) ? 8 : 4;
    style_.trim_angles = style_.angle_decimals == 4;
    // Step counts this down, and at zero starts the next set-up.
    shots_left_ = rnd_.Int(5, 60);

    Advance(600, 3600);
    if (rnd_.Percent(10)) {
      // From metres the change is to US survey feet four times in five and to international feet
      // otherwise; from either foot it goes back to metres. The MO record below must follow at
      // once, since later heights use the new unit.
      unit_ = unit_ != 1 ? 1 : (rnd_.Percent(80) ? 2 : 0);
      out_ += "MO,AD0,UN";
      AppendInt(out_, unit_);
      out_ += ",SF1.00000000,EC0,EO0.0,AU0";
      End();
    }

    // Most set-ups re-occupy the job's base mark; some use a new mark nearby.
    if (setups_ == 1 || rnd_.Percent(40)) {
      base_id_ = rnd_.Percent(50) ? "0" : "BASE" + std::to_string(setups_);
      base_n_ = rnd_.Real(-8000.0, 8000.0);
      base_e_ = rnd_.Real(-8000.0, 8000.0);
      base_h_ = site_h_ + rnd_.Real(-50.0, 50.0);
      // The pointer stays valid because Pick returns a reference into a constant array.
      base_antenna_ = &rnd_.Pick(kBaseAntennas);
      base_hi_ = rnd_.Real(1.5, 2.2);
    }
    // Height of the antenna's phase centre above the ellipsoid. The BP record carries it with both
    // parts, so a mark at 100 m with a 2.0 m rod and an offset of 0.0170 m reads EL102.0170,
    // AG2.0000, PA0.0170.
    const double base_pc_h = base_h_ + base_hi_ + base_antenna_->l1;
    // Local metres become degrees on a simple sphere: 8000 m north is about 0.0719 degrees.
    // Occupation uses the same scale and the same site latitude, which keeps rover and base
    // consistent with each other.
    base_lat_ = site_lat_ + base_n_ / kMetresPerDegree;
    base_lon_ = site_lon_ + base_e_ / (kMetresPerDegree * Cosine(site_lat_ * kPi / 180));
    // Kept for Vectors, which subtracts it from the rover's position; it has to be worked out
    // again whenever the base position or antenna height changes.
    base_ecef_ = ToEcef(base_lat_, base_lon_, base_pc_h);

    if (style_.rms_ne) Line("--Base Configuration by Reading GPS Position");
    DateTimeLines();
    out_ += "--Entered Base HR: ";
    AppendFixed(out_, FromMetres(base_hi_), 4);
    out_ += ' ';
    out_ += UnitWord();
    out_ += ", Vertical";
    End();
    AntennaLine(*base_antenna_);
    Line("--RTK Method: Auto, Device: Internal Radio");
    out_ += "BP,PN";
    out_ += base_id_;
    out_ += ",LA";
    Angle(base_lat_);
    out_ += ",LN";
    Angle(base_lon_);
    out_ += ",EL";
    AppendFixed(out_, base_pc_h, 4);
    out_ += ",AG";
    AppendFixed(out_, base_hi_, 4);
    out_ += ",PA";
    AppendFixed(out_, base_antenna_->l1, 4);
    out_ += ",ATAPC,SRBASE,--";
    End();
    GridLine(base_id_, grid_n0_ + base_n_, grid_e0_ + base_e_, base_h_ - geoid_, "Base");
    if (!style_.rms_ne) GpsTimeLine(base_id_, 0);

    Line("--Equipment:   Generic GNSS,  R7, SN:D2133624904116, FW:1.18");
    rover_antenna_ = &rnd_.Pick(kRoverAntennas);
    rover_hi_ = rnd_.Pick(kRodHeights);
    // In the other dialect Occupation writes the heights before each shot, so writing them here
    // would repeat them.
    if (!style_.heights_each) RoverHeights();
  }

  void Occupation() {
    Advance(30, 300);
    if (rnd_.Percent(3)) rover_hi_ = rnd_.Pick(kRodHeights);
    if (style_.heights_each || rnd_.Percent(3)) RoverHeights();

    // A new mark near the base, or a repeat shot on the last one.
    if (rover_id_.empty() || rnd_.Percent(70)) {
      rover_n_ = base_n_ + rnd_.Real(-4000.0, 4000.0);
      rover_e_ = base_e_ + rnd_.Real(-4000.0, 4000.0);
      rover_h_ = base_h_ + rnd_.Real(-40.0, 40.0);
      // Has to be a reference: the index below is found from its address inside kDescriptions, and
      // a copy would lie elsewhere.
      const std::string_view& description = rnd_.Pick(kDescriptions);
      // The same index is read in the accented table without another draw, so "PIN FD" at index 8
      // becomes the PIQUET entry there. The two tables must keep equal lengths.
      description_ = accented_ ? kAccentedDescriptions[static_cast<std::size_t>(&description - kDescriptions.data())]
                               : description;
    } else {
      // A repeat shot moves the last position by up to a centimetre and keeps its description, but
      // it gets a new identifier. Since a new set-up does not clear the rover, its first shot may
      // repeat the last mark of the set-up before.
      rover_n_ += rnd_.Real(-0.01, 0.01);
      rover_e_ += rnd_.Real(-0.01, 0.01);
      rover_h_ += rnd_.Real(-0.02, 0.02);
    }
    // Must be saved before rover_id_ is replaced; Vectors names it in some of its records.
    previous_rover_id_ = rover_id_;
    rover_id_ = rnd_.Percent(5) ? "CP" + std::to_string(point_) : std::to_string(point_);
    // Counts on whether or not the identifier got the CP prefix, so a point number is not used
    // twice.
    ++point_;

    // As at the base, the GPS record and the vectors refer to the phase centre, while the grid
    // line below gives the mark itself.
    const double pc_h = rover_h_ + rover_hi_ + rover_antenna_->l1;
    const double lat = site_lat_ + rover_n_ / kMetresPerDegree;
    const double lon = site_lon_ + rover_e_ / (kMetresPerDegree * Cosine(site_lat_ * kPi / 180));
    out_ += "GPS,PN";
    out_ += rover_id_;
    out_ += ",LA";
    Angle(lat);
    out_ += ",LN";
    Angle(lon);
    out_ += ",EL";
    AppendFixed(out_, pc_h, 6);
    out_ += ",--";
    out_ += description_;
    End();
    const double north = grid_n0_ + rover_n_;
    const double east = grid_e0_ + rover_e_;
    const double elevation = rover_h_ - geoid_;
    // The same north, east and elevation go on to the statistics, so their averages agree with
    // this line.
    GridLine(rover_id_, north, east, elevation, description_);

    if (style_.vectors) {
      const Ecef rover = ToEcef(lat, lon, pc_h);
      Vectors(rover);
      if (shape_ == JobShape::kManyVectors) NetworkVectors(rover);
    }
    if (shape_ == JobShape::kLongComments) Notes();

    std::int64_t epochs = rnd_.Percent(10) ? 1 : 10;
    // Replaces the count drawn above with 10 to 60, so a long-statistics job has no single-epoch
    // shots and goes through Statistics each time.
    if (shape_ == JobShape::kLongStatistics) epochs = 10 * rnd_.Int(1, 6);
    GpsTimeLine(rover_id_, epochs == 1 ? 1 : rnd_.Int(9, 12));
    if (style_.tilt) {
      out_ += "--GSRD,TXD";
      AppendFixed(out_, rnd_.Real(-0.5, 0.5), 3);
      out_ += ",TYD";
      AppendFixed(out_, rnd_.Real(-0.5, 0.5), 3);
      out_ += ",THD,TDTGeneric_R7";
      End();
      out_ += "--GSRL,TXL";
      AppendFixed(out_, rnd_.Real(0.0, 0.03), 3);
      out_ += ",TYL";
      AppendFixed(out_, rnd_.Real(-0.03, 0.03), 3);
      out_ += ",T2D";
      AppendFixed(out_, rnd_.Real(0.0, 0.03), 3);
      out_ += ",TTL0.030";
      End();
    }
    if (epochs == 1) {
      // A single epoch has no spread to report.
      const double h = rnd_.Real(0.005, 0.03);
      const std::int64_t satellites = rnd_.Int(10, 30);
      const double pdop = rnd_.Real(0.8, 2.5);
      OneLineStatistics(h, 1.5 * h, satellites, pdop);
    } else {
      Statistics(north, east, elevation);
    }
    if (shape_ == JobShape::kLongStatistics) {
      EpochLines(north, east, elevation, epochs);
      StakeOutLines(north, east, elevation);
    }
    // The date and time close the occupation; the clock does not move until the next step.
    DateTimeLines();
  }

  // Words of a field note, count of them, separated by blanks.
  void Words(std::int64_t count) {
    static constexpr std::array<std::string_view, 16> kWords = {"fence",
                                                                "corner",
                                                                "found",
                                                                "iron pin",
                                                                "disturbed",
                                                                "held",
                                                                "north",
                                                                "of",
                                                                "ditch",
                                                                "gate",
                                                                "reference",
                                                                "tie",
                                                                "checked",
                                                                "to record,",
                                                                "see",
                                                                "sketch;"};
    // A count of zero writes nothing. Some entries hold two words, so the text can have more words
    // than count.
    for (std::int64_t i = 0; i < count; ++i) {
      if (i > 0) out_ += ' ';
      out_ += rnd_.Pick(kWords);
    }
  }

  // A crew's notes on the point: lines of one to several hundred characters.
  void Notes() {
    const std::int64_t lines = rnd_.Int(1, 3);
    for (std::int64_t i = 0; i < lines; ++i) {
      out_ += "--Note: ";
      Words(rnd_.Int(20, 130));
      End();
    }
  }

  // The same baseline observed again, and vectors to the rover from the other receivers of a
  // network, copied as recorded.
  void NetworkVectors(const Ecef& rover) {
    // Either branch below writes four lines, G0 to G3, so an occupation gains between 24 and 96
    // lines here.
    const std::int64_t more = rnd_.Int(6, 24);
    for (std::int64_t i = 0; i < more; ++i) {
      if (rnd_.Percent(50)) {
        Vectors(rover);
        continue;
      }
      const std::string base = "NET" + std::to_string(rnd_.Int(1, 12));
      out_ += "G0,";
      Time();
      out_ += ",(Static) - Base ID read at rover: ";
      out_ += base;
      End();
      out_ += "G1,BP";
      out_ += base;
      out_ += ",PN";
      out_ += rover_id_;
      out_ += ",DX";
      // These components are drawn freely and do not lead to the rover's position, unlike those
      // that Vectors writes.
      AppendFixed(out_, rnd_.Real(-20000.0, 20000.0), 5);
      out_ += ",DY";
      AppendFixed(out_, rnd_.Real(-20000.0, 20000.0), 5);
      out_ += ",DZ";
      AppendFixed(out_, rnd_.Real(-2000.0, 2000.0), 5);
      End();
      out_ += "G2,VX";
      AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
      out_ += ",VY";
      AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
      out_ += ",VZ";
      AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
      End();
      out_ += "G3,XY";
      AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
      out_ += ",XZ";
      AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
      out_ += ",YZ";
      AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
      End();
    }
  }

  // Every epoch of the occupation on a line of its own, as some collectors log them.
  void EpochLines(double north, double east, double elevation, std::int64_t epochs) {
    for (std::int64_t epoch = 1; epoch <= epochs; ++epoch) {
      out_ += "--Epoch ";
      AppendInt(out_, epoch);
      out_ += ": N ";
      AppendFixed(out_, north + rnd_.Real(-0.008, 0.008), 4);
      out_ += " E ";
      AppendFixed(out_, east + rnd_.Real(-0.008, 0.008), 4);
      out_ += " EL ";
      AppendFixed(out_, elevation + rnd_.Real(-0.015, 0.015), 4);
      out_ += " HRMS ";
      AppendFixed(out_, rnd_.Real(0.002, 0.012), 4);
      out_ += " VRMS ";
      AppendFixed(out_, rnd_.Real(0.004, 0.020), 4);
      out_ += " SATS ";
      AppendInt(out_, rnd_.Int(10, 30));
      End();
    }
    out_ += "--HRMS:";
    AppendFixed(out_, rnd_.Real(0.002, 0.012), 3);
    out_ += ", VRMS:";
    AppendFixed(out_, rnd_.Real(0.004, 0.020), 3);
    out_ += ", STATUS:FIXED, SATS:";
    AppendInt(out_, rnd_.Int(10, 30));
    out_ += ", AGE:1.0, PDOP:";
    AppendFixed(out_, rnd_.Real(0.8, 2.5), 3);
    out_ += ", HDOP:";
    AppendFixed(out_, rnd_.Real(0.5, 1.2), 3);
    out_ += ", VDOP:";
    AppendFixed(out_, rnd_.Real(0.6, 1.8), 3);
    out_ += ", TDOP:";
    AppendFixed(out_, rnd_.Real(0.4, 1.0), 3);
    out_ += ", GDOP:";
    AppendFixed(out_, rnd_.Real(0.9, 2.8), 3);
    End();
  }

  // The stake-out report a collector adds when the point was staked from a design.
  void StakeOutLines(double north, double east, double elevation) {
    Line("--CTSS2:Proposed-Access-Road-Alternative(2).cl");
    Line("--CTSD0:Design Pt#,Design Sta,Design Off,Staked Sta,Staked Off,Design Elv,");
    Line("--CTSD1:Stake Elv,Cut,Fill,Desc,Stake Pt#,Stake Nor,Stake Eas,Delta X,Delta Y,");
    Line("--CTSD2:Design Off Ref,Design Elv Ref,Cut Ref,Fill Ref,Staked Sta Ref,");
    Line("--CTSD3:Staked Off Ref");
    out_ += "--CTSD0:PP,-0+";
    AppendFixed(out_, rnd_.Real(0.0, 99.0), 3);
    out_ += ",Right 0.000,-0+00.608,Right ";
    AppendFixed(out_, rnd_.Real(0.0, 2.0), 3);
    out_ += ",0.000,";
    AppendFixed(out_, elevation, 3);
    out_ += ",,";
    AppendFixed(out_, rnd_.Real(0.0, 9.0), 3);
    out_ += ',';
    End();
    out_ += "--CTSD1:";
    out_ += description_;
    out_ += ',';
    out_ += rover_id_;
    out_ += ',';
    AppendFixed(out_, north, 3);
    out_ += ',';
    AppendFixed(out_, east, 3);
    out_ += ",0.572,0.000,,,,,,";
    End();
  }

  void Vectors(const Ecef& rover) {
    out_ += "G0,";
    const CivilDate d = DateFromDays(kGpsEpochDays + second_ / kDay);
    // The separator is drawn once, so both places in a date use the same character.
    const char sep = rnd_.Percent(80) ? '/' : '-';
    AppendInt(out_, d.year);
    out_ += sep;
    AppendPadded(out_, d.month, 2);
    out_ += sep;
    AppendPadded(out_, d.day, 2);
    out_ += ' ';
    Time();
    out_ += ",(Average) - Base ID read at rover: ";
    out_ += base_id_;
    End();

    // Most vectors join the current base and rover; some name another receiver's base or
    // repeat the previous rover's identifier.
    std::string_view bp = base_id_;
    std::string_view pn = rover_id_;
    // The vector runs from the base's phase centre to the rover's, in earth-centred axes, and is
    // exact for the positions before they are rounded in the records.
    double dx = rover.x - base_ecef_.x;
    double dy = rover.y - base_ecef_.y;
    double dz = rover.z - base_ecef_.z;
    const std::int64_t odd = rnd_.Int(0, 99);
    // Of a hundred values, 0 to 3 name another base and shift the vector by a fixed amount, and 4
    // to 7 name the previous rover but keep the components of this one. The job's first rover has
    // no predecessor, so there 4 to 7 give an ordinary vector.
    if (odd < 4) {
      bp = "BASE_2";
      dx += 1234.5;
      dy -= 987.6;
      dz += 55.5;
    } else if (odd < 8 && !previous_rover_id_.empty()) {
      pn = previous_rover_id_;
    }
    out_ += "G1,BP";
    out_ += bp;
    out_ += ",PN";
    out_ += pn;
    out_ += ",DX";
    AppendFixed(out_, dx, 5);
    out_ += ",DY";
    AppendFixed(out_, dy, 5);
    out_ += ",DZ";
    AppendFixed(out_, dz, 5);
    End();
    out_ += "G2,VX";
    AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
    out_ += ",VY";
    AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
    out_ += ",VZ";
    AppendFixed(out_, rnd_.Real(0.000010, 0.000060), 8);
    End();
    out_ += "G3,XY";
    AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
    out_ += ",XZ";
    AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
    out_ += ",YZ";
    AppendFixed(out_, rnd_.Real(-0.000030, 0.000030), 8);
    End();
  }

  // The lowest and highest values lie between a tenth and the whole of spread away from centre,
  // each by its own draw, so the average written by AvgSd falls between them.
  void MinMax(std::string_view label, double centre, double spread) {
    out_ += label;
    out_ += " Min: ";
    AppendFixed(out_, centre - rnd_.Real(0.1, 1.0) * spread, 4);
    out_ += "  Max: ";
    AppendFixed(out_, centre + rnd_.Real(0.1, 1.0) * spread, 4);
    End();
  }
  void AvgSd(std::string_view label, double centre, double spread) {
    out_ += label;
    out_ += " Avg: ";
    AppendFixed(out_, centre, 4);
    out_ += "  SD: ";
    AppendFixed(out_, rnd_.Real(0.1, 0.5) * spread, 4);
    End();
  }
  void AvgSdMinMax(std::string_view label, double average) {
    // The deviation is at most a tenth of the average, so the minimum, two deviations down, stays
    // at or above 80% of it and cannot turn negative. An average of 0.010 with a deviation of
    // 0.001 gives 0.008 and 0.012.
    const double sd = rnd_.Real(0.0, 0.1) * average;
    out_ += label;
    out_ += " Avg: ";
    AppendFixed(out_, average, 4);
    out_ += " SD: ";
    AppendFixed(out_, sd, 4);
    out_ += " Min: ";
    AppendFixed(out_, average - 2 * sd, 4);
    out_ += " Max: ";
    AppendFixed(out_, average + 2 * sd, 4);
    End();
  }
  // The gap is the text before "Min:", as one of the lines has two blanks there. With decimals at
  // 0 the numbers print without a point, as the satellite counts need.
  void AvgMinMax(std::string_view label, double average, double spread, int decimals, std::string_view gap) {
    out_ += label;
    out_ += " Avg: ";
    AppendFixed(out_, average, decimals);
    out_ += gap;
    out_ += "Min: ";
    AppendFixed(out_, average - spread, decimals);
    out_ += " Max: ";
    AppendFixed(out_, average + spread, decimals);
    End();
  }

  void Statistics(double north, double east, double elevation) {
    if (style_.rms_ne) {
      Line("--Valid Readings: 10 of 10");
      Line("--Fixed Readings: 10 of 10");
    } else {
      Line("--Valid Readings: XY: 10 Z: 10");
    }
    const double h_spread = rnd_.Real(0.001, 0.008);
    const double v_spread = rnd_.Real(0.002, 0.015);
    // The MinMax and AvgSd lines of one axis share a spread, so that the deviation, at most half
    // of it, suits the range shown.
    MinMax("--Nor", north, h_spread);
    MinMax("--Eas", east, h_spread);
    MinMax("--Elv", elevation, v_spread);
    AvgSd("--Nor", north, h_spread);
    AvgSd("--Eas", east, h_spread);
    AvgSd("--Elv", elevation, v_spread);
    const double hrms = rnd_.Real(0.002, 0.012);
    const double vrms = hrms * rnd_.Real(1.3, 2.0);
    if (style_.rms_ne) {
      // North and east each take 0.7 of the horizontal figure, close to one over the square root
      // of two: 0.010 gives 0.007 twice, which combine to 0.0099.
      AvgSdMinMax("--NRMS", hrms * 0.7);
      AvgSdMinMax("--ERMS", hrms * 0.7);
      AvgSdMinMax("--HSDV", hrms);
      AvgSdMinMax("--VSDV", vrms);
    } else {
      AvgSdMinMax("--HRMS", hrms);
      AvgSdMinMax("--VRMS", vrms);
    }
    const double hdop = rnd_.Real(0.5, 1.2);
    const double vdop = hdop * rnd_.Real(1.1, 1.6);
    // Each of these calls has a single draw among its arguments, so the order in which a compiler
    // evaluates them cannot matter.
    AvgMinMax("--HDOP", hdop, 0.0001 * static_cast<double>(rnd_.Int(0, 5)), 4, "  ");
    AvgMinMax("--VDOP", vdop, 0.0001 * static_cast<double>(rnd_.Int(0, 5)), 4, " ");
    // Combines the horizontal and vertical parts as a root of squares, so the three lines agree:
    // 0.6 and 0.8 give 1.0.
    const double pdop = std::sqrt(hdop * hdop + vdop * vdop);
    AvgMinMax("--PDOP", pdop, 0.0001 * static_cast<double>(rnd_.Int(0, 5)), 4, " ");
    AvgMinMax("--AGE", 1.5, 0.5, 4, " ");
    const std::int64_t satellites = rnd_.Int(10, 30);
    AvgMinMax("--Number of Satellites", static_cast<double>(satellites), static_cast<double>(rnd_.Int(0, 2)), 0, " ");
    if (style_.rms_ne) {
      // This dialect adds the summary line only when it also writes tilt lines; the other adds it
      // four times in five. Both reuse the figures from above, so the summary agrees with the
      // detailed lines.
      if (style_.tilt) OneLineStatistics(hrms, vrms, satellites, pdop);
    } else {
      out_ += "--Pole Incline Min: ";
      const double incline = rnd_.Real(0.1, 0.6);
      AppendFixed(out_, incline * 0.9, 4);
      out_ += " Max: ";
      AppendFixed(out_, incline * 1.1, 4);
      out_ += " Average: ";
      AppendFixed(out_, incline, 4);
      End();
      Line("--Incline adjustments disabled");
      if (rnd_.Percent(80)) OneLineStatistics(hrms, vrms, satellites, pdop);
    }
  }

  // The one-line summary some collectors add: sigmas, satellites and dilution of precision.
  void OneLineStatistics(double h_sigma, double v_sigma, std::int64_t satellites, double pdop) {
    // The labels follow the dialect, to match those that Statistics writes for the same values.
    out_ += style_.rms_ne ? "--HSDV:" : "--HRMS:";
    AppendFixed(out_, h_sigma, 3);
    out_ += style_.rms_ne ? ", VSDV:" : ", VRMS:";
    AppendFixed(out_, v_sigma, 3);
    out_ += ", STATUS:FIXED, SATS:";
    AppendInt(out_, satellites);
    out_ += ", AGE:";
    AppendFixed(out_, rnd_.Real(1.0, 2.0), 1);
    out_ += ", PDOP:";
    AppendFixed(out_, pdop, 3);
    End();
  }

  static constexpr double kMetresPerDegree = 111195.0;  // on a sphere of the earth's mean radius

  Random rnd_;
  // Kept for the job name, because rnd_ changes its own copy with each draw.
  std::uint64_t seed_;
  JobShape shape_;
  bool accented_;  // descriptions with letters beyond ASCII
  // Belongs to the caller and must outlive the writer.
  std::string& out_;
  std::int64_t lines_ = 0;
  // Seconds since the GPS epoch; the dates, clock times and GPS weeks are all worked out from it.
  std::int64_t second_ = 0;
  std::int64_t point_ = 0;
  std::int64_t setups_ = 0;
  // Starts at 0, so the step after the header is a base set-up.
  std::int64_t shots_left_ = 0;
  int unit_ = 1;  // "UN" of the last "MO,": 0 international foot, 1 metre, 2 US survey foot
  Style style_{};

  double site_lat_ = 0, site_lon_ = 0, site_h_ = 0, geoid_ = 0, grid_n0_ = 0, grid_e0_ = 0;
  std::string base_id_;
  double base_n_ = 0, base_e_ = 0, base_h_ = 0, base_hi_ = 0, base_lat_ = 0, base_lon_ = 0;
  const Antenna* base_antenna_ = &kBaseAntennas[0];
  Ecef base_ecef_{};
  // Both are empty until the first occupation; that emptiness makes the first shot a new mark and
  // rules out naming a previous rover.
  std::string rover_id_, previous_rover_id_;
  // A view into one of the constant description tables, so it stays valid between steps.
  std::string_view description_;
  double rover_n_ = 0, rover_e_ = 0, rover_h_ = 0, rover_hi_ = 2.0;
  const Antenna* rover_antenna_ = &kRoverAntennas[0];
};

// Drops the lines of buffer beyond its first keep lines.
void KeepLines(std::string& buffer, std::int64_t keep) {
  std::size_t pos = 0;
  for (std::int64_t n = 0; n < keep; ++n) pos = buffer.find("\r\n", pos) + 2;
  buffer.resize(pos);
}

// The piece as the options want its bytes: the job is written with CR LF and in UTF-8, and
// its only characters beyond ASCII are Latin-1 letters and signs (two-byte sequences).
void Transcode(const GeneratorOptions& options, const std::string& piece, std::string& out) {
  out.clear();
  out.reserve(piece.size());
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char ch = piece[i];
    if (ch == '\r' && options.line_ends != LineEnds::kCrLf) {
      ++i;  // the LF behind it
      out += options.line_ends == LineEnds::kLf ? '\n' : '\r';
    } else if (options.encoding == JobEncoding::kWindows1252 && (ch == '\xC2' || ch == '\xC3')) {
      // U+00A0 to U+00FF are the same numbers in Windows-1252; the descriptions use none of
      // U+0080 to U+009F, which are not.
      out += static_cast<char>(static_cast<unsigned char>(piece[++i]) + (ch == '\xC3' ? 0x40 : 0));
    } else {
      out += ch;
    }
  }
}

}  // namespace

// Runs the writer until there are enough lines and hands the text on in pieces of about a
// megabyte, so memory use does not grow with the job. The view given to write is valid only during
// the call, because the buffer behind it is used again.
void GenerateRw5(const GeneratorOptions& options, const std::function<void(std::string_view)>& write) {
  constexpr std::size_t kPiece = 1 << 20;
  std::string buffer;
  // A piece is handed on after the step that fills it, so it can run past kPiece; the extra room
  // is there to avoid a reallocation.
  buffer.reserve(kPiece + 64 * 1024);
  std::string transcoded;
  // With CR LF ends, the ASCII and both UTF-8 encodings are already in the form the writer
  // produces, so the copy through Transcode can be skipped.
  const bool as_written = options.line_ends == LineEnds::kCrLf && options.encoding != JobEncoding::kWindows1252;
  // Goes out once, ahead of the first piece, and even for a job of zero lines.
  if (options.encoding == JobEncoding::kUtf8Bom) write("\xEF\xBB\xBF");
  JobWriter job(options, buffer);
  std::int64_t flushed = 0;  // lines already handed to write
  while (job.lines() < options.lines) {
    job.Step();
    // The last step may overshoot, and the buffer holds only the lines not yet handed on. With 100
    // lines wanted, 90 flushed and 112 written, the first 10 of the buffer are kept.
    if (job.lines() > options.lines) KeepLines(buffer, options.lines - flushed);
    if (buffer.size() >= kPiece || job.lines() >= options.lines) {
      if (as_written) {
        write(buffer);
      } else {
        Transcode(options, buffer, transcoded);
        write(transcoded);
      }
      // Cleared in place, since the writer holds a reference to this very string.
      buffer.clear();
      flushed = job.lines();
    }
  }
}

// Holds the whole job in memory, unlike GenerateRw5.
std::string GenerateRw5Text(const GeneratorOptions& options) {
  std::string text;
  GenerateRw5(options, [&text](std::string_view piece) { text += piece; });
  return text;
}

// Names match exactly, case included. An unknown or empty name gives no value, which the command
// line relies on to report a bad or missing argument; its usage text lists the same words.
std::optional<JobShape> JobShapeNamed(std::string_view name) {
  if (name == "usual") return JobShape::kUsual;
  if (name == "long-statistics") return JobShape::kLongStatistics;
  if (name == "long-comments") return JobShape::kLongComments;
  if (name == "many-vectors") return JobShape::kManyVectors;
  return std::nullopt;
}

std::optional<LineEnds> LineEndsNamed(std::string_view name) {
  if (name == "crlf") return LineEnds::kCrLf;
  if (name == "lf") return LineEnds::kLf;
  if (name == "cr") return LineEnds::kCr;
  return std::nullopt;
}

// Of these names, windows-1252 is the one whose bytes need converting; utf8-bom differs from utf8
// just in the mark at the start.
std::optional<JobEncoding> JobEncodingNamed(std::string_view name) {
  if (name == "ascii") return JobEncoding::kAscii;
  if (name == "utf8") return JobEncoding::kUtf8;
  if (name == "utf8-bom") return JobEncoding::kUtf8Bom;
  if (name == "windows-1252") return JobEncoding::kWindows1252;
  return std::nullopt;
}

}  // namespace tamsel::bench
