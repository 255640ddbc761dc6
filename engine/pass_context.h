// What the record handlers of one pass share: its options, the conversion state, where it
// writes, the values that belong to the pass, and what was read ahead for the line being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_state.h"
#include "engine/occupation_stats.h"
#include "engine/pass_output.h"
#include "engine/precision_model.h"
#include "engine/process_lines.h"
#include "engine/record_cache.h"
#include "engine/record_reading.h"

namespace tamsel {

// A recorded vector's covariance under the precision model: where its "G1," lies, and its
// "G2," fields kept until its "G3," comes.
struct RecordedCovariance {
  bool placed = false;  // a station record read before the "G1," gives its ends' frames
  VectorPlace place;
  bool held = false;
  std::string variances[3];
};

struct PassContext {
  PassContext(const PassOptions& pass_options, ConversionState& conversion, PassOutput& pass_output)
      : options(pass_options), state(conversion), output(pass_output) {
    reading_.ellipsoid = options.ellipsoid;
    if (options.debug) reading_.debug_texts = &own_debug_texts_;
  }
  PassContext(const PassContext&) = delete;
  PassContext& operator=(const PassContext&) = delete;

  const PassOptions& options;
  ConversionState& state;
  PassOutput& output;
  long long line_index = 0;     // of the line being read, from 0
  long long rover_counter = 0;  // "GPS," records met so far in this pass
  OccupationStats stats;
  Occupation occupation;                   // kept when vectors are derived from the rover positions
  RecordedCovariance recorded_covariance;  // kept when a precision model is given
  // Put before each vector record: "# " while a vector is written as a comment only.
  std::string_view record_prefix;
  // The last antenna-heights line written and the heights it shows: the heights change far
  // less often than the line is written.
  struct HeightsLine {
    bool set = false;
    real HR = 0, HI = 0, L1 = 0;
    std::string text;
  } heights_line;

  // Starts a run of lines, with what was read ahead for it (nullptr when nothing was).
  void StartRun(const RecordCache* read_ahead) {
    read_ahead_ = read_ahead;
    next_entry_ = 0;
  }
  // The line being read: its index in the run and in the whole input.
  void AtLine(std::size_t in_run, long long index) {
    line_in_run_ = in_run;
    line_index = index;
  }

  // The value the kind's reader gave for the line being read on the read-ahead thread;
  // nullptr when it gave none. The prepared texts it points to are then those of the run.
  template <class Value>
  const Value* ReadAhead(std::uint32_t kind) {
    if (read_ahead_ == nullptr) return nullptr;
    // Entries are in line order and lines are read in order: the search goes on from where
    // it stopped, past the lines already read.
    const std::vector<RecordCache::Entry>& entries = read_ahead_->entries();
    while (next_entry_ < entries.size() && entries[next_entry_].line < line_in_run_) ++next_entry_;
    if (next_entry_ == entries.size()) return nullptr;
    const RecordCache::Entry& entry = entries[next_entry_];
    if (entry.line != line_in_run_ || entry.kind != kind) return nullptr;
    debug_texts_ = &read_ahead_->debug_texts();
    return &read_ahead_->ValueOf<Value>(entry);
  }
  // For reading the line on the pass's own thread: its prepared texts are then the pass's.
  const RecordReading& Reading() {
    own_debug_texts_.clear();
    debug_texts_ = &own_debug_texts_;
    return reading_;
  }
  // A text the reader of the record being handled prepared.
  std::string_view Prepared(const PreparedText& text) const {
    return std::string_view(*debug_texts_).substr(text.at, text.size);
  }

 private:
  RecordReading reading_;
  std::string own_debug_texts_;
  const std::string* debug_texts_ = &own_debug_texts_;
  const RecordCache* read_ahead_ = nullptr;
  std::size_t next_entry_ = 0;
  std::size_t line_in_run_ = 0;
};

}  // namespace tamsel
