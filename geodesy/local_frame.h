// East, north and up about a point: the frame in which a surveyor reads offsets, spreads and
// misclosures of a site-sized network, and in which rover precisions are given.
#pragma once

#include "util/real.h"

namespace tamsel {

// Offsets in metres: east, north and up (along the ellipsoid normal at the frame's origin).
struct Enu {
  real e = 0, n = 0, u = 0;
};

// An earth-centred vector or position in metres.
struct Ecef {
  real X = 0, Y = 0, Z = 0;
};

// The frame's origin and the rotation from earth-centred axes to east, north, up there.
// The rotation depends on the latitude and longitude alone, not on the ellipsoid.
class LocalFrame {
 public:
  // Lat, Lon: decimal degrees of the origin, north and east positive.
  // origin: the origin's earth-centred position in metres, on whichever ellipsoid the
  // positions to be placed in the frame were computed.
  LocalFrame(real Lat, real Lon, Ecef origin);

  // A position: its offset from the origin, in east, north, up.
  Enu ToLocal(const Ecef& position) const;
  // A difference of two positions (a vector) turned into east, north, up.
  Enu Rotate(const Ecef& difference) const;
  // The inverse: east, north, up turned into an earth-centred difference.
  Ecef RotateBack(const Enu& offset) const;

  // Rows of the rotation: r[0] east, r[1] north, r[2] up, each a unit vector in X, Y, Z.
  const real (&Rows() const)[3][3] { return r_; }

 private:
  Ecef origin_;
  real r_[3][3];
};

}  // namespace tamsel
