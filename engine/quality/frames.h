// The local east/north/up frame in which the quality checks read a point's offsets.
#pragma once

#include "engine/quality/network.h"
#include "geodesy/local_frame.h"

namespace tamsel {

// At the point's ground mark.
LocalFrame FrameAtGroundMark(const NetworkPoint& point);
// At the point's phase centre.
LocalFrame FrameAtPhaseCentre(const NetworkPoint& point);
// At an earth-centred position whose latitude and longitude are not at hand: the normal of the
// ellipsoid's surface point below it (exact on the surface; off by well under a minute of arc
// at any height a survey reaches), which is all a frame needs.
LocalFrame FrameAtPosition(const Ecef& position);

}  // namespace tamsel
