// The adjustment's input: the vectors read from written output lines, and the control file.
#include <string>

#include <gtest/gtest.h>

#include "engine/adjustment/control_file.h"
#include "engine/adjustment/input_from_output.h"
#include "util/errors.h"

namespace tamsel {
namespace {

// Feeds hand-written text to the two readers behind an adjustment's input and compares what they
// make of it. AddConvertedFile gets output lines together with a Network, which supplies the
// source lines, kinds, bases and positions that the text itself lacks. ParseControl gets a control
// table and returns its points, or throws an Error. The texts are built in memory, so the tests
// share no state and may run in any order.
TEST(AdjustmentInputTest, VectorsFromTheOutputLines) {
  Network network;
  network.AddPoint("A", NetworkPoint({}, 3, PointRole::kBase, 0, 0, 0, {6378137.0, 0, 0}));
  for (int i = 0; i < 4; ++i) {
    network.AddVector("A", "B", NetworkVector({}, {}, 0, kNoPoint, VectorKind::kGroundMark, true, 10 + i, {}, {}));
  }
  const std::string output =
      ".GPS WEIGHT COVARIANCE\r\n"
      "# PC to PC > G1 A-B 1 2 3\r\n"
      "G1 A-B 1.50000 -2.25000 3.00000\r\n"
      "G2 2.1E-005 0.000004 9e-6\r\n"
      "G3 1.0E-006 -2.0E-006 3.0E-007\r\n"
      "G1 A-B 1.5 -2.25 3.0\r\n"  // no covariance
      "G1 A-B-C 1 2 3\r\n"        // does not split
      "G2 1e-5 1e-5 1e-5\r\n"
      "G3 0 0 0\r\n"
      "G1 A-B 1.5 -2.25 3.0\n"
      "G2 1e-5 1e-5 1e-5\n"
      "G3 0 0 0";
  AdjustmentInput input;
  AddConvertedFile(output, network, "day1.rw5", input);
  ASSERT_EQ(input.vectors.size(), 2U);
  const VectorObservation& first = input.vectors[0];
  EXPECT_EQ(first.from, "A");
  EXPECT_EQ(first.to, "B");
  EXPECT_EQ(first.line, 10);
  EXPECT_EQ(first.kind, ObservationKind::kGroundMark);
  EXPECT_EQ(first.file, "day1.rw5");
  // Exact equality holds because 1.5, -2.25 and 3.0 have no rounding in binary.
  EXPECT_EQ(first.d, Eigen::Vector3d(1.5, -2.25, 3.0));
  EXPECT_DOUBLE_EQ(first.covariance(0, 0), 2.1e-5);
  EXPECT_DOUBLE_EQ(first.covariance(2, 2), 9e-6);
  // G3 gives XY, XZ, YZ in that order, and each figure must land on both sides of the diagonal.
  EXPECT_DOUBLE_EQ(first.covariance(0, 1), 1e-6);
  EXPECT_DOUBLE_EQ(first.covariance(2, 0), -2e-6);
  EXPECT_DOUBLE_EQ(first.covariance(1, 2), 3e-7);
  EXPECT_DOUBLE_EQ(first.covariance(2, 1), 3e-7);
  EXPECT_EQ(input.vectors[1].line, 13);
  ASSERT_EQ(input.notes.size(), 2U);
  EXPECT_EQ(input.notes[0].line, 11);
  EXPECT_NE(input.notes[0].text.find("no covariance"), std::string::npos);
  EXPECT_EQ(input.notes[1].line, 12);
  EXPECT_NE(input.notes[1].text.find("does not split"), std::string::npos);
  EXPECT_EQ(input.bases, std::vector<std::string>{"A"});
  EXPECT_EQ(input.positions.at("A"), Eigen::Vector3d(6378137.0, 0, 0));
}

TEST(AdjustmentInputTest, ControlPointsHeldAndWeighted) {
  const std::vector<ControlPoint> points = ParseControl(
      "# control of the job\n"
      "Name, X, Y, Z, sn, se, su\r\n"
      "\n"
      "C1, 4000000.5, 700000.25, 4900000, 0.01, 0.02, 0.03\n",
      "control.csv",
      Ellipsoid::WGS84);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0].name, "C1");
  EXPECT_EQ(points[0].position, Eigen::Vector3d(4000000.5, 700000.25, 4900000));
  EXPECT_TRUE(points[0].weighted);
  EXPECT_EQ(points[0].se, 0.02);
  // The comment and the blank line count, so the number is the one an editor shows.
  EXPECT_EQ(points[0].line, 4);

  const std::vector<ControlPoint> held = ParseControl("name,lat,lon,h\nK,0,0,0\n", "c.csv", Ellipsoid::GRS80);
  ASSERT_EQ(held.size(), 1U);
  // Without sigma columns a point is held. At latitude, longitude and height 0, X is the
  // ellipsoid's semi-major axis.
  EXPECT_FALSE(held[0].weighted);
  EXPECT_NEAR(held[0].position.x(), 6378137.0, 1e-6);
}

TEST(AdjustmentInputTest, AControlLineThatDoesNotReadNamesTheFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"name,e,n,h\nA,1,2,3\n", "c.csv, line 1: the header is not"},
      {"name,x,y,z\n\nA,1,2\n", "c.csv, line 3: 3 fields where the header has 4"},
      {"name,x,y,z\nA,1,2,3m\n", "c.csv, line 2: '3m' is not a number"},
      {"name,x,y,z,sn,se,su\nA,1,2,3,0.01,0,0.01\n", "c.csv, line 2: se 0 is not above 0"},
      {"name,lat,lon,h\nA,91,2,3\n", "c.csv, line 2: latitude 91"},
      {"name,x,y,z\nA,1,2,3\nA,4,5,6\n", "c.csv, line 3: control point A is given twice"},
      {"# nothing\n", "c.csv: no header line"},
  };
  for (const auto& c : cases) {
    try {
      ParseControl(c.text, "c.csv", Ellipsoid::WGS84);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const Error& error) {
      // rfind from position 0 can match only at the start, so the message must begin with the file
      // and line.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0U) << error.what();
    }
  }
}

}  // namespace
}  // namespace tamsel
