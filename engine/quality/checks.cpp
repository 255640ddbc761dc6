// The table of the quality checks. A new check is a file of its own, a row here and its test.
#include "engine/quality/checks.h"

#include <iterator>
#include <vector>

#include "engine/quality/loops.h"
#include "engine/quality/missing_covariance.h"
#include "engine/quality/name_syntax.h"
#include "engine/quality/repeats.h"
#include "engine/quality/report.h"
#include "engine/quality/reused_names.h"
#include "engine/quality/vector_checks.h"
#include "engine/repeat_precision.h"

namespace tamsel {
namespace {

// Takes the vector by value, so the temporaries the rows pass are moved in, and their findings go
// after those already in the report.
void Add(std::vector<Finding> more, QualityReport& report) {
  report.findings.insert(
      report.findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Row order matters: "repeat-precision" reads the groups that "repeats" stores in the report, so
// it must stay below it. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in QualityCheck.
constexpr QualityCheck kChecks[] = {
    {"name-syntax",
     [](const Network& n, const CheckOptions&, QualityReport& r) { Add(FindNamesBreakingSyntax(n), r); }},
    {"vector-covariance",
     [](const Network& n, const CheckOptions&, QualityReport& r) { Add(FindVectorsWithoutCovariance(n), r); }},
    {"reused-names", [](const Network& n, const CheckOptions& o, QualityReport& r) { Add(FindReusedNames(n, o), r); }},
    {"repeats",
     [](const Network& n, const CheckOptions& o, QualityReport& r) {
       r.repeats = FindRepeatGroups(n, o);
       // Reads the groups just stored, and adds a finding only for those made quickly from one
       // set-up.
       for (const RepeatGroup& group : r.repeats) {
         if (group.QuickFromOneSetup(o)) r.findings.push_back(RepeatFromOneSetupFinding(group, o));
       }
     }},
    {"repeat-precision",
     [](const Network& n, const CheckOptions& o, QualityReport& r) {
       // With no groups stored yet, this would work from an empty table.
       r.repeat_precision = RepeatPrecisionOf(n, r.repeats, o);
     }},
    {"vectors-against-positions",
     [](const Network& n, const CheckOptions& o, QualityReport& r) {
       r.vector_checks = CheckVectorsAgainstPositions(n, o);
     }},
    {"loops", [](const Network& n, const CheckOptions& o, QualityReport& r) { r.loops = CloseLoops(n, o); }},
};

}  // namespace

// The span views a constexpr array at namespace scope, so it stays valid for the whole run.
std::span<const QualityCheck> QualityChecks() { return kChecks; }

}  // namespace tamsel
