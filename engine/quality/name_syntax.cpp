// Every use of a name, by line; the first use of each name in trouble reported.
#include "engine/quality/name_syntax.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace tamsel {

// Gathers each use of a name that NameTroubleOf objects to, points first and then vectors, orders
// the uses by line, and turns the first use of each distinct name into a finding.
std::vector<Finding> FindNamesBreakingSyntax(const Network& network) {
  struct Use {
    std::int64_t line;
    std::string_view name;
    std::string_view role;
  };
  std::vector<Use> uses;
  const auto use = [&](std::int64_t line, std::string_view name, std::string_view role) {
    if (NameTroubleOf(name) != NameTrouble::kNone) uses.push_back({line, name, role});
  };
  for (const NetworkPoint& p : network.points) use(p.line, p.name, p.role == PointRole::kBase ? "base" : "rover");
  for (const NetworkVector& v : network.vectors) {
    use(v.line, v.from, "vector's base");
    use(v.line, v.to, "vector's rover");
  }
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.line < b.line; });
  std::vector<Finding> findings;
  std::unordered_set<std::string_view> reported;
  for (const Use& u : uses) {
    if (reported.insert(u.name).second) findings.push_back(NameBreaksSyntaxFinding(u.line, u.name, u.role));
  }
  return findings;
}

}  // namespace tamsel
