// tamsel-window-chain: times the window's whole chain on one file, in-process: Read File,
// the input shown, the backup, the pass, the output shown and the output file written. A
// timer that should fire every few milliseconds notes how late it comes, and the longest gap
// between its firings is the longest time the window could not handle events. With --convert,
// the converter is timed on the same file for comparison, a converter run before each window
// run, and each window run is set against the converter run before it. Beside each gap, the
// processor time the window's thread took in it ("work"): on a busy machine a gap also holds
// the time the thread waited for a processor.
//
// Two series: the first read of a file, which writes its backup copy, and reading it again,
// when the backup exists. Each run reports the time until the output is shown (the status
// turns to "Write output file") and until the chain has ended (the output file written).
//
// usage: tamsel-window-chain [--convert PATH] [--runs N] FILE
// The file is copied to a temporary folder first, so that its backup and output land there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_window.h"

namespace {

constexpr int kTickMs = 5;

void Print(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

QString Ms(qint64 nanoseconds) { return QString::number(static_cast<double>(nanoseconds) / 1e6, 'f', 1); }

int Usage() {
  std::fputs("usage: tamsel-window-chain [--convert PATH] [--runs N] FILE\n", stderr);
  return 2;
}

bool SameBytes(const QString& a, const QString& b) {
  QFile first(a);
  QFile second(b);
  return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

struct ChainResult {
  qint64 total_ns = 0;
  qint64 shown_ns = 0;  // until the output was shown
  qint64 longest_gap_ns = 0;
  // The most processor time the window's thread took between two firings: the gaps with
  // the time it waited for a processor left out, as on a busy machine.
  qint64 longest_work_ns = 0;
  bool written = false;
};

// The processor time the calling thread has taken.
qint64 ThreadCpuNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

qint64 Median(std::vector<qint64> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Reads the file through, so that every run finds it in the page cache: the system trims
// the cache in the background, and a run that read from the disk would time the disk. Then
// waits for the disk to be idle: the runs before leave their files on the way to it, which a
// run that flushes its own would otherwise queue behind.
void ReadIntoPageCache(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray piece(1 << 20, Qt::Uninitialized);
    while (file.read(piece.data(), piece.size()) > 0) {
    }
  }
  ::sync();
}

ChainResult RunChain(tamsel::TfTamsel& window, const QString& input, const QString& output, bool first_read) {
  QFile::remove(output);
  ReadIntoPageCache(input);
  if (first_read) {
    QFile::remove(QFileInfo(input).path() + QLatin1Char('/') + QFileInfo(input).completeBaseName() +
                  QStringLiteral(".bkk"));
  }
  window.findChild<QLineEdit*>(QStringLiteral("eInFN"))->setText(input);
  auto* read = window.findChild<QPushButton*>(QStringLiteral("btReadFile"));

  ChainResult result;
  QElapsedTimer clock;
  qint64 last_tick = 0;
  qint64 last_tick_cpu = 0;
  bool measuring = false;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    if (!measuring) return;
    const qint64 now = clock.nsecsElapsed();
    const qint64 cpu = ThreadCpuNs();
    result.longest_gap_ns = std::max(result.longest_gap_ns, now - last_tick);
    result.longest_work_ns = std::max(result.longest_work_ns, cpu - last_tick_cpu);
    last_tick = now;
    last_tick_cpu = cpu;
  });
  ticks.start(kTickMs);
  // The pass has handed its last lines to the output editor when the write begins.
  auto* status = window.findChild<QStatusBar*>();
  const QMetaObject::Connection shown =
      QObject::connect(status, &QStatusBar::messageChanged, [&](const QString& message) {
        if (measuring && result.shown_ns == 0 && message.startsWith(QStringLiteral("Write output file"))) {
          result.shown_ns = clock.nsecsElapsed();
        }
      });

  QTimer::singleShot(0, &window, [&] {
    clock.start();
    last_tick_cpu = ThreadCpuNs();
    measuring = true;
    read->click();  // returns when the whole chain has run
    // The output as it stands on the screen.
    QCoreApplication::processEvents();
    const qint64 now = clock.nsecsElapsed();
    result.total_ns = now;
    result.longest_gap_ns = std::max(result.longest_gap_ns, now - last_tick);
    result.longest_work_ns = std::max(result.longest_work_ns, ThreadCpuNs() - last_tick_cpu);
    measuring = false;
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  QObject::disconnect(shown);
  result.written = QFileInfo(output).size() > 0;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The same moment in the header line of every output, the converter's included.
  qputenv("SOURCE_DATE_EPOCH", "1471770902");
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  // The window's settings go to the temporary folder, not to the user's.
  qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
  QDir().mkpath(folder.filePath(QStringLiteral("config")));

  QApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments().mid(1);
  QString convert;
  int runs = 3;
  while (arguments.size() > 1) {
    if (arguments[0] == QStringLiteral("--convert")) {
      convert = arguments[1];
    } else if (arguments[0] == QStringLiteral("--runs")) {
      runs = std::max(1, arguments[1].toInt());
    } else {
      break;
    }
    arguments = arguments.mid(2);
  }
  if (arguments.size() != 1) return Usage();

  const QString input = folder.filePath(QStringLiteral("job.rw5"));
  const QString output = folder.filePath(QStringLiteral("job.gps"));
  if (!QFile::copy(arguments[0], input)) {
    Print(QStringLiteral("cannot copy %1\n").arg(arguments[0]));
    return 1;
  }

  // One converter run, timed as a process; its output is what the window must write.
  const QString converted = folder.filePath(QStringLiteral("converted.gps"));
  const auto run_converter = [&]() -> qint64 {
    QFile::remove(output);
    ReadIntoPageCache(input);
    QElapsedTimer clock;
    clock.start();
    const int status = QProcess::execute(convert, {input});
    const qint64 elapsed = clock.nsecsElapsed();
    if (status != 0 || QFileInfo(output).size() == 0) return -1;
    QFile::remove(converted);
    QFile::rename(output, converted);
    return elapsed;
  };

  tamsel::TfTamsel window;
  window.show();
  QCoreApplication::processEvents();
  qint64 worst_gap = 0;
  struct Series {
    const char* name;
    bool first_read;
    std::vector<qint64> shown_ns, total_ns;
    std::vector<double> shown_ratio, total_ratio;  // to the converter run just before
    qint64 longest_gap_ns = 0;
    qint64 longest_work_ns = 0;
  } series[] = {{"first read, backup written", true, {}, {}, {}, {}, 0, 0},
                {"read again, backup kept", false, {}, {}, {}, {}, 0, 0}};
  std::vector<qint64> converter_ns;
  // The converter and the window take turns, so that a change in the machine's speed
  // during the bench reaches both alike: each window run is set against the converter run
  // just before it.
  for (Series& one : series) {
    for (int run = 0; run < runs; ++run) {
      qint64 converter_run = 0;
      if (!convert.isEmpty()) {
        converter_run = run_converter();
        if (converter_run < 0) {
          Print(QStringLiteral("converter failed\n"));
          return 1;
        }
        converter_ns.push_back(converter_run);
      }
      const ChainResult result = RunChain(window, input, output, one.first_read);
      if (!result.written) {
        Print(QStringLiteral("the window wrote no output; status: %1\n")
                  .arg(window.findChild<QStatusBar*>()->currentMessage()));
        return 1;
      }
      if (!convert.isEmpty() && !SameBytes(output, converted)) {
        Print(QStringLiteral("the window's output differs from the converter's\n"));
        return 1;
      }
      one.shown_ns.push_back(result.shown_ns);
      one.total_ns.push_back(result.total_ns);
      if (converter_run > 0) {
        one.shown_ratio.push_back(static_cast<double>(result.shown_ns) / static_cast<double>(converter_run));
        one.total_ratio.push_back(static_cast<double>(result.total_ns) / static_cast<double>(converter_run));
      }
      worst_gap = std::max(worst_gap, result.longest_gap_ns);
      one.longest_gap_ns = std::max(one.longest_gap_ns, result.longest_gap_ns);
      one.longest_work_ns = std::max(one.longest_work_ns, result.longest_work_ns);
      Print(QStringLiteral("%1, run %2: converter %3 ms; output shown %4 ms, chain %5 ms, longest gap in event "
                           "handling %6 ms (work %7 ms)\n")
                .arg(QString::fromLatin1(one.name))
                .arg(run + 1)
                .arg(Ms(converter_run),
                     Ms(result.shown_ns),
                     Ms(result.total_ns),
                     Ms(result.longest_gap_ns),
                     Ms(result.longest_work_ns)));
    }
  }
  Print(QStringLiteral("longest gap in event handling of all runs: %1 ms\n").arg(Ms(worst_gap)));
  if (!convert.isEmpty()) {
    const auto [fastest, slowest] = std::minmax_element(converter_ns.begin(), converter_ns.end());
    Print(QStringLiteral("converter median: %1 ms (%2 to %3)\n")
              .arg(Ms(Median(converter_ns)), Ms(*fastest), Ms(*slowest)));
  }
  for (const Series& one : series) {
    QString line = QStringLiteral("%1, medians: output shown %2 ms, chain %3 ms")
                       .arg(QString::fromLatin1(one.name), Ms(Median(one.shown_ns)), Ms(Median(one.total_ns)));
    if (!one.shown_ratio.empty()) {
      const auto [low, high] = std::minmax_element(one.total_ratio.begin(), one.total_ratio.end());
      line += QStringLiteral("; / converter, run by run: %1 and %2 (chain %3 to %4)")
                  .arg(MedianOf(one.shown_ratio), 0, 'f', 2)
                  .arg(MedianOf(one.total_ratio), 0, 'f', 2)
                  .arg(*low, 0, 'f', 2)
                  .arg(*high, 0, 'f', 2);
    }
    Print(line +
          QStringLiteral("; longest gap %1 ms (work %2 ms)\n").arg(Ms(one.longest_gap_ns), Ms(one.longest_work_ns)));
  }
  return 0;
}
