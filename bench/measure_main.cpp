// tamsel-measure: runs one command and reports its wall time, CPU time and peak resident memory,
// for the large-file timing script. The command keeps this program's standard streams.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::string_view kUsage =
    "usage: tamsel-measure [-o REPORT] COMMAND [ARGS...]\n"
    "Runs COMMAND and writes one line \"WALL_SECONDS CPU_SECONDS PEAK_RSS_KIB\" to REPORT\n"
    "(default: standard error). CPU is user plus system time. The exit status is the command's.\n";

// The monotonic clock does not jump when the system time is set, so a difference of two readings
// is a true duration.
std::int64_t NowNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void AppendInt(std::string& out, std::int64_t v, int width = 0) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

// Expects a value that is not negative. The fraction is padded to six digits: 1050000 gives
// "1.050000", where plain digits would give "1.50000".
void AppendSeconds(std::string& out, std::int64_t microseconds) {
  AppendInt(out, microseconds / 1000000);
  out += '.';
  AppendInt(out, microseconds % 1000000, 6);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const char* report_path = nullptr;
  if (first + 1 < argc && std::string_view(argv[first]) == "-o") {
    report_path = argv[first + 1];
    first += 2;
  }
  // A "--" ends this program's own options, so a command whose name starts with a dash can still
  // be run.
  if (first < argc && std::string_view(argv[first]) == "--") ++first;
  if (first >= argc) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return 2;
  }

  const std::int64_t start = NowNanoseconds();
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "tamsel-measure: cannot start %s: %s\n", argv[first], std::strerror(errno));
    return 127;
  }
  if (child == 0) {
    // The argv array ends with a null pointer, so its tail from first on is already a valid
    // argument list. The call returns only if it failed.
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "tamsel-measure: cannot run %s: %s\n", argv[first], std::strerror(errno));
    // _exit skips the exit handlers and stream flushing that the child inherited from the parent;
    // 127 is the shell's status for a command that cannot be run.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait while the command still runs, so EINTR means wait again. wait4
  // fills in the usage of this child, not of everything this program has started.
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::fprintf(stderr, "tamsel-measure: lost %s: %s\n", argv[first], std::strerror(errno));
      return 127;
    }
  }
  const std::int64_t elapsed = NowNanoseconds() - start;

  // Whole seconds and microseconds are summed apart, and the carry falls out by itself: 1.7 s user
  // and 0.6 s system give 1000000 + 700000 + 600000 = 2300000.
  const std::int64_t cpu = (std::int64_t{usage.ru_utime.tv_sec} + usage.ru_stime.tv_sec) * 1000000 +
                           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  std::string line;
  AppendSeconds(line, elapsed / 1000);
  line += ' ';
  AppendSeconds(line, cpu);
  line += ' ';
  AppendInt(line, usage.ru_maxrss);  // kibibytes on Linux
  line += '\n';
  // Opened after the clock has been read, so writing the report is not part of the measured time.
  std::FILE* report = report_path != nullptr ? std::fopen(report_path, "w") : stderr;
  if (report == nullptr) {
    std::fprintf(stderr, "tamsel-measure: cannot write %s: %s\n", report_path, std::strerror(errno));
    return 127;
  }
  std::fwrite(line.data(), 1, line.size(), report);
  if (report != stderr) std::fclose(report);

  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // The shell's convention for a command ended by a signal: signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}
