// Takahashi's recurrence on P N P' = L D L' (L unit lower): Z = D^-1 L^-1 + (I - L') Z, of
// which the entries on L's pattern need only entries on L's pattern, since the rows of a
// column's pattern are pairwise joined in L.
#include "engine/adjustment/selected_inverse.h"

#include <algorithm>

namespace tamsel {

SelectedInverse::SelectedInverse(const Factor& factor) {
  const auto& indices = factor.permutationP().indices();
  permutation_.assign(indices.data(), indices.data() + indices.size());
  const Eigen::SparseMatrix<double>& L = factor.matrixL().nestedExpression();
  const Eigen::VectorXd& D = factor.vectorD();
  const int n = static_cast<int>(L.cols());

  // The strictly lower pattern, rows ascending.
  outer_.assign(static_cast<std::size_t>(n) + 1, 0);
  std::vector<double> l_values;
  for (int j = 0; j < n; ++j) {
    std::vector<std::pair<int, double>> column;
    for (Eigen::SparseMatrix<double>::InnerIterator it(L, j); it; ++it) {
      if (it.row() > j) column.emplace_back(static_cast<int>(it.row()), it.value());
    }
    std::sort(column.begin(), column.end());
    for (const auto& [row, value] : column) {
      rows_.push_back(row);
      l_values.push_back(value);
    }
    outer_[static_cast<std::size_t>(j) + 1] = static_cast<int>(rows_.size());
  }
  values_.assign(rows_.size(), 0.0);
  diagonal_.assign(static_cast<std::size_t>(n), 0.0);

  for (int j = n - 1; j >= 0; --j) {
    const auto begin = static_cast<std::size_t>(outer_[static_cast<std::size_t>(j)]);
    const auto end = static_cast<std::size_t>(outer_[static_cast<std::size_t>(j) + 1]);
    // Z(i, j) = -sum over k in the column of L(k, j) Z(i, k), with every Z(i, k) in later columns.
    for (std::size_t a = begin; a < end; ++a) {
      const int i = rows_[a];
      double sum = 0;
      for (std::size_t b = begin; b < end; ++b) {
        const int k = rows_[b];
        sum += l_values[b] * (i >= k ? Permuted(i, k) : Permuted(k, i));
      }
      values_[a] = -sum;
    }
    double sum = 0;
    for (std::size_t b = begin; b < end; ++b) sum += l_values[b] * values_[b];
    diagonal_[static_cast<std::size_t>(j)] = 1.0 / D[j] - sum;
  }
}

double SelectedInverse::Permuted(int i, int j) const {
  if (i == j) return diagonal_[static_cast<std::size_t>(i)];
  const auto first = rows_.begin() + outer_[static_cast<std::size_t>(j)];
  const auto last = rows_.begin() + outer_[static_cast<std::size_t>(j) + 1];
  const auto at = std::lower_bound(first, last, i);
  if (at == last || *at != i) return 0;
  return values_[static_cast<std::size_t>(at - rows_.begin())];
}

double SelectedInverse::operator()(int row, int col) const {
  const int i = permutation_[static_cast<std::size_t>(row)];
  const int j = permutation_[static_cast<std::size_t>(col)];
  return i >= j ? Permuted(i, j) : Permuted(j, i);
}

}  // namespace tamsel
