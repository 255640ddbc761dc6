// The vectors are read back from the output file as written, the way the adjustment program
// will read them; the pass's network gives their lines, kinds and the ground marks.
#include "cli/network_adjustment.h"

#include <memory>

#include "engine/adjustment/adjustment.h"
#include "engine/adjustment/adjustment_text.h"
#include "engine/adjustment/control_file.h"
#include "engine/adjustment/input_from_output.h"
#include "engine/adjustment/network_report.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/file_reading.h"
#include "util/paths.h"

namespace tamsel {

NetworkAdjustment::NetworkAdjustment(const AdjustRequest& request, const ConvertOptions& options)
    : request_(request), options_(options) {
  if (!request_.control_file.empty()) {
    request_.options.control = ReadControlFile(request_.control_file, options.ellipsoid);
  }
  input_.ellipsoid = options.ellipsoid;
}

bool NetworkAdjustment::Add(const std::string& input_path, ConvertResult& result,
                            const std::function<void(std::string_view)>& log) {
  try {
    if (result.output_path.empty()) throw Error("the adjustment reads the output file; none was written");
    // The output as written: kept by the pass, as the file is renamed into place only after the
    // reports that carry the adjustment.
    const DecodedText output =
        DecodeText(result.output_bytes.empty() ? ReadFileBytes(result.output_path) : std::move(result.output_bytes),
                   result.output_path);
    result.output_bytes.clear();
    if (request_.network.empty()) {
      AdjustmentInput input;
      input.ellipsoid = options_.ellipsoid;
      AddConvertedFile(output.utf8, result.network, {}, input);
      const AdjustmentResult adjustment = Adjust(input, request_.options);
      log(AdjustmentSummaryLine(adjustment));
      result.quality.adjustment = std::make_shared<const AdjustmentResult>(adjustment);
      return true;
    }
    if (first_file_.empty()) first_file_ = input_path;
    AddConvertedFile(output.utf8, result.network, ExtractFileName(input_path), input_);
    files_.push_back(result.quality);
    return true;
  } catch (const Error& error) {
    log(input_path + ": " + error.what());
    return false;
  }
}

void NetworkAdjustment::Finish(const std::function<void(std::string_view)>& log) {
  if (request_.network.empty() || files_.empty()) return;
  const AdjustmentResult adjustment = Adjust(input_, request_.options);
  // NAME beside the first file, or where NAME says when it is a path.
  const std::string& name = request_.network;
  const std::string base = name.find('/') != std::string::npos ? name : ExtractFilePath(first_file_) + name;
  const std::string title = ExtractFileName(name);
  if (options_.report_text) {
    WriteFileAtomically(base + ".report.txt", NetworkReportText(title, files_, adjustment));
    log(" Wrote the network's report to " + base + ".report.txt");
  }
  if (options_.report_json) {
    WriteFileAtomically(base + ".report.json", NetworkReportJson(title, files_, adjustment));
    log(" Wrote the network's report to " + base + ".report.json");
  }
  log("network " + title + ": " + AdjustmentSummaryLine(adjustment));
}

}  // namespace tamsel
