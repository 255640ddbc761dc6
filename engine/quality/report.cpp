// The end of a report: the network's own findings and checks, and its one-line summary.
#include "engine/quality/report.h"

#include <algorithm>
#include <string_view>

namespace tamsel {
namespace {

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::int64_t CountOf(const QualityReport& report, const std::string& kind) {
  const auto found = report.counts.find(kind);
  return found == report.counts.end() ? 0 : found->second;
}

// Stable, by line. The pass's findings come in line order and the network's few follow them:
// those are sorted and merged in, which moves each finding at most once more, as a job with a
// copied vector on every other line has a finding per vector.
void SortByLine(std::vector<Finding>& findings) {
  const auto by_line = [](const Finding& a, const Finding& b) { return a.line < b.line; };
  const auto sorted_until = std::is_sorted_until(findings.begin(), findings.end(), by_line);
  if (sorted_until == findings.end()) return;
  std::stable_sort(sorted_until, findings.end(), by_line);
  std::inplace_merge(findings.begin(), sorted_until, findings.end(), by_line);
}

}  // namespace

std::vector<Finding> FindNamesBreakingSyntax(const Network& network) {
  return FindNamesBreakingSyntax(network, NumberNetworkNames(network));
}

std::vector<Finding> FindNamesBreakingSyntax(const Network& network, const NetworkNames& names) {
  struct Use {
    std::int64_t line;
    std::size_t name;
    std::string_view role;
  };
  std::vector<Use> uses;
  // Each name is looked at once, however often it is used; a job whose names are all fine,
  // as most are, is done with then. Only the uses of names in trouble are gathered: sorting
  // them all by line would cost more than every other check of the names.
  enum class Looked : std::uint8_t { kFine, kInTrouble, kReported };
  std::vector<Looked> looked(names.numbers.size(), Looked::kFine);
  bool trouble = false;
  for (std::size_t name = 0; name < names.numbers.size(); ++name) {
    if (NameTroubleOf(names.numbers.Name(name)) == NameTrouble::kNone) continue;
    looked[name] = Looked::kInTrouble;
    trouble = true;
  }
  if (!trouble) return {};
  const auto use = [&](std::int64_t line, std::size_t name, std::string_view role) {
    if (looked[name] != Looked::kFine) uses.push_back({line, name, role});
  };
  for (std::size_t i = 0; i < network.points.size(); ++i) {
    const NetworkPoint& p = network.points[i];
    use(p.line, names.point[i], p.role == PointRole::kBase ? "base" : "rover");
  }
  for (std::size_t i = 0; i < network.vectors.size(); ++i) {
    use(network.vectors[i].line, names.from[i], "vector's base");
    use(network.vectors[i].line, names.to[i], "vector's rover");
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.line < b.line; });
  std::vector<Finding> findings;
  for (const Use& use : uses) {
    Looked& state = looked[use.name];
    if (state == Looked::kReported) continue;
    state = Looked::kReported;
    findings.push_back(NameBreaksSyntaxFinding(use.line, names.numbers.Name(use.name), use.role));
  }
  return findings;
}

std::vector<Finding> FindVectorsWithoutCovariance(const Network& network) {
  std::vector<Finding> findings;
  for (const NetworkVector& v : network.vectors) {
    if (!v.has_covariance)
      findings.push_back(VectorWithoutCovarianceFinding(v.line, network.Name(v.from), network.Name(v.to)));
  }
  return findings;
}

void CompleteReport(const Network& network, const CheckOptions& options, QualityReport& report) {
  report.options = options;
  report.vectors_written = {};
  for (const NetworkVector& v : network.vectors) {
    switch (v.kind) {
      case VectorKind::kGroundMark:
        ++report.vectors_written.ground_mark;
        break;
      case VectorKind::kCopied:
        ++report.vectors_written.copied;
        break;
      case VectorKind::kDerived:
        ++report.vectors_written.derived;
        break;
    }
  }
  const NetworkNames names = NumberNetworkNames(network);
  for (std::vector<Finding> more : {FindNamesBreakingSyntax(network, names),
                                    FindVectorsWithoutCovariance(network),
                                    FindReusedNames(network, names, options)}) {
    report.findings.insert(
        report.findings.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  SortByLine(report.findings);
  report.repeats = FindRepeatGroups(network, options);
  report.vector_checks = CheckVectorsAgainstPositions(network, options);
  report.loops = CloseLoops(network, names, options);
}

std::int64_t CountFindings(const QualityReport& report, Severity severity) {
  return std::count_if(
      report.findings.begin(), report.findings.end(), [&](const Finding& f) { return f.severity == severity; });
}

std::int64_t CountFlagged(const QualityReport& report) {
  std::int64_t flagged = 0;
  for (const RepeatGroup& r : report.repeats) flagged += r.flagged ? 1 : 0;
  for (const VectorCheck& v : report.vector_checks) flagged += v.flagged ? 1 : 0;
  for (const Loop& l : report.loops) flagged += l.flagged ? 1 : 0;
  return flagged;
}

std::string SummaryLine(const QualityReport& report, std::string_view hint) {
  std::string line = report.file + ": " + Count(CountOf(report, "BP"), "base", "bases") + ", " +
                     Count(CountOf(report, "GPS"), "rover", "rovers") + ", " +
                     Count(report.vectors_written.Total(), "vector", "vectors") + "; ";
  const std::int64_t warnings = CountFindings(report, Severity::kWarning) + CountFlagged(report);
  const std::int64_t notes = CountFindings(report, Severity::kNote);
  line += Count(warnings, "warning", "warnings");
  // The one finding that means the output holds nothing at all is named on the line itself.
  const bool nothing = std::any_of(report.findings.begin(), report.findings.end(), [](const Finding& f) {
    return f.kind == FindingKind::kNoGnssRecords;
  });
  if (nothing) line += ": " + std::string(FindingKindName(FindingKind::kNoGnssRecords));
  if (notes > 0) line += ", " + Count(notes, "note", "notes");
  if (warnings + notes > 0 && !hint.empty()) line += " (" + std::string(hint) + ")";
  return line;
}

}  // namespace tamsel
