// Speed of the quality checks at the end of a pass, on networks of 100,000 points and
// 100,000 vectors in three shapes, set against a plain scan of, and the pass over, a
// generated job of a million lines. TAMSEL_BENCH_LINES sets the job's length.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cpu_seconds_reporter.h"
#include "bench/rw5_generator.h"
#include "engine/line_source.h"
#include "engine/plan_from_network.h"
#include "engine/process_lines.h"
#include "engine/quality/report.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/local_frame.h"
#include "util/numbers.h"

namespace {

using tamsel::Ecef;
using tamsel::real;

std::int64_t LinesFromEnvironment() {
  std::int64_t lines = 1000000;
  if (const char* text = std::getenv("TAMSEL_BENCH_LINES")) {
    const std::string_view v = text;
    std::int64_t parsed = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), parsed);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size() && parsed > 0) lines = parsed;
  }
  return lines;
}

const std::string& TheJob() {
  static const std::string text = tamsel::bench::GenerateRw5Text({LinesFromEnvironment(), 1});
  return text;
}

// prefix and the number: "B" and 7 give "B7". (Appended: GCC 12 warns falsely about
// "B" + std::to_string(7).)
std::string Numbered(const char* prefix, long number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

// A mark east and north metres from a site near 45 N, 7 E, at a height of its own.
struct Site {
  tamsel::LocalFrame frame{45.0L, 7.0L, {}};
  Ecef origin;
  Site() { tamsel::GeodeticToECEF(45.0L, 7.0L, 300.0L, tamsel::Ellipsoid::WGS84, origin.X, origin.Y, origin.Z); }
};

std::int64_t AddPoint(tamsel::Network& n, const std::string& name, tamsel::PointRole role, std::int64_t line, real east,
                      real north, real up) {
  static const Site site;
  // Degrees per metre near the site are enough to place a mark for a frame; its ECEF is
  // computed from its latitude and longitude like the pass computes it.
  const real lat = 45.0L + north / 111132.0L;
  const real lon = 7.0L + east / 78847.0L;
  tamsel::NetworkPoint p;
  p.role = role;
  p.line = line;
  p.lat = static_cast<double>(lat);
  p.lon = static_cast<double>(lon);
  const real gm_h = 300 + up;
  p.gm_h = static_cast<double>(gm_h);
  tamsel::Ecef mark;
  tamsel::GeodeticToECEF(lat, lon, gm_h, tamsel::Ellipsoid::WGS84, mark.X, mark.Y, mark.Z);
  p.ground_mark = tamsel::NetworkEcef::Of(mark);
  return n.AddPoint(name, p);
}

void AddVector(tamsel::Network& n, std::int64_t from, std::int64_t to, tamsel::VectorKind kind, std::int64_t line,
               std::mt19937_64& random) {
  const tamsel::NetworkPoint& a = n.points[static_cast<std::size_t>(from)];
  const tamsel::NetworkPoint& b = n.points[static_cast<std::size_t>(to)];
  std::normal_distribution<double> noise(0, 0.004);
  tamsel::NetworkVector v;
  v.from = a.name;
  v.to = b.name;
  v.from_point = from;
  v.to_point = to;
  v.kind = kind;
  v.line = line;
  v.written = {b.ground_mark.X - a.ground_mark.X + noise(random),
               b.ground_mark.Y - a.ground_mark.Y + noise(random),
               b.ground_mark.Z - a.ground_mark.Z + noise(random)};
  // Recorded less the phase centres' difference: the noise alone.
  v.against_positions = {noise(random), noise(random), noise(random)};
  v.has_covariance = true;
  n.vectors.push_back(v);  // named by its points
}

// A static campaign: 500 base marks on a 10 km square, each set up twice; every set-up
// observes 100 of 30,000 rover marks within 1.5 km, so each rover mark is seen about three
// times, a few millimetres apart. Short loops, many repeat groups.
tamsel::Network StaticCampaign() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> square(0, 10000);
  std::normal_distribution<double> jitter(0, 0.003);
  std::vector<std::pair<double, double>> bases(500), rovers(30000);
  for (auto& b : bases) b = {square(random), square(random)};
  for (auto& r : rovers) r = {square(random), square(random)};
  // Rovers by 1 km cell, to find those near a base.
  std::map<std::pair<int, int>, std::vector<int>> cells;
  for (int k = 0; k < static_cast<int>(rovers.size()); ++k) {
    cells[{static_cast<int>(rovers[static_cast<std::size_t>(k)].first / 1000),
           static_cast<int>(rovers[static_cast<std::size_t>(k)].second / 1000)}]
        .push_back(k);
  }
  tamsel::Network n;
  std::int64_t line = 0;
  // A mark set up or observed at (east, north), a few millimetres off in every direction.
  const auto jittered = [&](const std::string& name, tamsel::PointRole role, real east, real north) {
    const real e = east + jitter(random), nn = north + jitter(random);
    return AddPoint(n, name, role, ++line, e, nn, jitter(random));
  };
  for (int setup = 0; setup < 1000; ++setup) {
    const int b = setup % 500;
    const auto [be, bn] = bases[static_cast<std::size_t>(b)];
    const std::int64_t base = jittered(Numbered("B", b), tamsel::PointRole::kBase, be, bn);
    std::vector<int> near;
    const int ce = static_cast<int>(be / 1000), cn = static_cast<int>(bn / 1000);
    for (int de = -1; de <= 1; ++de) {
      for (int dn = -1; dn <= 1; ++dn) {
        const auto found = cells.find({ce + de, cn + dn});
        if (found != cells.end()) near.insert(near.end(), found->second.begin(), found->second.end());
      }
    }
    std::shuffle(near.begin(), near.end(), random);
    near.resize(std::min<std::size_t>(near.size(), 100));
    for (const int r : near) {
      const auto [re, rn] = rovers[static_cast<std::size_t>(r)];
      const std::int64_t rover = jittered(Numbered("R", r), tamsel::PointRole::kRover, re, rn);
      AddVector(n, base, rover, tamsel::VectorKind::kGroundMark, ++line, random);
      line += 20;  // its G0, G2, G3, heights and statistics
    }
  }
  return n;
}

// A mesh of derived vectors between neighbours on a 10 m grid, 224 by 224 points: the
// fundamental loops of a spanning tree are long here, the worst shape for their length.
tamsel::Network Mesh() {
  std::mt19937_64 random(2);
  tamsel::Network n;
  const int side = 224;
  std::int64_t line = 0;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      AddPoint(n, Numbered("M", i) + Numbered("_", j), tamsel::PointRole::kRover, ++line, 10.0 * i, 10.0 * j, 0);
    }
  }
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const std::int64_t here = i * side + j;
      if (i + 1 < side) AddVector(n, here, here + side, tamsel::VectorKind::kDerived, ++line, random);
      if (j + 1 < side) AddVector(n, here, here + 1, tamsel::VectorKind::kDerived, ++line, random);
    }
  }
  return n;
}

// RTK as many collectors store it: one base name "0" set up 1,000 times at different marks,
// 100 rovers of its own each, one derived vector per rover: a star with no loops, one name
// reused a thousand times, and 100,000 marks to search for repeats.
tamsel::Network RtkStar() {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> square(0, 20000);
  std::uniform_real_distribution<double> around(-500, 500);
  tamsel::Network n;
  std::int64_t line = 0;
  for (int setup = 0; setup < 1000; ++setup) {
    const double be = square(random), bn = square(random);
    const std::int64_t base = AddPoint(n, "0", tamsel::PointRole::kBase, ++line, be, bn, 0);
    for (int r = 0; r < 100; ++r) {
      const std::int64_t rover = AddPoint(n,
                                          std::to_string(setup * 100 + r),
                                          tamsel::PointRole::kRover,
                                          ++line,
                                          be + around(random),
                                          bn + around(random),
                                          0);
      AddVector(n, base, rover, tamsel::VectorKind::kDerived, ++line, random);
    }
  }
  return n;
}

const tamsel::Network& Shape(int shape) {
  static const tamsel::Network networks[] = {StaticCampaign(), Mesh(), RtkStar()};
  return networks[shape];
}

void ScanInput(benchmark::State& state) {
  const std::string& text = TheJob();
  for (auto _ : state) {
    std::int64_t breaks = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
      ++breaks;
      ++p;
    }
    benchmark::DoNotOptimize(breaks);
  }
  state.counters["G1"] = static_cast<double>(std::count_if(TheJob().begin(), TheJob().end() - 3, [&](const char& c) {
    return c == '\n' && std::strncmp(&c + 1, "G1,", 3) == 0;
  }));
}

class QuietSinks : public tamsel::Sinks {
 public:
  void AddOut(std::string_view line) override { bytes_ += line.size(); }
  void AddLog(std::string_view) override {}
  void ShowStatus(std::string_view) override {}
  void Progress(std::int64_t) override {}

 private:
  std::size_t bytes_ = 0;
};

void PassOptionsAll(benchmark::State& state) {
  tamsel::PassOptions options;
  options.input_name = "bench.rw5";
  options.date_time = "2025-01-01 00:00:00";
  options.debug = options.keep_stats = options.summary = true;
  for (auto _ : state) {
    QuietSinks sinks;
    tamsel::ConversionState conversion;
    tamsel::TextLineSource source(TheJob());
    tamsel::ProcessLines(source, options, conversion, sinks);
  }
}

void Counters(benchmark::State& state, const tamsel::QualityReport& r, const tamsel::Network& n) {
  state.counters["points"] = static_cast<double>(n.points.size());
  state.counters["vectors"] = static_cast<double>(n.vectors.size());
  state.counters["repeats"] = static_cast<double>(r.repeats.size());
  state.counters["loops"] = static_cast<double>(r.loops.size());
  std::size_t walked = 0;
  for (const tamsel::Loop& l : r.loops) walked += l.vectors.size();
  state.counters["loop_vectors"] = static_cast<double>(walked);
  state.counters["findings"] = static_cast<double>(r.findings.size());
}

template <int kShape>
void Checks(benchmark::State& state) {
  const tamsel::Network& n = Shape(kShape);
  tamsel::QualityReport report;
  for (auto _ : state) {
    report = {};
    tamsel::CompleteReport(n, {}, report);
    benchmark::DoNotOptimize(report.loops.data());
  }
  Counters(state, report, n);
}

template <int kShape>
void Repeats(benchmark::State& state) {
  const tamsel::Network& n = Shape(kShape);
  for (auto _ : state) benchmark::DoNotOptimize(tamsel::FindRepeatGroups(n, {}).size());
}

template <int kShape>
void Loops(benchmark::State& state) {
  const tamsel::Network& n = Shape(kShape);
  for (auto _ : state) benchmark::DoNotOptimize(tamsel::CloseLoops(n, {}).size());
}

// The network as the plan draws it, from the network and its report: what every pass in the
// window adds for its Plan page.
template <int kShape>
void Plan(benchmark::State& state) {
  const tamsel::Network& n = Shape(kShape);
  tamsel::QualityReport report;
  tamsel::CompleteReport(n, {}, report);
  for (auto _ : state) benchmark::DoNotOptimize(tamsel::PlanNetworkFrom(n, report, "WGS84").points.size());
}

struct Case {
  const char* name;
  void (*run)(benchmark::State&);
};

constexpr Case kCases[] = {
    {"ScanInput", ScanInput},
    {"ProcessText/options_all", PassOptionsAll},
    {"Checks/static_campaign", Checks<0>},
    {"Repeats/static_campaign", Repeats<0>},
    {"Loops/static_campaign", Loops<0>},
    {"Plan/static_campaign", Plan<0>},
    {"Checks/mesh", Checks<1>},
    {"Repeats/mesh", Repeats<1>},
    {"Loops/mesh", Loops<1>},
    {"Plan/mesh", Plan<1>},
    {"Checks/rtk_star", Checks<2>},
    {"Repeats/rtk_star", Repeats<2>},
    {"Loops/rtk_star", Loops<2>},
    {"Plan/rtk_star", Plan<2>},
};

// The console report, then each measurement's CPU time against the scan and the pass.
class RatioReporter : public tamsel::bench::CpuSecondsReporter {
 public:
  using CpuSecondsReporter::CpuSecondsReporter;

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto scan = CpuSeconds("ScanInput");
    const auto pass = CpuSeconds("ProcessText/options_all");
    if (!scan || !pass || *scan <= 0) return;
    std::string table = "\nCPU time against a plain scan of, and the pass over, the generated job:\n";
    for (const Case& c : kCases) {
      const auto measured = CpuSeconds(c.name);
      if (!measured || c.run == ScanInput || c.run == PassOptionsAll) continue;
      std::string name = c.name;
      name.resize(std::max<std::size_t>(name.size(), 28), ' ');
      table += "  " + name + tamsel::FormatFixed(real(*measured * 1e3), 1) + " ms  " +
               tamsel::FormatFixed(real(*measured / *scan), 1) + " x scan  " +
               tamsel::FormatFixed(real(*measured / *pass * 100), 1) + " % of the pass\n";
    }
    GetOutputStream() << table;
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) benchmark::RegisterBenchmark(c.name, c.run)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
