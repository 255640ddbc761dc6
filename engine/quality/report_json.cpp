// The report through a JSON library: keys in the documented order, numbers rounded to what a
// survey can use, texts made safe as UTF-8.
#include "engine/quality/report_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "util/version.h"

namespace tamsel {
namespace {

using Json = nlohmann::ordered_json;

// Not finite (absurd input) becomes null, which the library writes for it.
double Metres(real value) { return static_cast<double>(std::round(value * 1e6L) / 1e6L); }
double Ppm(real value) { return static_cast<double>(std::round(value * 1e3L) / 1e3L); }

Json Tolerances(const CheckOptions& o) {
  Json t;
  t["repeat_search_radius"] = Metres(o.repeat_search_radius);
  t["repeat_horizontal"] = Metres(o.repeat_horizontal_tolerance);
  t["repeat_vertical"] = Metres(o.repeat_vertical_tolerance);
  t["vector"] = Metres(o.vector_tolerance);
  t["loop"] = Metres(o.loop_tolerance);
  t["loop_ppm"] = Ppm(o.loop_ppm);
  return t;
}

}  // namespace

std::string ReportJson(const QualityReport& report) {
  Json root;
  root["file"] = report.file;
  root["program"] = BuildText();
  Json counts = Json::object();
  for (const auto& [kind, n] : report.counts) counts[kind] = n;
  root["counts"] = std::move(counts);
  root["vectors_written"] = {{"ground_mark", report.vectors_written.ground_mark},
                             {"copied", report.vectors_written.copied},
                             {"derived", report.vectors_written.derived}};

  Json findings = Json::array();
  for (const Finding& f : report.findings) {
    findings.push_back({{"kind", std::string(FindingKindName(f.kind))},
                        {"severity", std::string(SeverityName(f.severity))},
                        {"line", f.line},
                        {"text", f.text}});
  }
  root["findings"] = std::move(findings);

  Json repeats = Json::array();
  for (const RepeatGroup& r : report.repeats) {
    repeats.push_back({{"points", r.Names()},
                       {"lines", r.Lines()},
                       {"horizontal", Metres(r.horizontal)},
                       {"vertical", Metres(r.vertical)},
                       {"flagged", r.flagged}});
  }
  root["repeats"] = std::move(repeats);

  Json checks = Json::array();
  for (const VectorCheck& c : report.vector_checks) {
    checks.push_back({{"from", c.from},
                      {"to", c.to},
                      {"line", c.line},
                      {"residual", Metres(c.residual)},
                      {"east", Metres(c.difference.e)},
                      {"north", Metres(c.difference.n)},
                      {"up", Metres(c.difference.u)},
                      {"flagged", c.flagged}});
  }
  root["vector_checks"] = std::move(checks);

  Json loops = Json::array();
  for (const Loop& l : report.loops) {
    loops.push_back({{"points", l.points},
                     {"lines", l.lines},
                     {"length", Metres(l.length)},
                     {"misclosure", Metres(l.misclosure)},
                     {"east", Metres(l.misclosure_enu.e)},
                     {"north", Metres(l.misclosure_enu.n)},
                     {"up", Metres(l.misclosure_enu.u)},
                     {"ppm", Ppm(l.ppm)},
                     {"flagged", l.flagged}});
  }
  root["loops"] = std::move(loops);
  root["tolerances"] = Tolerances(report.options);

  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tamsel
