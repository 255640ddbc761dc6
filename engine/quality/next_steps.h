// What the surveyor does about each finding: a sentence per kind, made with what the network
// knows (how many vectors a name that cannot be read would lose).
#pragma once

#include "engine/quality/network.h"

namespace tamsel {

struct QualityReport;

// Sets the next step of every finding that has none yet.
void AddNextSteps(const Network& network, QualityReport& report);

}  // namespace tamsel
