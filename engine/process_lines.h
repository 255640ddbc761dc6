// One conversion pass: RW5 lines in, GPS-vector lines out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_state.h"
#include "engine/precision_model.h"
#include "engine/sinks.h"
#include "geodesy/ellipsoid.h"
#include "util/real.h"

namespace tamsel {

class QualityCollector;
class SafeNames;

struct PassOptions {
  bool add_gps_weight = true;  // ".GPS WEIGHT COVARIANCE" as first line
  bool debug = false;          // debug descriptions and notes
  bool keep_stats = false;     // echo "--" lines as "#  " comments
  bool summary = false;        // summary block after each occupation's statistics
  // A vector from the base's and the rover's ground marks, with its covariance from the
  // occupation's statistics, for each rover after a base that no recorded "G1," joins.
  bool derive_vectors = false;
  // The precision a derived vector takes when its occupation reports none: typical of an RTK
  // fix (horizontal RMS and vertical standard deviation, metres), and deliberately not
  // optimistic, so that such vectors do not outweigh measured ones in an adjustment.
  real default_horizontal_rms = 0.010L;
  real default_vertical_sd = 0.020L;
  // What the receivers' covariances leave out, added to every vector written, recorded or
  // derived; off by default.
  PrecisionModel precision_model;
  Ellipsoid ellipsoid = Ellipsoid::WGS84;  // of the ground marks' ECEF coordinates
  std::string input_name;                  // shown in the "# Generated from" line
  std::string date_time;                   // shown in the "# Generated from" line
  // Fed what the pass reads and writes, for the quality report (engine/quality/collector.h);
  // none when null.
  QualityCollector* quality = nullptr;
  // The names every record is written with, where names the adjustment program cannot carry
  // are to be written in a safe form (engine/safe_names.h); names as read when null.
  SafeNames* safe_names = nullptr;
};

class GatheredOutput;
class LineSource;

// How the caller takes what the pass writes, beyond the sinks' own methods.
struct PassDelivery {
  // The output lines gathered here, each built in place, instead of handed to Sinks::AddOut.
  GatheredOutput* gathered = nullptr;
  // Sinks::Progress is called for the lines whose index is a multiple of this power of two:
  // a caller that reports rarely spares a call on every line.
  std::int64_t progress_every = 1;
};

// Runs the pass over the lines a source gives (engine/line_source.h), such as the lines of a
// whole text found as the pass goes. state starts from the program-start state and is left as
// the last record set it. Output lines go to sinks.AddOut (or delivery.gathered), in order.
void ProcessLines(LineSource& lines, const PassOptions& options, ConversionState& state, Sinks& sinks,
                  const PassDelivery& delivery = {});

// The same pass over a list of lines, any of which may hold line breaks.
void ProcessLines(const std::vector<std::string_view>& lines, const PassOptions& options, ConversionState& state,
                  Sinks& sinks, const PassDelivery& delivery = {});

}  // namespace tamsel
