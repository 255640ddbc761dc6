// tamsel-plan-frames: times the plan view's frames on a large synthetic network, offscreen.
// The view is shown at a window's size, fitted, then zoomed in about a point of the network
// step by step, panned, and zoomed out again, as a person looking the network over would;
// every step is one frame painted, and its time is taken, as wall time and as the time the
// thread ran (on a shared machine most of a frame's wall time can be waiting for a core).
// Each round shows the same frames, so each frame's best round is given beside all of them.
// The first frame, which also places the network, is reported apart.
//
// usage: tamsel-plan-frames [--points N] [--shape clustered|uniform|corridor]
//                           [--joins nearest|random] [--size WxH] [--rounds R] [--seed S]
// Run it with QT_QPA_PLATFORM=offscreen.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include "app/plan_view.h"
#include "engine/plan_network.h"
#include "geodesy/ellipsoid.h"

namespace {

using tamsel::PlanNetwork;
using tamsel::PlanPoint;
using tamsel::PlanPointKind;
using tamsel::PlanVector;
using tamsel::PlanVectorKind;
using tamsel::real;

struct Options {
  int points = 100000;
  std::string shape = "clustered";
  int width = 1280, height = 800;
  int rounds = 5;
  unsigned seed = 14;
  bool random_joins = false;
};

int Usage() {
  std::fputs(
      "usage: tamsel-plan-frames [--points N] [--shape clustered|uniform|corridor] [--joins nearest|random] "
      "[--size WxH] [--rounds R] [--seed S]\n",
      stderr);
  return 2;
}

// A point east and north of the origin (45 N, 65 W), metres, on the ellipsoid.
PlanPoint At(double e, double n, PlanPointKind kind, std::int64_t line) {
  constexpr double kLat0 = 45.23, kLon0 = -65.49, kMetresPerDegree = 111320;
  PlanPoint p;
  p.kind = kind;
  p.lat = kLat0 + n / kMetresPerDegree;
  p.lon = kLon0 + e / (kMetresPerDegree * std::cos(kLat0 * 3.14159265358979 / 180));
  tamsel::GeodeticToECEF(p.lat, p.lon, 50, tamsel::Ellipsoid::WGS84, p.mark.X, p.mark.Y, p.mark.Z);
  p.line = line;
  return p;
}

// clustered: bases on a 2 km grid, each with rovers within 600 m joined to it by a vector,
// a few of them observed twice; uniform: bases and rovers scattered over 20 km, a base every
// 250 points; corridor: the same along 60 km by 1 km. A rover is joined to the nearest base,
// as RTK work joins it; with --joins random to the base before it in the file, wherever that
// lies (long vectors criss-crossing the whole network). Now and then something is flagged.
PlanNetwork Network(const Options& options) {
  std::mt19937 random(options.seed);
  std::uniform_real_distribution<double> unit(0, 1);
  PlanNetwork network;
  network.datum = "WGS84";
  network.title = "synthetic-" + options.shape + ".rw5";
  const int per_base = 250;
  const int bases = std::max(1, options.points / (per_base + 1));
  const int side = static_cast<int>(std::ceil(std::sqrt(bases)));
  std::size_t base = 0;
  std::vector<std::size_t> base_points;
  std::vector<std::pair<double, double>> at;  // every point's east and north
  for (int i = 0; static_cast<int>(network.points.size()) < options.points; ++i) {
    const auto line = static_cast<std::int64_t>(network.points.size()) * 20 + 1;
    double e = 0, n = 0;
    const bool is_base = i % (per_base + 1) == 0;
    if (options.shape == "clustered") {
      const int b = i / (per_base + 1);
      const double be = (b % side) * 2000.0, bn = (b / side) * 2000.0;
      const double r = 600 * std::sqrt(unit(random)), a = 2 * 3.14159265358979 * unit(random);
      e = is_base ? be : be + r * std::cos(a);
      n = is_base ? bn : bn + r * std::sin(a);
    } else if (options.shape == "corridor") {
      e = 60000 * unit(random);
      n = 1000 * unit(random);
    } else {
      e = 20000 * unit(random);
      n = 20000 * unit(random);
    }
    PlanPoint p = At(e, n, is_base ? PlanPointKind::kBase : PlanPointKind::kRover, line);
    char name[24] = "B";  // bases B1000, B1251, ...; rovers 1001, 1002, ...
    char* end = std::to_chars(name + 1, name + sizeof name, 1000 + i).ptr;
    p.name.assign(is_base ? name : name + 1, end);
    at.emplace_back(e, n);
    if (!is_base && i % 997 == 0) {
      p.flagged = true;
      p.reason = "name reused";
    }
    if (is_base) {
      base = network.points.size();
      base_points.push_back(base);
    } else {
      PlanVector v{.from = base, .to = network.points.size(), .line = line + 5};
      if (i % 50 == 0) v.kind = PlanVectorKind::kCopied;
      if (i % 7 == 0) v.kind = PlanVectorKind::kDerived;
      v.flagged = i % 1500 == 0;
      network.vectors.push_back(v);
    }
    network.points.push_back(std::move(p));
    if (!is_base && i % 400 == 0 && static_cast<int>(network.points.size()) < options.points) {
      // A repeat of the rover a few millimetres away.
      PlanPoint again = At(e + 0.004, n - 0.003, PlanPointKind::kRover, line + 10);
      again.name = network.points.back().name;
      again.name += 'R';
      at.emplace_back(e + 0.004, n - 0.003);
      network.repeat_groups.push_back(
          {.members = {network.points.size() - 1, network.points.size()}, .flagged = i % 1200 == 0});
      network.points.push_back(std::move(again));
    }
  }
  if (!options.random_joins) {
    for (PlanVector& v : network.vectors) {
      const auto [e, n] = at[v.to];
      double nearest = 1e300;
      for (std::size_t b : base_points) {
        const double d = (at[b].first - e) * (at[b].first - e) + (at[b].second - n) * (at[b].second - n);
        if (d < nearest) {
          nearest = d;
          v.from = b;
        }
      }
    }
  }
  return network;
}

// The time this thread has run, in milliseconds: the frame's own work, without the time the
// machine gave to others (on a shared machine the wall time of a frame is mostly waiting).
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Stats {
  double median = 0, p90 = 0, worst = 0;
};

Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Stats s;
  s.median = ms[ms.size() / 2];
  s.p90 = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  s.worst = ms.back();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options options;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (i + 1 >= args.size()) return Usage();
    const QString value = args[++i];
    if (a == QLatin1String("--points")) {
      options.points = value.toInt();
    } else if (a == QLatin1String("--shape")) {
      options.shape = value.toStdString();
    } else if (a == QLatin1String("--size")) {
      const QStringList wh = value.split(QLatin1Char('x'));
      if (wh.size() != 2) return Usage();
      options.width = wh[0].toInt();
      options.height = wh[1].toInt();
    } else if (a == QLatin1String("--rounds")) {
      options.rounds = value.toInt();
    } else if (a == QLatin1String("--joins") &&
               (value == QLatin1String("nearest") || value == QLatin1String("random"))) {
      options.random_joins = value == QLatin1String("random");
    } else if (a == QLatin1String("--seed")) {
      options.seed = value.toUInt();
    } else {
      return Usage();
    }
  }
  if (options.points < 2 || options.width < 200 || options.height < 150 || options.rounds < 1) return Usage();
  if (options.shape != "clustered" && options.shape != "uniform" && options.shape != "corridor") return Usage();

  PlanNetwork network = Network(options);
  const std::size_t points = network.points.size(), vectors = network.vectors.size();
  tamsel::PlanView view;
  view.resize(options.width, options.height);
  view.setNetwork(std::move(network));
  view.show();
  QApplication::processEvents();  // the window appears; its first frame is taken below

  QElapsedTimer timer;
  timer.start();
  double cpu = ThreadMs();
  view.repaint();
  const double first_ms = timer.nsecsElapsed() / 1e6, first_cpu_ms = ThreadMs() - cpu;

  // Every round shows the same frames: fitted, zoomed in about one point of the network 20
  // notches (from the whole down to a few sites), panned 20 times as by a drag, zoomed out
  // 24 notches. Frame k of every round is the same picture.
  std::mt19937 random(options.seed + 1);
  const std::size_t target_point = std::uniform_int_distribution<std::size_t>(0, points - 1)(random);
  std::vector<double> all_ms, all_cpu_ms;    // every frame of every round
  std::vector<double> best_ms, best_cpu_ms;  // per frame of the sequence, its best round
  std::vector<tamsel::PlanFrameCounts> counts;
  std::size_t k = 0;
  const auto frame = [&] {
    timer.restart();
    cpu = ThreadMs();
    view.repaint();
    const double ms = timer.nsecsElapsed() / 1e6, cpu_ms = ThreadMs() - cpu;
    all_ms.push_back(ms);
    all_cpu_ms.push_back(cpu_ms);
    if (k == best_ms.size()) {
      best_ms.push_back(ms);
      best_cpu_ms.push_back(cpu_ms);
      counts.push_back(view.lastFrame());
    } else {
      best_ms[k] = std::min(best_ms[k], ms);
      best_cpu_ms[k] = std::min(best_cpu_ms[k], cpu_ms);
    }
    ++k;
  };
  const auto wheel = [&](QPointF at, int notches) {
    QWheelEvent event(at,
                      view.mapToGlobal(at),
                      QPoint(),
                      QPoint(0, 120 * notches),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&view, &event);
  };
  for (int round = 0; round < options.rounds; ++round) {
    k = 0;
    view.fit();
    frame();
    const tamsel::PlanPixel target = view.transform().ToPixel(view.model().positions()[target_point]);
    for (int step = 0; step < 20; ++step) {
      wheel(QPointF(static_cast<double>(target.x), static_cast<double>(target.y)), 1);
      frame();
    }
    const QPointF middle(options.width / 2.0, options.height / 2.0);
    for (int step = 0; step < 20; ++step) {
      QMouseEvent press(
          QEvent::MouseButtonPress, middle, view.mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &press);
      const QPointF to = middle + QPointF(step % 10 < 5 ? -40.0 : 40.0, -25.0);
      QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &move);
      QMouseEvent release(
          QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &release);
      frame();
    }
    for (int step = 0; step < 24; ++step) {
      wheel(middle, -1);
      frame();
    }
  }
  std::size_t heaviest = 0;
  for (std::size_t i = 0; i < best_cpu_ms.size(); ++i) {
    if (best_cpu_ms[i] > best_cpu_ms[heaviest]) heaviest = i;
  }
  std::printf("network: %zu points, %zu vectors, %s, %s joins; view %d x %d; %d rounds of %zu frames\n",
              points,
              vectors,
              options.shape.c_str(),
              options.random_joins ? "random" : "nearest-base",
              options.width,
              options.height,
              options.rounds,
              best_ms.size());
  std::printf("first frame (placing the network included): %.1f ms of work, %.1f ms wall\n", first_cpu_ms, first_ms);
  const auto line = [](const char* what, const std::vector<double>& ms) {
    const Stats s = Summarise(ms);
    std::printf("%-44s median %6.1f ms, 90th percentile %6.1f ms, worst %6.1f ms\n", what, s.median, s.p90, s.worst);
  };
  line("each frame's best round, thread CPU time:", best_cpu_ms);
  line("each frame's best round, wall time:", best_ms);
  line("every frame of every round, thread CPU time:", all_cpu_ms);
  line("every frame of every round, wall time:", all_ms);
  std::printf("the heaviest frame (best round %.1f ms of work) drew %d vectors, %d points, %d labels\n",
              best_cpu_ms[heaviest],
              counts[heaviest].vectors,
              counts[heaviest].points,
              counts[heaviest].labels);
  return 0;
}
