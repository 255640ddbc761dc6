// The window's Report page: the last pass's quality report, its findings as a table that sorts
// by any column and its checks below; a finding with a line leads to that line.
#pragma once

#include <cstdint>

#include <QWidget>

#include "app/findings_model.h"
#include "app/line_editor.h"
#include "engine/quality/report.h"

class QLabel;
class QTableView;
class QTableWidget;

namespace tamsel {

class ReportPage : public QWidget {
  Q_OBJECT
 public:
  // The table's columns.
  enum Column { kKind = FindingsModel::kKind, kSeverity, kLine, kText };

  explicit ReportPage(QWidget* parent = nullptr);

  // Shows a pass's report in place of the one before; checks: the report's checks as text
  // (ChecksText), split on the pass's thread, since a large network gives megabytes of it.
  // With the report's adjustment, its summary and the vectors it flags are shown as well.
  void ShowReport(const QualityReport& report, LineEditor::SplitText checks);

 signals:
  // A finding's or a flagged vector's row was double-clicked; line: its 1-based line.
  // Findings about the whole file (line 0) lead nowhere.
  void lineChosen(std::int64_t line);

 private:
  void ShowFlagged(const AdjustmentResult* adjustment);

  QLabel* summary_ = nullptr;
  FindingsModel* model_ = nullptr;
  QTableView* findings_ = nullptr;
  QTableWidget* flagged_ = nullptr;  // the adjustment's flagged vectors; hidden without one
  LineEditor* checks_ = nullptr;
};

}  // namespace tamsel
