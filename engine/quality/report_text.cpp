// The report as a surveyor reads it: prose wrapped to a page's width, tables whose columns
// line up whatever the names' lengths.
#include "engine/quality/report_text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/adjustment/adjustment_text.h"
#include "engine/quality/precision_tests.h"
#include "engine/quality/report_conversion.h"
#include "engine/quality/totals.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/version.h"

namespace tamsel {
namespace {

constexpr std::size_t kWidth = 100;  // prose is wrapped here; tables are as wide as they need

// Tenths of a millimetre, coarser than the JSON report's micrometres.
std::string Metres(real value) { return FormatFixed(value, 4); }

// text wrapped at blanks to kWidth characters, each line after the first indented to indent;
// a word longer than the width stands on a line of its own.
void AppendWrapped(std::string& out, std::string_view text, std::size_t first_indent, std::size_t indent) {
  // first_indent is not written here: it tells how many characters the caller has already put on
  // the current line, so that the first line breaks at the right place.
  std::size_t column = first_indent;
  bool line_empty = true;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    // Takes the word and the blank after it. With no blank left, the word is all the remaining
    // text and the view becomes empty, which ends the loop.
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    // Two blanks in a row give an empty word; skipping it makes any run of blanks count as one.
    if (word.empty()) continue;
    const std::size_t length = CharCount(word);
    // The 1 is the blank before the word. At column 95 a word of 4 ends at 100 and stays, while
    // one of 5 would end at 101 and moves to the next line. The line_empty test keeps an overlong
    // word from breaking a line that holds nothing yet, which would leave a blank line.
    if (!line_empty && column + 1 + length > kWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += length;
    line_empty = false;
  }
  // The line is ended even when the text was empty, so whatever the caller appends next starts on
  // a new line.
  out += '\n';
}

// The blank line that separates sections is made here, before the title. The underline is counted
// in characters, so a title with letters of several bytes is not underlined too far.
void AppendHeading(std::string& out, std::string_view title) {
  out += '\n';
  out += title;
  out += '\n';
  out.append(CharCount(title), '-');
  out += '\n';
}

// Takes a span, so it does not own the items. A list returned by value may be passed directly,
// since the temporary lives until the end of the full expression that holds the call.
template <typename T>
std::string Joined(std::span<const T> items) {
  std::string out;
  for (const T& item : items) {
    if (!out.empty()) out += ", ";
    // Decided at compile time: std::to_string has no overload for a string, so an ordinary if
    // would not compile for a list of names.
    if constexpr (std::is_same_v<T, std::string>) {
      out += item;
    } else {
      out += std::to_string(item);
    }
  }
  return out;
}

using Write = std::function<void(std::string_view)>;

// Hands what out holds to write once it has grown past a few pages, so that a report of a job
// with a row for every vector is never held whole.
void Spill(std::string& out, const Write& write) {
  // The limit is 64 KiB, 65536 bytes. Anything shorter stays in out for a later call, so whoever
  // owns out must write the remainder at the end.
  if (out.size() < (std::size_t{64} << 10)) return;
  write(out);
  // Emptied so that the same text is not written twice; the next rows start in an empty buffer.
  out.clear();
}

// A table: a header row and rows of cells, numbers right-aligned, texts left-aligned; the
// first column holds the flag mark. The last column is not padded. Its rows are made by
// row(index), twice: once for the columns' widths, once to write them.
class Table {
 public:
  using Row = std::function<std::vector<std::string>(std::size_t)>;
  // header, right and the cells of every row must have the same count: widths and alignments are
  // looked up by column without a check.
  Table(std::vector<std::string> header, std::vector<bool> right, std::size_t rows, Row row)
      : header_(std::move(header)), right_(std::move(right)), rows_(rows), row_(std::move(row)) {}

  // Rows go to out, which may be handed to write and emptied on the way, so after the call out can
  // hold just the tail of the table.
  void AppendTo(std::string& out, const Write& write) const {
    std::vector<std::size_t> width(header_.size(), 0);
    const auto measure = [&](const std::vector<std::string>& row) {
      for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], CharCount(row[c]));
    };
    measure(header_);
    // All rows must be measured before the first is written, since the last one may be the widest.
    // Making them twice saves holding them all. row_ must give the same cells both times: a cell
    // longer the second time would make the unsigned padding in AppendLine wrap round.
    for (std::size_t r = 0; r < rows_; ++r) measure(row_(r));
    AppendLine(out, header_, width);
    for (std::size_t r = 0; r < rows_; ++r) {
      AppendLine(out, row_(r), width);
      Spill(out, write);
    }
  }

 private:
  void AppendLine(std::string& out, const std::vector<std::string>& row, const std::vector<std::size_t>& width) const {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // Not below zero, because width[c] is the largest count over the header and all rows. With a
      // width of 8, "0.0123" gets 2 blanks.
      const std::size_t pad = width[c] - CharCount(row[c]);
      if (right_[c]) line.append(pad, ' ');
      line += row[c];
      // The last cell gets no padding, but an empty one still leaves the separator before it, as a
      // vector check without a cause does. The loop that follows takes such blanks off the end of
      // the line.
      if (!right_[c] && c + 1 < row.size()) line.append(pad, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }

  std::vector<std::string> header_;
  std::vector<bool> right_;
  std::size_t rows_;
  // The row functions in this file capture the report by reference, so a table must not outlive
  // the function that builds it.
  Row row_;
};

// "*" for a flagged check no known cause explains, "+" for one counted under its cause's finding.
template <typename Check>
std::string Mark(const Check& check) {
  // An empty cell. When no row is flagged the column has width 0, and the lines still start with
  // the two blanks of the separator.
  if (!check.flagged) return {};
  return check.cause.empty() ? "*" : "+";
}

// Follows the sentence on rows marked * in the introductions of the three tables that have marks,
// hence the blank at its start.
constexpr std::string_view kCauseMarks =
    " Rows marked + exceed them because of the known cause named in their column, and are counted under that "
    "finding.";

// "45 s", "12 min", "3 h 05 min": the time between a repeat's occupations.
std::string Span(real seconds) {
  // Rounded to whole seconds once, before the unit is chosen, so 59.6 s becomes 60 and reads "1
  // min", not "60 s".
  const auto s = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds)));
  if (s < 60) return std::to_string(s) + " s";
  // Minutes are cut off, not rounded: 719 s reads "11 min". Rounding here could give "60 min" just
  // below the hour.
  if (s < 3600) return std::to_string(s / 60) + " min";
  // For 11100 s, 11100 / 60 = 185 and 185 % 60 = 5, with 11100 / 3600 = 3: "3 h 05 min". The zero
  // is put in front of minutes below 10.
  const std::int64_t minutes = (s / 60) % 60;
  return std::to_string(s / 3600) + " h " + (minutes < 10 ? "0" : "") + std::to_string(minutes) + " min";
}

void AppendHeader(std::string& out, const QualityReport& report) {
  out += "Quality report: " + report.file + "\n";
  out += "Made by " + BuildText() + "\n\n";
  std::string records;
  for (const auto& [kind, n] : report.counts) {
    if (!records.empty()) records += ", ";
    records += kind + " " + std::to_string(n);
  }
  // 9 is the length of "Records: ", so that wrapped lines continue under the first kind. In the
  // same way 17 below is the length of "Vectors written: ".
  AppendWrapped(out, "Records: " + (records.empty() ? std::string("none") : records), 0, 9);
  const VectorsWritten& v = report.vectors_written;
  AppendWrapped(out,
                "Vectors written: " + std::to_string(v.ground_mark) + " ground mark to ground mark, " +
                    std::to_string(v.copied) + " copied as recorded (phase centre to phase centre), " +
                    std::to_string(v.derived) + " derived from positions",
                0,
                17);
  out += "Findings: " + TotalsText(TotalsOf(report)) + "\n";
}

void AppendFindings(std::string& out, const QualityReport& report, const Write& write) {
  AppendHeading(out, "Findings");
  if (report.findings.empty()) {
    out += "None.\n";
    return;
  }
  // The kinds that occur, each once, so that a kind without findings gets no heading.
  std::vector<FindingKind> kinds;
  for (const Finding& f : report.findings) {
    if (std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end()) kinds.push_back(f.kind);
  }
  // By the enumerators' values, not by name or first appearance, so the sections come in the same
  // order in every report.
  std::sort(kinds.begin(), kinds.end());
  std::size_t line_width = 0;
  for (const Finding& f : report.findings) line_width = std::max(line_width, std::to_string(f.line).size());
  for (const FindingKind kind : kinds) {
    out += '\n';
    out += FindingKindName(kind);
    out += '\n';
    // Going through all findings again for each kind keeps a section in the report's own order,
    // which is by line once CompleteReport has sorted them.
    for (const Finding& f : report.findings) {
      if (f.kind != kind) continue;
      std::string head = "  ";
      const std::string where = f.line > 0 ? std::to_string(f.line) : std::string("-");
      head += "line " + std::string(line_width - where.size(), ' ') + where + "  ";
      const std::string_view severity = SeverityName(f.severity);
      head += severity;
      // Pads the severity to the length of "warning" and two blanks more: a name of four letters
      // gets 7 - 4 + 2 = 5. A name of more than nine letters would make the unsigned count wrap
      // round.
      head.append(std::string_view("warning").size() - severity.size() + 2, ' ');
      // The head is written as it is, then its length serves as both the starting column and the
      // indent, so the text hangs in its own column. With line numbers of three digits that is 2 +
      // 5 + 3 + 2 + 9 = 21.
      out += head;
      AppendWrapped(
          out, f.next_step.empty() ? f.text : f.text + " Next step: " + f.next_step, head.size(), head.size());
      // Checked after every finding, because a large job can have as many findings as it has
      // lines.
      Spill(out, write);
    }
  }
}

void AppendRepeats(std::string& out, const QualityReport& report, const Write& write) {
  const CheckOptions& o = report.options;
  AppendHeading(out, "Repeat observations");
  // The radius, the level and the tolerances in the text are read from the report's options, so
  // the explanation follows what the checks used. A change to how groups are gathered or flagged
  // must be made in this wording too.
  AppendWrapped(out,
                "Ground marks within " + Metres(o.repeat_search_radius) +
                    " m of each other horizontally, whatever their names, are taken as one mark. The spread is the "
                    "largest horizontal distance between two of them and their largest height difference, in "
                    "metres in the east/north/up frame at the first. A group gathers around its first mark, each "
                    "later one joining when it lies within the radius of every mark already in it, so no group is "
                    "wider than the radius. chi² weighs the marks' differences against the precisions their "
                    "occupations state (limit: chi² at " +
                    FormatFixed(o.precision_level, 3) +
                    " for 3 per mark after the first; \"-\" where fewer than two state one); \"span\" is the time "
                    "from the first occupation to the last, \"set-up\" \"one\" when every mark was measured "
                    "from one base set-up. Rows marked * exceed " +
                    Metres(o.repeat_horizontal_tolerance) + " m horizontally or " +
                    Metres(o.repeat_vertical_tolerance) + " m vertically, or their chi² limit." +
                    std::string(kCauseMarks),
                0,
                0);
  out += '\n';
  // Returns before the paragraph on the stated precisions as well, which has nothing to speak of
  // without repeats.
  if (report.repeats.empty()) {
    out += "No repeated marks.\n";
    return;
  }
  // The two lists run in parallel, ten entries each: a column added here needs its title, its
  // alignment and its cell in the row function, all at the same place.
  const Table table({"", "horizontal", "vertical", "chi²", "limit", "span", "set-up", "cause", "points", "lines"},
                    {false, true, true, true, true, true, false, false, false, false},
                    report.repeats.size(),
                    [&](std::size_t i) -> std::vector<std::string> {
                      // Where no test was made or no time is known, the stored 0 would look like a
                      // perfect result, so the cell shows "-" instead.
                      const RepeatGroup& r = report.repeats[i];
                      return {Mark(r),
                              Metres(r.horizontal),
                              Metres(r.vertical),
                              r.precision_tested ? FormatFixed(r.chi_square, 1) : std::string("-"),
                              r.precision_tested ? FormatFixed(r.chi_square_limit, 1) : std::string("-"),
                              r.time_known ? Span(r.time_span) : std::string("-"),
                              r.one_setup ? std::string("one") : std::string("several"),
                              r.cause,
                              Joined(std::span<const std::string>(r.Names())),
                              Joined(std::span<const std::int64_t>(r.Lines()))};
                    });
  table.AppendTo(out, write);
  out += '\n';
  // One judgement over all groups together, after the table that shows them singly.
  AppendWrapped(out, RepeatPrecisionText(report.repeat_precision), 0, 0);
}

void AppendVectorChecks(std::string& out, const QualityReport& report, const Write& write) {
  AppendHeading(out, "Vectors against positions");
  AppendWrapped(out,
                "Each vector joining the current base and rover: the recorded phase-centre vector less the "
                "difference of the two recorded phase-centre positions, in metres in the east/north/up frame at "
                "the base. Rows marked * exceed " +
                    Metres(report.options.vector_tolerance) + " m." + std::string(kCauseMarks),
                0,
                0);
  out += '\n';
  // The heading and explanation are already out, so an empty section says why it is empty and does
  // not simply go missing.
  if (report.vector_checks.empty()) {
    out += "No vector joins a base and a rover read before it.\n";
    return;
  }
  // Nine columns. The cause comes last, so its width does not push the figures apart, and rows
  // without one end at the residual.
  const Table table({"", "line", "from", "to", "east", "north", "up", "residual", "cause"},
                    {false, true, false, false, true, true, true, true, false},
                    report.vector_checks.size(),
                    [&](std::size_t i) -> std::vector<std::string> {
                      const VectorCheck& c = report.vector_checks[i];
                      return {Mark(c),
                              std::to_string(c.line),
                              c.from,
                              c.to,
                              Metres(c.difference.e),
                              Metres(c.difference.n),
                              Metres(c.difference.u),
                              Metres(c.residual),
                              c.cause};
                    });
  table.AppendTo(out, write);
}

void AppendLoops(std::string& out, const QualityReport& report, const Write& write) {
  const CheckOptions& o = report.options;
  AppendHeading(out, "Loop closures");
  // Chi2Limit is worked out here once, for the text: a misclosure has three components, so the
  // limit is the same for every loop. That is why this table has no limit column, while the
  // repeats' table, where the degrees of freedom grow with the group, has one.
  AppendWrapped(out,
                "Every independent loop of the vectors the adjustment gets, copied ones included, points named as "
                "the adjustment reads them (a loop mixing copied phase-centre vectors and ground-mark ones shows "
                "the antenna heights between them, as the adjustment will). A loop's misclosure is the sum of its "
                "vectors walked around it, in metres in the east/north/up frame at its first point; its length "
                "is the sum of the vectors' lengths; chi² weighs the misclosure against the sum of its vectors' "
                "covariances (\"-\" where one has none), its limit chi²(3) at " +
                    FormatFixed(o.precision_level, 3) + ", " +
                    FormatFixed(Chi2Limit(3, static_cast<double>(o.precision_level)), 1) + ". Rows marked * exceed " +
                    Metres(o.loop_tolerance) + " m + " + FormatFixed(o.loop_ppm, 1) +
                    " ppm of the length, or the chi² limit." + std::string(kCauseMarks),
                0,
                0);
  out += '\n';
  if (report.loops.empty()) {
    out += "No loops.\n";
    return;
  }
  // Eleven columns. The points and lines stand last because their lists grow with the loop and
  // would otherwise push the figures far to the right.
  const Table table({"", "length", "east", "north", "up", "misclosure", "ppm", "chi²", "cause", "points", "lines"},
                    {false, true, true, true, true, true, true, true, false, false, false},
                    report.loops.size(),
                    [&](std::size_t i) -> std::vector<std::string> {
                      // The points are those the loop was walked through, and east, north and up
                      // are in the frame at the first of them. Without a precision test the chi²
                      // cell shows "-".
                      const Loop& l = report.loops[i];
                      return {Mark(l),
                              Metres(l.length),
                              Metres(l.misclosure_enu.e),
                              Metres(l.misclosure_enu.n),
                              Metres(l.misclosure_enu.u),
                              Metres(l.misclosure),
                              FormatFixed(l.ppm, 1),
                              l.precision_tested ? FormatFixed(l.chi_square, 1) : std::string("-"),
                              l.cause,
                              Joined(std::span<const std::string>(l.points)),
                              Joined(std::span<const std::int64_t>(l.lines))};
                    });
  table.AppendTo(out, write);
}

// Only a file whose vectors were derived has these.
void AppendDerivedPrecisions(std::string& out, const QualityReport& report, const Write& write) {
  // Returns before the heading, so the section is absent altogether, unlike the three before it,
  // which keep their heading and say that they are empty.
  if (report.derived_precisions.empty()) return;
  AppendHeading(out, "Precisions of the derived vectors");
  AppendWrapped(out,
                "Where each derived vector's precision came from: the occupation's statistics lines, most specific "
                "first, else the default. The standard deviations north, east and up are in metres, before any "
                "precision model.",
                0,
                0);
  out += '\n';
  // There is no flag column here, since nothing in this table is tested: the first column is the
  // line number and is right-aligned.
  const Table table({"line", "from", "to", "north", "east", "up", "source", "lines"},
                    {true, false, false, true, true, true, false, false},
                    report.derived_precisions.size(),
                    [&](std::size_t i) -> std::vector<std::string> {
                      const DerivedPrecision& d = report.derived_precisions[i];
                      std::vector<std::int64_t> lines;
                      // Entries that are not above 0 name no line. They are filtered into a list
                      // of their own because Joined prints whatever it is given: 120, 0, 134 reads
                      // "120, 134".
                      for (const std::int64_t line : d.precision.lines) {
                        if (line > 0) lines.push_back(line);
                      }
                      return {std::to_string(d.line),
                              d.from,
                              d.to,
                              Metres(d.precision.north),
                              Metres(d.precision.east),
                              Metres(d.precision.up),
                              std::string(PrecisionSourceKey(d.precision.source)),
                              Joined(std::span<const std::int64_t>(lines))};
                    });
  table.AppendTo(out, write);
}

// Shared by the full report and ChecksText, so the sections and their order are the same in both.
// On return out may still hold text that has not been written.
void WriteChecksText(const QualityReport& report, std::string& out, const Write& write) {
  AppendRepeats(out, report, write);
  AppendVectorChecks(out, report, write);
  AppendLoops(out, report, write);
  AppendDerivedPrecisions(out, report, write);
}

}  // namespace

// out is the one buffer all sections append to, and it is spilled on the way, so the sections must
// be made in the order they are to be read.
void WriteReportText(const QualityReport& report, const Write& write) {
  std::string out;
  AppendHeader(out, report);
  AppendFindings(out, report, write);
  WriteChecksText(report, out, write);
  out += ConversionText(report);
  // Present only when an adjustment was asked for; the pointer is null otherwise.
  if (report.adjustment) out += AdjustmentText(*report.adjustment);
  // Hands over what is left after the last spill; a report below 64 KiB reaches write here in a
  // single piece.
  write(out);
}

std::string ReportText(const QualityReport& report) {
  std::string text;
  WriteReportText(report, [&text](std::string_view piece) { text += piece; });
  return text;
}

std::string ChecksText(const QualityReport& report) {
  std::string text;
  const Write write = [&text](std::string_view piece) { text += piece; };
  std::string out;
  WriteChecksText(report, out, write);
  // Without this last write the tail would be lost, and checks that never filled the buffer to 64
  // KiB would give an empty text.
  write(out);
  return text;
}

}  // namespace tamsel
