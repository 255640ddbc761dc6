// The G2 and G3 lines of a vector under the precision model: the figures of a covariance, and
// a recorded vector's "G2," held until its "G3," comes, since the model needs all six.
#pragma once

#include <string_view>

#include "engine/precision_model.h"
#include "util/line_builder.h"

namespace tamsel {

struct PassContext;
struct ThreeFields;
struct VectorRecord;

// Enough decimals for six significant digits (at least the eight a recorded G2 or G3 carries),
// eighteen at most: a covariance smaller than that is nothing beside the variances.
void AppendCovarianceFigure(LineBuilder& out, real value);
// "G2 VX VY VZ" and "G3 XY XZ YZ" in those figures.
void WriteCovarianceRecords(PassContext& pass, const EcefCovariance& covariance);

// Where the "G1," just read lies, for its G2 and G3 under the model: ground mark to ground
// mark between the current base and rover, or, for a vector copied as recorded, its own
// DX, DY, DZ placed at the current base and rover, which lie within a job's reach of its ends.
void PlaceRecordedVector(PassContext& pass, const VectorRecord& vector, bool ground_mark);
// A "G2," under the model: held for its "G3,".
void HoldVariances(PassContext& pass, const ThreeFields& variances);
// A "G3," under the model: the held "G2," with it, both modelled.
void WriteModelledCovariances(PassContext& pass, const ThreeFields& covariances);
// A held "G2," whose "G3," did not follow: written as recorded, with a note. Nothing when none
// is held.
void ReleaseHeldVariances(PassContext& pass);

}  // namespace tamsel
