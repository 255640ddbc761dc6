// Speed of the conversion pass and of the helpers it leans on, over a synthetic job held in
// memory. Each measurement has a baseline that merely scans the same bytes, and a table of the
// ratios follows the usual report. TAMSEL_BENCH_LINES sets the job's length (default 100000).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/cpu_seconds_reporter.h"
#include "bench/rw5_generator.h"
#include "engine/field_index.h"
#include "engine/gathered_output.h"
#include "engine/line_source.h"
#include "engine/process_lines.h"
#include "engine/quality/collector.h"
#include "engine/quality/report_json.h"
#include "util/numbers.h"

namespace {

using tamsel::real;

// The inputs, built once before any timing starts.
struct Inputs {
  std::string text;                       // the whole job, CR LF line ends
  std::vector<std::string_view> lines;    // its lines, as the window and the converter pass them
  std::vector<std::string_view> records;  // the records whose fields the handlers read
  std::vector<std::string_view> codes;    // for each of those, the code its handler reads last
  std::int64_t record_bytes = 0;
  std::vector<std::string_view> numbers;  // the value texts of the numeric fields of those records
  std::vector<real> values;               // those texts read, and the decimals each was written with
  std::vector<int> decimals;
  std::int64_t number_bytes = 0;
};

std::int64_t LinesFromEnvironment() {
  std::int64_t lines = 100000;
  if (const char* text = std::getenv("TAMSEL_BENCH_LINES")) {
    const std::string_view v = text;
    std::int64_t parsed = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), parsed);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size() && parsed > 0) lines = parsed;
  }
  return lines;
}

// The last field code the record's handler asks for, so the field index is asked for its last.
std::string_view LastCodeRead(std::string_view line) {
  struct Kind {
    std::string_view prefix, code;
  };
  static constexpr Kind kKinds[] = {
      {"GPS,", "--"}, {"G1,", "DZ"}, {"G2,", "VZ"}, {"G3,", "YZ"}, {"BP,", "PA"}, {"LS,", "HR"}, {"MO,", "UN"}};
  for (const Kind& k : kKinds) {
    if (line.substr(0, k.prefix.size()) == k.prefix) return k.code;
  }
  return {};
}

Inputs BuildInputs() {
  Inputs in;
  tamsel::bench::GeneratorOptions job{LinesFromEnvironment(), 1};
  if (const char* shape = std::getenv("TAMSEL_BENCH_SHAPE")) {
    if (const auto named = tamsel::bench::JobShapeNamed(shape)) job.shape = *named;
  }
  in.text = tamsel::bench::GenerateRw5Text(job);
  std::string_view rest = in.text;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    in.lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  for (std::string_view line : in.lines) {
    const std::string_view code = LastCodeRead(line);
    if (code.empty()) continue;
    in.records.push_back(line);
    in.codes.push_back(code);
    in.record_bytes += static_cast<std::int64_t>(line.size());
    // Numeric values: a two-letter code followed by a digit or a minus sign.
    std::string_view fields = line.substr(line.find(',') + 1);
    while (!fields.empty()) {
      const std::size_t comma = fields.find(',');
      const std::string_view field = fields.substr(0, comma);
      fields.remove_prefix(comma == std::string_view::npos ? fields.size() : comma + 1);
      if (field.size() < 3 || !(field[2] == '-' || (field[2] >= '0' && field[2] <= '9'))) continue;
      const std::string_view value = field.substr(2);
      const std::size_t point = value.find('.');
      in.numbers.push_back(value);
      in.values.push_back(tamsel::ParseFloatDef(value, 0));
      in.decimals.push_back(point == std::string_view::npos ? 0 : static_cast<int>(value.size() - point - 1));
      in.number_bytes += static_cast<std::int64_t>(value.size());
    }
  }
  return in;
}

const Inputs& TheInputs() {
  static const Inputs inputs = BuildInputs();
  return inputs;
}

// Gathers the output as the converter does: lines built in place in a block of about a
// megabyte, which is handed on (here: counted and emptied) whenever it is full.
class Blocks : public tamsel::GatheredOutput {
 public:
  Blocks() : GatheredOutput(kBlock) { Reserve(kBlock + kBlock / 8); }
  std::int64_t line_count() const { return static_cast<std::int64_t>(lines()); }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  void HandOn(std::string& text) override {
    handed_on_ += text.size();
    text.clear();
  }
  std::size_t handed_on_ = 0;
};

// The log and the status text, counted; the output lines go to the blocks.
class CollectingSinks : public tamsel::Sinks {
 public:
  void AddOut(std::string_view line) override { out_bytes_ += line.size(); }
  void AddLog(std::string_view line) override { log_bytes_ += line.size(); }
  void ShowStatus(std::string_view text) override { status_bytes_ += text.size(); }

 private:
  std::size_t out_bytes_ = 0;
  std::size_t log_bytes_ = 0;
  std::size_t status_bytes_ = 0;
};

// As the converter without a terminal: no status text per line.
class QuietSinks : public CollectingSinks {
 public:
  void Progress(std::int64_t) override {}
};

// Baseline of the pass: one look at every byte of the job, as counting its lines does.
void ScanInput(benchmark::State& state) {
  const std::string& text = TheInputs().text;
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
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// quality: the pass feeds a quality collector, and its report is completed after each pass;
// json: and written as JSON, to a count of its bytes.
template <typename SinksType>
void RunPass(benchmark::State& state, bool all_options, bool quality = false, bool json = false) {
  const Inputs& in = TheInputs();
  tamsel::QualityCollector collector("bench.rw5");
  tamsel::PassOptions options;
  if (quality) options.quality = &collector;
  options.input_name = "bench.rw5";
  options.date_time = "2025-01-01 00:00:00";
  options.debug = all_options;
  options.keep_stats = all_options;
  options.summary = all_options;
  SinksType sinks;
  Blocks out;
  for (auto _ : state) {
    out.Clear();
    tamsel::ConversionState conversion;
    tamsel::ProcessLines(in.lines, options, conversion, sinks, {&out});
    benchmark::DoNotOptimize(out.line_count());
    if (quality) {
      const tamsel::QualityReport report = collector.Finish();
      benchmark::DoNotOptimize(report.findings.size());
      if (json) {
        std::size_t bytes = 0;
        tamsel::WriteReportJson(report, [&bytes](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.text.size()));
  state.counters["in_lines"] = static_cast<double>(in.lines.size());
  state.counters["out_lines"] = static_cast<double>(out.line_count());
}

void PassOptionsOff(benchmark::State& state) { RunPass<QuietSinks>(state, false); }
void PassOptionsAll(benchmark::State& state) { RunPass<QuietSinks>(state, true); }
void PassOptionsOffQuality(benchmark::State& state) { RunPass<QuietSinks>(state, false, true); }
void PassOptionsAllQuality(benchmark::State& state) { RunPass<QuietSinks>(state, true, true); }
void PassOptionsOffReportJson(benchmark::State& state) { RunPass<QuietSinks>(state, false, true, true); }
void PassWithProgress(benchmark::State& state) { RunPass<CollectingSinks>(state, false); }

// The converter's road: the pass finds the lines of the whole text itself.
// derive: vectors derived from the rover positions, the other options off.
void RunTextPass(benchmark::State& state, bool all_options, bool derive = false) {
  const Inputs& in = TheInputs();
  tamsel::PassOptions options;
  options.input_name = "bench.rw5";
  options.date_time = "2025-01-01 00:00:00";
  options.debug = all_options;
  options.keep_stats = all_options;
  options.summary = all_options;
  options.derive_vectors = derive;
  QuietSinks sinks;
  Blocks out;
  std::size_t lines = 0;
  for (auto _ : state) {
    out.Clear();
    tamsel::ConversionState conversion;
    tamsel::TextLineSource source(in.text);
    tamsel::ProcessLines(source, options, conversion, sinks, {&out});
    lines = source.count();
    benchmark::DoNotOptimize(out.line_count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(in.text.size()));
  state.counters["in_lines"] = static_cast<double>(lines);
  state.counters["out_lines"] = static_cast<double>(out.line_count());
}

void TextPassOptionsOff(benchmark::State& state) { RunTextPass(state, false); }
void TextPassOptionsAll(benchmark::State& state) { RunTextPass(state, true); }
void TextPassDerived(benchmark::State& state) { RunTextPass(state, false, true); }

// Baseline of the number helpers: one look at every byte of the value texts.
void ScanNumberTexts(benchmark::State& state) {
  const Inputs& in = TheInputs();
  for (auto _ : state) {
    std::int64_t digits = 0;
    for (std::string_view text : in.numbers) {
      for (char c : text) digits += (c >= '0' && c <= '9') ? 1 : 0;
    }
    benchmark::DoNotOptimize(digits);
  }
  state.SetBytesProcessed(state.iterations() * in.number_bytes);
}

void ParseFloatDef(benchmark::State& state) {
  const Inputs& in = TheInputs();
  for (auto _ : state) {
    real sum = 0;
    for (std::string_view text : in.numbers) sum += tamsel::ParseFloatDef(text, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * in.number_bytes);
}

// Writes the values back with the decimals they were read with: the same bytes again.
void FormatFixed(benchmark::State& state) {
  const Inputs& in = TheInputs();
  for (auto _ : state) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < in.values.size(); ++i) {
      written += tamsel::FormatFixed(in.values[i], in.decimals[i]).size();
    }
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * in.number_bytes);
}

// Baseline of the field reader: one look at every byte of the records.
void ScanRecordLines(benchmark::State& state) {
  const Inputs& in = TheInputs();
  for (auto _ : state) {
    std::int64_t commas = 0;
    for (std::string_view line : in.records) {
      for (char c : line) commas += c == ',' ? 1 : 0;
    }
    benchmark::DoNotOptimize(commas);
  }
  state.SetBytesProcessed(state.iterations() * in.record_bytes);
}

void FieldIndex(benchmark::State& state) {
  const Inputs& in = TheInputs();
  for (auto _ : state) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < in.records.size(); ++i) {
      found += tamsel::FieldIndex(in.records[i]).Get(in.codes[i]).size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * in.record_bytes);
}

struct Case {
  const char* name;
  const char* baseline;  // nullptr for a baseline itself
  void (*run)(benchmark::State&);
  benchmark::TimeUnit unit;
};

constexpr Case kCases[] = {
    {"ScanInput", nullptr, ScanInput, benchmark::kMillisecond},
    {"ProcessLines/options_off", "ScanInput", PassOptionsOff, benchmark::kMillisecond},
    {"ProcessLines/options_all", "ScanInput", PassOptionsAll, benchmark::kMillisecond},
    {"ProcessLines/options_off_progress", "ScanInput", PassWithProgress, benchmark::kMillisecond},
    // The quality report's cost: these against the two above.
    {"ProcessLines/options_off_quality", "ProcessLines/options_off", PassOptionsOffQuality, benchmark::kMillisecond},
    {"ProcessLines/options_all_quality", "ProcessLines/options_all", PassOptionsAllQuality, benchmark::kMillisecond},
    {"ProcessLines/options_off_report_json",
     "ProcessLines/options_off",
     PassOptionsOffReportJson,
     benchmark::kMillisecond},
    {"ProcessText/options_off", "ScanInput", TextPassOptionsOff, benchmark::kMillisecond},
    {"ProcessText/options_all", "ScanInput", TextPassOptionsAll, benchmark::kMillisecond},
    {"ProcessText/derived_vectors", "ScanInput", TextPassDerived, benchmark::kMillisecond},
    {"ScanNumberTexts", nullptr, ScanNumberTexts, benchmark::kMicrosecond},
    {"ParseFloatDef", "ScanNumberTexts", ParseFloatDef, benchmark::kMicrosecond},
    {"FormatFixed", "ScanNumberTexts", FormatFixed, benchmark::kMicrosecond},
    {"ScanRecordLines", nullptr, ScanRecordLines, benchmark::kMicrosecond},
    {"FieldIndex", "ScanRecordLines", FieldIndex, benchmark::kMicrosecond},
};

// The console report, then each measurement's CPU time as a multiple of its baseline's.
class RatioReporter : public tamsel::bench::CpuSecondsReporter {
 public:
  using CpuSecondsReporter::CpuSecondsReporter;

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::string table = "\nCPU time relative to a plain scan of the same bytes:\n";
    for (const Case& c : kCases) {
      if (c.baseline == nullptr) continue;
      const auto measured = CpuSeconds(c.name);
      const auto baseline = CpuSeconds(c.baseline);
      if (!measured || !baseline || *baseline <= 0) continue;
      std::string name = c.name;
      name.resize(std::max<std::size_t>(name.size(), 36), ' ');
      table += "  " + name + tamsel::FormatFixed(real(*measured / *baseline), 1) + " x " + c.baseline + "\n";
    }
    GetOutputStream() << table;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const Case& c : kCases) benchmark::RegisterBenchmark(c.name, c.run)->Unit(c.unit);
  TheInputs();  // generate before the clock runs
  RatioReporter reporter(isatty(STDOUT_FILENO) ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
