// The Report page's findings as a table model.
#include "app/findings_model.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

namespace tamsel {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void FindingsModel::SetFindings(std::vector<Finding> findings) {
  beginResetModel();
  findings_ = std::move(findings);
  Order();
  endResetModel();
}

std::int64_t FindingsModel::LineAt(int row) const {
  if (row < 0 || row >= rowCount()) return 0;
  return findings_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])].line;
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Finding& f = findings_[static_cast<std::size_t>(order_[static_cast<std::size_t>(index.row())])];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kKind:
          return Utf8(FindingKindName(f.kind));
        case kSeverity:
          return Utf8(SeverityName(f.severity));
        case kLine:
          return f.line > 0 ? QString::number(f.line) : QString();  // the file's own: blank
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
  sort_column_ = column;
  sort_order_ = order;
  Order();
  emit layoutChanged();
}

void FindingsModel::Order() {
  order_.resize(findings_.size());
  std::iota(order_.begin(), order_.end(), 0);
  const auto key = [this](int i) {
    const Finding& f = findings_[static_cast<std::size_t>(i)];
    const int severity = f.severity == Severity::kWarning ? 0 : 1;
    switch (sort_column_) {
      case kKind:
        return std::tuple(std::string_view(FindingKindName(f.kind)), 0, std::string_view());
      case kSeverity:
        return std::tuple(std::string_view(), severity, std::string_view());
      case kText:
        return std::tuple(std::string_view(), 0, std::string_view(f.text));
      case kNextStep:
        return std::tuple(std::string_view(), 0, std::string_view(f.next_step));
      default:
        return std::tuple(std::string_view(), 0, std::string_view());
    }
  };
  // The findings come by line: a stable sort keeps that order among equals, and sorting by
  // line is keeping it.
  const bool descending = sort_order_ == Qt::DescendingOrder;
  if (sort_column_ == kLine) {
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const std::int64_t la = findings_[static_cast<std::size_t>(a)].line,
                         lb = findings_[static_cast<std::size_t>(b)].line;
      return descending ? lb < la : la < lb;
    });
  } else {
    std::stable_sort(
        order_.begin(), order_.end(), [&](int a, int b) { return descending ? key(b) < key(a) : key(a) < key(b); });
  }
}

}  // namespace tamsel
