// A precision model for the vectors written: the receivers' own covariances are too
// optimistic, so the surveyor adds what they leave out (centring and height errors at each
// set-up, a part per million of the length), keeps every σ above a floor, and may scale them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

// Variances and covariances of an earth-centred vector, m².
struct EcefCovariance {
  real xx = 0, yy = 0, zz = 0;
  real xy = 0, xz = 0, yz = 0;
};

// Each pair is horizontal, vertical. Off when every term is 0 and the scale 1: the vectors
// then keep the covariance the file or the occupation gave them.
struct PrecisionModel {
  real centring_h = 0, centring_v = 0;  // σ of each set-up's centring and height, metres
  real ppm_h = 0, ppm_v = 0;            // parts per million of the vector's length
  real floor_h = 0, floor_v = 0;        // no σ below these, metres
  real scale = 1;                       // a factor on the given standard deviations

  bool Active() const;
  bool HasFloor() const { return floor_h > 0 && floor_v > 0; }
};

// Where a vector lies: the latitude and longitude (decimal degrees) of its two ends, and the
// vector itself, to minus from, metres.
struct VectorPlace {
  real from_lat = 0, from_lon = 0;
  real to_lat = 0, to_lon = 0;
  Ecef vector;
};

// given scaled by scale² (so its standard deviations by scale), plus the centring variances in
// the east/north/up frame of each end, plus the ppm variances split evenly over the two ends'
// frames; then raised where needed so that, in the frame of the "to" end, the σ in every
// horizontal direction is at least floor_h and the vertical σ at least floor_v. Each step
// adds a positive semi-definite matrix, so a positive definite covariance stays so.
EcefCovariance Modelled(const PrecisionModel& model, const EcefCovariance& given, const VectorPlace& place);

// The scale alone, for a vector whose ends no station record placed.
EcefCovariance Scaled(const PrecisionModel& model, const EcefCovariance& given);

// The "#" line after the output's header that states the model.
std::string ModelLine(const PrecisionModel& model);

// "H,V": two lengths (or ppm), neither negative, a full stop as the decimal separator; blanks
// around each allowed. False, leaving h and v alone, for anything else.
bool ReadModelPair(std::string_view text, real& h, real& v);
// A positive factor.
bool ReadModelFactor(std::string_view text, real& factor);
// What each term takes, for the messages about a term that does not read.
inline constexpr std::string_view kLengthsExpected =
    "two lengths in metres, horizontal and vertical, neither negative, such as 0.003,0.005";
inline constexpr std::string_view kPpmExpected =
    "two parts per million, horizontal and vertical, neither negative, such as 1,2";
inline constexpr std::string_view kFactorExpected = "a positive factor, such as 1.5";

// The model from the four texts the settings file and the window keep (empty: not set); the
// sentence naming what does not read ("centring 0.003;0.005: ...") otherwise.
std::optional<std::string> ReadModelTexts(std::string_view centring, std::string_view ppm, std::string_view floor,
                                          std::string_view scale, PrecisionModel& model);
// What ReadModelPair and ReadModelFactor read back, for the settings file and the window:
// the empty text for an unset term (0,0 or a factor of 1).
std::string ModelPairText(real h, real v);
std::string ModelFactorText(real factor);

}  // namespace tamsel
