// The records that set the rover antenna heights and the unit of rod heights, keeping
// HR = HI + L1: each sets one height and derives another.
#pragma once

#include <string>
#include <string_view>

#include "geodesy/gps_point.h"
#include "util/real.h"

namespace tamsel {

struct PassContext;

// "LS,": the rod height "HR" as written, in the height unit; its text.
real ReadRodHeight(std::string_view line);
std::string_view RodHeightText(std::string_view line);
void HandleRodHeight(PassContext& pass, std::string_view line, real height);

// "--Entered Rover HR": the instrument height in metres, read by ParseLabelledLength.
void HandleEnteredRoverHeight(PassContext& pass, std::string_view line, real height);

// "MO,": the unit "UN" names ('I', 'M' or 'F'), or 0 for a value that leaves the unit as it is.
char ReadHeightUnit(std::string_view line);
void HandleUnits(PassContext& pass, std::string_view line, char unit);

// "--Antenna Type:": the L1 offset in metres, from a field such as "L10.0620m"; the text it is
// read from (the field's digits and points).
real ReadAntennaOffset(std::string_view line);
std::string AntennaOffsetText(std::string_view line);
void HandleAntennaType(PassContext& pass, std::string_view line, real offset);

// "#               HR h  HI h  L1 h" for the point's heights, five decimals each; written anew
// only when they differ from the last ones.
std::string_view HeightsLineFor(PassContext& pass, const tGPS& point);

}  // namespace tamsel
