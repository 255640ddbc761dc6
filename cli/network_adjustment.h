// tamsel-convert --adjust: the adjustment of each converted file, or with --network one joint
// adjustment of all of them in one report.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert_file.h"
#include "engine/adjustment/observations.h"

namespace tamsel {

struct AdjustRequest {
  bool enabled = false;
  AdjustOptions options;
  std::string control_file;  // read when the adjustment starts; empty: none
  std::string network;       // NAME of the joint report; empty: each file adjusted alone
};

class NetworkAdjustment {
 public:
  // Reads the control file; throws Error naming the file, the line and the cause.
  NetworkAdjustment(const AdjustRequest& request, const ConvertOptions& options);

  // After a file's conversion, before its reports are written: reads the vectors its output
  // gives. Alone, the file is adjusted and the adjustment put into its report; in a network,
  // the file is kept for Finish. False, with a line naming the file and the cause, when the
  // adjustment cannot be made: the file's reports are written all the same.
  bool Add(const std::string& input_path, ConvertResult& result, const std::function<void(std::string_view)>& log);

  // In a network: the joint adjustment and its report NAME.report.txt and/or .report.json.
  // Throws Error naming the report or the cause.
  void Finish(const std::function<void(std::string_view)>& log);

 private:
  AdjustRequest request_;
  ConvertOptions options_;
  AdjustmentInput input_;
  std::vector<QualityReport> files_;
  std::string first_file_;
};

}  // namespace tamsel
