// Records read ahead of the pass, on the thread that reads the file: what a rover record or
// a statistics line gives from its text alone, before the pass's state comes into it. The
// pass takes these where they are given and reads the line itself where not; both ways give
// the same values.
#pragma once

#include <any>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/field_index.h"
#include "engine/statistics_labels.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/gps_point.h"
#include "util/real.h"
#include "util/streamed_lines.h"

namespace tamsel {

// The identifier and phase-centre position a station record gives on its own.
struct StationPosition {
  std::string_view id;  // "PN"
  real Lat = 0, Lon = 0, H = 0;
};
StationPosition ReadStationPosition(const FieldIndex& fields);

// A "GPS," record; the views point into the line.
struct PreparedRover {
  std::size_t line = 0;  // the line's index in its run
  StationPosition position;
  std::string_view description;  // "--"
  GeodeticNormal normal;         // its trigonometry is most of the record's cost
  // With debug information: the head of the point's description, in PreparedRecords's
  // head_texts from head_at.
  PointDescriptionHead head;
  std::size_t head_at = 0;
};

// A "--" line that holds a statistics label.
struct PreparedLabels {
  std::size_t line = 0;  // the line's index in its run
  LabelledValues values;
};

// What was read ahead for one run of lines, each kind in line order.
struct PreparedRecords {
  std::vector<PreparedRover> rovers;
  std::vector<PreparedLabels> labels;
  std::string head_texts;

  std::string_view HeadText(const PreparedRover& rover) const {
    return std::string_view(head_texts).substr(rover.head_at, rover.head.size);
  }
};

// Reads ahead the rover records of each block of a file on the datum given, with the heads
// of their descriptions when the pass writes debug information, and, when the pass reads
// statistics, the labelled values of its "--" lines.
class RecordPreparation final : public BlockWork {
 public:
  RecordPreparation(int datum, bool descriptions, bool statistics)
      : datum_(datum), descriptions_(descriptions), statistics_(statistics) {}
  void Prepare(std::span<const std::string_view> lines, std::any& kept) override;

 private:
  int datum_;
  bool descriptions_;
  bool statistics_;
  tGPS point_;  // reused from rover to rover
};

}  // namespace tamsel
