// The 18 significant decimal digits of an extended real, correctly rounded.
#pragma once

#include "util/real.h"

namespace tamsel {

// value = d[0].d[1]d[2]...d[17] x 10^exponent, digits as characters '0' to '9'.
struct Digits18 {
  char d[18];
  int exponent = 0;
};

// For a finite value; the sign is ignored. Zero gives eighteen zeros and exponent 0.
Digits18 SignificantDigits18(real value);

// The two ways SignificantDigits18 takes, for the test that holds them equal: exact integer
// arithmetic where the value allows it (false elsewhere), and the general formatter.
bool SignificantDigits18Exact(real magnitude, Digits18& out);
Digits18 SignificantDigits18General(real magnitude);

}  // namespace tamsel
