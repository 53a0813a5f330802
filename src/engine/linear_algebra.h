// Solving with and inverting the engine's square matrices: Eigen's LU
// factorisation with partial pivoting (Golub and Van Loan, Matrix
// Computations, 4th ed., sec. 3.4), with the reciprocal of its 1-norm
// condition number estimated from the factors (Hager's method, ibid. sec.
// 3.5.4). Declared here and compiled once, in linear_algebra_real.cpp and
// linear_algebra_complex.cpp, for every matrix the engine solves with: the
// real and complex matrices held in place (in_place_matrix.h) and Eigen's
// dynamic ones. Another type is a link error, to be added there.
#ifndef LINE_CONSTANTS_ENGINE_LINEAR_ALGEBRA_H
#define LINE_CONSTANTS_ENGINE_LINEAR_ALGEBRA_H

#include <optional>

#include <Eigen/Core>

namespace line_constants {

// A matrix whose estimated condition number exceeds this leaves fewer than
// about four significant digits in what is solved with it: five printed
// decimals would be noise, so it is treated as singular.
inline constexpr double kLargestConditionNumber = 1e12;

// X with A X = B, or nothing when A is numerically singular (its estimated
// condition number above kLargestConditionNumber, or not a number).
template <typename Matrix, typename Rhs>
std::optional<Rhs> solve_well_conditioned(const Matrix& a, const Rhs& b);

// A^-1, or nothing when A is numerically singular, as above.
template <typename Matrix>
std::optional<Matrix> inverse_well_conditioned(const Matrix& a);

// A^-1 whatever its condition (a singular A gives numbers that are not
// finite), for a caller that measures the condition from the inverse itself.
Eigen::MatrixXcd inverse(const Eigen::MatrixXcd& a);

}  // namespace line_constants

#endif
