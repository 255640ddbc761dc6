// The findings' sentences: plain words, the record and field named as the file has them, and
// what the finding means for the vectors.
#include "engine/quality/findings.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "util/numbers.h"

namespace tamsel {
namespace {

// Turns what the quality checks found into Finding values, each with a kind, a severity, a 1-based
// line (0 for the file as a whole) and one finished English sentence. Small local helpers supply
// quoting, plurals, line lists and the plain words for record and field codes. The maker functions
// join those pieces and finish through Make() or its equivalent arguments. No state is kept
// between calls, so the makers may run in any order. The counts, lines and names are taken as
// given, so callers must pass figures that agree with each other. Two switches give the enums
// their stable text keys.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string Metres(real value) { return FormatFixed(value, 4) + " m"; }

// "lines 5, 9 and 14" or "lines 5, 9, 14, 20, 31, …" when count says there are more.
std::string LineList(std::span<const std::int64_t> lines, std::int64_t count) {
  // An empty list gives an empty string, not a bare "lines ".
  if (lines.empty()) return {};
  std::string out = lines.size() == 1 && count <= 1 ? "line " : "lines ";
  // The span may be longer than the limit; only the first kLinesListed entries are printed.
  const std::size_t shown = std::min(lines.size(), kLinesListed);
  // Compares the true count with what is printed, not with the span's length, so a caller that
  // kept only the first five lines still gets the "…" when there were more.
  const bool more = count > static_cast<std::int64_t>(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += (i + 1 == shown && !more) ? " and " : ", ";
    out += std::to_string(lines[i]);
  }
  if (more) out += ", …";
  return out;
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 lines". The two forms may carry a
// verb as well, as NoVectorsFinding() does with "record follows" and "records follow".
std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string VectorName(std::string_view from, std::string_view to) { return std::string(from) + "-" + std::string(to); }

// A code and its plain words. The record and field tables below share this shape, and each is
// searched from the top for an exact, case-sensitive match.
struct KindText {
  std::string_view kind, meaning;
};

// What a record kind the converter passes over holds, where that is known.
std::string_view RecordMeaning(std::string_view kind) {
  static constexpr KindText kKinds[] = {
      {"SS", "side shot"},
      {"OC", "occupied point"},
      {"BK", "backsight"},
      {"BD", "backsight direct"},
      {"BR", "backsight reverse"},
      {"FD", "foresight direct"},
      {"FR", "foresight reverse"},
      {"TR", "traverse"},
      {"SP", "stored point"},
      {"JB", "job"},
      {"AH", "antenna height"},
      {"GS", "grid coordinates"},
      {"EP", "GNSS position"},
      {"BL", "GNSS baseline"},
      {"G4", "tilt correction"},
  };
  for (const KindText& k : kKinds) {
    if (k.kind == kind) return k.meaning;
  }
  // An empty result means the kind is not in the table; PassedOverFinding() then leaves out the
  // brackets after the kind.
  return {};
}

// Gives a noun phrase without an article, because callers put "The " in front of it.
std::string RecordName(std::string_view record_kind) {
  static constexpr KindText kRecords[] = {
      {"BP", "base record"},
      {"GPS", "rover record"},
      {"G1", "vector record"},
      {"LS", "rod height record"},
      {"--Antenna Type:", "antenna record"},
  };
  for (const KindText& r : kRecords) {
    if (r.kind == record_kind) return std::string(r.meaning);
  }
  // A kind outside the table is still named, by its own text: "XY" becomes "XY" record, with the
  // quotes.
  return Quoted(record_kind) + " record";
}

// Keeps the code in brackets after the words, "height (EL)", so that the reader can search the
// file for it. A code outside the table, such as "DX", stands alone.
std::string FieldName(std::string_view code) {
  static constexpr KindText kFields[] = {
      {"LA", "latitude"},
      {"LN", "longitude"},
      {"EL", "height"},
      {"AG", "antenna height"},
      {"PA", "phase-centre offset"},
      {"HR", "rod height"},
      {"L1", "L1 offset"},
  };
  for (const KindText& f : kFields) {
    if (f.kind == code) return std::string(f.meaning) + " (" + std::string(code) + ")";
  }
  return std::string(code);
}

// Leaves next_step empty; the sentence about what to do is not set by the makers here.
Finding Make(FindingKind kind, Severity severity, std::int64_t line, std::string text) {
  return {kind, severity, line, std::move(text), {}};
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// kind with no name here. The return after it covers values outside the enumerators.
std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kNoGnssRecords:
      return "no-gnss-records";
    case FindingKind::kPassedOver:
      return "passed-over";
    case FindingKind::kUnreadNumber:
      return "unread-number";
    case FindingKind::kBaseHeightElsewhere:
      return "base-height-elsewhere";
    case FindingKind::kCopiedVector:
      return "copied-vector";
    case FindingKind::kVectorWithoutCovariance:
      return "vector-without-covariance";
    case FindingKind::kNameBreaksSyntax:
      return "name-breaks-syntax";
    case FindingKind::kNameReused:
      return "name-reused";
    case FindingKind::kNoHeightUnit:
      return "no-height-unit";
    case FindingKind::kZeroRodHeight:
      return "zero-rod-height";
    case FindingKind::kStatsNotRead:
      return "stats-not-read";
    case FindingKind::kNoVectors:
      return "no-vectors";
    case FindingKind::kRodHeightChange:
      return "rod-height-change";
    case FindingKind::kOddText:
      return "odd-text";
    case FindingKind::kAbsurdValue:
      return "absurd-value";
    case FindingKind::kRepeatFromOneSetup:
      return "repeat-from-one-setup";
  }
  return "unknown";
}

// Anything other than kWarning reads as "note", so a third severity would need its own case here.
std::string_view SeverityName(Severity severity) { return severity == Severity::kWarning ? "warning" : "note"; }

// Opens the file-local naming to other code, so that text written elsewhere uses the same words as
// these sentences.
std::string DescribeRecord(std::string_view record_kind) { return RecordName(record_kind); }
std::string DescribeField(std::string_view code) { return FieldName(code); }

Finding NoGnssRecordsFinding(std::int64_t lines) {
  std::string text = lines == 0
                         ? std::string("The file is empty: it holds no base (BP), rover (GPS) or vector (G1) record")
                         : "None of the file's " + Plural(lines, "line", "lines") +
                               " is a base (BP), rover (GPS) or vector (G1) record";
  text += ", so the output has no vector.";
  // The guess about the file's type is made only when there are lines to judge by; an empty file
  // has already been described as empty.
  if (lines > 0) text += " It may be a total-station job, or not an RW5 file at all.";
  return Make(FindingKind::kNoGnssRecords, Severity::kWarning, 0, std::move(text));
}

Finding PassedOverFinding(std::string_view record_kind, std::int64_t count, std::span<const std::int64_t> first_lines) {
  const std::string_view meaning = RecordMeaning(record_kind);
  std::string text = Quoted(record_kind);
  if (!meaning.empty()) text += " (" + std::string(meaning) + ")";
  text += " records: " + std::to_string(count) + " passed over";
  if (!first_lines.empty()) text += ", at " + LineList(first_lines, count);
  Severity severity = Severity::kNote;
  // "G4" has its own branch because its vector is still in the output, only uncorrected, whereas
  // passing over "BL" or "EP" leaves data out altogether. Other kinds stay notes.
  if (record_kind == "G4") {
    severity = Severity::kWarning;
    text +=
        "; the vector each follows is written without the tilt correction it carries, from the tilted "
        "antenna's position. Level the pole for these shots, or correct the vectors before the adjustment.";
  } else if (record_kind == "BL" || record_kind == "EP") {
    severity = Severity::kWarning;
    text += record_kind == "BL" ? "; the converter does not read them, so these vectors are missing from the output."
                                : "; the converter does not read them, so these positions and the vectors they "
                                  "would give are missing from the output.";
  } else {
    text += "; the converter does not read this kind of record.";
  }
  // The finding stands at the first listed record, or at 0 when no lines were given, since front()
  // on an empty span is undefined.
  return Make(FindingKind::kPassedOver, severity, first_lines.empty() ? 0 : first_lines.front(), std::move(text));
}

Finding UnreadNumberFinding(std::int64_t line, std::string_view record_kind, std::string_view code, bool present,
                            std::string_view value, std::string_view point) {
  std::string text = "The " + RecordName(record_kind);
  // For a "G1" the point is a From-To pair and follows the record name unquoted; for other records
  // it is one name, in quotes. An empty point is left out.
  if (!point.empty()) text += record_kind == "G1" ? " " + std::string(point) : " of point " + Quoted(point);
  // value is used only when present is true. A "GPS" record of point 7 with EL "12.x" gives: The
  // rover record of point "7" gives its height (EL) as "12.x", which does not read as a number, so
  // it counted as 0.
  text += present ? " gives its " + FieldName(code) + " as " + Quoted(value) + ", which does not read as a number"
                  : " has no " + FieldName(code);
  text += ", so it counted as 0.";
  return Make(FindingKind::kUnreadNumber, Severity::kWarning, line, std::move(text));
}

std::string AllLines(std::span<const std::int64_t> lines) {
  // There is no guard for an empty span here, unlike LineList(): it would give "lines " with
  // nothing after it, so callers need at least one line.
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += i + 1 == lines.size() ? " and " : ", ";
    out += std::to_string(lines[i]);
  }
  return out;
}

Finding BaseHeightElsewhereFinding(std::span<const std::string> names, std::string_view code,
                                   std::span<const std::int64_t> lines) {
  std::string points;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) points += i + 1 == names.size() ? " and " : ", ";
    points += Quoted(names[i]);
  }
  const bool one = lines.size() == 1;
  std::string text =
      one ? "The base record of point "
          : "The " + Plural(static_cast<std::int64_t>(lines.size()), "base record", "base records") + " of ";
  // Here the number of names decides, separately from the verb: two records of one base are still
  // "of point".
  if (!one) text += names.size() == 1 ? "point " : "points ";
  text += points + (one ? " gives its" : " give their") + " height as " + std::string(code) +
          " rather than EL, the field the converter reads (" + AllLines(lines) +
          "): " + (one ? "its height" : "their heights") +
          " counted as 0, so the ground marks and the vectors from them are wrong in height.";
  return Make(
      FindingKind::kBaseHeightElsewhere, Severity::kWarning, lines.empty() ? 0 : lines.front(), std::move(text));
}

Finding CopiedVectorFinding(std::int64_t line, CopyReason reason, std::string_view from, std::string_view to,
                            std::string_view base, std::string_view rover) {
  // One string appended to: a job of copied vectors makes this sentence for each of them.
  std::string text;
  // An estimate that avoids most regrowth: 200 for the fixed wording and room for each name twice,
  // as from and to can appear both in the pair and in quotes. A longer sentence still fits, as the
  // string grows.
  text.reserve(200 + 2 * (from.size() + to.size() + base.size() + rover.size()));
  // Appends in place, where Quoted() would build a temporary string for each name.
  const auto quoted = [&text](std::string_view name) {
    text += '"';
    text += name;
    text += '"';
  };
  text += "The vector ";
  text += from;
  text += '-';
  text += to;
  // Each case adds a clause that must fit between "The vector A-B" and the shared ending ", so it
  // is written as recorded". The first case does not use base and rover, so they may be empty
  // there.
  switch (reason) {
    case CopyReason::kNoBaseOrRoverYet:
      text += " comes before the file has given a base and a rover record";
      break;
    case CopyReason::kOtherBase:
      text += " names base ";
      quoted(from);
      text += ", but the current base is ";
      quoted(base);
      break;
    case CopyReason::kOtherRover:
      text += " names rover ";
      quoted(to);
      text += ", but the current rover is ";
      quoted(rover);
      break;
    case CopyReason::kOtherBaseAndRover:
      text += " names base ";
      quoted(from);
      text += " and rover ";
      quoted(to);
      text += ", but the current base and rover are ";
      quoted(base);
      text += " and ";
      quoted(rover);
      break;
    case CopyReason::kCaseOnly:
      text += " names base ";
      quoted(from);
      text += " and rover ";
      quoted(to);
      text += ", which match the current base ";
      quoted(base);
      text += " and rover ";
      quoted(rover);
      text += " only apart from letter case";
      break;
  }
  text += ", so it is written as recorded: phase centre to phase centre, without the antenna heights.";
  return Make(FindingKind::kCopiedVector, Severity::kWarning, line, std::move(text));
}

Finding VectorWithoutCovarianceFinding(std::int64_t line, std::string_view from, std::string_view to) {
  return Make(FindingKind::kVectorWithoutCovariance,
              Severity::kWarning,
              line,
              "The vector " + VectorName(from, to) +
                  " is not followed by its G2 and G3 records, so the output gives the adjustment no variances or "
                  "covariances to weight it by.");
}

NameTrouble NameTroubleOf(std::string_view name) {
  // One look-up per character: every point name and vector end of a job is asked.
  static constexpr std::array<NameTrouble, 256> kTroubleOf = [] {
    // Value-initialisation fills the table with zeros, which is NameTrouble::kNone because that
    // enumerator comes first. It must stay first, or ordinary characters would count as trouble.
    std::array<NameTrouble, 256> trouble{};
    // Covers space, tab and the other control characters, NUL included. Bytes from 0x80 up keep
    // kNone, so accented letters in UTF-8 pass.
    for (std::size_t c = 0; c <= 0x20; ++c) trouble[c] = NameTrouble::kBlank;
    trouble['-'] = NameTrouble::kHyphen;
    trouble['#'] = NameTrouble::kHash;
    trouble['\''] = NameTrouble::kQuote;
    return trouble;
  }();
  // Asked before the loop, which would otherwise run no step and report an empty name as kNone.
  if (name.empty()) return NameTrouble::kEmpty;
  for (const char c : name) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise become a negative
    // index, outside the table.
    const NameTrouble trouble = kTroubleOf[static_cast<unsigned char>(c)];
    // The first troubling character decides, so a name with several faults gets one reason: "A -1"
    // is kBlank, while "A-#1" is kHyphen.
    if (trouble != NameTrouble::kNone) return trouble;
  }
  return NameTrouble::kNone;
}

Finding NameBreaksSyntaxFinding(std::int64_t line, std::string_view name, std::string_view role) {
  std::string text = "The " + std::string(role);
  // Works the trouble out again from the name, so the sentence cannot disagree with
  // NameTroubleOf(). A name without trouble would still come out as a warning, so callers ask that
  // function first.
  switch (NameTroubleOf(name)) {
    case NameTrouble::kEmpty:
      text += " has no name, and an empty name cannot stand in the adjustment's From-To.";
      break;
    case NameTrouble::kBlank:
      text += " name " + Quoted(name) + " holds a blank, which ends the name in the adjustment's From-To.";
      break;
    case NameTrouble::kHyphen:
      text += " name " + Quoted(name) + " holds a \"-\", which the adjustment reads as the separator of From-To.";
      break;
    case NameTrouble::kHash:
      text += " name " + Quoted(name) + " holds a \"#\", which begins a comment in the adjustment's input.";
      break;
    case NameTrouble::kQuote:
      text += " name " + Quoted(name) + " holds a \"'\", which begins a description in the adjustment's input.";
      break;
    case NameTrouble::kNone:
      text += " name " + Quoted(name) + " can stand in the adjustment's input as it is.";
      break;
  }
  return Make(FindingKind::kNameBreaksSyntax, Severity::kWarning, line, std::move(text));
}

Finding NameReusedFinding(std::int64_t line, std::string_view name, std::int64_t marks, real horizontal, real vertical,
                          std::span<const std::int64_t> lines) {
  std::string text = "The point name " + Quoted(name) + " is given to " + Plural(marks, "ground mark", "ground marks") +
                     " up to " + Metres(horizontal) + " apart horizontally and " + Metres(vertical) + " in height";
  // marks serves as the full count, so seven marks with five lines listed end in "…".
  if (!lines.empty()) text += " (" + LineList(lines, marks) + ")";
  text += ": its vectors would join different marks under one name.";
  return Make(FindingKind::kNameReused, Severity::kWarning, line, std::move(text));
}

Finding NoHeightUnitFinding(std::int64_t line) {
  return Make(FindingKind::kNoHeightUnit,
              Severity::kNote,
              line,
              "A rod height record comes before any unit record (MO), so its height was taken as metres; check "
              "the job's unit.");
}

Finding ZeroRodHeightFinding(std::int64_t line, std::string_view from, std::string_view to) {
  return Make(FindingKind::kZeroRodHeight,
              Severity::kWarning,
              line,
              "The vector " + VectorName(from, to) + " has a rover rod height of 0, since no height record came " +
                  "before it: its rover's ground mark is taken at the antenna's phase centre.");
}

Finding StatsNotReadFinding(std::int64_t line, std::int64_t count, std::string_view labels) {
  // Chooses verb and pronoun to agree with the number Plural() prints: "1 statistics block gives
  // its", "3 statistics blocks give their".
  const bool one = count == 1;
  return Make(FindingKind::kStatsNotRead,
              Severity::kNote,
              line,
              Plural(count, "statistics block", "statistics blocks") + (one ? " gives its" : " give their") +
                  " precision as " + std::string(labels) +
                  ", which the summary does not read: its RMS columns print 0.0000 for " + (one ? "it" : "them") +
                  ", meaning \"not recorded\", not \"perfect\".");
}

Finding NoVectorsFinding(std::int64_t line, std::int64_t rovers) {
  return Make(FindingKind::kNoVectors,
              Severity::kWarning,
              line,
              Plural(rovers, "rover record follows", "rover records follow") +
                  " a base, but the file holds no vector record (G1), so the output has no vector.");
}

}  // namespace tamsel
