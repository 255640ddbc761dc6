// Reading numbers, tolerantly (a default for what is not one) or strictly (an error).
#pragma once

#include <string_view>

#include "util/number_format.h"
#include "util/real.h"

namespace tamsel {

// Reads the number at the front of text (trimmed, thousands separators removed, the run of
// digits, signs and decimal separators); default_value when there is none or it is malformed.
real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format = FileFormat());
// The same reading, telling whether the text held a number: true with value set where
// ParseFloatDef reads a number (NaN counts as none), false with value left alone elsewhere.
bool ReadFloat(std::string_view text, real& value, const NumberFormat& format = FileFormat());

// Strict reading; throws ConversionError "'TEXT' is not a valid floating point value".
real ParseFloat(std::string_view text, const NumberFormat& format = FileFormat());

// The same two readings with their steps taken one after the other, as described, without the
// shorter walks that serve the usual texts: the reference those walks are held to.
real ParseFloatDefInSteps(std::string_view text, real default_value, const NumberFormat& format);
real ParseFloatInSteps(std::string_view text, const NumberFormat& format);

}  // namespace tamsel
