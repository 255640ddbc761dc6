// Fixed-point figures written with to_chars, which no locale changes.
#include "engine/adjustment/adjustment_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace tamsel {
namespace {

// Two guards keep a minus sign off a zero: the first catches a negative zero passed in, the second
// a small negative value that rounds to zero.
std::string Fixed(double value, int decimals) {
  if (value == 0) value = 0;  // no "-0.0000"
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  // to_chars writes no terminating null, so the string is built from the range up to the returned
  // end.
  std::string text(buffer, end);
  // With 4 decimals -0.00003 becomes "-0.0000", which holds nothing but '-', '0' and '.', so the
  // sign goes; -0.0001 has a 1 in it and keeps its sign.
  if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
  return text;
}

// Ten significant digits without trailing zeros, for figures whose size is not known beforehand:
// 0.05 stays "0.05", 1234567.891234 becomes "1234567.891", and very large or small values take an
// exponent.
std::string General(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10).ptr;
  return {buffer, end};
}

// Aligns to the right. Text already as wide as the column is returned whole, so a large figure
// pushes its row out of line but loses no digit.
std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Names(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

std::string VectorName(const AdjustedVector& vector) {
  std::string name = vector.from + "-" + vector.to;
  if (!vector.file.empty())
    name += " (" + vector.file + " line " + std::to_string(vector.line) + ")";
  else if (vector.line > 0)
    name += " (line " + std::to_string(vector.line) + ")";
  return name;
}

std::string Triple(const Eigen::Vector3d& v, int decimals, std::size_t width) {
  return Pad(Fixed(v.x(), decimals), width) + Pad(Fixed(v.y(), decimals), width) + Pad(Fixed(v.z(), decimals), width);
}

// The list of pieces is written just for two or more, as a single piece would repeat the datum
// line above it. Pieces are numbered from 1 here, though AdjustedPoint::piece counts from 0.
void AppendPieces(std::string& out, const AdjustmentResult& result) {
  out += "Datum: " + std::string(DatumText(result.datum));
  if (!result.held.empty()) out += ", held " + Names(result.held);
  out += "\n";
  if (result.pieces.size() > 1) {
    out += "The network is in " + std::to_string(result.pieces.size()) +
           " pieces, joined by no vector, each adjusted with its own datum:\n";
  }
  for (std::size_t p = 0; p < result.pieces.size() && result.pieces.size() > 1; ++p) {
    const AdjustedPiece& piece = result.pieces[p];
    out += "  piece " + std::to_string(p + 1) + ": " + std::to_string(piece.points) + " points, " +
           std::to_string(piece.vectors) + " vectors, " + std::string(DatumText(piece.datum));
    if (!piece.held.empty()) out += ", held " + Names(piece.held);
    if (piece.weighted > 0) out += ", " + std::to_string(piece.weighted) + " control points weighted";
    out += "\n";
  }
}

// AdjustmentText calls this after its check for an empty vector list, so dof alone decides whether
// there is a test to report.
void AppendStatistics(std::string& out, const AdjustmentResult& result) {
  out += "Observations " + std::to_string(result.observations) + ", unknowns " + std::to_string(result.unknowns) +
         ", degrees of freedom " + std::to_string(result.dof) + "\n";
  out += "Sum of squares [pvv] " + General(result.sum_squares) + "; sigma0 a priori " + General(result.sigma0_prior);
  if (result.dof > 0) {
    out += ", a posteriori " + Fixed(result.sigma0, 4) + "\n";
    // The bounds apply to [pvv] over the a priori variance, not to [pvv] itself: a sum of 30 with
    // an a priori sigma0 of 2 is tested as 7.5.
    const double statistic = result.sum_squares / (result.sigma0_prior * result.sigma0_prior);
    out += "Chi-square test (two-sided, alpha " + General(result.alpha) + "): [pvv]/sigma0^2 " + Fixed(statistic, 3) +
           ", bounds " + Fixed(result.chi2_lower, 3) + " to " + Fixed(result.chi2_upper, 3) + ": " +
           (result.chi2_passed ? "passed" : "failed") + "\n";
    // Cannot be an empty line here: dof is above 0 and the caller has seen to it that there are
    // vectors.
    out += AdjustmentVerdictLine(result) + "\n";
  } else {
    out += "; no redundancy, so no a posteriori sigma0 and no test\n";
  }
  out += "A vector is flagged when any |w| exceeds " + Fixed(result.w_critical, 3) + " (alpha0 " +
         General(result.alpha0) + ") or its test v'Qvv^-1 v/3 exceeds " + Fixed(result.test_critical, 3) +
         " (chi-square(3) at 1 - alpha0, over 3)\n";
  // The wording names the formula behind ellipse_factor but computes nothing, so it must change
  // together with the adjustment's choice. Without redundancy the factor is sqrt(5.991) = 2.4477;
  // with 10 degrees of freedom it is sqrt(2 * 4.103) = 2.8646, larger because sigma0 is itself
  // estimated.
  out += "Error ellipses at 95 %: the standard ellipse times " + Fixed(result.ellipse_factor, 4) +
         (result.dof > 0 ? " (sqrt(2 F(2, dof))), sigmas scaled by the a posteriori sigma0\n"
                         : " (sqrt(chi-square(2))), sigmas from the a priori sigma0\n");
}

// The heading is a fixed string, so a column width changed in the rows has to be changed there by
// hand.
void AppendPoints(std::string& out, const AdjustmentResult& result) {
  out += "\nPoints (metres; latitude and longitude in degrees)\n";
  out +=
      "  name                     X              Y              Z      sX      sY      sZ       latitude      "
      "longitude         h      sN      sE      sU   major   minor  azimuth\n";
  for (const AdjustedPoint& point : result.points) {
    std::string name = point.name;
    // Fills short names up to 12 characters; a longer one is not cut, so two points never look
    // alike through truncation, but its row shifts to the right.
    if (name.size() < 12) name.resize(12, ' ');
    // Nine decimals of a degree are about 0.1 mm on the ground, the same resolution as the four
    // decimals of the metres.
    out += "  " + name + Pad(Fixed(point.position.x(), 4), 15) + Pad(Fixed(point.position.y(), 4), 15) +
           Pad(Fixed(point.position.z(), 4), 15) + Triple(point.sigma, 4, 8) + Pad(Fixed(point.lat, 9), 15) +
           Pad(Fixed(point.lon, 9), 15) + Pad(Fixed(point.h, 4), 10) + Pad(Fixed(point.sn, 4), 8) +
           Pad(Fixed(point.se, 4), 8) + Pad(Fixed(point.su, 4), 8) + Pad(Fixed(point.ellipse.major, 4), 8) +
           Pad(Fixed(point.ellipse.minor, 4), 8) + Pad(Fixed(point.ellipse.azimuth, 2), 9) +
           (point.held ? "  held" : "") + "\n";
  }
}

void AppendVectors(std::string& out, const AdjustmentResult& result) {
  out +=
      "\nVectors: residuals v = adjusted - observed (metres), in X Y Z and in east north up at the first point; "
      "redundancy numbers; w and tau\n";
  for (const AdjustedVector& vector : result.vectors) {
    // The mark and the blank are both two characters wide, so names line up whether a vector is
    // flagged or not.
    out += std::string(vector.flagged ? "! " : "  ") + VectorName(vector) + ", " +
           std::string(ObservationKindText(vector.kind)) + "\n";
    out += "      v XYZ" + Triple(vector.residual, 4, 9) + "   v ENU" + Triple(vector.residual_enu, 4, 9) + "   r" +
           Triple(vector.redundancy, 3, 7) + "\n";
    out += "      w XYZ" + Triple(vector.w, 2, 9) + "   w ENU" + Triple(vector.w_enu, 2, 9) + "   tau" +
           Triple(vector.tau, 2, 7) + "   test " + Fixed(vector.test, 2) + "\n";
  }
}

void AppendSnooping(std::string& out, const AdjustmentResult& result) {
  if (result.snooping.empty()) return;
  out += "\nSnooping: the flagged vector with the largest |w| removed, the rest adjusted again\n";
  for (std::size_t i = 0; i < result.snooping.size(); ++i) {
    const SnoopingStep& step = result.snooping[i];
    // dof, sigma0 and the flagged count describe the adjustment that led to the removal, and the
    // largest |w| is the removed vector's value in X, Y, Z, not in east, north, up.
    out += "  step " + std::to_string(i + 1) + ": dof " + std::to_string(step.dof) + ", sigma0 " +
           Fixed(step.sigma0, 4) + ", " + std::to_string(step.flagged) + " flagged; removed " +
           VectorName(step.removed) + ", largest |w| " + Fixed(step.removed.LargestW(), 2) + "\n";
  }
  // Rests on Adjust repeating until no vector is flagged; a limit on its steps would make this
  // sentence untrue.
  out += "  none flagged after " + std::to_string(result.snooping.size()) + " removed\n";
}

}  // namespace

// The one place where a result becomes a verdict, so the JSON and the text agree. It does not
// check dof itself: callers do so first, as sigma0 is 0 without redundancy.
PrecisionVerdict AdjustmentVerdict(const AdjustmentResult& result) {
  return JudgePrecisions(result.sigma0, result.sigma0_prior, result.chi2_passed);
}

// Returns an empty string when there is nothing to judge, and adds no newline, which is left to
// the caller.
std::string AdjustmentVerdictLine(const AdjustmentResult& result) {
  if (result.vectors.empty() || result.dof <= 0) return {};
  return "Verdict: " + VerdictSentence(AdjustmentVerdict(result), "the vectors") + ".";
}

std::string AdjustmentText(const AdjustmentResult& result) {
  std::string out = "\nLeast-squares adjustment\n";
  AppendPieces(out, result);
  for (const AdjustmentNote& note : result.notes) {
    out += "  note: ";
    // The prefix is "file line n: ", "file: " or "line n: ", depending on what the note knows;
    // with neither, its text stands alone.
    if (!note.file.empty())
      out += note.file + (note.line > 0 ? " line " + std::to_string(note.line) : "") + ": ";
    else if (note.line > 0)
      out += "line " + std::to_string(note.line) + ": ";
    out += note.text + "\n";
  }
  // Comes after the datum and the notes, so a run without a usable vector still prints them, and
  // before the tables, which would be empty.
  if (result.vectors.empty()) return out;
  AppendStatistics(out, result);
  AppendPoints(out, result);
  AppendVectors(out, result);
  AppendSnooping(out, result);
  return out;
}

// A single line without a newline at the end, such as "..., dof 12, sigma0 1.034, chi-square test
// passed; 0 vectors flagged after 2 removed". With dof 0 the sigma0 and test part is dropped.
std::string AdjustmentSummaryLine(const AdjustmentResult& result) {
  if (result.vectors.empty()) return "adjustment: no vector to adjust";
  std::string line = "adjustment: " + std::string(DatumText(result.datum)) + ", dof " + std::to_string(result.dof);
  if (result.dof > 0) {
    line += ", sigma0 " + Fixed(result.sigma0, 3) + ", chi-square test " + (result.chi2_passed ? "passed" : "failed");
  }
  // Counts the flags left in the last adjustment; vectors taken out by the snooping are counted
  // separately as removed.
  const auto flagged = std::count_if(
      result.vectors.begin(), result.vectors.end(), [](const AdjustedVector& vector) { return vector.flagged; });
  line += "; " + std::to_string(flagged) + (flagged == 1 ? " vector" : " vectors") + " flagged";
  if (!result.snooping.empty()) line += " after " + std::to_string(result.snooping.size()) + " removed";
  if (result.pieces.size() > 1) line += "; " + std::to_string(result.pieces.size()) + " pieces";
  return line;
}

}  // namespace tamsel
