// The next step of each kind of finding.
#include "engine/quality/next_steps.h"

#include <string>
#include <unordered_map>

#include "engine/quality/report.h"

namespace tamsel {
namespace {

// The name a name-breaks-syntax finding is about: its first quoted text, or empty for the
// finding of a name that is empty.
std::string QuotedName(const std::string& text) {
  // For a text that starts `"A 1" holds`, open is 0, close is 4 and the result is A 1.
  const std::size_t open = text.find('"');
  if (open == std::string::npos) return {};
  // The end is the quote followed by " holds", not simply the next quote, so a name with a quote
  // in it comes out whole: `"A"1" holds` gives A"1. This ties the lookup to the wording of the
  // finding's text; with other wording the name comes out empty.
  const std::size_t close = text.find("\" holds", open + 1);
  return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

// Only the kNameBreaksSyntax case reads vectors_of, so the map may still be empty for findings of
// other kinds.
std::string NextStepOf(const Finding& f, const std::unordered_map<std::string, std::int64_t>& vectors_of) {
  switch (f.kind) {
    case FindingKind::kNoGnssRecords:
      return "Check that this is the GNSS job you meant to convert; a total-station job has no vectors to give.";
    case FindingKind::kPassedOver:
      // One kind, two answers: as a warning the surveyor has something to recover, at a lower
      // severity the records can be left as they are.
      return f.severity == Severity::kWarning
                 ? "Export the job again with its vectors as G1 records, or adjust these observations another way."
                 : "Nothing to do unless you need these records: the output does not use them.";
    case FindingKind::kUnreadNumber:
      return "Correct the field in the collector's job, or in the RW5 file, and convert again.";
    case FindingKind::kBaseHeightElsewhere:
      return "Give the base its height as EL (set the height in the collector and export again, or edit the base "
             "records), then convert again.";
    case FindingKind::kCopiedVector:
      return "Check the base and rover records before it: if the vector belongs to them, correct the names; "
             "otherwise adjust it as a phase-centre vector.";
    case FindingKind::kVectorWithoutCovariance:
      return "Export the job again with the vectors' G2 and G3 records, or weight this vector in the adjustment.";
    case FindingKind::kNameBreaksSyntax: {
      // A name missing from the map is one no vector starts or ends at. It counts as 0 and gets
      // the general sentence below instead of "Its 0 vectors".
      const auto found = vectors_of.find(QuotedName(f.text));
      const std::int64_t n = found == vectors_of.end() ? 0 : found->second;
      const std::string refused =
          n == 0 ? std::string("Any vector that names it will be refused")
                 : "Its " + std::to_string(n) + (n == 1 ? " vector" : " vectors") + " will be refused";
      return refused + ": rename the point in the collector, or convert with --safe-names.";
    }
    case FindingKind::kNameReused:
      // The finding's own text decides between a deleted point and two marks sharing a name, so
      // this marker has to stay the same as the one written into the text.
      return f.text.find("--Deleted Point ID(s)") != std::string::npos
                 ? "Leave the deleted point's vectors out of the adjustment, or rename that mark in the collector "
                   "and convert again."
                 : "Rename one of the marks in the collector, so that each mark has a name of its own, and convert "
                   "again.";
    case FindingKind::kNoHeightUnit:
      return "Check the job's unit: when the heights were not in metres, add an MO record before them.";
    case FindingKind::kZeroRodHeight:
      return "Enter the rover's rod height (an LS record before the vector) and convert again.";
    case FindingKind::kStatsNotRead:
      return "Nothing to do for the output; read these blocks' precision from their own lines.";
    case FindingKind::kNoVectors:
      return "Convert with --vectors-from-positions to derive them.";
    case FindingKind::kOddText:
      return "Remove the NUL bytes, or check the file's encoding, in the collector's export and convert again.";
    case FindingKind::kAbsurdValue:
      return "Correct the position in the collector or the file, and convert again.";
    case FindingKind::kRepeatFromOneSetup:
      return "Occupy the mark again hours apart, or from another base set-up, before relying on the repeat.";
    case FindingKind::kRodHeightChange:
      return "Check the rod heights of these occupations in the field notes and enter the right one (an LS record) "
             "before the later occupation.";
  }
  // Reached by a kind without a case above; its next step stays empty, as if it had not been set.
  return {};
}

}  // namespace

void AddNextSteps(const Network& network, QualityReport& report) {
  std::unordered_map<std::string, std::int64_t> vectors_of;
  // A flag of its own, since a network without vectors leaves the map empty even after the count
  // is done.
  bool names_asked = false;
  for (Finding& f : report.findings) {
    // A step set earlier is kept, so a second call changes none of the steps already filled in.
    if (!f.next_step.empty()) continue;
    if (f.kind == FindingKind::kNameBreaksSyntax && !names_asked) {
      // Counted once, and only for a file that has such a name.
      for (const NetworkVector& v : network.vectors) {
        ++vectors_of[v.from];
        // A vector counts once at each of its two ends, but only once when both are the same
        // point: A to B and A to A give A 2 and B 1.
        if (v.to != v.from) ++vectors_of[v.to];
      }
      names_asked = true;
    }
    f.next_step = NextStepOf(f, vectors_of);
  }
}

}  // namespace tamsel
