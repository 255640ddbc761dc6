// The window's Report page: the last pass's quality report, its findings and flagged checks as
// one table that sorts by any column and filters by severity and kind, the selected row's
// sentence whole below it, and every check's table; a row leads to its lines on the Input page
// and to its points or vectors on the plan, and the report is saved as the converter writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/findings_model.h"
#include "app/line_editor.h"
#include "engine/quality/report.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tamsel {

class ReportPage : public QWidget {
  Q_OBJECT
 public:
  // The table's columns.
  enum Column { kKind = FindingsModel::kKind, kSeverity, kLine, kText };

  explicit ReportPage(QWidget* parent = nullptr);

  // Shows a pass's report in place of the one before, kept for Save Report...; rows: its
  // ReportRows, and checks: its checks as text (ChecksText), both made on the pass's thread,
  // since a large network gives a hundred thousand rows and megabytes of text. With the
  // report's adjustment, its summary and the vectors it flags are shown as well.
  void ShowReport(QualityReport report, std::vector<ReportRow> rows, LineEditor::SplitText checks);
  // Where "Save Report..." proposes to write, e.g. beside the input file.
  void setSuggestedPath(const QString& path) { suggested_path_ = path; }
  // Writes the report shown to path: JSON for a .json name, else text. A failure is shown in a
  // message box and returned as false.
  bool saveReportTo(const QString& path);
  // Selects the row in that place of the table, as a click does.
  void selectRow(int row);
  // "Show on plan" for the selected row.
  void showSelectedOnPlan();

 signals:
  // A row was double-clicked; line: the first of its 1-based lines. Findings about the whole
  // file (no line) lead nowhere.
  void lineChosen(std::int64_t line);
  // "Show on plan" for a row: the 1-based lines of its points' or vectors' records.
  void planLinesChosen(const std::vector<std::int64_t>& lines);
  // A report was written; for the log.
  void reportSaved(const QString& path);

 private:
  void ShowFlagged(const AdjustmentResult* adjustment);
  void ApplyFilter();
  std::optional<Severity> ChosenSeverity() const;
  std::string ChosenKind() const;
  void ShowDetail();
  void SaveReportClicked();
  void ShowRowMenu(const QPoint& pos);

  QLabel* summary_ = nullptr;
  QComboBox* severity_ = nullptr;
  QComboBox* kind_ = nullptr;
  QPushButton* show_on_plan_ = nullptr;
  QPushButton* save_ = nullptr;
  FindingsModel* model_ = nullptr;
  QTableView* findings_ = nullptr;
  QTableWidget* flagged_ = nullptr;  // the adjustment's flagged vectors; hidden without one
  QPlainTextEdit* detail_ = nullptr;
  LineEditor* checks_ = nullptr;
  std::optional<QualityReport> report_;
  QString suggested_path_;
};

}  // namespace tamsel
