// The entries of the inverse of a sparse symmetric positive definite matrix that lie on the
// pattern of its Cholesky factor, without forming the dense inverse.
//
// An adjustment needs the cofactors of each point (its 3x3 block of Q_xx = N^-1) and of each
// vector's two ends (the block between them): all of them lie on the pattern of N, which the
// factor's pattern holds. The dense inverse of a network of 10,000 points would take 7 GB;
// the selected inverse takes the factor's memory and about its work again (Takahashi's
// recurrence, walking the factor's columns from the last).
#pragma once

#include <vector>

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace tamsel {

class SelectedInverse {
 public:
  using Factor = Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>>;

  // factor: a successful factorisation of the matrix.
  explicit SelectedInverse(const Factor& factor);

  // Entry (row, col) of the inverse, in the matrix's own order. Both must lie on the
  // factor's pattern (as every entry of the matrix does); others read as 0.
  double operator()(int row, int col) const;

 private:
  // Entry (i, j) of the permuted inverse, i >= j.
  double Permuted(int i, int j) const;

  std::vector<int> permutation_;  // matrix index -> factor index
  std::vector<int> outer_;        // the factor's strictly lower columns: starts,
  std::vector<int> rows_;         // rows, ascending within a column,
  std::vector<double> values_;    // and the inverse's values there
  std::vector<double> diagonal_;
};

}  // namespace tamsel
