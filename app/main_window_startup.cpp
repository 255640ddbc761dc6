// Start-up and end of the main window: settings read and applied, caption, the command-line
// file, placement, the settings written back, and the minimum size.
#include <climits>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "app/command_guard.h"
#include "app/keep_form_on_screen.h"
#include "app/main_window.h"
#include "app/tolerance_box.h"
#include "app/window_geometry.h"
#include "app/window_tools.h"
#include "geodesy/gps_point.h"
#include "util/paths.h"
#include "util/settings_file.h"
#include "util/version.h"

namespace tamsel {
namespace {

constexpr int kUnsaved = INT_MIN;  // no saved value: the windowing system's place, the design size
// Where the window manager has not framed the window by then, it gives no frames.
constexpr int kLongestFrameWaitMs = 3000;

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

}  // namespace

void TfTamsel::FormCreate() {
  const std::string settings_path = SettingsPath();
  AddLog(QStringLiteral("Running from ") + Utf8(ExecutablePath()));
  AddLog(QStringLiteral("Reading settings from ") + Utf8(settings_path));
  ApplyOptionsFromSettings();

  const std::string program = ChangeFileExt(ExtractFileName(ExecutablePath()), "");
  // "[*]" is where the title shows its mark while the input has unsaved changes; the commit
  // after the version says which build a screenshot of a problem shows.
  setWindowTitle(Utf8(program) + QStringLiteral(" (") + Utf8(VersionCaption()) + QStringLiteral(", ") +
                 Utf8(BuildCommit()) + QStringLiteral(")[*]"));
  tools_->SetProgramTitle(windowTitle());  // until a file is read: then the job's name
  ClearPoint(state_.Base);
  ClearPoint(state_.Rover);
}

void TfTamsel::ApplyOptionsFromSettings() {
  // Every key defaults to what the window holds now; the bounds to where the windowing
  // system puts it and its designed size.
  Options options = OptionsFromControls();
  options.top = options.left = options.width = options.height = kUnsaved;
  ReadOptions(SettingsPath(), options);
  const auto saved = [](int value) { return value == kUnsaved ? std::nullopt : std::optional(value); };
  placement_.Apply(
      this, {saved(options.left), saved(options.top), saved(options.width), saved(options.height), options.maximized});

  eInFN->setText(Utf8(options.input_filename));
  eOutExt->setText(Utf8(options.output_extension));
  cbAddGPSW->setChecked(options.add_gps_weight);
  SetDatumSelection(options.datum);
  cbDEBUG->setChecked(options.debug);
  cbKeepStats->setChecked(options.keep_stats);
  cbSummary->setChecked(options.summary);
  cbDeriveVectors->setChecked(options.derive_vectors);
  eCentring->setText(Utf8(options.centring));
  ePpm->setText(Utf8(options.ppm));
  eFloor->setText(Utf8(options.floor));
  eScale->setText(Utf8(options.scale));
  tools_->SetRecentFiles(options.recent_files);
  cbAdjustNetwork->setChecked(options.adjust_network);
  gbTolerances->SetTexts(options);
}

bool TfTamsel::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange) {
    placement_.WindowChanged(this);
  }
  return handled;
}

void TfTamsel::FormShow() {
  // The saved outer size, the minimum and a saved maximised state wait for the window
  // manager's frame (see event()); where none comes, for no longer than a moment.
  FormConstrainedResize();
  placement_.WindowChanged(this);
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
    placement_.NoFrameComing(this);
  } else {
    QTimer::singleShot(kLongestFrameWaitMs, this, [this] { placement_.NoFrameComing(this); });
  }

  PageControl1->setCurrentIndex(0);
  // Placed before a command-line file is processed, so that its progress is seen.
  KeepFormOnScreen(this);
  if (arguments_.isEmpty()) return;
  const QString file = arguments_.first();
  AddLog(QStringLiteral("User passes file on command line: ") + file);
  if (FileExistsSafe(file.toStdString())) {
    AddLog(QStringLiteral(" File exists and automatically processed."));
    eInFN->setText(file);
    Run([this] { btReadFileClick(); });
  } else {
    AddLog(QStringLiteral(" File '") + file + QStringLiteral("' does not exist and is ignored."));
  }
}

Options TfTamsel::OptionsFromControls() const {
  const QRect outer = placement_.NormalOuterBounds(this);
  Options options;
  options.top = outer.top();
  options.left = outer.left();
  options.width = outer.width();
  options.height = outer.height();
  options.input_filename = eInFN->text().toStdString();
  options.output_extension = eOutExt->text().toStdString();
  options.add_gps_weight = cbAddGPSW->isChecked();
  options.datum = DatumSelection();
  options.debug = cbDEBUG->isChecked();
  options.keep_stats = cbKeepStats->isChecked();
  options.summary = cbSummary->isChecked();
  options.derive_vectors = cbDeriveVectors->isChecked();
  options.centring = eCentring->text().toStdString();
  options.ppm = ePpm->text().toStdString();
  options.floor = eFloor->text().toStdString();
  options.scale = eScale->text().toStdString();
  options.adjust_network = cbAdjustNetwork->isChecked();
  gbTolerances->PutTexts(options);
  options.maximized = placement_.Maximized(this);
  options.recent_files = tools_->RecentFiles();
  return options;
}

void TfTamsel::FormDestroy() { WriteOptions(SettingsPath(), OptionsFromControls()); }

void TfTamsel::FormConstrainedResize() { SetMinimumOuterSize(this, kMinimumOuterSize); }

}  // namespace tamsel
