// The pass's network as the plan draws it: the station records that stand on one mark drawn
// as one point, and the quality report's findings and checks marked on the points and vectors.
#pragma once

#include <string>

#include "engine/plan_network.h"
#include "engine/quality/network.h"
#include "engine/quality/report.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {

// "GRS80" or "WGS84": the datum as the plan names it in its corner.
std::string DatumName(Ellipsoid ellipsoid);

// The marks are the report's repeat groups: station records within the repeat radius of one
// another (a base and the rover shot on it, a base set up again) become one point, labelled
// with their names in the order of their lines ("0, BASE"; past four, "and N more"), a base
// if any of them is one, at the first record's ground mark and line. A name reused at
// different places stays one point per place; the report's name-reused findings flag every
// point holding that name. Vectors join the points their ends stand on (for an end the pass
// did not join, the last record of its name before the vector); a vector naming no record is
// left out. Flagged vector checks flag their vectors; every loop is carried with its figures.
// datum: the ellipsoid's name, e.g. "WGS84"; title: e.g. the input file's name.
PlanNetwork PlanNetworkFrom(const Network& network, const QualityReport& report, std::string datum,
                            std::string title = {});

}  // namespace tamsel
