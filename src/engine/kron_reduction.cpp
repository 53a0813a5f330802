#include "kron_reduction.h"

#include <complex>

#include "in_place_matrix.h"
#include "linear_algebra.h"

namespace line_constants {

template <typename Matrix>
std::optional<Matrix> kron_reduce(const Matrix& m, Eigen::Index kept) {
  const Eigen::Index eliminated = m.rows() - kept;
  if (eliminated == 0) {
    return m;
  }
  const std::optional<Matrix> solved = solve_well_conditioned(Matrix(m.bottomRightCorner(eliminated, eliminated)),
                                                              Matrix(m.bottomLeftCorner(eliminated, kept)));
  if (!solved) {
    return std::nullopt;
  }
  return Matrix(m.topLeftCorner(kept, kept) - m.topRightCorner(kept, eliminated) * *solved);
}

template std::optional<SquareMatrix<double, 4>> kron_reduce(const SquareMatrix<double, 4>&, Eigen::Index);
template std::optional<SquareMatrix<double, 8>> kron_reduce(const SquareMatrix<double, 8>&, Eigen::Index);
template std::optional<SquareMatrix<double, kInPlaceConductors>> kron_reduce(
    const SquareMatrix<double, kInPlaceConductors>&, Eigen::Index);
template std::optional<Eigen::MatrixXd> kron_reduce(const Eigen::MatrixXd&, Eigen::Index);
template std::optional<SquareMatrix<std::complex<double>, 4>> kron_reduce(const SquareMatrix<std::complex<double>, 4>&,
                                                                          Eigen::Index);
template std::optional<SquareMatrix<std::complex<double>, 8>> kron_reduce(const SquareMatrix<std::complex<double>, 8>&,
                                                                          Eigen::Index);
template std::optional<SquareMatrix<std::complex<double>, kInPlaceConductors>> kron_reduce(
    const SquareMatrix<std::complex<double>, kInPlaceConductors>&, Eigen::Index);
template std::optional<Eigen::MatrixXcd> kron_reduce(const Eigen::MatrixXcd&, Eigen::Index);

}  // namespace line_constants
