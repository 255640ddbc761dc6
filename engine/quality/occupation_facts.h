// What a rover occupation's comment lines say of how it was made, for judging repeats: the
// precision its statistics state and when it began.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/occupation_stats.h"
#include "engine/quality/network.h"

namespace tamsel {

// Fed the "--" lines from one rover record to the next station record; read whatever options
// the pass runs with, so the report judges a file alike with or without a summary.
class OccupationFacts {
 public:
  void Start();
  // A "--" line of the occupation; number: its 1-based line.
  void Line(std::int64_t number, std::string_view line);
  // The precision its statistics state, by the order derived vectors look for it; all 0 when
  // they state none (the standard deviations of the averages alone are only the epochs'
  // scatter, not a precision).
  NetworkEnu Sigma() const;
  // Seconds: from the GNSS week and time of "--GT", and from "--DT" (MM-DD-YYYY) with "--TM"
  // (HH:MM:SS); kNoTime where the lines are missing or do not read.
  double GnssTime() const { return gnss_time_; }
  double LocalTime() const;

 private:
  OccupationStats stats_;
  Occupation occupation_;
  double gnss_time_ = kNoTime;
};

}  // namespace tamsel
