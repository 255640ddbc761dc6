// The Report page's findings as a table model: a pass can give a hundred thousand of them (a
// copied vector each), so rows are made only as the view shows them and sorting is a sort of
// indices, not of widgets.
#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "engine/quality/findings.h"

namespace tamsel {

class FindingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kKind, kSeverity, kLine, kText, kNextStep, kColumns };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows these findings in place of the ones before, in the order last sorted.
  void SetFindings(std::vector<Finding> findings);
  // The 1-based line of the finding in that row; 0 for the file as a whole or no such row.
  std::int64_t LineAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // By kind and text as text, severity warnings first, line as a number; ties keep the order
  // of the lines.
  void sort(int column, Qt::SortOrder order) override;

 private:
  void Order();

  std::vector<Finding> findings_;
  std::vector<int> order_;  // the findings' indices, row by row
  int sort_column_ = kLine;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace tamsel
