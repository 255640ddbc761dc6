// The window's Report page: the last pass's quality report, its findings as a table that sorts
// by any column and its checks below; a finding with a line leads to that line.
#pragma once

#include <cstdint>

#include <QWidget>

#include "engine/quality/report.h"

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace tamsel {

class ReportPage : public QWidget {
  Q_OBJECT
 public:
  // The table's columns.
  enum Column { kKind, kSeverity, kLine, kText };

  explicit ReportPage(QWidget* parent = nullptr);

  // Shows a pass's report in place of the one before.
  void ShowReport(const QualityReport& report);

 signals:
  // A finding's row was double-clicked; line: its 1-based line. Findings about the whole file
  // (line 0) lead nowhere.
  void lineChosen(std::int64_t line);

 protected:
  // Rows fit their wrapped text at the width the table has when shown, not when filled.
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* summary_ = nullptr;
  QTableWidget* findings_ = nullptr;
  QPlainTextEdit* checks_ = nullptr;
};

}  // namespace tamsel
