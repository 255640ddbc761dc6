// The adjustment's input from one converted file: the vectors as the output gives them to
// the adjustment program (its G1, G2 and G3 lines, read as that program reads them), and
// from the pass's network each vector's input line and kind, the ground marks and the bases.
#pragma once

#include <string_view>

#include "engine/adjustment/observations.h"
#include "engine/quality/network.h"

namespace tamsel {

// Appends to input. output: the written output's text, any line ends. file: the input's
// name, for the notes and the vectors; names join across the files added.
void AddConvertedFile(std::string_view output, const Network& network, std::string_view file, AdjustmentInput& input);

}  // namespace tamsel
