// The report in JSON, written as it is made: keys in the documented order, numbers rounded to
// what a survey can use, texts made safe as UTF-8.
#include "engine/quality/report_json.h"

#include <cmath>

#include "engine/adjustment/adjustment_json.h"
#include "engine/precision_verdict.h"
#include "engine/quality/json_writer.h"
#include "engine/quality/totals.h"
#include "util/version.h"

namespace tamsel {
namespace {

// The checks leave out what is not finite (absurd input has findings of its own), so every
// number here is one.
double Metres(real value) { return static_cast<double>(std::round(value * 1e6L) / 1e6L); }
// Three decimals: 12.34567 becomes 12.346. The rounding is done before the value is narrowed to
// double.
double Ppm(real value) { return static_cast<double>(std::round(value * 1e3L) / 1e3L); }
// Three decimals as well. Besides chi² figures it rounds a repeat group's time span, which so
// comes out to the millisecond.
double Chi2(real value) { return static_cast<double>(std::round(value * 1e3L) / 1e3L); }

// Lengths go through Metres and the ppm through Ppm, but the two test levels and the minutes are
// written unrounded, so that a level with many decimals is not changed in the record.
void WriteTolerances(JsonWriter& out, const CheckOptions& o) {
  out.BeginObject();
  out.Member("repeat_search_radius", Metres(o.repeat_search_radius));
  out.Member("repeat_horizontal", Metres(o.repeat_horizontal_tolerance));
  out.Member("repeat_vertical", Metres(o.repeat_vertical_tolerance));
  out.Member("vector", Metres(o.vector_tolerance));
  out.Member("loop", Metres(o.loop_tolerance));
  out.Member("loop_ppm", Ppm(o.loop_ppm));
  out.Member("w_test_level", static_cast<double>(o.w_test_level));
  out.Member("precision_level", static_cast<double>(o.precision_level));
  out.Member("repeat_one_setup_minutes", static_cast<double>(o.repeat_one_setup_minutes));
  out.EndObject();
}

// Four decimals, for the statistical figures that are already double: 1.23456 becomes 1.2346.
double Figure(double value) { return std::round(value * 1e4) / 1e4; }

// Writes a whole object as a value, so the caller must have written its key just before. The
// figures are written whether or not there were enough repeats to judge by; the verdict at the end
// is what depends on that.
void WriteRepeatPrecision(JsonWriter& out, const RepeatPrecision& p) {
  out.BeginObject();
  out.Member("marks", p.marks);
  out.Member("occupations", p.occupations);
  out.Member("left_out", p.left_out);
  out.Member("dof", p.dof);
  out.Member("chi2", Figure(p.chi2));
  out.Member("sigma0", Figure(p.sigma0));
  out.Member("lower", Figure(p.lower));
  out.Member("upper", Figure(p.upper));
  out.Member("passed", p.passed);
  out.Key("blunders");
  out.BeginArray();
  // The blunders are objects within an array, and each Begin needs its End in reverse order, here
  // as in the rest of the writer's use.
  for (const RepeatBlunder& b : p.blunders) {
    out.BeginObject();
    out.Member("points", b.points);
    out.Member("lines", b.lines);
    out.Member("horizontal", Metres(b.horizontal));
    out.Member("vertical", Metres(b.vertical));
    out.EndObject();
  }
  out.EndArray();
  // The key is absent, not null, when there is no verdict, so a program reading the JSON must
  // treat it as optional.
  if (p.Enough()) {  // too few degrees of freedom to judge by otherwise
    const PrecisionVerdict verdict = JudgePrecisions(p.sigma0, 1, p.passed);
    out.Key("verdict");
    out.BeginObject();
    out.Member("kind", VerdictKindName(verdict.kind));
    out.Member("factor", Figure(verdict.factor));
    out.Member("text", VerdictSentence(verdict, "the repeat occupations"));
    out.EndObject();
  }
  out.EndObject();
}

// A list of the report, an entry written at a time.
template <typename Entries, typename Entry>
void WriteList(JsonWriter& out, std::string_view name, const Entries& entries, const Entry& entry) {
  // The object around each entry is opened and closed here, so the entry callback writes members
  // only. An empty list still gets its key, with an empty array, so a reader finds the key in
  // every report.
  out.Key(name);
  out.BeginArray();
  for (const auto& e : entries) {
    out.BeginObject();
    entry(e);
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

// Nothing is gathered here: the pieces reach write in order as the members are made, so the order
// of the calls below is the order of the keys in the file.
void WriteReportJson(const QualityReport& report, const std::function<void(std::string_view)>& write) {
  JsonWriter out(write);
  out.BeginObject();
  out.Member("file", report.file);
  out.Member("program", BuildText());
  out.Key("counts");
  out.BeginObject();
  // The map iterates in byte order of its keys, so the same records give the same text each time:
  // "BP", then "G1", then "GPS".
  for (const auto& [kind, n] : report.counts) out.Member(kind, n);
  out.EndObject();
  out.Key("vectors_written");
  out.BeginObject();
  out.Member("ground_mark", report.vectors_written.ground_mark);
  out.Member("copied", report.vectors_written.copied);
  out.Member("derived", report.vectors_written.derived);
  out.EndObject();
  // The totals come from TotalsOf, as in the summary line and the text report's header, so that
  // the three give the same numbers.
  const ReportTotals totals = TotalsOf(report);
  out.Key("totals");
  out.BeginObject();
  out.Member("warnings", totals.warnings);
  out.Member("notes", totals.notes);
  out.Key("flagged");
  out.BeginObject();
  out.Member("repeat_groups", totals.repeat_groups);
  out.Member("vector_checks", totals.vector_checks);
  out.Member("loops", totals.loops);
  out.EndObject();
  out.EndObject();
  // The callbacks hold out by reference, which is enough because WriteList calls them before it
  // returns and does not keep them.
  WriteList(out, "findings", report.findings, [&out](const Finding& f) {
    out.Member("kind", FindingKindName(f.kind));
    out.Member("severity", SeverityName(f.severity));
    out.Member("line", f.line);
    out.Member("text", f.text);
    out.Member("next_step", f.next_step);
  });
  // The figures are written even when their test was not made or the time is not known. A reader
  // must look at precision_tested before the chi² members and at time_known before time_span_s,
  // since a 0 there is not a result. The text report shows "-" in those places.
  WriteList(out, "repeats", report.repeats, [&out](const RepeatGroup& r) {
    out.Member("points", r.Names());
    out.Member("lines", r.Lines());
    out.Member("horizontal", Metres(r.horizontal));
    out.Member("vertical", Metres(r.vertical));
    out.Member("precision_tested", r.precision_tested);
    out.Member("chi_square", Chi2(r.chi_square));
    out.Member("chi_square_limit", Chi2(r.chi_square_limit));
    out.Member("flagged_by_precision", r.flagged_by_precision);
    out.Member("time_known", r.time_known);
    out.Member("time_span_s", Chi2(r.time_span));
    out.Member("one_setup", r.one_setup);
    out.Member("setup_line", r.setup_line);
    out.Member("flagged", r.flagged);
    out.Member("cause", r.cause);
  });
  out.Key("repeat_precision");
  // Written for every report, even one without repeats; its counts tell how much stands behind the
  // figures.
  WriteRepeatPrecision(out, report.repeat_precision);
  WriteList(out, "vector_checks", report.vector_checks, [&out](const VectorCheck& c) {
    out.Member("from", c.from);
    out.Member("to", c.to);
    out.Member("line", c.line);
    // residual is the size of the difference, and the three components follow in the east/north/up
    // frame, each rounded on its own, so they need not reproduce the residual to the last digit.
    out.Member("residual", Metres(c.residual));
    out.Member("east", Metres(c.difference.e));
    out.Member("north", Metres(c.difference.n));
    out.Member("up", Metres(c.difference.u));
    out.Member("flagged", c.flagged);
    out.Member("cause", c.cause);
  });
  WriteList(out, "loops", report.loops, [&out](const Loop& l) {
    out.Member("points", l.points);
    out.Member("lines", l.lines);
    out.Member("length", Metres(l.length));
    // The misclosure's length first, then its components from misclosure_enu.
    out.Member("misclosure", Metres(l.misclosure));
    out.Member("east", Metres(l.misclosure_enu.e));
    out.Member("north", Metres(l.misclosure_enu.n));
    out.Member("up", Metres(l.misclosure_enu.u));
    out.Member("ppm", Ppm(l.ppm));
    out.Member("precision_tested", l.precision_tested);
    out.Member("chi_square", Chi2(l.chi_square));
    out.Member("chi_square_limit", Chi2(l.chi_square_limit));
    out.Member("flagged_by_precision", l.flagged_by_precision);
    out.Member("flagged", l.flagged);
    out.Member("cause", l.cause);
  });
  WriteList(out, "derived_precisions", report.derived_precisions, [&out](const DerivedPrecision& d) {
    out.Member("from", d.from);
    out.Member("to", d.to);
    out.Member("line", d.line);
    out.Member("source", PrecisionSourceKey(d.precision.source));
    out.Key("lines");
    out.BeginArray();
    // Entries that are not above 0 name no line and are skipped: 120, 0, 134 gives [120, 134].
    // That is why the array is written by hand and not as one Member. When none is left the array
    // is empty, but the key stays.
    for (const std::int64_t line : d.precision.lines) {
      if (line > 0) out.Integer(line);
    }
    out.EndArray();
    out.Member("north", Metres(d.precision.north));
    out.Member("east", Metres(d.precision.east));
    out.Member("up", Metres(d.precision.up));
  });
  out.Key("tolerances");
  // These are the options CompleteReport copied into the report, so they are the tolerances the
  // checks ran with.
  WriteTolerances(out, report.options);
  const ConversionRecord& c = report.conversion;
  out.Key("conversion");
  out.BeginObject();
  out.Member("program", c.program);
  out.Member("datum", c.datum);
  out.Member("options", c.options);
  out.EndObject();
  WriteList(out, "renamed_points", report.renamed, [&out](const RenamedPoint& r) {
    out.Member("name", r.name);
    out.Member("written", r.written);
    out.Member("line", r.line);
  });
  // The pointer is null when no adjustment was asked for, and then the key is left out altogether.
  if (report.adjustment) {
    out.Key("adjustment");
    out.Value(AdjustmentJson(*report.adjustment));
  }
  out.EndObject();
  // The last newline goes straight to write, past the JSON writer, so the writer must first hand
  // over what it still holds; otherwise the newline could land before the closing brace.
  out.Flush();
  write("\n");
}

// Holds the whole text in memory, so it suits small reports; for a large job WriteReportJson can
// pass the pieces straight to a file.
std::string ReportJson(const QualityReport& report) {
  std::string text;
  WriteReportJson(report, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace tamsel
