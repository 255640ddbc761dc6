// The quality collector: counts and findings as the pass reads, the network as it writes.
#include "engine/quality/collector.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/field_index.h"
#include "engine/height_records.h"
#include "engine/quality/odd_input.h"
#include "engine/record_kind.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// The longest record kind counted, its comma included: longer runs before a comma are text.
constexpr std::size_t kLongestKind = 8;

// The record kind a line begins with, comma included ("GPS,"); empty for a line that does not
// begin with one to four letters or digits and a comma.
std::string_view KindOf(std::string_view line) {
  // The comma may stand at index 7 at the latest, so up to seven letters or digits can come before
  // it.
  const std::size_t end = std::min(line.size(), kLongestKind);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = line[i];
    // A comma in first place has no kind before it, so the line counts as having none. "GPS,PNA1"
    // gives "GPS,".
    if (c == ',') return i == 0 ? std::string_view() : line.substr(0, i + 1);
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // A hyphen, space or other sign ends the search at once, so a "--" line never yields a kind.
    if (!alnum) return {};
  }
  return {};
}

// The sizes are compared first because std::equal is given no end for b and would otherwise run
// past a shorter one. Only A to Z are folded; other bytes must match exactly.
bool SameApartFromCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool ReadsAsNumber(std::string_view text) {
  real value = 0;
  return ReadFloat(text, value);
}

// A G2 or G3 figure as the adjustment program reads it, exponent included ("2.1E-005" is
// 2.1e-5), not as the file format's own rules read a number.
bool ReadFigure(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign, so it is dropped first.
  if (text.starts_with('+')) text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "1.2x" fails, and isfinite refuses the "inf" and "nan" that
  // from_chars accepts.
  return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Stops at the first figure that fails, so values may be partly overwritten when this returns
// false; callers must use them only on true.
bool ReadFigures(const ThreeFields& fields, double (&values)[3]) {
  return ReadFigure(fields.first, values[0]) && ReadFigure(fields.second, values[1]) &&
         ReadFigure(fields.third, values[2]);
}

// The height fields other than "EL" a base record may give its height in.
constexpr std::string_view kOtherHeightCodes[] = {"ET", "EH", "HT"};

// Header records the conversion has no use for: counted, and not worth a finding.
bool IsHeaderKind(std::string_view kind) { return kind == "JB"; }

}  // namespace

const std::vector<QualityCollector::Role>& QualityCollector::TableRoles() {
  // Built once, with one role pushed per row of RecordKinds() in the same order, so a row's index
  // finds its role here and its counter in taken_. Skipping a row would shift every role after it.
  static const std::vector<Role> roles = [] {
    std::vector<Role> roles;
    for (const RecordKind& kind : RecordKinds()) {
      const std::string_view prefix = kind.prefix;
      Role role = Role::kNone;
      // Prefixes beginning with "--" are matched by their opening text; the others are compared
      // whole, comma included.
      if (!prefix.starts_with("--")) {
        role = prefix == "MO," ? Role::kMO : RecordRole(prefix);
      } else if (prefix.starts_with("--Entered Rover HR")) {
        role = Role::kEnteredHeight;
      } else if (prefix.starts_with("--ERMS Avg:") || prefix.starts_with("--NRMS Avg:") ||
                 prefix.starts_with("--VSIG Avg:")) {
        role = Role::kReadRms;
      } else if (prefix.starts_with("--HRMS") || prefix.starts_with("--VRMS")) {
        role = Role::kUnreadRms;
      }
      // "--Antenna Type:" comes through AntennaOffset(); the other statistics are not looked at.
      roles.push_back(role);
    }
    return roles;
  }();
  return roles;
}

// Every line is first searched for odd text, whatever becomes of it later. Then a kind within the
// table goes by its role, and a line with any other kind goes to CommentLine if it begins with
// "--", or else to RecordLine.
void QualityCollector::Line(std::int64_t index, std::string_view line, std::uint32_t kind) {
  if (const unsigned odd = OddTextIn(line); odd != 0) {
    for (std::size_t form = 0; form < odd_text_.size(); ++form) {
      // Each bit stands for one form: with odd equal to 5, forms 0 and 2 are counted for this
      // line.
      if ((odd & (1u << form)) == 0) continue;
      OddTextLines& lines = odd_text_[form];
      ++lines.count;
      // The count runs on after the list is full, so the finding can give the total while listing
      // only the first lines. The index is 0-based, the line number 1-based.
      if (lines.first.size() < kLinesListed) lines.first.push_back(index + 1);
    }
  }
  // Comes before the role test because that test returns early for statistics lines with no role,
  // which the occupation is still to be given.
  if (occupied_point_ != kNoPoint && line.starts_with("--")) occupation_.Line(index + 1, line);
  const std::vector<Role>& roles = TableRoles();
  if (kind < roles.size()) {
    // A statistics line the report does not look at means nothing, not even a count: only the
    // records are counted.
    const Role role = roles[kind];
    // Returns before the counter is raised, so such rows stay at 0 in taken_.
    if (role == Role::kNone) return;
    ++taken_[kind];
    // TakenLine sees the line only when PassRecord returns false.
    if (!PassRecord(role)) TakenLine(index, line, role);
    return;
  }
  // Only RMS lines are looked at among the "--" lines no kind took.
  if (line.starts_with("--")) {
    CommentLine(index, line);
    return;
  }
  RecordLine(index, line);
}

// The comma is part of each comparison, so "G1," matches but a longer kind such as "G10," is a
// plain record.
QualityCollector::Role QualityCollector::RecordRole(std::string_view kind) {
  return kind == "G1," ? Role::kG1 : kind == "G2," ? Role::kG2 : kind == "G3," ? Role::kG3 : Role::kRecord;
}

// One counter per table row, which keeps taken_[kind] in range wherever Line has tested kind
// against the number of roles.
QualityCollector::QualityCollector(std::string file, CheckOptions options)
    : file_(std::move(file)), options_(options), taken_(TableRoles().size(), 0) {}

void QualityCollector::StartPass() {
  // The name is moved out before the assignment replaces the whole object. Everything but the file
  // name and the options returns to its starting state, so nothing carries over from an earlier
  // pass.
  std::string file = std::move(file_);
  *this = QualityCollector(std::move(file), options_);
}

// Finds the counter of a kind by its name without the comma, or adds one at its first appearance,
// so kinds_ keeps the order in which kinds were met. Returns null when the line begins with no
// kind.
QualityCollector::KindCount* QualityCollector::CountKind(std::string_view line) {
  const std::string_view kind = KindOf(line);
  if (kind.empty()) return nullptr;
  const std::string_view name = kind.substr(0, kind.size() - 1);  // before the comma
  for (KindCount& counted : kinds_) {
    if (counted.kind == name) return &counted;
  }
  KindCount& added = kinds_.emplace_back();
  added.kind = name;
  // The role is looked up with the comma still on, as RecordRole compares it that way.
  added.role = RecordRole(kind);
  return &added;
}

// Adds a finding only when the text does not read as a number. Whether the text is empty is passed
// on separately, so that a missing field can be told from an unreadable one.
void QualityCollector::CheckNumber(std::int64_t line, std::string_view record_kind, std::string_view code,
                                   std::string_view text, std::string_view point) {
  if (ReadsAsNumber(text)) return;
  findings_.push_back(UnreadNumberFinding(line, record_kind, code, !text.empty(), text, point));
}

// Does nothing for a number in ordinary form; otherwise the finding carries both the text and the
// value ReadFloat makes of it.
void QualityCollector::CheckOddNumber(std::int64_t line, std::string_view record_kind, std::string_view code,
                                      std::string_view text, std::string_view point) {
  const OddNumber form = OddNumberOf(text);
  if (form == OddNumber::kNone) return;
  real read_as = 0;
  ReadFloat(text, read_as);
  findings_.push_back(OddNumberFinding(line, record_kind, code, text, point, form, read_as));
}

void QualityCollector::CheckOddStation(std::int64_t line, std::string_view record, std::string_view record_kind,
                                       const tGPS& point, bool base) {
  // The two absurd-value tests use the values already parsed and run for every station, before the
  // record's own text is looked at.
  if (AbsurdLatitude(point.Lat)) findings_.push_back(AbsurdValueFinding(line, record_kind, "LA", point.Lat, point.PID));
  if (AbsurdHeight(point.H)) findings_.push_back(AbsurdValueFinding(line, record_kind, "EL", point.H, point.PID));
  // Only a record that passes this test has its fields indexed and examined one by one.
  if (!MayHoldOddNumber(record)) return;
  const FieldIndex fields(record);
  for (const std::string_view code : {"LA", "LN", "EL", "AG", "PA"}) {
    // AG and PA are examined for bases only.
    if (!base && (code == "AG" || code == "PA")) continue;
    CheckOddNumber(line, record_kind, code, fields.Get(code), point.PID);
  }
}

void QualityCollector::TakenLine(std::int64_t index, std::string_view line, Role role) {
  switch (role) {
    case Role::kMO:
      // Drops any wait for a "G2," or "G3,", so later figures are not attached to a vector
      // recorded before this line.
      awaited_ = 0;
      if (ReadHeightUnit(line) != 0) unit_seen_ = true;
      break;
    case Role::kEnteredHeight:
      // From here to the end of the pass, a zero rod height no longer gives a finding in Vector.
      // The line number kept below goes to the causes as evidence.
      height_record_seen_ = true;
      evidence_.height_lines.push_back(index + 1);
      break;
    case Role::kReadRms:
      block_read_rms_ = true;
      break;
    case Role::kUnreadRms:
      UnreadRmsLine(index + 1, line);
      break;
    default:
      break;
  }
}

void QualityCollector::UnreadRmsLine(std::int64_t number, std::string_view line) {
  // Keeps the line of the first unread statistic in the block; later ones leave it alone until
  // EndOccupation clears the flag.
  if (!block_unread_rms_) block_rms_line_ = number;
  block_unread_rms_ = true;
  // "--HRMS" or "--VRMS", kept in the order first met.
  const std::string_view label = line.substr(0, 6);
  if (std::find(unread_labels_.begin(), unread_labels_.end(), label) == unread_labels_.end()) {
    unread_labels_.emplace_back(label);
  }
}

void QualityCollector::CommentLine(std::int64_t index, std::string_view line) {
  // These prefixes are tested here as well as in TableRoles, because this line was taken by no
  // table row and so has no role.
  if (line.starts_with("--ERMS Avg:") || line.starts_with("--NRMS Avg:") || line.starts_with("--VSIG Avg:")) {
    block_read_rms_ = true;
  } else if (line.starts_with("--HRMS") || line.starts_with("--VRMS")) {
    UnreadRmsLine(index + 1, line);
  } else {
    // DeletedNames gives an empty list for any other comment, so the loop then does nothing. One
    // note naming three points gives three deletions with the same line.
    for (std::string& name : DeletedNames(line)) evidence_.deletions.push_back({std::move(name), index + 1});
  }
}

// Counts a record that no table row took; Finish adds it to the totals and, header kinds apart,
// makes a finding of it. A line with no kind at all is ignored.
void QualityCollector::RecordLine(std::int64_t index, std::string_view line) {
  KindCount* kind = CountKind(line);
  if (kind == nullptr) return;
  ++kind->passed_over;
  if (kind->first_passed_over.size() < kLinesListed) kind->first_passed_over.push_back(index + 1);
  PassRecord(kind->role);
}

void QualityCollector::RodHeight(std::int64_t index, std::string_view line, real height) {
  const std::int64_t number = index + 1;
  height_record_seen_ = true;
  evidence_.height_lines.push_back(number);
  // A height that read is not 0: only a 0 may be a field that did not read.
  if (height == 0) CheckNumber(number, "LS", "HR", RodHeightText(line), {});
  // Runs for any height, not just 0, since an oddly written number may still read as something
  // else.
  if (MayHoldOddNumber(line)) CheckOddNumber(number, "LS", "HR", RodHeightText(line), {});
  // The flag limits this to one finding per pass, however many heights come before a unit is seen.
  if (!unit_seen_ && !no_unit_reported_) {
    findings_.push_back(NoHeightUnitFinding(number));
    no_unit_reported_ = true;
  }
}

// Counts as a rod height record in the same way as RodHeight, both for silencing the zero-height
// finding and as evidence, but does not ask for a unit.
void QualityCollector::AntennaOffset(std::int64_t index, std::string_view line, real offset) {
  height_record_seen_ = true;
  evidence_.height_lines.push_back(index + 1);
  if (offset == 0) CheckNumber(index + 1, "--Antenna Type:", "L1", AntennaOffsetText(line), {});
  CheckOddNumber(index + 1, "--Antenna Type:", "L1", AntennaOffsetText(line), {});
}

void QualityCollector::CheckStationNumbers(std::int64_t line, std::string_view record, std::string_view record_kind,
                                           const tGPS& point, bool base) {
  const FieldIndex fields(record);
  CheckNumber(line, record_kind, "LA", fields.Get("LA"), point.PID);
  CheckNumber(line, record_kind, "LN", fields.Get("LN"), point.PID);
  const std::string_view height = fields.Get("EL");
  bool elsewhere = false;
  // Only an empty EL on a base is looked for elsewhere. The first of the other codes with any text
  // wins: with EL empty and ET "12.5", the base is listed under "ET".
  if (base && height.empty()) {
    for (const std::string_view code : kOtherHeightCodes) {
      const std::string_view other = fields.Get(code);
      if (other.empty()) continue;
      // Stores the current base_point_, so Base must have added the point before calling this.
      evidence_.zero_height_bases[std::string(code)].push_back(base_point_);
      elsewhere = true;
      break;
    }
  }
  // A height found under another code is left to the causes, so it does not give an EL finding
  // too. An EL that has text but does not read is still reported here.
  if (!elsewhere) CheckNumber(line, record_kind, "EL", height, point.PID);
  if (base) {
    CheckNumber(line, record_kind, "AG", fields.Get("AG"), point.PID);
    CheckNumber(line, record_kind, "PA", fields.Get("PA"), point.PID);
  }
}

namespace {

// Returns the new point's index rather than a pointer, since a later push_back may move the points
// in memory. The sigma, times and set-up start unset and are filled in by the callers and
// EndOccupation.
std::int64_t AddPointOf(Network& network, const tGPS& p, PointRole role, std::int64_t line) {
  // The ground mark's latitude and longitude are the phase centre's.
  network.points.push_back({.name = p.PID,
                            .line = line,
                            .role = role,
                            .lat = static_cast<double>(p.Lat),
                            .lon = static_cast<double>(p.Lon),
                            .gm_h = static_cast<double>(p.GMH),
                            .ground_mark = NetworkEcef::Of(p.X, p.Y, p.Z),
                            .sigma = {},
                            .gnss_time = kNoTime,
                            .local_time = kNoTime,
                            .setup = kNoSetup});
  return static_cast<std::int64_t>(network.points.size()) - 1;
}

// The name of a point the pass read, or name where it read none: a vector joining the
// current base and rover names them as they are named.
std::string NameAt(const Network& network, std::int64_t point, std::string_view name) {
  const NetworkPoint* read = network.Point(point);
  return read != nullptr ? read->name : std::string(name);
}

// A recorded phase-centre vector less the difference of the phase centres it joins, in the
// network's doubles: a residual of millimetres from positions held to a nanometre.
NetworkEcef AgainstPositions(const NetworkEcef& recorded, const tGPS& base, const tGPS& rover) {
  // Zero when the record and the positions agree. If the record says 100.012 in X and the phase
  // centres stand at 600 and 500, the result is 0.012.
  return recorded - (NetworkEcef::Of(rover.pcX, rover.pcY, rover.pcZ) - NetworkEcef::Of(base.pcX, base.pcY, base.pcZ));
}

}  // namespace

// Gives a set-up the index its first base point is about to have, so it must run before
// AddPointOf. With seven points stored, a new set-up is number 7 and so is the base added next.
std::int64_t QualityCollector::SetupOf(const tGPS& base) {
  const NetworkPoint* last = network_.Point(setup_);
  const NetworkEcef mark = NetworkEcef::Of(base.X, base.Y, base.Z);
  // Only the latest set-up is compared, so coming back to an earlier mark after another base
  // starts a new one. A changed height does too, even on the same mark.
  if (last != nullptr && last->name == base.PID && base.HR == setup_height_) {
    // The squared distance is compared with a squared millimetre, in square metres: 0.0006 m in
    // both X and Y gives 7.2e-7 and stays the same set-up, while 0.0012 m in X gives 1.44e-6 and
    // starts a new one.
    const NetworkEcef d = mark - last->ground_mark;
    // A millimetre: the same mark, as the collector writes it again for a new session.
    if (d.X * d.X + d.Y * d.Y + d.Z * d.Z <= 1e-6) return setup_;
  }
  setup_height_ = base.HR;
  return static_cast<std::int64_t>(network_.points.size());
}

void QualityCollector::Base(std::int64_t index, std::string_view line, const tGPS& base) {
  // Closes the rover before this base, so its statistics are stored and later "--" lines are not
  // added to it.
  EndOccupation();
  const std::int64_t number = index + 1;
  // Must come before the point is added, because a new set-up takes its number from the current
  // count of points.
  setup_ = SetupOf(base);
  base_point_ = AddPointOf(network_, base, PointRole::kBase, number);
  network_.points.back().setup = setup_;
  // Bases are few: every field is looked at.
  CheckStationNumbers(number, line, "BP", base, true);
  CheckOddStation(number, line, "BP", base, true);
}

void QualityCollector::Rover(std::int64_t index, std::string_view line, const tGPS& rover) {
  // Must come before occupation_.Start() below, or the previous rover's sigma and times would be
  // lost.
  EndOccupation();
  const std::int64_t number = index + 1;
  rover_point_ = AddPointOf(network_, rover, PointRole::kRover, number);
  // Counts only rovers that follow a base and keeps the line of the first; Finish uses both when
  // the pass ends with no vectors.
  if (base_point_ != kNoPoint && rovers_after_base_++ == 0) first_rover_after_base_ = number;
  network_.points.back().setup = setup_;
  // From now on Line hands "--" lines to the occupation, until the next base, rover or end of
  // pass.
  occupied_point_ = rover_point_;
  occupation_.Start();
  // A number that read is not 0: only a 0 may be a field that did not read.
  if (rover.Lat == 0 || rover.Lon == 0 || rover.H == 0) CheckStationNumbers(number, line, "GPS", rover, false);
  CheckOddStation(number, line, "GPS", rover, false);
}

// Stores one vector, either reduced to the ground marks or copied as recorded, reports why it was
// copied, then checks its three texts and starts the wait for its covariance records.
void QualityCollector::Vector(std::int64_t index, const VectorRecord& vector, const tGPS& base, const tGPS& rover,
                              bool ground_mark) {
  const std::int64_t number = index + 1;
  const std::string_view from = vector.base_id, to = vector.rover_id, dx = vector.dx, dy = vector.dy, dz = vector.dz;
  // Each text read once: a number, or 0 where it does not read.
  real read[3] = {0, 0, 0};
  const bool reads[3] = {ReadFloat(dx, read[0]), ReadFloat(dy, read[1]), ReadFloat(dz, read[2])};
  const NetworkEcef recorded = NetworkEcef::Of(read[0], read[1], read[2]);
  if (ground_mark) {
    // The written vector is the difference of the ground marks, while the recorded figures serve
    // only for the residual against the phase centres.
    network_.vectors.push_back({.from = NameAt(network_, base_point_, from),
                                .to = NameAt(network_, rover_point_, to),
                                .from_point = base_point_,
                                .to_point = rover_point_,
                                .kind = VectorKind::kGroundMark,
                                .line = number,
                                .written = NetworkEcef::Of(rover.X - base.X, rover.Y - base.Y, rover.Z - base.Z),
                                .against_positions = AgainstPositions(recorded, base, rover),
                                .covariance_read = false,
                                .covariance = {}});
    // Reported only while no rod height record has been met in the pass; after one, a height of 0
    // is taken as given.
    if (rover.HR == 0 && !height_record_seen_) findings_.push_back(ZeroRodHeightFinding(number, from, to));
  } else {
    // Left without point indices, since its names need not belong to the current base and rover.
    network_.vectors.push_back({.from = std::string(from),
                                .to = std::string(to),
                                .kind = VectorKind::kCopied,
                                .line = number,
                                .written = recorded,
                                .against_positions = {},
                                .covariance_read = false,
                                .covariance = {}});
    CopyReason reason = CopyReason::kNoBaseOrRoverYet;
    if (base.valid && rover.valid) {
      const bool same_base = from == base.PID, same_rover = to == rover.PID;
      // Tested before the exact comparisons. With base "BASE1" and rover "P2", a vector from
      // "base1" to "P2" is kCaseOnly, where the later tests would call it kOtherBase.
      if (SameApartFromCase(from, base.PID) && SameApartFromCase(to, rover.PID)) {
        reason = CopyReason::kCaseOnly;
      } else if (!same_base && !same_rover) {
        reason = CopyReason::kOtherBaseAndRover;
      } else {
        reason = same_base ? CopyReason::kOtherRover : CopyReason::kOtherBase;
      }
    }
    findings_.push_back(CopiedVectorFinding(number, reason, from, to, base.PID, rover.PID));
  }
  const std::string_view texts[3] = {dx, dy, dz};
  for (int i = 0; i < 3; ++i) {
    // Takes only texts that did read; those that did not are reported below, so no component gets
    // both findings.
    if (reads[i] && OddNumberOf(texts[i]) != OddNumber::kNone) {
      CheckOddNumber(number,
                     "G1",
                     std::array<std::string_view, 3>{"DX", "DY", "DZ"}[static_cast<std::size_t>(i)],
                     texts[i],
                     std::string(from) + "-" + std::string(to));
    }
  }
  if (!reads[0] || !reads[1] || !reads[2]) {
    const std::string name = std::string(from) + "-" + std::string(to);
    const std::string_view codes[3] = {"DX", "DY", "DZ"};
    for (int i = 0; i < 3; ++i) {
      if (!reads[i])
        findings_.push_back(UnreadNumberFinding(number, "G1", codes[i], !texts[i].empty(), texts[i], name));
    }
  }
  // Lets Variances accept the figures of the "G2," that follows.
  awaited_ = 2;
}

// Adds a vector that has no record of its own, so it takes the rover's line, or 0 when no rover
// point is stored. Its covariance is marked as unread until Covariance supplies it.
void QualityCollector::DerivedVector(const tGPS& base, const tGPS& rover) {
  const NetworkPoint* point = network_.Point(rover_point_);
  network_.vectors.push_back({.from = NameAt(network_, base_point_, base.PID),
                              .to = NameAt(network_, rover_point_, rover.PID),
                              .from_point = base_point_,
                              .to_point = rover_point_,
                              .kind = VectorKind::kDerived,
                              .has_covariance = true,
                              .line = point != nullptr ? point->line : 0,
                              .written = NetworkEcef::Of(rover.X - base.X, rover.Y - base.Y, rover.Z - base.Z),
                              .against_positions = {},
                              .covariance_read = false,
                              .covariance = {}});
}

// Holds the figures until the "G3," arrives, as the covariance is stored only once both records
// have read. Each call sets the flag afresh, so a failed read also cancels earlier figures.
void QualityCollector::Variances(const ThreeFields& variances) {
  // Its "G1," just before: the wait for a "G2,".
  variances_read_ = awaited_ == 2 && ReadFigures(variances, variances_);
}

void QualityCollector::Covariances(const ThreeFields& covariances) {
  double c[3] = {0, 0, 0};
  // Without its "G2," figures a "G3," is ignored, and the vector keeps covariance_read as false.
  if (awaited_ != 3 || !variances_read_ || network_.vectors.empty()) return;
  // Cleared before the new figures are read, so one set of variances can serve one "G3," at most,
  // even if that one fails.
  variances_read_ = false;
  if (!ReadFigures(covariances, c)) return;
  NetworkVector& v = network_.vectors.back();
  // The order is xx, yy, zz, xy, xz, yz, the same as in Covariance below; both must change
  // together.
  v.covariance = {variances_[0], variances_[1], variances_[2], c[0], c[1], c[2]};
  v.covariance_read = true;
}

void QualityCollector::Covariance(const EcefCovariance& c) {
  // A derived vector's, or a recorded one's whose "G3," is being read.
  if (network_.vectors.empty()) return;
  NetworkVector& v = network_.vectors.back();
  // A copied or ground-mark vector accepts this only during the wait for its "G3,", so a
  // covariance arriving at another time cannot land on it.
  if (v.kind != VectorKind::kDerived && awaited_ != 3) return;
  // A derived vector keeps the first covariance it is given. A recorded one has no such guard, so
  // figures set here replace what Covariances stored before.
  if (v.kind == VectorKind::kDerived && v.covariance_read) return;
  v.covariance = {static_cast<double>(c.xx),
                  static_cast<double>(c.yy),
                  static_cast<double>(c.zz),
                  static_cast<double>(c.xy),
                  static_cast<double>(c.xz),
                  static_cast<double>(c.yz)};
  v.covariance_read = true;
}

// Stores the finished occupation's results in its rover point and closes the block of statistics.
// Calling it twice is harmless: the first call clears the point and both flags, leaving the second
// nothing to do.
void QualityCollector::EndOccupation() {
  if (NetworkPoint* occupied =
          occupied_point_ != kNoPoint ? &network_.points[static_cast<std::size_t>(occupied_point_)] : nullptr) {
    occupied->sigma = occupation_.Sigma();
    occupied->gnss_time = occupation_.GnssTime();
    occupied->local_time = occupation_.LocalTime();
    occupied_point_ = kNoPoint;
  }
  // A block counts only when all its RMS lines were of the unread sort: "--HRMS" alone counts, but
  // "--HRMS" with an "--ERMS Avg:" does not.
  if (block_unread_rms_ && !block_read_rms_) {
    if (unread_blocks_ == 0) first_unread_block_ = block_rms_line_;
    ++unread_blocks_;
  }
  block_unread_rms_ = block_read_rms_ = false;
}

void QualityCollector::EndPass(std::int64_t lines) {
  // The last rover has no base or rover after it to close it, so its results would otherwise never
  // reach the network.
  EndOccupation();
  lines_ = lines;
}

// Call after EndPass, which closes the last block and sets the line count used below. The findings
// and derived precisions are moved out, so a second call would not return them again.
QualityReport QualityCollector::Finish() {
  QualityReport report;
  report.file = file_;
  report.findings = std::move(findings_);
  findings_.clear();
  bool gnss = false;
  const std::span<const RecordKind> table = RecordKinds();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::string_view prefix = table[i].prefix;
    // Comment rows are counted in taken_ too, but only records go into the report's counts.
    if (taken_[i] == 0 || prefix.starts_with("--")) continue;
    const std::string_view kind = prefix.substr(0, prefix.size() - 1);  // before the comma
    report.counts[std::string(kind)] += taken_[i];
    // Set by records a table row took; the passed-over ones below do not count towards it.
    gnss = gnss || kind == "BP" || kind == "GPS" || kind == "G1";
  }
  for (const KindCount& kind : kinds_) {
    // Adds to any count already there, as a kind may be both taken and passed over: 40 taken and 2
    // passed over give 42.
    report.counts[kind.kind] += kind.passed_over;
    if (IsHeaderKind(kind.kind)) continue;
    report.findings.push_back(PassedOverFinding(kind.kind, kind.passed_over, kind.first_passed_over));
  }
  if (!gnss) report.findings.push_back(NoGnssRecordsFinding(lines_));
  for (std::size_t form = 0; form < odd_text_.size(); ++form) {
    const OddTextLines& lines = odd_text_[form];
    if (lines.count > 0)
      report.findings.push_back(OddTextFinding(static_cast<OddText>(form), lines.count, lines.first));
  }
  if (unread_blocks_ > 0) {
    std::string labels;
    // Joined in the order first met, for example "--HRMS/--VRMS".
    for (const std::string& label : unread_labels_) labels += (labels.empty() ? "" : "/") + label;
    report.findings.push_back(StatsNotReadFinding(first_unread_block_, unread_blocks_, labels));
  }
  // Needs at least one rover after a base, so a file of bases alone gives no such finding.
  if (network_.vectors.empty() && rovers_after_base_ > 0) {
    report.findings.push_back(NoVectorsFinding(first_rover_after_base_, rovers_after_base_));
  }
  report.derived_precisions = std::move(derived_precisions_);
  derived_precisions_.clear();
  // Comes last, so that it works on a report already holding the findings gathered above.
  CompleteReport(network_, options_, report, evidence_);
  return report;
}

}  // namespace tamsel
