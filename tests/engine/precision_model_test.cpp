// The precision model: each term against a hand computation of the covariance it adds, the σ
// it gives in every horizontal direction, and its G2/G3 in a pass over recorded vectors.
#include "engine/precision_model.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"

namespace tamsel {
namespace {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// The local axes at a latitude and longitude (degrees), in earth-centred terms, written out.
struct Axes {
  Vector3 e, n, u;
};
Axes AxesAt(double lat_deg, double lon_deg) {
  const double f = lat_deg * std::numbers::pi / 180, l = lon_deg * std::numbers::pi / 180;
  return {{-std::sin(l), std::cos(l), 0},
          {-std::sin(f) * std::cos(l), -std::sin(f) * std::sin(l), std::cos(f)},
          {std::cos(f) * std::cos(l), std::cos(f) * std::sin(l), std::sin(f)}};
}

// h² (e eᵀ + n nᵀ) + v² u uᵀ: independent variances in a point's local frame.
Matrix3 Local(const Axes& a, double h2, double v2) {
  Matrix3 m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = h2 * (a.e[i] * a.e[j] + a.n[i] * a.n[j]) + v2 * a.u[i] * a.u[j];
  }
  return m;
}

Matrix3 Sum(const Matrix3& a, const Matrix3& b) {
  Matrix3 m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[i][j] = a[i][j] + b[i][j];
  }
  return m;
}

Matrix3 ToMatrix(const EcefCovariance& c) {
  const auto d = [](real x) { return static_cast<double>(x); };
  return {{{d(c.xx), d(c.xy), d(c.xz)}, {d(c.xy), d(c.yy), d(c.yz)}, {d(c.xz), d(c.yz), d(c.zz)}}};
}

// σ along a unit direction, metres.
double SigmaAlong(const Matrix3& c, const Vector3& d) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) sum += d[i] * c[i][j] * d[j];
  }
  return std::sqrt(sum);
}

void ExpectMatrixNear(const Matrix3& got, const Matrix3& want, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tolerance) << "element " << i << j;
  }
}

// A 10 km vector due north from 45° N 7° E: its far end lies 10 km / 111.13 km per degree
// further north. Its covariance as given: none.
constexpr double kLat = 45, kLon = 7, kFarLat = 45 + 10000.0 / 111132.0;
VectorPlace TenKilometres() {
  VectorPlace place;
  place.from_lat = kLat;
  place.from_lon = kLon;
  place.to_lat = kFarLat;
  place.to_lon = kLon;
  const Axes a = AxesAt(kLat, kLon);
  place.vector = {10000 * a.n[0], 10000 * a.n[1], 10000 * a.n[2]};
  return place;
}

// The horizontal σ every 15° round the far end's horizon, all within a micrometre of want,
// and the vertical one within want_vertical.
void ExpectHorizontalSigma(const Matrix3& c, double want, double want_vertical) {
  const Axes a = AxesAt(kFarLat, kLon);
  for (int degrees = 0; degrees < 180; degrees += 15) {
    const double t = degrees * std::numbers::pi / 180;
    const Vector3 d = {std::cos(t) * a.e[0] + std::sin(t) * a.n[0],
                       std::cos(t) * a.e[1] + std::sin(t) * a.n[1],
                       std::cos(t) * a.e[2] + std::sin(t) * a.n[2]};
    EXPECT_NEAR(SigmaAlong(c, d), want, 1e-6) << degrees << "° from east";
  }
  EXPECT_NEAR(SigmaAlong(c, a.u), want_vertical, 1e-4);
}

struct TermCase {
  const char* name;
  PrecisionModel model;
  double horizontal_sigma;  // metres, in every horizontal direction
};

void PrintTo(const TermCase& t, std::ostream* out) { *out << t.name; }

class ModelTerms : public ::testing::TestWithParam<TermCase> {};

// Centring adds c² in east and north at both ends: 2 c² in all, σ = c √2. The ppm term adds
// (ppm · 10⁻⁶ · L)² once, half in each end's frame. Both ends' frames differ by 0.09° here,
// so the sum is written out with the axes of each.
TEST_P(ModelTerms, AddTheVariancesWrittenOutByHand) {
  const TermCase& t = GetParam();
  const double centring = static_cast<double>(t.model.centring_h);
  const double ppm = static_cast<double>(t.model.ppm_h) * 1e-6 * 10000;
  const Axes from = AxesAt(kLat, kLon), to = AxesAt(kFarLat, kLon);
  const double each_end = centring * centring + ppm * ppm / 2;
  const Matrix3 want = Sum(Local(from, each_end, 0), Local(to, each_end, 0));

  const Matrix3 got = ToMatrix(Modelled(t.model, EcefCovariance{}, TenKilometres()));
  ExpectMatrixNear(got, want, 1e-12);
  ExpectHorizontalSigma(got, t.horizontal_sigma, 0);
}

PrecisionModel Centring(real h) {
  PrecisionModel m;
  m.centring_h = h;
  return m;
}
PrecisionModel Ppm(real h) {
  PrecisionModel m;
  m.ppm_h = h;
  return m;
}
PrecisionModel Both(real ppm, real centring) {
  PrecisionModel m = Ppm(ppm);
  m.centring_h = centring;
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    TenKilometreVector, ModelTerms,
    ::testing::Values(
        // 3 ppm of 10 km: 30 mm.
        TermCase{"ppm", Ppm(3), 0.030},
        // 40 mm at each end: 40 √2 = 56.6 mm.
        TermCase{"centring", Centring(0.040L), 0.040 * std::numbers::sqrt2},
        // √(30² + 2 · 28.28²) = √(900 + 1599.6) = 49.996 mm: the 40 mm constant split over two ends, and 3 ppm.
        TermCase{"ppm_and_centring", Both(3, 0.02828L), std::sqrt(0.030 * 0.030 + 2 * 0.02828 * 0.02828)}),
    [](const ::testing::TestParamInfo<TermCase>& info) { return std::string(info.param.name); });

TEST(PrecisionModel, VerticalTermsGoAlongEachEndsUp) {
  PrecisionModel model;
  model.centring_v = 0.005L;  // 5 mm at each end
  model.ppm_v = 2;            // 20 mm over 10 km
  const Axes from = AxesAt(kLat, kLon), to = AxesAt(kFarLat, kLon);
  const double each_end = 0.005 * 0.005 + 0.020 * 0.020 / 2;
  const Matrix3 got = ToMatrix(Modelled(model, EcefCovariance{}, TenKilometres()));
  ExpectMatrixNear(got, Sum(Local(from, 0, each_end), Local(to, 0, each_end)), 1e-12);
  EXPECT_NEAR(SigmaAlong(got, to.u), std::sqrt(2 * each_end), 1e-6);
}

// The scale multiplies the standard deviations: the covariance by its square, and before the
// other terms are added.
TEST(PrecisionModel, ScaleMultipliesTheGivenStandardDeviations) {
  const EcefCovariance given{4e-6L, 9e-6L, 16e-6L, 1e-6L, -2e-6L, 3e-6L};
  PrecisionModel model;
  model.scale = 3;
  const Matrix3 got = ToMatrix(Modelled(model, given, TenKilometres()));
  Matrix3 want = ToMatrix(given);
  for (auto& row : want) {
    for (double& x : row) x *= 9;
  }
  ExpectMatrixNear(got, want, 1e-15);

  model.centring_h = 0.002L;
  const Axes from = AxesAt(kLat, kLon), to = AxesAt(kFarLat, kLon);
  ExpectMatrixNear(ToMatrix(Modelled(model, given, TenKilometres())),
                   Sum(want, Sum(Local(from, 4e-6, 0), Local(to, 4e-6, 0))),
                   1e-15);
}

// An error ellipse in the far end's frame: 4 mm along 30° from east, 1 mm across it, 2 mm up.
// A floor of 2 mm and 5 mm lifts the short axis to 2 mm along its own direction and the
// vertical to 5 mm, and leaves the long axis.
TEST(PrecisionModel, FloorLiftsOnlyTheAxesBelowIt) {
  const Axes a = AxesAt(kFarLat, kLon);
  const double t = 30 * std::numbers::pi / 180;
  Vector3 along{}, across{};
  for (int i = 0; i < 3; ++i) {
    along[i] = std::cos(t) * a.e[i] + std::sin(t) * a.n[i];
    across[i] = -std::sin(t) * a.e[i] + std::cos(t) * a.n[i];
  }
  const auto ellipse = [&](double major, double minor, double up) {
    Matrix3 m{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        m[i][j] =
            major * major * along[i] * along[j] + minor * minor * across[i] * across[j] + up * up * a.u[i] * a.u[j];
      }
    }
    return m;
  };
  const Matrix3 given = ellipse(0.004, 0.001, 0.002);
  const EcefCovariance as_given{given[0][0], given[1][1], given[2][2], given[0][1], given[0][2], given[1][2]};
  PrecisionModel model;
  model.floor_h = 0.002L;
  model.floor_v = 0.005L;
  const Matrix3 got = ToMatrix(Modelled(model, as_given, TenKilometres()));
  ExpectMatrixNear(got, ellipse(0.004, 0.002, 0.005), 1e-14);

  // A floor below every σ changes nothing.
  model.floor_h = 0.0005L;
  model.floor_v = 0.001L;
  ExpectMatrixNear(ToMatrix(Modelled(model, as_given, TenKilometres())), given, 1e-15);
}

TEST(PrecisionModel, OffUnlessATermIsSet) {
  EXPECT_FALSE(PrecisionModel{}.Active());
  EXPECT_TRUE(Ppm(1).Active());
  PrecisionModel scaled;
  scaled.scale = 2;
  EXPECT_TRUE(scaled.Active());
}

TEST(PrecisionModel, TextsReadAndWriteBack) {
  PrecisionModel model;
  EXPECT_EQ(ReadModelTexts(" 0.02828, 0 ", "3,1", "", "1.5", model), std::nullopt);
  EXPECT_EQ(model.centring_h, 0.02828L);
  EXPECT_EQ(model.centring_v, 0);
  EXPECT_EQ(model.ppm_h, 3);
  EXPECT_EQ(model.ppm_v, 1);
  EXPECT_FALSE(model.HasFloor());
  EXPECT_EQ(model.scale, 1.5L);
  EXPECT_EQ(ModelPairText(model.centring_h, model.centring_v), "0.02828,0");
  EXPECT_EQ(ModelPairText(0, 0), "");
  EXPECT_EQ(ModelFactorText(1), "");
  EXPECT_EQ(ModelLine(model),
            "# Precision model: the given standard deviations times 1.5; centring 0.02828 m horizontal, 0 m vertical "
            "at each set-up; plus 3 ppm horizontal, 1 ppm vertical of the length");

  // Each term that does not read is named, and the model is left as it was.
  const PrecisionModel before = model;
  const struct {
    const char *centring, *ppm, *floor, *scale, *message_start;
  } bad[] = {
      {"0.003", "", "", "", "centring 0.003: two lengths"},
      {"", "-1,2", "", "", "ppm -1,2: two parts per million"},
      {"", "", "0.005,x", "", "floor 0.005,x: two lengths"},
      {"", "", "", "0", "scale 0: a positive factor"},
      {"", "", "", "1,5", "scale 1,5: a positive factor"},
  };
  for (const auto& b : bad) {
    const auto error = ReadModelTexts(b.centring, b.ppm, b.floor, b.scale, model);
    ASSERT_TRUE(error.has_value()) << b.message_start;
    EXPECT_EQ(error->rfind(b.message_start, 0), 0u) << *error;
    EXPECT_EQ(model.ppm_h, before.ppm_h);
  }
}

// ---- In a pass over recorded vectors ---------------------------------------------------------

double Figure(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::array<double, 3> Figures(const std::string& line) {
  std::array<double, 3> f{};
  std::size_t at = line.find(' ');
  for (double& x : f) {
    const std::size_t end = line.find(' ', at + 1);
    x = Figure(line.substr(at + 1, end - at - 1));
    at = end;
  }
  return f;
}

const std::vector<std::string> kRecorded = {
    "BP,PN1,LA45.000000,LN7.000000,EL300.000,AG1.500,PA0.000",
    "GPS,PN2,LA45.052357,LN7.000000,EL301.000",  // 45° 5' 23.57": about 10 km north
    "G0,V1,2025/04/23 19:42:55,",
    "G1,BP1,PN2,DX-1000.0,DY-123.0,DZ7000.0",
    "G2,VX0.00000412,VY0.00000867,VZ4.1e-06",
    "G3,XY-0.00000312,XZ0.00000215,YZ-0.00000433",
};

// The G2/G3 written are the modelled ones, read with the exponent a collector may write, in
// the derived vectors' figures; the model is stated after the header.
TEST(PrecisionModelPass, RecordedVectorsCarryTheModelledCovariance) {
  PassOptions options = testing::Options(true);
  options.precision_model.scale = 2;
  ConversionState state;
  const std::vector<std::string> out = testing::Convert(kRecorded, options, state);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[2], "# Precision model: the given standard deviations times 2");
  const std::size_t g2 = out.size() - 2;
  EXPECT_EQ(out[g2], "G2 0.0000164800 0.0000346800 0.0000164000");
  EXPECT_EQ(out[g2 + 1], "G3 -0.0000124800 0.00000860000 -0.0000173200");

  // With centring, the G2 and G3 are the scaled ones plus the centring at both ends' frames.
  options.precision_model.centring_h = 0.003L;
  const std::vector<std::string> centred = testing::Convert(kRecorded, options, state);
  const std::array<double, 3> v = Figures(centred[g2]), c = Figures(centred[g2 + 1]);
  const double base_lat = 45, rover_lat = 45 + 5.0 / 60 + 23.57 / 3600;
  const Matrix3 want = Sum(Sum(Local(AxesAt(base_lat, 7), 9e-6, 0), Local(AxesAt(rover_lat, 7), 9e-6, 0)),
                           {{{0.00001648, -0.00001248, 0.0000086},
                             {-0.00001248, 0.00003468, -0.00001732},
                             {0.0000086, -0.00001732, 0.0000164}}});
  const double got[6] = {v[0], v[1], v[2], c[0], c[1], c[2]};
  const double wanted[6] = {want[0][0], want[1][1], want[2][2], want[0][1], want[0][2], want[1][2]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], wanted[k], std::fabs(wanted[k]) * 1e-5) << "figure " << k;
}

// What the model cannot read is written as it came, with a note, and nothing is lost.
TEST(PrecisionModelPass, RecordsItCannotModelAreWrittenAsTheyCame) {
  PassOptions options = testing::Options(false);
  options.precision_model.ppm_h = 1;
  ConversionState state;
  std::vector<std::string> input = kRecorded;
  input[4] = "G2,VX0.00000412,VY,VZ0.00000598";
  std::vector<std::string> out = testing::Convert(input, options, state);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()),
            (std::vector<std::string>{"# Precision model not applied: the G2 VY field is not a number",
                                      "G2 0.00000412  0.00000598",
                                      "G3 -0.00000312 0.00000215 -0.00000433"}));

  // A G2 whose G3 does not follow, at the end of the input and before another record.
  input = {kRecorded.begin(), kRecorded.begin() + 5};
  out = testing::Convert(input, options, state);
  EXPECT_EQ(std::vector<std::string>(out.end() - 2, out.end()),
            (std::vector<std::string>{"# Precision model not applied: a G2 without its G3",
                                      "G2 0.00000412 0.00000867 4.1e-06"}));
  input.push_back("GPS,PN3,LA45.0,LN7.0,EL300.0");
  out = testing::Convert(input, options, state);
  const auto note = std::find(out.begin(), out.end(), "# Precision model not applied: a G2 without its G3");
  ASSERT_NE(note, out.end());
  EXPECT_EQ(*(note + 1), "G2 0.00000412 0.00000867 4.1e-06");
  EXPECT_EQ((note + 2)->rfind("# GPS,PN3", 0), 0u) << "the held G2 comes before the next record's lines";
}

}  // namespace
}  // namespace tamsel
