// Each file's report as its own writers give it, so that a network report reads like the
// files' reports one after the other.
#include "engine/adjustment/network_report.h"

#include <nlohmann/json.hpp>

#include "engine/adjustment/adjustment_json.h"
#include "engine/adjustment/adjustment_text.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"

namespace tamsel {

std::string NetworkReportText(std::string_view name, const std::vector<QualityReport>& files,
                              const AdjustmentResult& adjustment) {
  std::string out = "Network " + std::string(name) + ": " + std::to_string(files.size()) + " files adjusted together\n";
  for (const QualityReport& file : files) {
    out += "\n";
    out += ReportText(file);
  }
  out += AdjustmentText(adjustment);
  return out;
}

std::string NetworkReportJson(std::string_view name, const std::vector<QualityReport>& files,
                              const AdjustmentResult& adjustment) {
  using Json = nlohmann::ordered_json;
  Json root;
  root["network"] = std::string(name);
  Json reports = Json::array();
  for (const QualityReport& file : files) reports.push_back(Json::parse(ReportJson(file)));
  root["files"] = std::move(reports);
  root["adjustment"] = AdjustmentJson(adjustment);
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tamsel
