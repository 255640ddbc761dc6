// Records read ahead of the pass.
#include "engine/prepared_records.h"

#include "engine/process_lines.h"
#include "engine/record_fields.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {

// Parses position records and statistics lines from a batch of lines into a PreparedRecords held
// in the caller's std::any. Prepare picks out lines by their first characters, reads rover
// positions through ReadStationPosition, and computes each one's normal before the work that needs
// it. A missing or unreadable height relies on the default of 0 passed here.
StationPosition ReadStationPosition(const FieldIndex& fields) {
  StationPosition position;
  position.id = fields.Get("PN");
  position.Lat = ParseRW5Angle(fields.Get("LA"));
  position.Lon = ParseRW5Angle(fields.Get("LN"));
  position.H = ParseFloatDef(fields.Get("EL"), 0);
  return position;
}

void RecordPreparation::Prepare(std::span<const std::string_view> lines, std::any& kept) {
  // Storage from an earlier batch is reused when it has the right type, otherwise replaced. The
  // clearing below drops the old batch's records, so take what is needed before the next call.
  auto* records = std::any_cast<PreparedRecords>(&kept);
  if (records == nullptr) records = &kept.emplace<PreparedRecords>();
  records->rovers.clear();
  records->labels.clear();
  records->head_texts.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first letters first: a call to compare the prefix of every line would show.
    const std::string_view line = lines[i];
    // Also guards the reads of line[0] and line[1] below.
    if (line.size() < 3) continue;
    if (line[0] == 'G') {
      if (!StartsWith("GPS,", line)) continue;
      const FieldIndex fields(line);
      PreparedRover& rover = records->rovers.emplace_back();
      // Counted from the start of this batch.
      rover.line = i;
      rover.position = ReadStationPosition(fields);
      rover.description = fields.Get("--");
      rover.normal = NormalAt(rover.position.Lat, rover.position.Lon, datum_);
      if (descriptions_) {
        // What DerivePoint gives the phase centre, and the description's head from it.
        point_.PID.assign(rover.position.id);
        point_.Lat = rover.position.Lat;
        point_.Lon = rover.position.Lon;
        point_.H = rover.position.H;
        NormalToECEF(rover.normal, point_.H, point_.pcX, point_.pcY, point_.pcZ);
        // Taken before the append, so it marks where this rover's text begins in the shared
        // buffer; an offset stays good when the buffer grows.
        rover.head_at = records->head_texts.size();
        AppendPointDescriptionHead(records->head_texts, point_, rover.head);
      }
    } else if (statistics_ && line[0] == '-' && line[1] == '-' && IsStatisticsLine(line)) {
      const LabelledValues values = ReadLabelledValues(line);
      if (values.found.Any()) records->labels.push_back({i, values});
    }
  }
}

}  // namespace tamsel
