// Fuzzes the whole pass with every report on: the pass feeding the quality collector, derived
// vectors among the options, the finished report, the plan drawn from it and both report
// writers. The JSON must parse and have the shape the README documents, the text report must
// begin with its header, and the plan must index only points and vectors it holds. The first
// byte chooses the options; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/plan_from_network.h"
#include "engine/process_lines.h"
#include "engine/quality/collector.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"
#include "engine/sinks.h"
#include "util/errors.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"
#include "util/version.h"

namespace {

using Json = nlohmann::ordered_json;

// Ends the run through abort(), which the fuzzer takes as a crash, so the input that led here is
// kept. The detail can be a whole JSON report, hence the cut at 400 bytes; the explicit length
// also lets a string_view without a closing NUL be printed.
[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr,
               "invariant broken: %s\n  %.*s\n",
               what,
               static_cast<int>(detail.size() > 400 ? 400 : detail.size()),
               detail.data());
  std::abort();
}

// The output lines are counted, the rest dropped.
class CountingSinks : public tamsel::Sinks {
 public:
  // Compared after the pass with the total the quality report gives, so it has to count vector
  // lines and nothing else.
  std::size_t vector_lines = 0;

  // The space matters: output vectors begin with "G1 ", while the input's records begin with
  // "G1,".
  void AddOut(std::string_view line) override { vector_lines += line.starts_with("G1 ") ? 1 : 0; }
  void AddLog(std::string_view) override {}
  void ShowStatus(std::string_view) override {}
};

// The JSON is turned into text only on failure, so passing checks cost no dump. The replace
// handler puts a substitute character for invalid UTF-8; with the default one dump() would throw,
// and the message saying which check failed would be lost.
void Expect(bool holds, const char* what, const Json& json) {
  if (!holds) Fail(what, json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// An object with exactly these keys, in this order.
void ExpectKeys(const Json& json, std::initializer_list<const char*> keys, const char* what) {
  // The equal sizes also guard the loop below: item advances once for each key and so cannot pass
  // the object's end.
  Expect(json.is_object() && json.size() == keys.size(), what, json);
  auto item = json.begin();
  for (const char* key : keys) {
    // Comparing by position works because ordered_json keeps the keys as the report's text has
    // them; the plain json type would sort them.
    Expect(item.key() == key, what, json);
    ++item;
  }
}

// A length or ppm: rounded figures, null where the input made them absurd.
bool IsFigure(const Json& json) { return json.is_number() || json.is_null(); }

// Serves for counts and degrees of freedom as well as line numbers. Zero passes; 3.0 does not, as
// it is parsed as floating point.
bool IsLine(const Json& json) { return json.is_number_integer() && json.get<std::int64_t>() >= 0; }

// An empty array passes, so a list that must hold something needs its own test, as a loop's points
// have below.
bool AllOf(const Json& array, bool (*holds)(const Json&)) {
  if (!array.is_array()) return false;
  for (const Json& item : array) {
    if (!holds(item)) return false;
  }
  return true;
}

bool IsText(const Json& json) { return json.is_string(); }

// At each level ExpectKeys comes before the lookups: operator[] on a const object requires the key
// to be there and does not report a missing one. Keep that order when a key is added, and put the
// new key at its place in the list.
void ExpectDocumentedShape(const Json& json, const tamsel::QualityReport& report) {
  ExpectKeys(json,
             {"file",
              "program",
              "counts",
              "vectors_written",
              "totals",
              "findings",
              "repeats",
              "repeat_precision",
              "vector_checks",
              "loops",
              "derived_precisions",
              "tolerances",
              "conversion",
              "renamed_points"},
             "top-level keys");
  Expect(json["file"] == "fuzz.rw5", "file", json["file"]);
  Expect(json["program"] == tamsel::BuildText(), "program", json["program"]);
  // Which kinds are counted depends on the input, so the entries are compared in number with the
  // report rather than by name.
  Expect(json["counts"].is_object() && json["counts"].size() == report.counts.size(), "counts", json["counts"]);
  for (const auto& [kind, n] : json["counts"].items()) Expect(IsLine(n), "a count", n);

  const Json& written = json["vectors_written"];
  ExpectKeys(written, {"ground_mark", "copied", "derived"}, "vectors_written");
  for (const Json& n : written) Expect(IsLine(n), "vectors written", written);

  Expect(json["findings"].is_array() && json["findings"].size() == report.findings.size(), "findings", json);
  std::int64_t previous_line = 0;
  for (const Json& f : json["findings"]) {
    ExpectKeys(f, {"kind", "severity", "line", "text", "next_step"}, "a finding");
    // is_string() has to stand first, since get<std::string>() throws on another type instead of
    // reaching Fail.
    Expect(f["next_step"].is_string() && !f["next_step"].get<std::string>().empty(), "a finding's next step", f);
    Expect(f["kind"].is_string() && !f["kind"].get<std::string>().empty(), "a finding's kind", f);
    Expect(f["severity"] == "warning" || f["severity"] == "note", "a finding's severity", f);
    Expect(IsLine(f["line"]) && f["text"].is_string(), "a finding's line and text", f);
    Expect(f["line"].get<std::int64_t>() >= previous_line, "findings in line order", json["findings"]);
    previous_line = f["line"].get<std::int64_t>();
  }
  Expect(json["repeats"].is_array(), "repeats", json["repeats"]);
  for (const Json& r : json["repeats"]) {
    ExpectKeys(r,
               {"points",
                "lines",
                "horizontal",
                "vertical",
                "precision_tested",
                "chi_square",
                "chi_square_limit",
                "flagged_by_precision",
                "time_known",
                "time_span_s",
                "one_setup",
                "setup_line",
                "flagged",
                "cause"},
               "a repeat group");
    Expect(AllOf(r["points"], IsText) && AllOf(r["lines"], IsLine), "a repeat group's points and lines", r);
    Expect(IsFigure(r["horizontal"]) && IsFigure(r["vertical"]) && r["flagged"].is_boolean(), "a repeat group", r);
  }
  Expect(json["vector_checks"].is_array(), "vector_checks", json["vector_checks"]);
  for (const Json& c : json["vector_checks"]) {
    ExpectKeys(c, {"from", "to", "line", "residual", "east", "north", "up", "flagged", "cause"}, "a vector check");
    Expect(c["from"].is_string() && c["to"].is_string() && IsLine(c["line"]), "a vector check's ends", c);
    Expect(IsFigure(c["residual"]) && IsFigure(c["east"]) && IsFigure(c["north"]) && IsFigure(c["up"]),
           "a vector check's figures",
           c);
    Expect(c["flagged"].is_boolean(), "a vector check's flag", c);
  }
  Expect(json["loops"].is_array(), "loops", json["loops"]);
  for (const Json& l : json["loops"]) {
    ExpectKeys(l,
               {"points",
                "lines",
                "length",
                "misclosure",
                "east",
                "north",
                "up",
                "ppm",
                "precision_tested",
                "chi_square",
                "chi_square_limit",
                "flagged_by_precision",
                "flagged",
                "cause"},
               "a loop");
    Expect(AllOf(l["points"], IsText) && AllOf(l["lines"], IsLine), "a loop's points and lines", l);
    // Both lists were found to be arrays just above, but perhaps empty ones. A triangle needs
    // three points and three lines; naming its first point again at the end would give four
    // against three and fail.
    Expect(l["points"].size() == l["lines"].size() && !l["points"].empty(), "a loop's points and lines", l);
    for (const char* key : {"length", "misclosure", "east", "north", "up", "ppm"}) {
      Expect(IsFigure(l[key]), "a loop's figures", l);
    }
    Expect(l["flagged"].is_boolean(), "a loop's flag", l);
  }
  const Json& t = json["tolerances"];
  ExpectKeys(t,
             {"repeat_search_radius",
              "repeat_horizontal",
              "repeat_vertical",
              "vector",
              "loop",
              "loop_ppm",
              "w_test_level",
              "precision_level",
              "repeat_one_setup_minutes"},
             "tolerances");
  // Stricter than IsFigure: null is refused here, because tolerances are settings and not figures
  // worked out from the input.
  for (const Json& value : t) Expect(value.is_number(), "a tolerance", t);
  ExpectKeys(json["totals"], {"warnings", "notes", "flagged"}, "totals");
  ExpectKeys(json["totals"]["flagged"], {"repeat_groups", "vector_checks", "loops"}, "totals' flagged checks");
  const Json& repeats = json["repeat_precision"];
  Expect(
      repeats.is_object() && repeats["blunders"].is_array() && IsLine(repeats["dof"]) && repeats["passed"].is_boolean(),
      "repeat_precision",
      repeats);
  Expect(json["derived_precisions"].is_array() && json["renamed_points"].is_array(), "the lists", json);
  ExpectKeys(json["conversion"], {"program", "datum", "options"}, "conversion");
}

// The two kinds of group share one type but index different lists: a repeat group's members are
// points, a loop's members are vectors. With 5 points and 3 vectors, member 4 is valid in a repeat
// group and fails in a loop.
void ExpectPlanIndexesWhatItHolds(const tamsel::PlanNetwork& plan) {
  const std::size_t points = plan.points.size();
  const std::size_t vectors = plan.vectors.size();
  for (const tamsel::PlanVector& v : plan.vectors) {
    if (v.from >= points || v.to >= points) Fail("a plan vector's end is no point of the plan", "");
  }
  for (const tamsel::PlanGroup& g : plan.repeat_groups) {
    for (const std::size_t m : g.members) {
      if (m >= points) Fail("a repeat group's member is no point of the plan", "");
    }
  }
  for (const tamsel::PlanGroup& g : plan.loops) {
    for (const std::size_t m : g.members) {
      if (m >= vectors) Fail("a loop's member is no vector of the plan", "");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Each option has its own bit, so the fuzzer can reach them in any combination. 0x21, for
  // example, turns on the weight line and derived vectors and leaves WGS84 as the ellipsoid.
  const std::uint8_t choice = data[0];
  tamsel::PassOptions options;
  options.add_gps_weight = (choice & 0x01) != 0;
  options.debug = (choice & 0x02) != 0;
  options.keep_stats = (choice & 0x04) != 0;
  options.summary = (choice & 0x08) != 0;
  options.ellipsoid = (choice & 0x10) != 0 ? tamsel::Ellipsoid::GRS80 : tamsel::Ellipsoid::WGS84;
  options.derive_vectors = (choice & 0x20) != 0;
  if ((choice & 0x40) != 0) {  // a precision far from the default, for the derived covariances
    // As variances these would be 1e-12 and 1e6, eighteen orders of magnitude apart.
    options.default_horizontal_rms = 1e-6L;
    options.default_vertical_sd = 1e3L;
  }
  options.input_name = "fuzz.rw5";
  options.date_time = "01/02/14 10:00:00";

  tamsel::DecodedText text;
  try {
    // The choice byte is not part of the file, so an input of one byte is an empty file and still
    // runs through the pass and all the reports.
    text = tamsel::DecodeText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "fuzz.rw5");
  } catch (const tamsel::FileError&) {
    return 0;  // bytes that cannot be text: fuzz_convert checks the refusal
  }
  // The lines are views into text.utf8, so text has to stay alive and unchanged while they are in
  // use.
  const std::vector<std::string_view> lines = tamsel::SplitLines(text.utf8);

  tamsel::QualityCollector quality("fuzz.rw5");
  // The pass reaches the collector through this pointer, so it must be set before ProcessLines,
  // and the collector must outlive the pass.
  options.quality = &quality;
  tamsel::ConversionState state;
  CountingSinks sinks;
  tamsel::ProcessLines(lines, options, state, sinks);
  const tamsel::QualityReport report = quality.Finish();
  // Two separate counts of the same thing: the collector's own and the "G1 " lines that reached
  // the sink. A negative total would turn into a huge number in the cast and fail too.
  if (static_cast<std::size_t>(report.vectors_written.Total()) != sinks.vector_lines) {
    Fail("the report counts other vectors than the output holds", tamsel::SummaryLine(report));
  }

  const std::string json_text = tamsel::ReportJson(report);
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception, so the failure can be reported with the text that caused it.
  const Json json = Json::parse(json_text, nullptr, false);
  if (json.is_discarded()) Fail("the JSON report does not parse", json_text);
  ExpectDocumentedShape(json, report);
  const Json& written = json["vectors_written"];
  // Relies on the shape check above for the presence of the three keys. Comparing them one by one
  // also catches two counts that were swapped, which a comparison of totals would miss.
  if (written["ground_mark"] != report.vectors_written.ground_mark ||
      written["copied"] != report.vectors_written.copied || written["derived"] != report.vectors_written.derived) {
    Fail("the JSON report's vectors written are not the report's", json_text);
  }

  const std::string report_text = tamsel::ReportText(report);
  if (!report_text.starts_with("Quality report: fuzz.rw5\nMade by " + tamsel::BuildText() + "\n")) {
    Fail("the text report lacks its header", report_text);
  }
  const std::string summary = tamsel::SummaryLine(report, "--report for details");
  // The summary must stay on a single line and begin with the file's name, even with the hint
  // passed as second argument.
  if (!summary.starts_with("fuzz.rw5: ") || summary.find('\n') != std::string::npos) Fail("summary line", summary);

  // The plan is drawn from the collector's network together with the finished report, so it comes
  // after Finish() and while the collector still exists.
  ExpectPlanIndexesWhatItHolds(tamsel::PlanNetworkFrom(quality.network(), report, "WGS84", "fuzz.rw5"));
  return 0;
}
