// The options that change an output or its report, each in the form the converter takes it;
// those left at their defaults are not listed.
#include "cli/conversion_record.h"

#include "engine/plan_from_network.h"
#include "engine/precision_model.h"
#include "util/version.h"

namespace tamsel {

// Rebuilds option texts from the values in force, so settings read from a file are recorded like
// typed ones. ConvertFile stores the result with the quality data that WriteReports later writes
// out.
ConversionRecord ConversionRecordOf(const ConvertOptions& options) {
  ConversionRecord record;
  record.program = "tamsel-convert " + VersionField(3, false);
  record.datum = DatumName(options.ellipsoid);
  std::vector<std::string>& o = record.options;
  const auto flag = [&](bool on, const char* name) {
    if (on) o.emplace_back(name);
  };
  // Name and value become one entry joined by a space; an empty value adds nothing.
  const auto valued = [&](const char* name, const std::string& value) {
    if (!value.empty()) o.push_back(std::string(name) + " " + value);
  };
  // Inverted: the option is listed when the weight line is off.
  flag(!options.add_gps_weight, "--no-weight-line");
  flag(options.debug, "--debug");
  flag(options.keep_stats, "--keep-stats");
  flag(options.summary, "--summary");
  flag(options.derive_vectors, "--vectors-from-positions");
  // A fresh ConvertOptions supplies the comparison values, so no default is repeated here.
  const ConvertOptions defaults;
  // One changed value is enough to list the pair, and both values are then given.
  if (options.default_horizontal_rms != defaults.default_horizontal_rms ||
      options.default_vertical_sd != defaults.default_vertical_sd) {
    valued("--default-precision", ModelPairText(options.default_horizontal_rms, options.default_vertical_sd));
  }
  const PrecisionModel& model = options.precision_model;
  valued("--centring", ModelPairText(model.centring_h, model.centring_v));
  valued("--ppm", ModelPairText(model.ppm_h, model.ppm_v));
  valued("--floor", ModelPairText(model.floor_h, model.floor_v));
  valued("--scale", ModelFactorText(model.scale));
  flag(options.safe_names, "--safe-names");
  flag(options.report_text, "--report");
  flag(options.report_json, "--report-json");
  flag(options.keep_network, "--adjust");
  return record;
}

}  // namespace tamsel
