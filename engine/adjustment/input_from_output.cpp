// G1 "FROM-TO DX DY DZ", G2 "VX VY VZ", G3 "XY XZ YZ": the i-th G1 line written is the
// network's i-th vector, which says where it was read and how it was written.
#include "engine/adjustment/input_from_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tamsel {
namespace {

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    // Blanks at the end of the line leave start at its end, so no empty word is added.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// A number as a program in C reads it: "2.1E-005" is 2.1e-5; nothing may follow.
std::optional<double> Number(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // An empty word fails as well, since from_chars reports an error for it.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Three numbers after the record's word, or none.
std::optional<std::array<double, 3>> Three(const std::vector<std::string_view>& words, std::size_t first) {
  // Words after the third number are ignored; a G1 line read with first = 2 needs at least five
  // words.
  if (words.size() < first + 3) return std::nullopt;
  std::array<double, 3> values{};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::optional<double> value = Number(words[first + k]);
    if (!value) return std::nullopt;
    values[k] = *value;
  }
  return values;
}

ObservationKind KindOf(VectorKind kind) {
  switch (kind) {
    case VectorKind::kGroundMark:
      return ObservationKind::kGroundMark;
    case VectorKind::kDerived:
      return ObservationKind::kDerived;
    case VectorKind::kCopied:
      break;
  }
  return ObservationKind::kCopied;
}

// The vector of the latest G1 line while its G2 and G3 lines are gathered. usable is set once its
// name and components have read; the two flags record which halves of the covariance have arrived.
struct Pending {
  VectorObservation vector;
  std::string name;  // "FROM-TO" as written
  bool usable = false;
  bool variances = false, covariances = false;
};

// Closes the pending vector: a usable one with both covariance lines moves to the input, and one
// lacking either is noted instead. An unusable one is dropped silently, because its note was
// written at the G1 line. Does nothing when no vector is pending.
void Finish(std::optional<Pending>& pending, AdjustmentInput& input) {
  if (!pending) return;
  Pending& p = *pending;
  if (p.usable && (!p.variances || !p.covariances)) {
    input.notes.push_back(
        {p.vector.file, p.vector.line, "vector " + p.name + " has no covariance (G2 and G3): left out"});
  } else if (p.usable) {
    input.vectors.push_back(std::move(p.vector));
  }
  pending.reset();
}

}  // namespace

// Takes points and bases from the network first, then reads the output as a small state machine: a
// G1 line closes the vector before it and opens a new one, and G2 and G3 lines fill the open one
// in either order. The output must belong to this network, because the two are matched by position
// alone.
void AddConvertedFile(std::string_view output, const Network& network, std::string_view file, AdjustmentInput& input) {
  for (const NetworkPoint& point : network.points) {
    const std::string& name = point.name;
    // try_emplace leaves a name that is already there untouched, so the first position holds
    // across files too.
    input.positions.try_emplace(name, point.ground_mark.X, point.ground_mark.Y, point.ground_mark.Z);
    if (point.role == PointRole::kBase &&
        std::find(input.bases.begin(), input.bases.end(), name) == input.bases.end()) {
      input.bases.push_back(name);
    }
  }

  std::optional<Pending> pending;
  std::size_t g1 = 0;
  std::size_t at = 0;
  while (at < output.size()) {
    // With CR LF ends the LF yields an empty line of its own, which the length check below skips.
    std::size_t end = output.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = output.substr(at, end - at);
    at = end + 1;
    if (line.size() < 3 || line[0] != 'G' || line[2] != ' ') continue;
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "G1") {
      // Must come before emplace, which would destroy the vector still pending.
      Finish(pending, input);
      Pending& p = pending.emplace();
      p.vector.file = std::string(file);
      if (g1 < network.vectors.size()) {
        const NetworkVector& known = network.vectors[g1];
        p.vector.line = known.line;
        p.vector.kind = KindOf(known.kind);
      }
      // Counted even when the vector is then left out: if the second G1 line has a bad name, the
      // third must still meet network.vectors[2].
      ++g1;
      p.name = words.size() > 1 ? std::string(words[1]) : std::string();
      const std::size_t dash = p.name.find('-');
      const std::optional<std::array<double, 3>> d = Three(words, 2);
      // "P1-P2" has its dash at 2 and splits into "P1" and "P2"; "-P2", "P1-" and "P1-A-P2" are
      // refused, as the last could split in two ways.
      if (dash == std::string::npos || dash == 0 || dash + 1 == p.name.size() ||
          p.name.find('-', dash + 1) != std::string::npos) {
        input.notes.push_back({p.vector.file,
                               p.vector.line,
                               "vector name '" + p.name + "' does not split at one '-' into two points: left out"});
      } else if (!d) {
        input.notes.push_back(
            {p.vector.file, p.vector.line, "vector " + p.name + ": its DX DY DZ do not read: left out"});
      } else {
        p.vector.from = p.name.substr(0, dash);
        p.vector.to = p.name.substr(dash + 1);
        p.vector.d = {(*d)[0], (*d)[1], (*d)[2]};
        p.usable = true;
      }
    } else if ((words[0] == "G2" || words[0] == "G3") && pending) {
      const std::optional<std::array<double, 3>> values = Three(words, 1);
      // The flag stays false, so unless a later line of the same record reads, Finish leaves the
      // vector out with a note.
      if (!values) continue;
      Eigen::Matrix3d& c = pending->vector.covariance;
      if (words[0] == "G2") {
        c(0, 0) = (*values)[0];
        c(1, 1) = (*values)[1];
        c(2, 2) = (*values)[2];
        pending->variances = true;
      } else {
        // Each value goes to both sides of the diagonal, which keeps the matrix symmetric.
        c(0, 1) = c(1, 0) = (*values)[0];
        c(0, 2) = c(2, 0) = (*values)[1];
        c(1, 2) = c(2, 1) = (*values)[2];
        pending->covariances = true;
      }
    }
  }
  // No G1 line follows the last vector to close it.
  Finish(pending, input);
}

}  // namespace tamsel
