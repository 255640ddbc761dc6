// What the quality report says about a file in words: each finding's kind, severity, line and
// the sentence a surveyor reads. A function per kind makes the sentence from what it needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/real.h"

namespace tamsel {

enum class FindingKind : std::uint8_t {
  kNoGnssRecords,
  kPassedOver,
  kUnreadNumber,
  kBaseHeightElsewhere,
  kCopiedVector,
  kVectorWithoutCovariance,
  kNameBreaksSyntax,
  kNameReused,
  kNoHeightUnit,
  kZeroRodHeight,
  kStatsNotRead,
  kNoVectors,
  kRodHeightChange,
  kOddText,
  kAbsurdValue,
  kRepeatFromOneSetup,
};

// A warning is what will trouble the adjustment; a note is worth knowing.
enum class Severity : std::uint8_t { kWarning, kNote };

struct Finding {
  FindingKind kind = FindingKind::kNoGnssRecords;
  Severity severity = Severity::kNote;
  std::int64_t line = 0;  // 1-based; 0 when the finding is about the file as a whole
  std::string text;
  std::string next_step;  // what the surveyor does about it, in a sentence (NextSteps())
};

// "no-gnss-records", "passed-over", ...: the names the reports and the window show.
std::string_view FindingKindName(FindingKind kind);
// "warning" or "note".
std::string_view SeverityName(Severity severity);

// "rover record", "vector record", ...; "height (EL)", ...: as the sentences name them.
std::string DescribeRecord(std::string_view record_kind);
std::string DescribeField(std::string_view code);

// The file holds no base, rover or vector record. lines: how many lines it has.
Finding NoGnssRecordsFinding(std::int64_t lines);

// How many lines a finding lists before it ends the list with "…".
inline constexpr std::size_t kLinesListed = 5;
// count records of a kind the converter does not read; record_kind as it stands before its
// comma ("SS", "BL"); first_lines: the 1-based lines of the first kLinesListed of them, in order.
// A warning for the kinds that hold GNSS observations ("BL" baselines, "EP" positions).
Finding PassedOverFinding(std::string_view record_kind, std::int64_t count, std::span<const std::int64_t> first_lines);

// A number field the rules read is missing (present false) or does not read as a number
// (value: its text), so it counted as 0. record_kind: "BP", "GPS", "G1", "LS" or
// "--Antenna Type:"; code: "LA", "LN", "EL", "AG", "PA", "HR", "L1", "DX", "DY", "DZ";
// point: the record's point name, or for a vector its From-To, where there is one.
Finding UnreadNumberFinding(std::int64_t line, std::string_view record_kind, std::string_view code, bool present,
                            std::string_view value, std::string_view point);

// Base records without "EL" give their height in another field (code "ET"): one finding for
// all of them. names: the bases' names, each once; lines: every record's line, in order.
Finding BaseHeightElsewhereFinding(std::span<const std::string> names, std::string_view code,
                                   std::span<const std::int64_t> lines);

// Why a "G1," was written as recorded rather than ground mark to ground mark.
enum class CopyReason : std::uint8_t {
  kNoBaseOrRoverYet,   // no base or no rover record read before it in the pass
  kOtherBase,          // its base is not the current base
  kOtherRover,         // its rover is not the current rover
  kOtherBaseAndRover,  // neither end is the current one
  kCaseOnly,           // its names equal the current base's and rover's only apart from letter case
};
// from, to: the G1's "BP" and "PN"; base, rover: the current base's and rover's names.
Finding CopiedVectorFinding(std::int64_t line, CopyReason reason, std::string_view from, std::string_view to,
                            std::string_view base, std::string_view rover);

// A "G1," not followed by its "G2," and "G3,".
Finding VectorWithoutCovarianceFinding(std::int64_t line, std::string_view from, std::string_view to);

// Why a point name cannot stand in the adjustment program's From-To and comment syntax;
// NameTrouble::kNone when it can.
enum class NameTrouble : std::uint8_t { kNone, kEmpty, kBlank, kHyphen, kHash, kQuote };
NameTrouble NameTroubleOf(std::string_view name);
// role: what the name belongs to, e.g. "base", "rover", "vector's rover".
Finding NameBreaksSyntaxFinding(std::int64_t line, std::string_view name, std::string_view role);

// One name given to ground marks that lie further apart than the repeat tolerance.
// marks: how many station records give it; horizontal, vertical: the largest distances
// between them (metres); lines: the records' lines, the first kLinesListed of them are named.
Finding NameReusedFinding(std::int64_t line, std::string_view name, std::int64_t marks, real horizontal, real vertical,
                          std::span<const std::int64_t> lines);

// A rod height record came before any unit record, so its height was taken as metres.
Finding NoHeightUnitFinding(std::int64_t line);

// A vector whose rover has rod height 0 because no height record came before it.
Finding ZeroRodHeightFinding(std::int64_t line, std::string_view from, std::string_view to);

// count statistics blocks give their precision in lines the summary does not read (labels:
// e.g. "--HRMS/--VRMS"), so the summary's RMS columns print 0 for them. line: the first.
Finding StatsNotReadFinding(std::int64_t line, std::int64_t count, std::string_view labels);

// rovers rover records follow a base, yet the file holds no vector record, so the output has
// no vector. line: the first such rover's.
Finding NoVectorsFinding(std::int64_t line, std::int64_t rovers);

// "lines 5, 9 and 14": every line, however many.
std::string AllLines(std::span<const std::int64_t> lines);

}  // namespace tamsel
