// Tolerances by name: the tolerances file, its refusals, and the settings' texts.
#include "engine/quality/tolerance_keys.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/quality/report_conversion.h"
#include "engine/quality/settings_tolerances.h"
#include "util/errors.h"

namespace tamsel {
namespace {

// Reads tolerances from text in the three forms they take: a tolerances file, the saved settings
// and the text report's record. Each test starts from a default CheckOptions, lets a reader change
// it, and compares the fields with given values or with a fresh CheckOptions{}. A tolerances file
// is refused by throwing Error, whereas the settings reader returns the refusal as an optional
// text. The last test joins the forms, passing one set of options through both the settings and
// the report.
TEST(TolerancesFile, SetsTheKeysItGivesAndKeepsTheRest) {
  CheckOptions options;
  ReadTolerancesText(
      "# the office's tolerances\r\n"
      "\r\n"
      "repeat_search_radius = 0.05\r\n"
      "  loop_ppm=2.5  \r\n"
      "w_test_level = 0.01\r\n"
      "repeat_vertical = 0.04",
      "office.tol",
      options);
  // Compared exactly, against L literals: a value read in double and then widened would miss 0.05L
  // wherever real is wider than double.
  EXPECT_EQ(options.repeat_search_radius, 0.05L);
  EXPECT_EQ(options.loop_ppm, 2.5L);
  EXPECT_EQ(options.w_test_level, 0.01L);
  EXPECT_EQ(options.repeat_vertical_tolerance, 0.04L);
  EXPECT_EQ(options.loop_tolerance, CheckOptions{}.loop_tolerance);
  EXPECT_EQ(options.vector_tolerance, CheckOptions{}.vector_tolerance);
}

TEST(TolerancesFile, ABadLineStopsWithTheFileTheLineAndTheCause) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"loop = 0.03\nloop 0.05\n", "office.tol, line 2: not key = value: loop 0.05"},
      {"loops = 0.05\n",
       "office.tol, line 1: no tolerance is called loops; the keys are repeat_search_radius, "
       "repeat_horizontal, repeat_vertical, vector, loop, loop_ppm, w_test_level"},
      {"= 0.05\n",
       "office.tol, line 1: no tolerance is called (nothing); the keys are repeat_search_radius, "
       "repeat_horizontal, repeat_vertical, vector, loop, loop_ppm, w_test_level"},
      {"vector = 0\n", "office.tol, line 1: vector = 0: a length in metres above 0, such as 0.03"},
      {"vector = -0.01\n", "office.tol, line 1: vector = -0.01: a length in metres above 0, such as 0.03"},
      {"vector =\n", "office.tol, line 1: vector = : a length in metres above 0, such as 0.03"},
      {"vector = 0,01\n", "office.tol, line 1: vector = 0,01: a length in metres above 0, such as 0.03"},
      {"vector = 0.01 m\n", "office.tol, line 1: vector = 0.01 m: a length in metres above 0, such as 0.03"},
      {"vector = inf\n", "office.tol, line 1: vector = inf: a length in metres above 0, such as 0.03"},
      {"loop_ppm = -1\n", "office.tol, line 1: loop_ppm = -1: parts per million, 0 or more, such as 5"},
      {"w_test_level = 1\n", "office.tol, line 1: w_test_level = 1: a level between 0 and 1, such as 0.001"},
      {"w_test_level = 0\n", "office.tol, line 1: w_test_level = 0: a level between 0 and 1, such as 0.001"},
      {"loop = 0.03\n\nloop = 0.04\n", "office.tol, line 3: loop is given again; line 1 gave it first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CheckOptions options;
    try {
      ReadTolerancesText(c.text, "office.tol", options);
      ADD_FAILURE() << "read";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // Nothing of a file that does not read is taken, its good lines neither.
    EXPECT_EQ(options.loop_tolerance, CheckOptions{}.loop_tolerance);
  }
}

TEST(TolerancesFile, MissingFileNamesIt) {
  CheckOptions options;
  try {
    ReadTolerancesFile("/nonexistent/office.tol", options);
    ADD_FAILURE() << "read";
  } catch (const Error& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("/nonexistent/office.tol: ")) << error.what();
  }
}

// The settings keep a text per tolerance, empty for the default, and read back what they wrote;
// the text report's record of them reads back as a tolerances file.
TEST(SettingsTolerances, RoundTripAndTheReportsRecordReadsBack) {
  CheckOptions set;
  set.repeat_search_radius = 0.25L;
  // Zero is a valid loop_ppm and has to be saved as "0"; an empty text would mean the default.
  set.loop_ppm = 0;
  set.w_test_level = 0.05L;
  Options saved;
  TolerancesToSettings(set, saved);
  EXPECT_EQ(saved.repeat_search_radius, "0.25");
  EXPECT_EQ(saved.loop_ppm, "0");
  EXPECT_EQ(saved.w_test_level, "0.05");
  EXPECT_EQ(saved.loop_tolerance, "");
  CheckOptions read;
  // An empty optional means every text was accepted. The checks below need that, hence ASSERT.
  ASSERT_FALSE(TolerancesFromSettings(saved, read));
  EXPECT_EQ(read.repeat_search_radius, set.repeat_search_radius);
  EXPECT_EQ(read.loop_ppm, 0);
  EXPECT_EQ(read.w_test_level, set.w_test_level);

  saved.vector_tolerance = "fine";
  EXPECT_EQ(TolerancesFromSettings(saved, read).value_or(""),
            "vector = fine: a length in metres above 0, such as 0.03");

  QualityReport report;
  report.options = set;
  const std::string text = ConversionText(report);
  const std::size_t from = text.find("--tolerances gives them:\n");
  // Stops here if the marker is missing: from would be npos, the next find would give npos too,
  // and npos + 1 wraps to 0, so the whole report would be read as tolerances.
  ASSERT_NE(from, std::string::npos) << text;
  CheckOptions again;
  // Reads from the line after the marker to the end of the report, so whatever follows the record
  // must also be readable as a tolerances file.
  ReadTolerancesText(text.substr(text.find('\n', from) + 1), "report", again);
  EXPECT_EQ(again.repeat_search_radius, set.repeat_search_radius);
  EXPECT_EQ(again.loop_ppm, set.loop_ppm);
  EXPECT_EQ(again.w_test_level, set.w_test_level);
}

}  // namespace
}  // namespace tamsel
