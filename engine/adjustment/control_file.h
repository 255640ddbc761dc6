// The control points of a constrained adjustment, from a CSV file with a header line:
// "name,lat,lon,h" (decimal degrees, north and east positive; metres above the ellipsoid) or
// "name,x,y,z" (earth-centred metres), either optionally followed by "sn,se,su" (standard
// deviations in metres; without them a point is held fixed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/adjustment/observations.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {

// Blank lines and lines beginning "#" are passed over. Throws Error naming the file, the
// line and the cause at the first line that does not read.
std::vector<ControlPoint> ParseControl(std::string_view text, std::string_view file_name, Ellipsoid ellipsoid);
// ParseControl of a file's text; throws Error when the file cannot be read.
std::vector<ControlPoint> ReadControlFile(const std::string& path, Ellipsoid ellipsoid);

}  // namespace tamsel
