// The Report page's rows (findings and flagged checks) as a table model: a pass can give a
// hundred thousand of them (a copied vector each), so rows are made only as the view shows
// them, and sorting and filtering are a sort of indices, not of widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "app/report_rows.h"

namespace tamsel {

class FindingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kKind, kSeverity, kLine, kText, kNextStep, kColumns };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows these rows in place of the ones before, in the order last sorted, filtered as
  // SetFilter does.
  void SetRows(std::vector<ReportRow> rows, std::optional<Severity> severity = {}, std::string kind = {});
  // Only rows of that severity (none: all) and that kind (empty: all) are shown.
  void SetFilter(std::optional<Severity> severity, std::string kind);
  // The 1-based line the row in that place leads to; 0 for the file as a whole or no such row.
  std::int64_t LineAt(int row) const;
  // The row in that place; nullptr when there is none.
  const ReportRow* RowAt(int row) const;
  // Rows of that severity, filtered out or not.
  std::int64_t Count(Severity severity) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // By kind and text as text, severity warnings first, line as a number; ties keep the order
  // of the lines.
  void sort(int column, Qt::SortOrder order) override;

 private:
  void Order();

  std::vector<ReportRow> rows_;
  std::vector<int> order_;  // the indices of the rows shown, in their order
  std::optional<Severity> severity_;
  std::string kind_;
  int sort_column_ = kLine;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace tamsel
