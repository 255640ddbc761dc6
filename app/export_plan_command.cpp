// The window program's one headless command: the converter's conversion, then the plan.
#include "app/export_plan_command.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <QGuiApplication>

#include "app/plan_export.h"
#include "cli/convert_file.h"
#include "cli/convert_run.h"
#include "engine/plan_model.h"
#include "geodesy/ellipsoid.h"
#include "util/errors.h"
#include "util/file_group.h"
#include "util/numbers.h"
#include "util/settings_file.h"
#include "util/temporary_files.h"

namespace tamsel {
namespace {

constexpr std::string_view kOption = "--export-plan";

void PrintLine(std::string_view text) { std::cerr << text << '\n'; }

int UsageError(const std::string& what) {
  std::cerr << "tamsel: " << what << "\nTry 'tamsel --help' for more information.\n";
  return 2;
}

// The options the window would convert with (its settings, derived vectors included), and the
// plan kept.
ConvertOptions WindowOptions() {
  ConvertOptions options = ConvertOptionsFromSettings();
  options.plan = true;
  return options;
}

}  // namespace

std::optional<int> RunExportPlan(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty() || !arguments.front().starts_with(kOption)) {
    for (const std::string& argument : arguments) {
      if (argument.starts_with(kOption))
        return UsageError(std::string(kOption) + " comes first: " + std::string(kOption) + " OUT FILE");
    }
    return std::nullopt;
  }
  std::string out;
  if (arguments.front() == kOption) {
    if (arguments.size() < 2) return UsageError(std::string(kOption) + ": the value is missing");
    out = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  } else if (arguments.front().starts_with(std::string(kOption) + "=")) {
    out = arguments.front().substr(kOption.size() + 1);
    arguments.erase(arguments.begin());
  } else {
    return std::nullopt;  // another option that starts alike: the window's to refuse
  }
  if (out.empty()) return UsageError(std::string(kOption) + ": the value is missing");
  if (arguments.size() != 1) {
    return UsageError(arguments.empty() ? "no FILE named: give the RW5 file whose plan to write"
                                        : "one FILE at a time with " + std::string(kOption));
  }
  const std::string& file = arguments.front();
  if (file == "-") return UsageError(std::string(kOption) + " reads a named file, not standard input");
  // The whole command line is checked before anything is written.
  if (const std::optional<QString> refusal = PlanPathRefusal(QString::fromStdString(out))) {
    return UsageError(refusal->toStdString());
  }

  // No window is shown: the picture is painted off the screen, with or without a display.
  // What Qt says of its own set-up (no runtime folder, say) is no message of this command's:
  // a script reads the converter's lines alone.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
  });
  int qt_argc = 1;
  QGuiApplication application(qt_argc, argv);

  RemoveTemporaryFilesOnSignals();
  ConvertReport report;
  report.log = PrintLine;
  try {
    // The output and the plan are checked first and replaced together: a plan that cannot be
    // written leaves the earlier output in place too.
    const ConvertOptions options = WindowOptions();
    std::vector<PlannedWrite> writes = PlannedWrites(file, options, OutputTo::kFile);
    writes.push_back({out, "the plan"});
    const std::string inputs[] = {file};
    CheckWrites(inputs, {}, writes);
    FileGroup files;
    ConvertResult result = ConvertFile(file, options, report, OutputTo::kFile, &files);
    const PlanModel model(std::move(result.plan));
    QString error;
    const std::optional<QByteArray> plan = PaintPlanFile(model, QString::fromStdString(out), &error);
    if (!plan) {
      PrintLine(error.toStdString());
      return 1;
    }
    files.Add(out).Write(std::string_view(plan->constData(), static_cast<std::size_t>(plan->size())));
    files.Commit();
    PrintLine(" Wrote " + IntToGrouped(static_cast<std::int64_t>(result.output_lines)) + " lines to " +
              result.output_path);
    PrintLine(SummaryLine(result.quality));
    PrintLine(" Wrote plan to " + out);
  } catch (const Error& error) {  // its text names the file
    PrintLine(error.what());
    return 1;
  } catch (const std::exception& error) {
    PrintLine(file + ": " + error.what());
    return 1;
  }
  return 0;
}

}  // namespace tamsel
