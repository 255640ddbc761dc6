// Length units, RW5 angle texts, labelled lengths and degrees-minutes-seconds text.
#pragma once

#include <string>
#include <string_view>

#include "util/real.h"

namespace tamsel {

// unit: 'F'/'f' US survey foot (1200/3937 m), 'I'/'i' international foot, else metres.
real ToMeters(char unit, real value);
real FromMeters(char unit, real metres);

// "-111.4530123" is -(111 deg 45 min 30.123 s), in decimal degrees; 0 when unreadable.
real ParseRW5Angle(std::string_view text);

// "label: 6.5 ft" in metres: the number after the first colon, the unit from the first
// letter of the word after it.
real ParseLabelledLength(std::string_view text);

// "-111 45 30.12300": degrees, minutes and seconds with decimals (0 to 18) for the seconds.
std::string FormatDMS(real degrees, int decimals);
// FormatDMS appended to out.
void AppendDMS(std::string& out, real degrees, int decimals);

}  // namespace tamsel
