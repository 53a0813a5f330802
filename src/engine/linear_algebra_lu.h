// The definitions behind linear_algebra.h, included by the two files that
// compile them for the engine's real matrices (linear_algebra_real.cpp) and
// its complex ones (linear_algebra_complex.cpp), and by no other.
#ifndef LINE_CONSTANTS_ENGINE_LINEAR_ALGEBRA_LU_H
#define LINE_CONSTANTS_ENGINE_LINEAR_ALGEBRA_LU_H

#include <Eigen/LU>

#include "in_place_matrix.h"
#include "linear_algebra.h"

namespace line_constants {

template <typename Lu>
bool numerically_singular(const Lu& lu) {
  const double reciprocal_condition = lu.rcond();
  return !(reciprocal_condition * kLargestConditionNumber >= 1.0);
}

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

}  // namespace line_constants

#endif
