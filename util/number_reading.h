// Reading numbers, tolerantly (a default for what is not one) or strictly (an error).
#pragma once

#include <string_view>

#include "util/number_format.h"
#include "util/real.h"

namespace tamsel {

// The tolerant reading: the number at the front of text (trimmed, thousands separators
// removed, the run of digits, signs and decimal separators). True with value set where the
// text holds one, false with value left alone where there is none or it is malformed.
bool ReadFloat(std::string_view text, real& value, const NumberFormat& format = FileFormat());
// The same reading, with default_value where the text holds no number.
real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format = FileFormat());

// Strict reading; throws ConversionError "'TEXT' is not a valid floating point value".
real ParseFloat(std::string_view text, const NumberFormat& format = FileFormat());

// The same two readings with their steps taken one after the other, as described, without the
// one walk that serves the usual texts: the reference that walk is held to.
real ParseFloatDefInSteps(std::string_view text, real default_value, const NumberFormat& format);
real ParseFloatInSteps(std::string_view text, const NumberFormat& format);

}  // namespace tamsel
