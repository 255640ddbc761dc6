// The control file read line by line, each field checked, so that a wrong control point
// stops the adjustment instead of bending the network to it.
#include "engine/adjustment/control_file.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <unordered_set>

#include "util/errors.h"
#include "util/file_reading.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Turns the text of a control CSV into control points, stopping with an Error at the first line
// that does not fit. ReadControlFile decodes a file and hands its text to ParseControl, which
// walks it line by line, cuts each line with Fields and converts the cells with Number. The header
// line must come before the data, since it settles whether the coordinates are geodetic or
// earth-centred and whether three standard deviations follow. Geodetic rows are converted with the
// caller's ellipsoid, so both forms end as earth-centred metres.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(Trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

std::optional<double> Number(std::string_view text) {
  // from_chars takes no leading plus sign, so one is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters, as in "12.5m"; the isfinite check is needed because
  // from_chars also reads "inf" and "nan".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Texts joined by appending, which the compiler's overlap check follows where a chain of
// "+" on temporaries makes it warn falsely.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

enum class Columns { kGeodetic, kEarthCentred };

}  // namespace

std::vector<ControlPoint> ParseControl(std::string_view text, std::string_view file_name, Ellipsoid ellipsoid) {
  std::vector<ControlPoint> points;
  std::unordered_set<std::string> names;
  std::optional<Columns> columns;
  bool sigmas = false;
  std::int64_t number = 0;
  std::size_t at = 0;
  // The <= lets an empty text or one ending in LF give a last empty line, which is skipped; after
  // it at is size + 1 and the loop ends.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before blank and comment lines are skipped, so messages give the line as an editor
    // shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    const auto fail = [&](const std::string& cause) {
      throw Error(Join({file_name, ", line ", std::to_string(number), ": ", cause}));
    };
    const std::vector<std::string_view> fields = Fields(trimmed);
    if (!columns) {
      std::string header;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) header += ',';
        // Fields are already trimmed, so "Name, Lat, Lon, H" matches as well.
        header += AsciiLower(fields[i]);
      }
      if (header == "name,lat,lon,h" || header == "name,lat,lon,h,sn,se,su") {
        columns = Columns::kGeodetic;
      } else if (header == "name,x,y,z" || header == "name,x,y,z,sn,se,su") {
        columns = Columns::kEarthCentred;
      } else {
        fail("the header is not name,lat,lon,h or name,x,y,z (optionally followed by sn,se,su)");
      }
      // Only headers of 4 or 7 names get this far, so 7 means the standard deviations are there.
      sigmas = fields.size() == 7;
      continue;
    }
    const std::size_t wanted = sigmas ? 7 : 4;
    if (fields.size() != wanted) {
      fail(std::to_string(fields.size()) + " fields where the header has " + std::to_string(wanted));
    }
    ControlPoint point;
    point.name = std::string(fields[0]);
    point.line = number;
    if (point.name.empty()) fail("the name is empty");
    if (!names.insert(point.name).second) fail(Join({"control point ", point.name, " is given twice"}));
    double values[6] = {};
    static constexpr const char* kNames[] = {"", "", "", "sn", "se", "su"};
    // Field 0 is the name, so values[k] comes from fields[k + 1]: k runs to 2 with 4 columns and
    // to 5 with 7.
    for (std::size_t k = 0; k + 1 < wanted; ++k) {
      const std::optional<double> value = Number(fields[k + 1]);
      if (!value) fail(Join({"'", fields[k + 1], "' is not a number"}));
      values[k] = *value;
      // A standard deviation of 0 is refused too; a point is held fixed by leaving the three
      // columns out.
      if (k >= 3 && !(*value > 0)) fail(Join({kNames[k], " ", fields[k + 1], " is not above 0"}));
    }
    if (*columns == Columns::kGeodetic) {
      if (std::fabs(values[0]) > 90) fail(Join({"latitude ", fields[1], " is not between -90 and 90"}));
      // The wide range accepts both the -180 to 180 and the 0 to 360 way of writing longitudes.
      if (std::fabs(values[1]) > 360) fail(Join({"longitude ", fields[2], " is not between -360 and 360"}));
      real x = 0, y = 0, z = 0;
      GeodeticToECEF(values[0], values[1], values[2], ellipsoid, x, y, z);
      point.position = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    } else {
      point.position = {values[0], values[1], values[2]};
    }
    if (sigmas) {
      point.weighted = true;
      point.sn = values[3];
      point.se = values[4];
      point.su = values[5];
    }
    points.push_back(std::move(point));
  }
  // A text of only blank and comment lines ends here, while a header with no rows under it returns
  // an empty list.
  if (!columns) throw Error(std::string(file_name) + ": no header line name,lat,lon,h or name,x,y,z");
  return points;
}

std::vector<ControlPoint> ReadControlFile(const std::string& path, Ellipsoid ellipsoid) {
  const DecodedBytes text = DecodeText(ReadFileBuffer(path), path);
  return ParseControl(text.utf8(), path, ellipsoid);
}

}  // namespace tamsel
