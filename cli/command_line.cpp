// tamsel-convert's command line, read with CLI11 and explained in plain words.
#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <memory>
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "engine/precision_model.h"
#include "engine/quality/tolerance_keys.h"
#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/numbers.h"
#include "util/real.h"
#include "util/settings_file.h"
#include "util/text.h"
#include "util/version.h"

namespace tamsel {
namespace {

// Turns the arguments into a CommandLine in one function, ReadCommandLine, which either reads them
// or only lists the option names, so both come from the same definitions. CLI11 fills local
// variables. The combinations are checked next, and only then are the conversion options built,
// from defaults or saved settings, with what was given laid over them. An empty result means the
// conversion may go on; a number is the exit status to end with, 0 after help or version and 2 for
// a usage error. CommandLine may be partly filled when a status comes back, since some options
// write straight into it.
constexpr const char* kProgram = "tamsel-convert";

// Lines of at most 79 characters, as a terminal shows them whole.
constexpr const char* kDescription =
    "Convert RW5 raw data files from GNSS data collectors to GPS-vector files for\n"
    "network adjustment, every vector that joins the current base and rover reduced\n"
    "from antenna phase centre to ground mark. Each output is written beside its\n"
    "input, site1.rw5 giving site1.gps, unless -o or --output-dir puts it elsewhere.\n"
    "With FILE -, read standard input and write standard output.\n"
    "\n"
    "After each file, one line on standard error says what it held and how many\n"
    "findings its quality report has: records passed over, numbers that did not\n"
    "read, vectors written as recorded, repeat observations, vectors and loops that\n"
    "do not close. --report and --report-json write the whole report.";

// Of these statuses only 0 and 2 are returned in this parser.
constexpr const char* kFooter =
    "Exit status: 0 when every file was converted; 1 when any failed, a file that\n"
    "is not text among them (one line each on standard error, naming the file and\n"
    "the cause), or when two FILEs would write one file (nothing is written then);\n"
    "2 when the command line is wrong; 3 when every file was converted but one has\n"
    "what --fail-on names. More in the manual: man tamsel-convert";

// CLI11's help laid out as GNU programs lay theirs out: the usage line first, the option
// names with their value's name and nothing else, and no section of positional arguments.
class PlainHelp : public CLI::Formatter {
 public:
  // The option descriptions below are broken by hand to suit this width: the longest of their
  // lines has 57 characters, and 22 + 57 = 79. A wider column needs shorter lines there.
  PlainHelp() {
    column_width(22);
    label("Options", "Options");
  }
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    return make_usage(app, name) + make_description(app) + make_groups(app, mode) + "\n" + make_footer(app);
  }
  // The name CLI11 passes is ignored, so the usage line reads the same however the program was
  // started.
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string("Usage: ") + kProgram + " [OPTION]... FILE...\n";
  }
  // CLI11 joins an option's names with a bare comma; a blank is put after each, so "-o,--output"
  // is shown as "-o, --output".
  std::string make_option_name(const CLI::Option* option, bool is_positional) const override {
    std::string names;
    for (const char ch : CLI::Formatter::make_option_name(option, is_positional)) {
      names += ch;
      if (ch == ',') names += ' ';
    }
    return names;
  }
};

// "gps" means ".gps" on the command line; an empty extension stays empty.
std::string WithDot(const std::string& extension) {
  const std::string_view trimmed = Trim(extension);
  // The test for empty must come first, as front() needs a character. "gps" and " gps " both go on
  // to give ".gps".
  if (trimmed.empty() || trimmed.front() == '.') return extension;
  return "." + std::string(trimmed);
}

// "H,V": two positive lengths in metres, each read whole with a full stop as the decimal
// separator.
bool ReadPrecision(const std::string& text, real& horizontal, real& vertical) {
  // Splits at the first comma, so a second one falls into the vertical part.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  try {
    const real h = ParseFloat(Trim(std::string_view(text).substr(0, comma)));
    const real v = ParseFloat(Trim(std::string_view(text).substr(comma + 1)));
    // Written as a negated whole so that NaN is refused too: every comparison with NaN is false.
    // Infinity passes h > 0 and is caught by isfinite.
    if (!(h > 0 && v > 0 && std::isfinite(h) && std::isfinite(v))) return false;
    // Both results are written only after both numbers passed, so a false return leaves the
    // caller's values as they were.
    horizontal = h;
    vertical = v;
    return true;
  } catch (const std::exception&) {
    // A number that does not read becomes a plain false, and the caller words the message with the
    // option's name and the text given.
    return false;
  }
}

// Returns the status as well as printing, so that a failed check is one return statement in
// ReadCommandLine.
int UsageError(const std::string& what) {
  std::cerr << kProgram << ": " << what << "\nTry '" << kProgram << " --help' for more information.\n";
  return 2;
}

// Defines the options and reads the arguments; with names given, lists the options' names there
// instead, reading nothing.
std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& command_line, std::vector<std::string>* names) {
  CLI::App app{kDescription, kProgram};
  app.formatter(std::make_shared<PlainHelp>());
  app.footer(kFooter);
  app.set_help_flag();  // set again below, to come last in the help as GNU programs have it

  // CLI11 holds references to these variables and fills them during parse, so they must live until
  // then. One whose option is absent keeps its initial value; where that could also be typed by
  // the user, app.count tells the two apart.
  std::string datum;
  std::string extension;
  bool no_weight_line = false, debug = false, keep_stats = false, summary = false, derive_vectors = false,
       use_settings = false;
  bool report_text = false, report_json = false;
  // Taken as text and read further down, so that a bad value can be quoted in the message beside
  // its option and what was expected.
  std::string precision, centring, ppm, floor, scale;
  bool adjust = false, free_datum = false, snoop = false;
  std::string fix, control, network, tolerances;
  std::string fail_on;
  bool safe_names = false;
  double sigma0 = 1, alpha0 = 0.001;
  std::string output_file, output_dir;
  // Not marked as required: an empty list is answered after parsing, in this program's own words.
  app.add_option("FILE", command_line.files);
  app.add_option("--datum", datum, "ellipsoid of the ground-mark vectors: grs80 or wgs84\n(default wgs84)")
      ->option_text("NAME");
  app.add_flag("--no-weight-line", no_weight_line, "leave out the first line \".GPS WEIGHT COVARIANCE\"");
  app.add_flag("--debug", debug, "describe every base and rover point and the height\nrecords, as # comments");
  app.add_flag("--keep-stats", keep_stats, "copy the RW5 \"--\" comment lines as # comments");
  app.add_flag("--summary", summary, "add a summary of the occupation statistics after each\nrover");
  app.add_flag("--vectors-from-positions",
               derive_vectors,
               "derive a vector, with its covariance from the occupation\n"
               "statistics, for every rover after a base that no recorded\n"
               "vector joins");
  app.add_option("--default-precision",
                 precision,
                 "precision of a derived vector whose occupation reports\n"
                 "none: horizontal RMS and vertical standard deviation in\n"
                 "metres (default 0.010,0.020)")
      ->option_text("H,V");
  app.add_option("--centring",
                 centring,
                 "centring and height uncertainty of each set-up, metres,\n"
                 "horizontal and vertical, added at both ends of every\n"
                 "vector")
      ->option_text("H,V");
  app.add_option("--ppm",
                 ppm,
                 "parts per million of each vector's length, horizontal\n"
                 "and vertical, added to its precision")
      ->option_text("H,V");
  app.add_option("--floor", floor, "no vector's standard deviation below these, metres,\nhorizontal and vertical")
      ->option_text("H,V");
  app.add_option("--scale", scale, "a factor on the vectors' given standard deviations")->option_text("F");
  app.add_flag("--safe-names",
               safe_names,
               "write each point name the adjustment cannot read (empty,\n"
               "or with a blank, -, #, ' or a control character) with _\n"
               "for each such character; the report lists them");
  app.add_option("--tolerances",
                 tolerances,
                 "read the quality report's tolerances from this file of\n"
                 "key = value lines: repeat_search_radius,\n"
                 "repeat_horizontal, repeat_vertical, vector, loop,\n"
                 "loop_ppm, w_test_level")
      ->option_text("FILE");
  app.add_flag("--report", report_text, "write the quality report NAME.report.txt beside the\noutput");
  app.add_flag("--report-json", report_json, "write the quality report as JSON, NAME.report.json");
  app.add_flag("--adjust",
               adjust,
               "adjust the network by least squares and add it to the\n"
               "report (to NAME.report.txt when no report is asked for)");
  app.add_flag("--free", free_datum, "adjust with a free datum: inner constraints on the\napproximate positions");
  app.add_option("--fix", fix, "hold this point fixed (default: the first base, else the\nfirst vector's first point)")
      ->option_text("NAME");
  app.add_option("--control",
                 control,
                 "hold or weight the control points of this CSV file:\n"
                 "name,lat,lon,h or name,x,y,z, optionally with sn,se,su")
      ->option_text("FILE");
  app.add_option("--sigma0", sigma0, "a priori standard deviation of unit weight (default 1)")->option_text("S");
  app.add_option("--alpha0", alpha0, "level of each vector's w-test (default 0.001: |w| > 3.29)")->option_text("A");
  app.add_flag("--snoop", snoop, "remove the worst flagged vector and adjust again, until\nnone is flagged");
  app.add_option("--network",
                 network,
                 "adjust all the files together and write one report\n"
                 "NAME.report.txt beside the first file, or where NAME says")
      ->option_text("NAME");
  app.add_option("--ext",
                 extension,
                 "output extension (default .gps), used in lower case; a\n"
                 "missing dot is added, and the input's own is refused")
      ->option_text("EXT");
  app.add_option("--fail-on",
                 fail_on,
                 "exit with status 3 when a file has a warning, a flagged\n"
                 "check, or either: warning, flag or either")
      ->option_text("WHAT");
  app.add_flag("--stdout", command_line.to_stdout, "write the output to standard output instead of files");
  app.add_option("-o,--output",
                 output_file,
                 "write the output of the one FILE to OUT, - for standard\n"
                 "output; its reports beside OUT")
      ->option_text("OUT");
  app.add_option("--output-dir", output_dir, "write every output and report into the folder DIR")->option_text("DIR");
  app.add_flag("--quiet", command_line.quiet, "print nothing but failures");
  app.add_flag(
      "--settings", use_settings, "start from the options saved by the window; the options\ngiven here override them");
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", VersionText(kProgram), "show the version and exit");
  // Must stand after the last option is defined, help and version included, and before parse,
  // because OptionNames passes a null argv. The positional FILE has neither short nor long names
  // and so adds nothing.
  if (names != nullptr) {
    for (const CLI::Option* option : app.get_options()) {
      for (const std::string& name : option->get_snames()) names->push_back("-" + name);
      for (const std::string& name : option->get_lnames()) names->push_back("--" + name);
    }
    return 0;
  }
  // CLI11 reports help and version as exceptions as well. They and ArgumentMismatch derive from
  // ParseError, so they must be caught before it, or asking for help would end as a usage error
  // with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what();
    return 0;
  } catch (const CLI::ArgumentMismatch& error) {
    // "--ext: 1 required TEXT missing"
    const std::string what = error.what();
    // Keeps what stands before the first colon, here "--ext", and gives "--ext: the value is
    // missing". Without a colon the whole text is kept.
    return UsageError(what.substr(0, what.find(':')) + ": the value is missing");
  } catch (const CLI::ParseError& error) {
    return UsageError(error.what());
  }

  if (command_line.files.empty()) return UsageError("no FILE named: give RW5 files, or - for standard input");
  // Compared in lower case, so WGS84 is taken as well as wgs84, while the message quotes the name
  // as typed. An empty name counts as none given.
  const std::string datum_name = AsciiLower(datum);
  if (!datum.empty() && datum_name != "grs80" && datum_name != "wgs84") {
    return UsageError("--datum " + datum + ": the datum is grs80 or wgs84");
  }

  // Counting tells an empty name from an absent option; -o is counted too, being the same option.
  const bool output_named = app.count("--output") > 0;
  if (output_named && output_file.empty()) return UsageError("--output: the file name is empty");
  if (output_named && command_line.files.size() > 1) {
    return UsageError("--output " + output_file + ": names the output of one FILE; use --output-dir DIR for several");
  }
  // "-o -" becomes --stdout and its name is cleared, so every later test of output_file sees no
  // named file. As this branch comes first, "-o - --stdout" is accepted, while "-o site1.gps
  // --stdout" is refused below.
  if (output_file == "-") {
    command_line.to_stdout = true;
    output_file.clear();
  } else if (output_named && command_line.to_stdout) {
    return UsageError("--output " + output_file + " and --stdout: give one of them");
  }
  if (!output_file.empty() && app.count("--output-dir") > 0) {
    return UsageError("--output " + output_file + " and --output-dir: give one of them");
  }
  // The folder has to exist already; it is not made here. stat follows links, so a link to a
  // folder will do.
  if (app.count("--output-dir") > 0) {
    struct stat status {};
    if (output_dir.empty()) return UsageError("--output-dir: the folder name is empty");
    if (::stat(output_dir.c_str(), &status) != 0) {
      return UsageError("--output-dir " + output_dir + ": " + ErrnoText(errno));
    }
    if (!S_ISDIR(status.st_mode)) return UsageError("--output-dir " + output_dir + ": not a folder");
  }
  const bool standard_input =
      std::find(command_line.files.begin(), command_line.files.end(), "-") != command_line.files.end();
  // Reports take their place from the output's name. "- --report" is refused, and so is "- -o -
  // --report", whose name was cleared above; "- -o site1.gps --report" passes.
  if ((report_text || report_json) && standard_input && output_file.empty()) {
    return UsageError(std::string(report_text ? "--report" : "--report-json") +
                      ": a report is written beside its output, and standard input's has no name; name it with -o "
                      "OUT");
  }

  // Counts uses rather than comparing values, so "--sigma0 1" without --adjust is refused although
  // 1 is the default.
  const bool adjusting = app.count("--free") + app.count("--fix") + app.count("--control") + app.count("--sigma0") +
                             app.count("--alpha0") + app.count("--snoop") + app.count("--network") >
                         0;
  if (adjusting && !adjust)
    return UsageError("--free, --fix, --control, --sigma0, --alpha0, --snoop and --network need --adjust");
  if (app.count("--free") + app.count("--fix") + app.count("--control") > 1) {
    return UsageError("--free, --fix and --control choose the datum: give one of them");
  }
  if (adjust && (standard_input || command_line.to_stdout)) {
    return UsageError("--adjust: the adjustment reads the output file, and standard input or output has none");
  }
  // Both tests are negated so that NaN fails them. The level excludes its ends: 0 and 1 are
  // refused.
  if (!(sigma0 > 0) || !std::isfinite(sigma0)) return UsageError("--sigma0: a standard deviation above 0, such as 1");
  if (!(alpha0 > 0 && alpha0 < 1)) return UsageError("--alpha0: a level between 0 and 1, such as 0.001");
  // The adjustment's results need a report to stand in. The text report is switched on only when
  // neither kind was asked for, so --report-json alone stays JSON alone.
  if (adjust && !report_text && !report_json) report_text = true;
  AdjustRequest& request = command_line.adjust;
  request.enabled = adjust;
  // At most one of the three options got past the check above. With --fix, or with none of them,
  // the datum is minimal, and an empty fix stands for the default point the help describes.
  request.options.datum = !control.empty() ? Datum::kConstrained : free_datum ? Datum::kFree : Datum::kMinimal;
  request.options.fix = fix;
  request.options.sigma0 = sigma0;
  request.options.snoop = snoop;
  request.control_file = control;
  request.network = network;

  // This assigns the whole structure, so it must come before every line that sets a field of
  // options; anything set earlier would be lost. The saved settings are read only with --settings,
  // so an unreadable settings file cannot stop other runs.
  ConvertOptions& options = command_line.options;
  try {
    options = use_settings ? ConvertOptionsFromSettings() : ConvertOptions{};
  } catch (const Error& error) {  // its text names the settings file
    return UsageError(error.what());
  }
  // These flags can only move an option away from its default. With --settings, a saved debug =
  // true stays true when --debug is absent.
  if (no_weight_line) options.add_gps_weight = false;
  if (debug) options.debug = true;
  if (keep_stats) options.keep_stats = true;
  if (summary) options.summary = true;
  if (derive_vectors) options.derive_vectors = true;
  // The reader runs only when the option was given and writes straight into options; otherwise the
  // default or saved lengths stay. The precision model's options below work the same way.
  if (app.count("--default-precision") > 0 &&
      !ReadPrecision(precision, options.default_horizontal_rms, options.default_vertical_sd)) {
    return UsageError("--default-precision " + precision + ": two positive lengths in metres, such as 0.010,0.020");
  }
  PrecisionModel& model = options.precision_model;
  if (app.count("--centring") > 0 && !ReadModelPair(centring, model.centring_h, model.centring_v)) {
    return UsageError("--centring " + centring + ": " + std::string(kLengthsExpected));
  }
  if (app.count("--ppm") > 0 && !ReadModelPair(ppm, model.ppm_h, model.ppm_v)) {
    return UsageError("--ppm " + ppm + ": " + std::string(kPpmExpected));
  }
  if (app.count("--floor") > 0 && !ReadModelPair(floor, model.floor_h, model.floor_v)) {
    return UsageError("--floor " + floor + ": " + std::string(kLengthsExpected));
  }
  if (app.count("--scale") > 0 && !ReadModelFactor(scale, model.scale)) {
    return UsageError("--scale " + scale + ": " + std::string(kFactorExpected));
  }
  if (app.count("--fail-on") > 0) {
    const std::optional<FailOn> read = ReadFailOn(fail_on);
    if (!read) return UsageError("--fail-on " + fail_on + ": give warning, flag or either");
    command_line.fail_on = *read;
  }
  // Read over the default or saved tolerances, and before --alpha0 is applied, which has the last
  // word on the test level.
  if (app.count("--tolerances") > 0) {
    try {
      ReadTolerancesFile(tolerances, options.checks);
    } catch (const Error& error) {  // its text names the file and the line
      return UsageError("--tolerances: " + std::string(error.what()));
    }
  }
  if (app.count("--alpha0") > 0) options.checks.w_test_level = alpha0;
  // Takes the level from the checks, not from the local alpha0, so the adjustment and the checks
  // share one. With w_test_level = 0.01 in the tolerances file and no --alpha0, both get 0.01, not
  // the local default of 0.001; with --alpha0 0.05 as well, both get 0.05.
  request.options.alpha0 = static_cast<double>(options.checks.w_test_level);
  // Assigned whether or not the flag was given, unlike the flags above, so the command line alone
  // decides it; the same holds for the report, network and output fields below.
  options.safe_names = safe_names;
  // Only two names passed the check above, so whatever is not grs80 is wgs84. With no name the
  // default or saved ellipsoid stays.
  if (!datum.empty()) options.ellipsoid = datum_name == "grs80" ? Ellipsoid::GRS80 : Ellipsoid::WGS84;
  // Counting lets an empty --ext through as an empty extension instead of treating it as absent.
  if (app.count("--ext") > 0) options.extension = WithDot(extension);
  options.report_text = report_text;
  options.report_json = report_json;
  options.keep_network = adjust;
  options.output_file = output_file;
  options.output_dir = output_dir;
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& command_line) {
  return ReadCommandLine(argc, argv, command_line, nullptr);
}

std::vector<std::string> OptionNames() {
  CommandLine unused;
  std::vector<std::string> names;
  // Null arguments are allowed here because the names are listed before anything is parsed. The
  // status returned carries nothing and is dropped.
  ReadCommandLine(0, nullptr, unused, &names);
  return names;
}

}  // namespace tamsel
