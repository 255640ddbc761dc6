// The converter's --adjust: the adjustment in the report, a network of several files, and
// what stops it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// The tests run the converter as a separate process on files in a fresh temporary folder, then
// judge it by its exit status, its error text and the files it leaves beside the input. Status 0
// means success, 1 a failure in the control file or the adjustment, and 2 options that are
// refused. Each run gets the environment in kEnv.
std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

// Fixes the time, the time zone and the locale, so that the results do not depend on the machine
// running the tests.
const std::vector<std::string> kEnv = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_ALL=C.UTF-8"};

TEST(ConverterAdjust, TheRecordedVectorsOfAJobInTheReport) {
  TempDir dir;
  WriteFile(dir / "job.rw5", ReadTestData("survpc706-g0-g3-vectors.rw5"));
  const auto result = RunProcess(Converter(), {"--adjust", "--report-json", dir / "job.rw5"}, kEnv);
  ASSERT_EQ(result.status, 0) << result.err;
  // The summary goes to the error stream even on success, so the text is searched for rather than
  // compared whole.
  EXPECT_NE(result.err.find("adjustment: minimal, dof 3, sigma0 3.979, chi-square test failed"), std::string::npos)
      << result.err;
  // Ordered, as written, for the keys' order.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReadFile(dir / "job.report.json"));
  const nlohmann::ordered_json& adjustment = json["adjustment"];
  // Checked independently: a unit weight of 3.98 for this job as written.
  EXPECT_NEAR(adjustment["sigma0"].get<double>(), 3.98, 0.005);
  EXPECT_EQ(adjustment["datum"], "minimal");
  // Degrees of freedom are observations less unknowns: 183 - 180 = 3.
  EXPECT_EQ(adjustment["dof"], 3);
  EXPECT_EQ(adjustment["observations"], 183);
  EXPECT_FALSE(adjustment["chi2"]["passed"].get<bool>());
  std::vector<std::string> keys;
  for (const auto& item : adjustment.items()) keys.push_back(item.key());
  // Compares names and order together, so a key added, dropped or moved fails here.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"datum",
                                      "held",
                                      "pieces",
                                      "observations",
                                      "unknowns",
                                      "dof",
                                      "sum_squares",
                                      "sigma0",
                                      "chi2",
                                      "verdict",
                                      "points",
                                      "vectors",
                                      "snooping"}));
  // 3.98 fails the test on the optimistic side.
  EXPECT_EQ(adjustment["verdict"]["kind"], "optimistic");
  // The 3.979 from above, rounded to one decimal, gives the 4.0 in both the statement and the
  // suggested --scale.
  EXPECT_EQ(adjustment["verdict"]["text"],
            "the precisions are about 4.0 times too optimistic (σ̂0 = 4.0): add centring (--centring) or a factor "
            "(--scale 4.0)");
  const nlohmann::ordered_json& vector = adjustment["vectors"][0];
  EXPECT_EQ(vector["kind"], "ground_mark");
  EXPECT_GT(vector["line"].get<int>(), 0);
  EXPECT_EQ(vector["w_enu"].size(), 3u);
  EXPECT_TRUE(adjustment["points"][0]["ellipse"].contains("azimuth"));
  // Without --report the text report is not written when JSON is asked for.
  EXPECT_FALSE(std::filesystem::exists(dir / "job.report.txt"));
}

TEST(ConverterAdjust, ANetworkOfTwoFilesJoinsTheirNames) {
  TempDir dir;
  WriteFile(dir / "day1.rw5", ReadTestData("survpc706-g0-g3-vectors.rw5"));
  WriteFile(dir / "day2.rw5", ReadTestData("survpc706-g0-g3-vectors.rw5"));
  // The name given to --network, not that of either input, becomes the stem of the joint report.
  const auto result = RunProcess(
      Converter(), {"--adjust", "--network", "week", "--report-json", dir / "day1.rw5", dir / "day2.rw5"}, kEnv);
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "week.report.json"));
  EXPECT_EQ(json["files"].size(), 2u);
  const nlohmann::json& adjustment = json["adjustment"];
  // Every vector twice over the same 61 points: 366 observations, the same 180 unknowns.
  EXPECT_EQ(adjustment["observations"], 366);
  EXPECT_EQ(adjustment["unknowns"], 180);
  // 366 - 180 = 186. The second file adds 183 observations but no unknowns, because its points
  // carry the same names as those of the first.
  EXPECT_EQ(adjustment["dof"], 186);
  // The shared names tie both files into one connected network.
  EXPECT_EQ(adjustment["pieces"], 1);
}

TEST(ConverterAdjust, ABadControlLineStopsBeforeAnyFileIsConverted) {
  TempDir dir;
  WriteFile(dir / "job.rw5", ReadTestData("survpc706-g0-g3-vectors.rw5"));
  WriteFile(dir / "control.csv", "name,lat,lon,h,sn,se,su\n# held loosely\n\n0,45.1,-67.0,12.5,0.01,0.01\n");
  const auto result = RunProcess(Converter(), {"--adjust", "--control", dir / "control.csv", dir / "job.rw5"}, kEnv);
  EXPECT_EQ(result.status, 1);
  // The error text is compared whole, so this must be the only thing reported.
  EXPECT_EQ(result.err, "tamsel-convert: " + (dir / "control.csv") + ", line 4: 6 fields where the header has 7\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "job.gps"));
}

TEST(ConverterAdjust, APointNoVectorJoinsFailsTheFileButKeepsItsReport) {
  TempDir dir;
  WriteFile(dir / "job.rw5", ReadTestData("survpc706-g0-g3-vectors.rw5"));
  // Whether Q9 is joined by a vector shows only once the job has been read, unlike a bad control
  // line. The conversion and the text report are therefore kept, though the status is still 1.
  const auto result = RunProcess(Converter(), {"--adjust", "--fix", "Q9", dir / "job.rw5"}, kEnv);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find((dir / "job.rw5") + ": --fix Q9: no adjusted vector joins that point\n"), std::string::npos)
      << result.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "job.gps"));
  EXPECT_TRUE(std::filesystem::exists(dir / "job.report.txt"));
}

TEST(ConverterAdjust, OptionsThatCannotGoTogether) {
  // Each case pairs a command line with a piece of the expected message. The test writes no
  // job.rw5, so the refusal has to come from the options alone.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--free", "job.rw5"}, "need --adjust"},
      {{"--adjust", "--free", "--fix", "A", "job.rw5"}, "give one of them"},
      {{"--adjust", "-"}, "standard input or output has none"},
      {{"--adjust", "--sigma0", "0", "job.rw5"}, "--sigma0"},
      {{"--adjust", "--alpha0", "1.5", "job.rw5"}, "--alpha0"},
  };
  for (const auto& c : cases) {
    const auto result = RunProcess(Converter(), c.args, kEnv);
    // The expected message is printed on failure to show which case it was.
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tamsel
