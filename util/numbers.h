// Numbers as the program reads and writes them: the separators, reading, and fixed-point
// writing. Each has a header of its own; this one gathers them.
#pragma once

#include "util/number_format.h"
#include "util/number_reading.h"
#include "util/number_writing.h"
