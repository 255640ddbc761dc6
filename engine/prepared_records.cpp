// Records read ahead of the pass.
#include "engine/prepared_records.h"

#include "engine/process_lines.h"
#include "engine/record_fields.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {

StationPosition ReadStationPosition(const FieldIndex& fields) {
  StationPosition position;
  position.id = fields.Get("PN");
  position.Lat = ParseRW5Angle(fields.Get("LA"));
  position.Lon = ParseRW5Angle(fields.Get("LN"));
  position.H = ParseFloatDef(fields.Get("EL"), 0);
  return position;
}

void RecordPreparation::Prepare(std::span<const std::string_view> lines, std::any& kept) {
  auto* records = std::any_cast<PreparedRecords>(&kept);
  if (records == nullptr) records = &kept.emplace<PreparedRecords>();
  records->rovers.clear();
  records->labels.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first letters first: a call to compare the prefix of every line would show.
    const std::string_view line = lines[i];
    if (line.size() < 3) continue;
    if (line[0] == 'G') {
      if (!StartsWith("GPS,", line)) continue;
      const FieldIndex fields(line);
      PreparedRover& rover = records->rovers.emplace_back();
      rover.line = i;
      rover.position = ReadStationPosition(fields);
      rover.description = fields.Get("--");
      rover.normal = NormalAt(rover.position.Lat, rover.position.Lon, datum_);
    } else if (statistics_ && line[0] == '-' && line[1] == '-' && IsStatisticsLine(line)) {
      const LabelledValues values = ReadLabelledValues(line);
      if (values.found.Any()) records->labels.push_back({i, values});
    }
  }
}

}  // namespace tamsel
