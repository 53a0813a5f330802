// Kron reduction: folding grounded conductors into the others.
//
// With the conductors ordered kept (p) first, eliminated (n) last, and the
// eliminated ones at zero potential,
//
//        [ M_pp | M_pn ]
//   M =  [------+------]     ->   M_p = M_pp - M_pn M_nn^-1 M_np
//        [ M_np | M_nn ]
//
// (G. Kron, Tensor Analysis of Networks, 1939). M_nn^-1 M_np is found by an
// LU solve with partial pivoting, never by an explicit inverse.
#ifndef LINE_CONSTANTS_ENGINE_KRON_REDUCTION_H
#define LINE_CONSTANTS_ENGINE_KRON_REDUCTION_H

#include <optional>

#include <Eigen/Core>
#include <Eigen/LU>

namespace line_constants {

// A matrix whose estimated condition number exceeds this leaves fewer than
// about four significant digits in what is solved with it: five printed
// decimals would be noise, so it is treated as singular.
inline constexpr double kLargestConditionNumber = 1e12;

template <typename Lu>
bool numerically_singular(const Lu& lu) {
  const double reciprocal_condition = lu.rcond();
  return !(reciprocal_condition * kLargestConditionNumber >= 1.0);
}

// M_p as above, or nothing when M_nn is numerically singular. `kept` is the
// number of leading rows and columns that stay.
template <typename Matrix>
std::optional<Matrix> kron_reduce(const Matrix& m, Eigen::Index kept) {
  const Eigen::Index eliminated = m.rows() - kept;
  if (eliminated == 0) {
    return m;
  }
  const Eigen::PartialPivLU<Matrix> lu(m.bottomRightCorner(eliminated, eliminated));
  if (numerically_singular(lu)) {
    return std::nullopt;
  }
  const Matrix solved = lu.solve(m.bottomLeftCorner(eliminated, kept));
  return Matrix(m.topLeftCorner(kept, kept) - m.topRightCorner(kept, eliminated) * solved);
}

}  // namespace line_constants

#endif
