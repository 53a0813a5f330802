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
// LU solve with partial pivoting, never by an explicit inverse
// (linear_algebra.h). Compiled once, in kron_reduction.cpp, for the
// matrices held in place and the dynamic ones (in_place_matrix.h).
#ifndef LINE_CONSTANTS_ENGINE_KRON_REDUCTION_H
#define LINE_CONSTANTS_ENGINE_KRON_REDUCTION_H

#include <optional>

#include <Eigen/Core>

namespace line_constants {

// M_p as above, or nothing when M_nn is numerically singular. `kept` is the
// number of leading rows and columns that stay.
template <typename Matrix>
std::optional<Matrix> kron_reduce(const Matrix& m, Eigen::Index kept);

}  // namespace line_constants

#endif
