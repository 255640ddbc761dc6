// The line on the Output, Report and Plan pages that says they were made with the settings
// before the last change, shown from a change on the Settings page until the next pass.
#pragma once

#include <vector>

#include <QObject>

class QLabel;
class QWidget;

namespace tamsel {

class StaleResultsMark : public QObject {
  Q_OBJECT
 public:
  // pages: each with a box layout, the line goes at its top; settings: every edit, check box
  // and radio button in it counts as a setting.
  StaleResultsMark(const std::vector<QWidget*>& pages, QWidget* settings);

  // A pass has given the pages their results: the line goes.
  void Fresh();
  // A setting changed: the pages show the line when they hold results at all.
  void SettingChanged();
  bool shown() const { return shown_; }

 private:
  std::vector<QLabel*> lines_;
  bool has_results_ = false;
  bool shown_ = false;
};

}  // namespace tamsel
