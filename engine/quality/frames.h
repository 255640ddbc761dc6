// The local east/north/up frame in which the quality checks read a point's offsets.
#pragma once

#include "engine/quality/network.h"
#include "geodesy/local_frame.h"

namespace tamsel {

// At the point's ground mark.
LocalFrame FrameAtGroundMark(const NetworkPoint& point);
// At an earth-centred position whose latitude and longitude are not at hand: the normal of the
// ellipsoid's surface point below it (exact on the surface; off by well under a minute of arc
// at any height a survey reaches), which is all a frame needs.
LocalFrame FrameAtPosition(const Ecef& position);

// The east, north and up axes at a point, in the network's doubles: for the checks that turn
// offsets of millimetres to metres on every vector or mark of a job, where the extended sines
// and products of LocalFrame cost more than the rest of the check. The axes depend on the
// latitude and longitude alone, so they serve at the phase centre and the ground mark alike.
struct NetworkAxes {
  NetworkEcef east, north, up;

  NetworkEnu Rotate(const NetworkEcef& d) const {
    return {east.X * d.X + east.Y * d.Y + east.Z * d.Z,
            north.X * d.X + north.Y * d.Y + north.Z * d.Z,
            up.X * d.X + up.Y * d.Y + up.Z * d.Z};
  }
};
NetworkAxes AxesAt(const NetworkPoint& point);

}  // namespace tamsel
