// The Report page's rows as a table model.
#include "app/findings_model.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace tamsel {
namespace {

// Serves report rows to a Qt view through a list of indices. The rows stay in rows_ as they were
// given, while order_ says which of them are shown and in what order. SetRows, SetFilter and sort
// each store their part of the state and then call Order, which rebuilds order_ from all of it.
// Row numbers from the view are places in order_, and RowAt turns them into rows.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The old rows are destroyed here, so a pointer had from RowAt must not be kept across this call.
void FindingsModel::SetRows(std::vector<ReportRow> rows, std::optional<Severity> severity, std::string kind) {
  beginResetModel();
  rows_ = std::move(rows);
  severity_ = severity;
  kind_ = std::move(kind);
  Order();
  endResetModel();
}

// The number of rows shown may change, hence a full reset, which makes the view drop the indexes
// it holds.
void FindingsModel::SetFilter(std::optional<Severity> severity, std::string kind) {
  beginResetModel();
  severity_ = severity;
  kind_ = std::move(kind);
  Order();
  endResetModel();
}

// The place is checked against the rows shown, not the rows held. With order_ as 4, 0, 2, place 1
// gives rows_[0] and place 3 gives nullptr.
const ReportRow* FindingsModel::RowAt(int row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return &rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])];
}

std::int64_t FindingsModel::LineAt(int row) const {
  const ReportRow* shown = RowAt(row);
  return shown && !shown->lines.empty() ? shown->lines.front() : 0;
}

std::int64_t FindingsModel::Count(Severity severity) const {
  return std::ranges::count_if(rows_, [severity](const ReportRow& row) { return row.severity == severity; });
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
  // A table has no rows below its cells, so a valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
  // RowAt's result is dereferenced unchecked just below, so a row past the end has to be turned
  // away first.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ReportRow& f = *RowAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kKind:
          return Utf8(f.kind);
        case kSeverity:
          return Utf8(SeverityName(f.severity));
        case kLine:
          // The file's own: blank; a check over several lines: its first, and how many more.
          if (f.lines.empty()) return QString();
          if (f.lines.size() == 1) return QString::number(f.lines.front());
          return QStringLiteral("%1 +%2").arg(f.lines.front()).arg(f.lines.size() - 1);
        case kText:
          return Utf8(f.text);
        case kNextStep:
          return Utf8(f.next_step);
        default:
          return {};
      }
    case Qt::ToolTipRole:
      if (index.column() == kText) return Utf8(f.text);
      return index.column() == kNextStep ? Utf8(f.next_step) : QVariant();
    case Qt::TextAlignmentRole:
      return index.column() == kLine ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kKind:
      return QStringLiteral("Kind");
    case kSeverity:
      return QStringLiteral("Severity");
    case kLine:
      return QStringLiteral("Line");
    case kText:
      return QStringLiteral("Finding");
    case kNextStep:
      return QStringLiteral("Next step");
    default:
      return {};
  }
}

void FindingsModel::sort(int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged();
  // Kept in the fields so that later calls of SetRows and SetFilter order their rows the same way.
  sort_column_ = column;
  sort_order_ = order;
  Order();
  emit layoutChanged();
}

void FindingsModel::Order() {
  order_.clear();
  order_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ReportRow& row = rows_[i];
    if ((!severity_ || row.severity == *severity_) && (kind_.empty() || row.kind == kind_)) {
      order_.push_back(static_cast<int>(i));
    }
  }
  const auto line_of = [this](int i) {
    const ReportRow& row = rows_[static_cast<std::size_t>(i)];
    return row.lines.empty() ? std::int64_t{0} : row.lines.front();
  };
  // Each case returns the same tuple type, as a lambda needs, with the unused places equal so that
  // they decide nothing. The views point into rows_, which copies no text and holds good because
  // rows_ stays unchanged during the sort.
  const auto key = [this](int i) {
    const ReportRow& f = rows_[static_cast<std::size_t>(i)];
    const int severity = f.severity == Severity::kWarning ? 0 : 1;
    switch (sort_column_) {
      case kKind:
        return std::tuple(std::string_view(f.kind), 0, std::string_view());
      case kSeverity:
        return std::tuple(std::string_view(), severity, std::string_view());
      case kText:
        return std::tuple(std::string_view(), 0, std::string_view(f.text));
      case kNextStep:
        return std::tuple(std::string_view(), 0, std::string_view(f.next_step));
      default:
        // A column that is not known, such as the -1 Qt uses for no sorting, gives equal keys, and
        // the stable sort then leaves the rows as they came.
        return std::tuple(std::string_view(), 0, std::string_view());
    }
  };
  // The findings come by line, the checks after them: a stable sort keeps that order among
  // equals.
  const bool descending = sort_order_ == Qt::DescendingOrder;
  if (sort_column_ == kLine) {
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const std::int64_t la = line_of(a), lb = line_of(b);
      return descending ? lb < la : la < lb;
    });
  } else {
    std::stable_sort(
        order_.begin(), order_.end(), [&](int a, int b) { return descending ? key(b) < key(a) : key(a) < key(b); });
  }
}

}  // namespace tamsel
