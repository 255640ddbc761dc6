// The one floating type of the whole code base: x86-64 extended precision.
#pragma once

namespace tamsel {

// 80-bit extended real, 64-bit mantissa. Write literals with the L suffix.
using real = long double;

}  // namespace tamsel
