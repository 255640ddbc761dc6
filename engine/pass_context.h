// What the record handlers of one pass share: options, state, sinks and per-pass values.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "engine/conversion_state.h"
#include "engine/occupation_stats.h"
#include "engine/prepared_records.h"
#include "engine/process_lines.h"
#include "engine/sinks.h"

namespace tamsel {

struct PassContext {
  PassContext(const PassOptions& pass_options, ConversionState& conversion, Sinks& pass_sinks, bool input_may_break)
      : options(pass_options),
        state(conversion),
        sinks(pass_sinks),
        lines_may_break(input_may_break),
        in_place(input_may_break ? nullptr : pass_sinks.gathered) {}

  const PassOptions& options;
  ConversionState& state;
  Sinks& sinks;
  long long rover_counter = 0;  // "GPS," records met so far in this pass
  OccupationStats stats;
  // The input lines may hold CR or LF (a list from the window can); lines split from a
  // whole text cannot, so texts made of their pieces need no search for line breaks.
  bool lines_may_break;
  // The sink's gathered output when lines are built in place in it: only when no input line
  // can bring a line break into an output line.
  GatheredOutput* in_place;
  // The last antenna-heights line written and the heights it shows: the heights change far
  // less often than the line is written.
  struct HeightsLine {
    bool set = false;
    real HR = 0, HI = 0, L1 = 0;
    std::string text;
  } heights_line;

  // The output line being built when it cannot be built in place, and texts of several lines.
  // Reused from line to line, so that building one allocates nothing once it has grown to the
  // longest.
  std::string line;

  // A text with line breaks becomes several output lines.
  void AddOut(std::string_view text);
  // A text made of constants, numbers and pieces of input lines: one output line, unless
  // the input lines themselves may hold line breaks.
  void AddLine(std::string_view text) {
    if (in_place != nullptr) {
      in_place->text.append(text);
      EndInPlace();
    } else if (lines_may_break) {
      AddOut(text);
    } else {
      sinks.AddOut(text);
    }
  }
  // prefix and text as one line: an echo of an input line. Made room for at once when built
  // in place, rather than appended piece by piece.
  void AddPrefixedLine(std::string_view prefix, std::string_view text) {
    if (in_place == nullptr) {
      line.assign(prefix);
      line += text;
      AddLine(line);
      return;
    }
    std::string& out = in_place->text;
    const std::size_t at = out.size();
    out.resize(at + prefix.size() + text.size() + 2);
    char* p = out.data() + at;
    std::memcpy(p, prefix.data(), prefix.size());
    p += prefix.size();
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    p[0] = '\r';
    p[1] = '\n';
    ++in_place->lines;
    if (out.size() >= in_place->flush_at) sinks.FlushGathered();
  }

  // Output only when debug information is asked for.
  void AddDebug(std::string_view text) {
    if (options.debug) AddOut(text);
  }
  void AddDebugLine(std::string_view text) {
    if (options.debug) AddLine(text);
  }

  // What was read ahead for the current run of lines, if anything; the index in the run of
  // the line being read; and for each kind the first entry not yet passed.
  const PreparedRecords* prepared = nullptr;
  std::size_t line_in_run = 0;
  std::size_t next_rover = 0;
  std::size_t next_labels = 0;

  // Starts a run of lines, with what was read ahead for it.
  void StartRun(const PreparedRecords* read_ahead) {
    prepared = read_ahead;
    next_rover = 0;
    next_labels = 0;
  }
  // What was read ahead from the line being read; nullptr when nothing was.
  const PreparedRover* PreparedRoverHere() {
    return prepared != nullptr ? EntryHere(prepared->rovers, next_rover) : nullptr;
  }
  const LabelledValues* LabelledValuesHere() {
    const PreparedLabels* entry = prepared != nullptr ? EntryHere(prepared->labels, next_labels) : nullptr;
    return entry != nullptr ? &entry->values : nullptr;
  }

  // The text to append the next output line to: the gathered output itself, or `line`
  // emptied. The caller appends to it and nothing else until EndLine; between the two no other
  // output may be written.
  std::string& StartLine() {
    if (in_place != nullptr) return in_place->text;
    line.clear();
    return line;
  }
  // Writes the text the caller has built, `count` lines joined by CR LF.
  void EndLines(std::size_t count) {
    if (in_place != nullptr) {
      EndInPlace();
      in_place->lines += count - 1;
    } else {
      AddOut(line);
    }
  }
  // Writes the line the caller has built.
  void EndLine() {
    if (in_place != nullptr) {
      EndInPlace();
    } else {
      AddLine(line);
    }
  }

 private:
  // Entries are in line order and lines are read in order: the search goes on from where
  // it stopped, past the lines already read.
  template <class Entry>
  const Entry* EntryHere(const std::vector<Entry>& entries, std::size_t& next) const {
    while (next < entries.size() && entries[next].line < line_in_run) ++next;
    return next < entries.size() && entries[next].line == line_in_run ? &entries[next] : nullptr;
  }

  void EndInPlace() {
    in_place->text.append("\r\n", 2);
    ++in_place->lines;
    if (in_place->text.size() >= in_place->flush_at) sinks.FlushGathered();
  }
};

// "#               HR h  HI h  L1 h" for the point's heights, five decimals each; written anew
// only when they differ from the last ones.
std::string_view HeightsLineFor(PassContext& pass, const tGPS& point);

// Record handlers: each reads one line of its kind. The statistics handlers return false
// when the line lacks one of their labels, so that no entry takes it.
void HandleRoverPoint(PassContext& pass, std::string_view line);
void HandleBasePoint(PassContext& pass, std::string_view line);
void HandleVectorHeader(PassContext& pass, std::string_view line, long long line_index);
void HandleVector(PassContext& pass, std::string_view line);
void HandleVariances(PassContext& pass, std::string_view line);
void HandleCovariances(PassContext& pass, std::string_view line);
void HandleRodHeight(PassContext& pass, std::string_view line);
void HandleEnteredRoverHeight(PassContext& pass, std::string_view line);
void HandleUnits(PassContext& pass, std::string_view line);
void HandleAntennaType(PassContext& pass, std::string_view line);

}  // namespace tamsel
