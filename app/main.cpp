// Tamsel's window program: the main window, the hidden height calculator, the event loop.
#include <cstdio>

#include <QApplication>

#include "app/export_plan_command.h"
#include "app/height_calculator.h"
#include "app/help_and_version.h"
#include "app/main_window.h"
#include "app/signal_close.h"

int main(int argc, char** argv) {
  if (const auto text = tamsel::HelpOrVersionText(argc, argv)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (const auto status = tamsel::RunExportPlan(argc, argv)) return *status;
  QApplication application(argc, argv);
  // Also the display name; setting that one as well would append it to every window title.
  QApplication::setApplicationName(QStringLiteral("Tamsel"));
  QApplication::setDesktopFileName(QStringLiteral("tamsel"));

  tamsel::TfTamsel fTamsel(QApplication::arguments().mid(1));
  auto* height_calculator = new tamsel::HeightCalculatorDialog(&fTamsel);
  fTamsel.SetHeightDialog(height_calculator);
  tamsel::SignalClose signal_close([&fTamsel](int) { fTamsel.CloseBySignal(); });

  fTamsel.show();
  return QApplication::exec();
}
