// JSON numbers in plain decimal notation: the library writes the shortest form that reads back,
// 1.1e-05 for eleven micrometres, which a surveyor's script or spreadsheet may not take.
#pragma once

#include <string>

namespace tamsel {

// json with every number outside its strings that has an exponent written without one, as
// the shortest fixed-point form that reads back to the same double.
std::string PlainDecimals(std::string json);

}  // namespace tamsel
