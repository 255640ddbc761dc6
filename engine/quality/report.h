// The quality report of one file: what it held, what was passed over, and which observations
// disagree. A collector fills the counts and its findings during the pass, then
// CompleteReport adds what the network shows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/quality/causes.h"
#include "engine/quality/check_options.h"
#include "engine/quality/derived_precisions.h"
#include "engine/quality/findings.h"
#include "engine/quality/loops.h"
#include "engine/quality/network.h"
#include "engine/quality/repeats.h"
#include "engine/quality/vector_checks.h"
#include "engine/repeat_precision.h"
#include "engine/safe_names.h"

namespace tamsel {

struct AdjustmentResult;

struct VectorsWritten {
  std::int64_t ground_mark = 0;
  std::int64_t copied = 0;
  std::int64_t derived = 0;

  std::int64_t Total() const { return ground_mark + copied + derived; }
};

// How the file was converted, as the reports record it.
struct ConversionRecord {
  std::string program;               // its name and version, "tamsel-convert 1.4.0"
  std::string datum;                 // of the ground marks' coordinates, "WGS84"
  std::vector<std::string> options;  // those in force, as a command line gives them
};

struct QualityReport {
  std::string file;  // as the reports name it, e.g. the input's file name
  // Records per kind, keyed by the kind as it stands before its comma: "BP" (bases), "GPS"
  // (rovers), "G1", "SS", ...
  std::map<std::string, std::int64_t> counts;
  VectorsWritten vectors_written;
  std::vector<Finding> findings;  // by line, the file's own (line 0) first
  std::vector<RepeatGroup> repeats;
  // The repeat occupations' spread against their stated precisions, over all repeats.
  RepeatPrecision repeat_precision;
  // Each derived vector's precision and where it came from, in the order written.
  std::vector<DerivedPrecision> derived_precisions;
  std::vector<VectorCheck> vector_checks;
  std::vector<Loop> loops;
  CheckOptions options;  // the tolerances the checks used
  ConversionRecord conversion;
  std::vector<RenamedPoint> renamed;  // names written in a safe form, when they were
  // The least-squares adjustment, when one was asked for.
  std::shared_ptr<const AdjustmentResult> adjustment;
};

// At the end of a pass: counts the vectors written by kind, runs every check of
// QualityChecks(), joins the causes the pass saw (evidence) to what they explain, gives every
// finding its next step and orders the findings by line. The collector must not make the
// findings the checks make.
void CompleteReport(const Network& network, const CheckOptions& options, QualityReport& report,
                    const CauseEvidence& evidence = {});

// Findings of that severity.
std::int64_t CountFindings(const QualityReport& report, Severity severity);
// Repeat groups, vector checks and loops flagged that no known cause explains.
std::int64_t CountFlagged(const QualityReport& report);

// The one line per file: "job.rw5: 26 bases, 555 rovers, 0 vectors; 3 warnings, 2 notes", where
// the warnings are the warning findings and the flagged checks ("1 warning: no-gnss-records"
// when the file holds no GNSS record), the notes are left out when there are none, and hint (e.g. "--report for
// details") follows in parentheses when there is something to see.
std::string SummaryLine(const QualityReport& report, std::string_view hint = {});

}  // namespace tamsel
