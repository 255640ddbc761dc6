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

  // For column j with pattern rows r_a: Z(r_a, j) = -sum over b of L(r_b, j) Z(r_a, r_b). The
  // Z(r_a, r_b) lie in the columns r_b, all later and all done; each such column is walked
  // once, its rows found in j's pattern through a map, and each entry used for both (a, b) and
  // (b, a). That walks memory in order, where looking each entry up did not.
  std::vector<int> slot(static_cast<std::size_t>(n), -1);  // row -> its place in column j's pattern
  std::vector<double> sums;
  for (int j = n - 1; j >= 0; --j) {
    const auto begin = static_cast<std::size_t>(outer_[static_cast<std::size_t>(j)]);
    const auto end = static_cast<std::size_t>(outer_[static_cast<std::size_t>(j) + 1]);
    const std::size_t m = end - begin;
    for (std::size_t a = 0; a < m; ++a) slot[static_cast<std::size_t>(rows_[begin + a])] = static_cast<int>(a);
    sums.assign(m, 0.0);
    for (std::size_t b = 0; b < m; ++b) {
      const auto k = static_cast<std::size_t>(rows_[begin + b]);
      const double l_kj = l_values[begin + b];
      sums[b] += l_kj * diagonal_[k];
      const auto column_begin = static_cast<std::size_t>(outer_[k]);
      const auto column_end = static_cast<std::size_t>(outer_[k + 1]);
      for (std::size_t e = column_begin; e < column_end; ++e) {
        const int a = slot[static_cast<std::size_t>(rows_[e])];
        if (a < 0) continue;
        sums[static_cast<std::size_t>(a)] += l_kj * values_[e];
        sums[b] += l_values[begin + static_cast<std::size_t>(a)] * values_[e];
      }
    }
    double diagonal_sum = 0;
    for (std::size_t a = 0; a < m; ++a) {
      values_[begin + a] = -sums[a];
      diagonal_sum += l_values[begin + a] * values_[begin + a];
      slot[static_cast<std::size_t>(rows_[begin + a])] = -1;
    }
    diagonal_[static_cast<std::size_t>(j)] = 1.0 / D[j] - diagonal_sum;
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
