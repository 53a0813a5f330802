#include "linear_algebra.h"

#include <complex>

#include <Eigen/LU>

#include "in_place_matrix.h"

namespace line_constants {

namespace {

template <typename Lu>
bool numerically_singular(const Lu& lu) {
  const double reciprocal_condition = lu.rcond();
  return !(reciprocal_condition * kLargestConditionNumber >= 1.0);
}

}  // namespace

template <typename Matrix, typename Rhs>
std::optional<Rhs> solve_well_conditioned(const Matrix& a, const Rhs& b) {
  const Eigen::PartialPivLU<Matrix> lu(a);
  if (numerically_singular(lu)) {
    return std::nullopt;
  }
  return Rhs(lu.solve(b));
}

template <typename Matrix>
std::optional<Matrix> inverse_well_conditioned(const Matrix& a) {
  const Eigen::PartialPivLU<Matrix> lu(a);
  if (numerically_singular(lu)) {
    return std::nullopt;
  }
  return Matrix(lu.inverse());
}

Eigen::MatrixXcd inverse(const Eigen::MatrixXcd& a) { return a.partialPivLu().inverse(); }

// Every matrix of the engine: held in place for lines of up to 4, 8 and
// kInPlaceConductors conductors, or dynamic (in_place_matrix.h).
#define LINE_CONSTANTS_SOLVERS(Scalar, MaxSize)                                                                   \
  template std::optional<SquareMatrix<Scalar, MaxSize>> solve_well_conditioned(const SquareMatrix<Scalar, MaxSize>&, \
                                                                               const SquareMatrix<Scalar, MaxSize>&); \
  template std::optional<SquareMatrix<Scalar, MaxSize>> inverse_well_conditioned(const SquareMatrix<Scalar, MaxSize>&);
LINE_CONSTANTS_SOLVERS(double, 4)
LINE_CONSTANTS_SOLVERS(double, 8)
LINE_CONSTANTS_SOLVERS(double, kInPlaceConductors)
LINE_CONSTANTS_SOLVERS(double, Eigen::Dynamic)
LINE_CONSTANTS_SOLVERS(std::complex<double>, 4)
LINE_CONSTANTS_SOLVERS(std::complex<double>, 8)
LINE_CONSTANTS_SOLVERS(std::complex<double>, kInPlaceConductors)
LINE_CONSTANTS_SOLVERS(std::complex<double>, Eigen::Dynamic)
#undef LINE_CONSTANTS_SOLVERS
template std::optional<Eigen::VectorXcd> solve_well_conditioned(const Eigen::MatrixXcd&, const Eigen::VectorXcd&);

}  // namespace line_constants
