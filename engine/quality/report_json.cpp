// The report through a JSON library, a piece at a time: keys in the documented order, numbers
// rounded to what a survey can use, texts made safe as UTF-8.
#include "engine/quality/report_json.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/adjustment/adjustment_json.h"
#include "engine/precision_verdict.h"
#include "engine/quality/plain_decimals.h"
#include "engine/quality/totals.h"
#include "util/version.h"

namespace tamsel {
namespace {

using Json = nlohmann::ordered_json;

// The checks leave out what is not finite (absurd input has findings of its own), so every
// number here is one.
double Metres(real value) { return static_cast<double>(std::round(value * 1e6L) / 1e6L); }
double Ppm(real value) { return static_cast<double>(std::round(value * 1e3L) / 1e3L); }
double Chi2(real value) { return static_cast<double>(std::round(value * 1e3L) / 1e3L); }

Json Tolerances(const CheckOptions& o) {
  Json t;
  t["repeat_search_radius"] = Metres(o.repeat_search_radius);
  t["repeat_horizontal"] = Metres(o.repeat_horizontal_tolerance);
  t["repeat_vertical"] = Metres(o.repeat_vertical_tolerance);
  t["vector"] = Metres(o.vector_tolerance);
  t["loop"] = Metres(o.loop_tolerance);
  t["loop_ppm"] = Ppm(o.loop_ppm);
  t["w_test_level"] = static_cast<double>(o.w_test_level);
  t["precision_level"] = static_cast<double>(o.precision_level);
  t["repeat_one_setup_minutes"] = static_cast<double>(o.repeat_one_setup_minutes);
  return t;
}

double Figure(double value) { return std::round(value * 1e4) / 1e4; }

Json RepeatPrecisionJson(const RepeatPrecision& p) {
  Json out;
  out["marks"] = p.marks;
  out["occupations"] = p.occupations;
  out["left_out"] = p.left_out;
  out["dof"] = p.dof;
  out["chi2"] = Figure(p.chi2);
  out["sigma0"] = Figure(p.sigma0);
  out["lower"] = Figure(p.lower);
  out["upper"] = Figure(p.upper);
  out["passed"] = p.passed;
  Json blunders = Json::array();
  for (const RepeatBlunder& b : p.blunders) {
    blunders.push_back({{"points", b.points},
                        {"lines", b.lines},
                        {"horizontal", Metres(b.horizontal)},
                        {"vertical", Metres(b.vertical)}});
  }
  out["blunders"] = std::move(blunders);
  if (p.Enough()) {  // too few degrees of freedom to judge by otherwise
    const PrecisionVerdict verdict = JudgePrecisions(p.sigma0, 1, p.passed);
    out["verdict"] = {{"kind", std::string(VerdictKindName(verdict.kind))},
                      {"factor", Figure(verdict.factor)},
                      {"text", VerdictSentence(verdict, "the repeat occupations")}};
  }
  return out;
}

}  // namespace

void WriteReportJson(const QualityReport& report, const std::function<void(std::string_view)>& write) {
  const auto dump = [](const Json& value, std::string_view indent) {
    std::string text = PlainDecimals(value.dump(2, ' ', false, Json::error_handler_t::replace));
    // As the whole document would indent it at this depth: no text of it holds a line break
    // of its own, which the dump writes as "\n".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      text.insert(at + 1, indent);
    }
    return text;
  };
  bool first = true;
  const auto key = [&](std::string_view name) {
    write(first ? "{\n  " : ",\n  ");
    first = false;
    write(dump(Json(name), ""));
    write(": ");
  };
  const auto member = [&](std::string_view name, const Json& value) {
    key(name);
    write(dump(value, "  "));
  };
  // A list of the report, an entry made and written at a time.
  const auto list = [&](std::string_view name, const auto& entries, const auto& entry) {
    key(name);
    if (entries.empty()) {
      write("[]");
      return;
    }
    write("[\n");
    for (std::size_t i = 0; i < entries.size(); ++i) {
      write("    ");
      write(dump(entry(entries[i]), "    "));
      write(i + 1 < entries.size() ? ",\n" : "\n");
    }
    write("  ]");
  };

  member("file", report.file);
  member("program", BuildText());
  Json counts = Json::object();
  for (const auto& [kind, n] : report.counts) counts[kind] = n;
  member("counts", counts);
  member("vectors_written",
         {{"ground_mark", report.vectors_written.ground_mark},
          {"copied", report.vectors_written.copied},
          {"derived", report.vectors_written.derived}});
  const ReportTotals totals = TotalsOf(report);
  member(
      "totals",
      {{"warnings", totals.warnings},
       {"notes", totals.notes},
       {"flagged",
        {{"repeat_groups", totals.repeat_groups}, {"vector_checks", totals.vector_checks}, {"loops", totals.loops}}}});
  list("findings", report.findings, [](const Finding& f) {
    return Json{{"kind", std::string(FindingKindName(f.kind))},
                {"severity", std::string(SeverityName(f.severity))},
                {"line", f.line},
                {"text", f.text},
                {"next_step", f.next_step}};
  });
  list("repeats", report.repeats, [](const RepeatGroup& r) {
    return Json{{"points", r.Names()},
                {"lines", r.Lines()},
                {"horizontal", Metres(r.horizontal)},
                {"vertical", Metres(r.vertical)},
                {"precision_tested", r.precision_tested},
                {"chi_square", Chi2(r.chi_square)},
                {"chi_square_limit", Chi2(r.chi_square_limit)},
                {"flagged_by_precision", r.flagged_by_precision},
                {"time_known", r.time_known},
                {"time_span_s", Chi2(r.time_span)},
                {"one_setup", r.one_setup},
                {"setup_line", r.setup_line},
                {"flagged", r.flagged},
                {"cause", r.cause}};
  });
  member("repeat_precision", RepeatPrecisionJson(report.repeat_precision));
  list("vector_checks", report.vector_checks, [](const VectorCheck& c) {
    return Json{{"from", c.from},
                {"to", c.to},
                {"line", c.line},
                {"residual", Metres(c.residual)},
                {"east", Metres(c.difference.e)},
                {"north", Metres(c.difference.n)},
                {"up", Metres(c.difference.u)},
                {"flagged", c.flagged},
                {"cause", c.cause}};
  });
  list("loops", report.loops, [](const Loop& l) {
    return Json{{"points", l.points},
                {"lines", l.lines},
                {"length", Metres(l.length)},
                {"misclosure", Metres(l.misclosure)},
                {"east", Metres(l.misclosure_enu.e)},
                {"north", Metres(l.misclosure_enu.n)},
                {"up", Metres(l.misclosure_enu.u)},
                {"ppm", Ppm(l.ppm)},
                {"precision_tested", l.precision_tested},
                {"chi_square", Chi2(l.chi_square)},
                {"chi_square_limit", Chi2(l.chi_square_limit)},
                {"flagged_by_precision", l.flagged_by_precision},
                {"flagged", l.flagged},
                {"cause", l.cause}};
  });
  list("derived_precisions", report.derived_precisions, [](const DerivedPrecision& d) {
    Json lines = Json::array();
    for (const std::int64_t line : d.precision.lines) {
      if (line > 0) lines.push_back(line);
    }
    return Json{{"from", d.from},
                {"to", d.to},
                {"line", d.line},
                {"source", std::string(PrecisionSourceKey(d.precision.source))},
                {"lines", lines},
                {"north", Metres(d.precision.north)},
                {"east", Metres(d.precision.east)},
                {"up", Metres(d.precision.up)}};
  });
  member("tolerances", Tolerances(report.options));
  const ConversionRecord& c = report.conversion;
  member("conversion", {{"program", c.program}, {"datum", c.datum}, {"options", c.options}});
  list("renamed_points", report.renamed, [](const RenamedPoint& r) {
    return Json{{"name", r.name}, {"written", r.written}, {"line", r.line}};
  });
  if (report.adjustment) member("adjustment", AdjustmentJson(*report.adjustment));
  write("\n}\n");
}

std::string ReportJson(const QualityReport& report) {
  std::string text;
  WriteReportJson(report, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace tamsel
