// Start-up and end of the main window: settings read and applied, caption, the command-line
// file, placement, the settings written back, and the minimum size.
#include <climits>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "app/command_guard.h"
#include "app/keep_form_on_screen.h"
#include "app/main_window.h"
#include "app/window_geometry.h"
#include "geodesy/gps_point.h"
#include "util/paths.h"
#include "util/settings_file.h"
#include "util/version.h"

namespace tamsel {
namespace {

constexpr int kUnplaced = INT_MIN;  // no saved position: the windowing system places the window

QString Utf8(const std::string& text) { return QString::fromUtf8(text); }

}  // namespace

void TfTamsel::FormCreate() {
  const std::string settings_path = SettingsPath();
  AddLog(QStringLiteral("Running from ") + Utf8(ExecutablePath()));
  AddLog(QStringLiteral("Reading settings from ") + Utf8(settings_path));
  ApplyOptionsFromSettings();

  const std::string program = ChangeFileExt(ExtractFileName(ExecutablePath()), "");
  setWindowTitle(Utf8(program) + QStringLiteral(" (") + Utf8(VersionCaption()) + QStringLiteral(")"));
  ClearPoint(state_.Base);
  ClearPoint(state_.Rover);
}

void TfTamsel::ApplyOptionsFromSettings() {
  // Every key defaults to what the window holds now.
  Options options = OptionsFromControls();
  options.Top = kUnplaced;
  options.Left = kUnplaced;
  ReadOptions(SettingsPath(), options);

  QRect outer = NormalOuterGeometry(this);
  if (options.Top != kUnplaced) outer.moveTop(options.Top);
  if (options.Left != kUnplaced) outer.moveLeft(options.Left);
  outer.setSize(QSize(options.Width, options.Height));
  if (options.Top != kUnplaced || options.Left != kUnplaced) {
    SetOuterGeometry(this, outer);
  } else {
    const QMargins frame = FrameMargins(this);
    resize(options.Width - frame.left() - frame.right(), options.Height - frame.top() - frame.bottom());
  }
  restored_outer_size_ = outer.size().expandedTo(QSize(400, 150));

  eInFN->setText(Utf8(options.InputFilename));
  eOutExt->setText(Utf8(options.OutputFileExtension));
  cbAddGPSW->setChecked(options.AddGPSW);
  SetDatumSelection(options.DATUM);
  cbDEBUG->setChecked(options.Debug);
  cbKeepStats->setChecked(options.KeepStats);
  cbSummary->setChecked(options.DoSummary);
}

void TfTamsel::FormShow() {
  // The frame is known only now: the saved outer size and the minimum count it.
  FormConstrainedResize();
  if (!FrameMargins(this).isNull() && restored_outer_size_.isValid()) {
    SetOuterGeometry(this, QRect(NormalOuterGeometry(this).topLeft(), restored_outer_size_));
  }
  restored_outer_size_ = QSize();

  PageControl1->setCurrentIndex(0);
  // Placed before a command-line file is processed, so that its progress is seen.
  KeepFormOnScreen(this);
  if (arguments_.isEmpty()) return;
  const QString file = arguments_.first();
  AddLog(QStringLiteral("User passes file on command line: ") + file);
  if (FileExistsSafe(file.toStdString())) {
    AddLog(QStringLiteral(" File exists and automatically processed."));
    eInFN->setText(file);
    RunCommand(this, [this] { btReadFileClick(); });
  } else {
    AddLog(QStringLiteral(" File '") + file + QStringLiteral("' does not exist and is ignored."));
  }
}

Options TfTamsel::OptionsFromControls() const {
  const QRect outer = NormalOuterGeometry(this);
  Options options;
  options.Top = outer.top();
  options.Left = outer.left();
  options.Width = outer.width();
  options.Height = outer.height();
  options.InputFilename = eInFN->text().toStdString();
  options.OutputFileExtension = eOutExt->text().toStdString();
  options.AddGPSW = cbAddGPSW->isChecked();
  options.DATUM = DatumSelection();
  options.Debug = cbDEBUG->isChecked();
  options.KeepStats = cbKeepStats->isChecked();
  options.DoSummary = cbSummary->isChecked();
  return options;
}

void TfTamsel::FormDestroy() { WriteOptions(SettingsPath(), OptionsFromControls()); }

void TfTamsel::FormConstrainedResize() { SetMinimumOuterSize(this, QSize(400, 150)); }

}  // namespace tamsel
