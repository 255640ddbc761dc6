// What a conversion pass feeds the quality report as it reads: the records it counted, the ones
// it passed over, the numbers it could not read, the network of points and vectors it wrote.
// Attached through PassOptions::quality; the pass calls it on the thread that writes the
// output, in line order. Finish() then gives the whole report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/precision_model.h"
#include "engine/quality/causes.h"
#include "engine/quality/check_options.h"
#include "engine/quality/derived_precisions.h"
#include "engine/quality/network.h"
#include "engine/quality/occupation_facts.h"
#include "engine/quality/report.h"
#include "engine/vector_records.h"
#include "geodesy/gps_point.h"

namespace tamsel {

class QualityCollector {
 public:
  // file: the name the report gives the input; options: the checks' tolerances.
  explicit QualityCollector(std::string file = {}, CheckOptions options = {});

  // The pass's own calls. index: the line's 0-based index in the input.
  // At the start of a pass: forgets what an earlier pass fed.
  void StartPass();
  // Every line, after its kind (if any) handled it. kind: the index in the dispatch table
  // (RecordKinds()) of the kind that took it, or RecordDispatch::kNotTaken.
  void Line(std::int64_t index, std::string_view line, std::uint32_t kind);
  // A base or rover record, with the point its handler derived.
  void Base(std::int64_t index, std::string_view line, const tGPS& base);
  void Rover(std::int64_t index, std::string_view line, const tGPS& rover);
  // An "LS," record's rod height and an "--Antenna Type:" line's offset, as the pass read them
  // (0 where they did not read).
  void RodHeight(std::int64_t index, std::string_view line, real height);
  void AntennaOffset(std::int64_t index, std::string_view line, real offset);
  // A "G1," as read; base and rover the current points; ground_mark whether it was written
  // ground mark to ground mark.
  void Vector(std::int64_t index, const VectorRecord& vector, const tGPS& base, const tGPS& rover, bool ground_mark);
  // A vector the pass derived from the current base's and rover's ground marks, at the end of
  // the rover's occupation; it stands at the rover record's line.
  void DerivedVector(const tGPS& base, const tGPS& rover);
  // The covariance records the pass writes: a "G2,"'s and a "G3,"'s fields as recorded, or the
  // covariance it wrote in their place (a derived vector's, or one under a precision model).
  void Variances(const ThreeFields& variances);
  void Covariances(const ThreeFields& covariances);
  void Covariance(const EcefCovariance& covariance);
  // Where the last derived vector's precision came from.
  void DerivedVectorPrecision(const RoverPrecision& precision);
  // After the last line; lines: how many the pass read.
  void EndPass(std::int64_t lines);

  // The complete report: the counts and findings the pass fed, and what the network shows.
  // Once after a pass: the pass's findings move into the report (a job of copied vectors has
  // one for every other vector), while the network stays for what is drawn from it.
  QualityReport Finish();

  const Network& network() const { return network_; }
  // For a step of the pass that writes vectors of its own (VectorKind::kDerived).
  Network& network() { return network_; }
  const CheckOptions& options() const { return options_; }
  const std::string& file() const { return file_; }

 private:
  // What a record kind or a kind of the dispatch table means here.
  enum class Role : std::uint8_t {
    kNone,    // a statistics line the report does not look at
    kRecord,  // a record: it ends the wait for a vector's covariance records
    kG1,      // HandleVector's call to Vector() starts that wait
    kG2,
    kG3,
    kMO,
    kEnteredHeight,  // "--Entered Rover HR"
    kReadRms,        // "--ERMS Avg:", "--NRMS Avg:", "--VSIG Avg:": RMS lines the summary reads
    kUnreadRms,      // "--HRMS", "--VRMS" lines, which it does not
  };
  // A record's role by its kind and comma ("G2,"): kG1, kG2, kG3 or kRecord.
  static Role RecordRole(std::string_view kind);
  // What each kind of the dispatch table means here, by its index there.
  static const std::vector<Role>& TableRoles();
  // Moves the wait for a vector's covariance records on past a record line of this role;
  // false for a role that means more than that (TakenLine()).
  bool PassRecord(Role role) {
    switch (role) {
      case Role::kNone:
      case Role::kG1:
        return true;
      case Role::kRecord:
        awaited_ = 0;
        return true;
      case Role::kG2:
        awaited_ = awaited_ == 2 ? 3 : 0;
        return true;
      case Role::kG3:
        CovarianceEnds();
        return true;
      default:
        return false;
    }
  }

  // A record kind no kind of the dispatch table takes, as it stands before its comma.
  struct KindCount {
    std::string kind;
    std::int64_t passed_over = 0;
    std::vector<std::int64_t> first_passed_over;  // 1-based lines, kLinesListed at most
    Role role = Role::kRecord;                    // kRecord, kG1, kG2 or kG3
  };
  KindCount* CountKind(std::string_view line);
  void TakenLine(std::int64_t index, std::string_view line, Role role);
  // A "G3," line: the last vector has its covariance when its "G2," came just before.
  void CovarianceEnds() {
    if (awaited_ == 3 && !network_.vectors.empty()) network_.vectors.back().has_covariance = true;
    awaited_ = 0;
  }
  void UnreadRmsLine(std::int64_t number, std::string_view line);
  // Lines no kind took.
  void CommentLine(std::int64_t index, std::string_view line);
  void RecordLine(std::int64_t index, std::string_view line);
  void CheckNumber(std::int64_t line, std::string_view record_kind, std::string_view code, std::string_view text,
                   std::string_view point);
  void CheckStationNumbers(std::int64_t line, std::string_view record, std::string_view record_kind, const tGPS& point,
                           bool base);
  void EndOccupation();
  void CheckOddNumber(std::int64_t line, std::string_view record_kind, std::string_view code, std::string_view text,
                      std::string_view point);
  void CheckOddStation(std::int64_t line, std::string_view record, std::string_view record_kind, const tGPS& point,
                       bool base);
  std::int64_t SetupOf(const tGPS& base);

  std::string file_;
  CheckOptions options_;
  Network network_;
  std::vector<Finding> findings_;
  std::vector<std::int64_t> taken_;  // lines taken, by index in the dispatch table
  std::vector<KindCount> kinds_;     // kinds no kind of the table took
  std::int64_t lines_ = 0;
  std::int64_t base_point_ = kNoPoint, rover_point_ = kNoPoint;
  bool height_record_seen_ = false;  // "LS,", "--Entered Rover HR" or "--Antenna Type:"
  bool unit_seen_ = false;           // an "MO," naming a unit
  bool no_unit_reported_ = false;
  // The covariance records awaited after the last vector: 2 for its "G2,", 3 for its "G3,".
  int awaited_ = 0;
  // The statistics of the current occupation, and the blocks whose RMS lines the summary
  // does not read.
  bool block_unread_rms_ = false, block_read_rms_ = false;
  std::int64_t block_rms_line_ = 0;
  std::int64_t unread_blocks_ = 0, first_unread_block_ = 0;
  std::vector<std::string> unread_labels_;
  CauseEvidence evidence_;
  std::int64_t rovers_after_base_ = 0, first_rover_after_base_ = 0;
  // The rover whose occupation's lines are being read, and what they say.
  std::int64_t occupied_point_ = kNoPoint;
  OccupationFacts occupation_;
  // The current base set-up: its first base record's point, and the antenna height it stands on.
  std::int64_t setup_ = kNoSetup;
  real setup_height_ = 0;
  // The lines holding a NUL byte, and those holding U+FFFD (by OddText).
  struct OddTextLines {
    std::int64_t count = 0;
    std::vector<std::int64_t> first;  // kLinesListed at most
  };
  std::array<OddTextLines, 2> odd_text_;
  // A "G2,"'s figures, until its "G3," completes the covariance.
  bool variances_read_ = false;
  double variances_[3] = {0, 0, 0};
  std::vector<DerivedPrecision> derived_precisions_;
};

}  // namespace tamsel
