// Numbers at full double precision: the figures are compared with other adjusters'.
#include "engine/adjustment/adjustment_json.h"

#include "engine/adjustment/adjustment_text.h"

namespace tamsel {
namespace {

using Json = nlohmann::ordered_json;

// The array follows the vector's own order: X, Y, Z for the earth-centred figures, east, north, up
// for those whose key ends in _enu.
Json Triple(const Eigen::Vector3d& v) { return Json::array({v.x(), v.y(), v.z()}); }

// Serves both the "vectors" list and the "removed" of a snooping step, so a key added here appears
// in both.
Json VectorJson(const AdjustedVector& vector) {
  Json out;
  out["from"] = vector.from;
  out["to"] = vector.to;
  out["line"] = vector.line;
  out["kind"] = std::string(ObservationKindText(vector.kind));
  out["residual"] = Triple(vector.residual);
  out["residual_enu"] = Triple(vector.residual_enu);
  out["redundancy"] = Triple(vector.redundancy);
  out["w"] = Triple(vector.w);
  out["w_enu"] = Triple(vector.w_enu);
  out["tau"] = Triple(vector.tau);
  out["test"] = vector.test;
  out["flagged"] = vector.flagged;
  return out;
}

}  // namespace

// Keys come out in the order they are assigned, since ordered_json keeps insertion order; moving a
// line here reorders the report.
Json AdjustmentJson(const AdjustmentResult& result) {
  Json out;
  out["datum"] = std::string(DatumText(result.datum));
  out["held"] = result.held;
  out["pieces"] = result.pieces.size();
  out["observations"] = result.observations;
  out["unknowns"] = result.unknowns;
  out["dof"] = result.dof;
  out["sum_squares"] = result.sum_squares;
  out["sigma0"] = result.sigma0;
  // Each inner pair starts with a string, so the library builds an object and not an array of
  // arrays.
  out["chi2"] = {{"lower", result.chi2_lower}, {"upper", result.chi2_upper}, {"passed", result.chi2_passed}};
  // Without a vector or redundancy the "verdict" key is absent, not null, so a reader has to test
  // for it. AdjustmentVerdictLine applies the same condition to the text.
  if (!result.vectors.empty() && result.dof > 0) {  // no sigma0 to judge without redundancy
    const PrecisionVerdict verdict = AdjustmentVerdict(result);
    out["verdict"] = {{"kind", std::string(VerdictKindName(verdict.kind))},
                      {"factor", verdict.factor},
                      {"text", VerdictSentence(verdict, "the vectors")}};
  }
  // Starts as an explicit array so that an empty list is written as []; a default Json would be
  // written as null.
  Json points = Json::array();
  for (const AdjustedPoint& point : result.points) {
    Json p;
    p["name"] = point.name;
    p["x"] = point.position.x();
    p["y"] = point.position.y();
    p["z"] = point.position.z();
    p["lat"] = point.lat;
    p["lon"] = point.lon;
    p["h"] = point.h;
    p["sx"] = point.sigma.x();
    p["sy"] = point.sigma.y();
    p["sz"] = point.sigma.z();
    p["sn"] = point.sn;
    p["se"] = point.se;
    p["su"] = point.su;
    p["ellipse"] = {{"major", point.ellipse.major}, {"minor", point.ellipse.minor}, {"azimuth", point.ellipse.azimuth}};
    p["held"] = point.held;
    points.push_back(std::move(p));
  }
  out["points"] = std::move(points);
  Json vectors = Json::array();
  for (const AdjustedVector& vector : result.vectors) vectors.push_back(VectorJson(vector));
  out["vectors"] = std::move(vectors);
  Json snooping = Json::array();
  for (const SnoopingStep& step : result.snooping) {
    // dof, sum_squares and sigma0 belong to the adjustment before the removal, so even the last
    // step differs from the figures at the top level. Here "flagged" is a count, while inside
    // "removed" it is a boolean.
    snooping.push_back({{"dof", step.dof},
                        {"sum_squares", step.sum_squares},
                        {"sigma0", step.sigma0},
                        {"flagged", step.flagged},
                        {"removed", VectorJson(step.removed)}});
  }
  out["snooping"] = std::move(snooping);
  return out;
}

}  // namespace tamsel
