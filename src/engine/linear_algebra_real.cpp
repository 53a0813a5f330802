// The engine's real matrices (potential coefficients): held in place for
// lines of up to 4, 8 and kInPlaceConductors conductors, or dynamic.
#include "linear_algebra_lu.h"

namespace line_constants {

#define LINE_CONSTANTS_REAL_SOLVERS(MaxSize)                                                                          \
  template std::optional<SquareMatrix<double, MaxSize>> solve_well_conditioned(const SquareMatrix<double, MaxSize>&,  \
                                                                               const SquareMatrix<double, MaxSize>&); \
  template std::optional<SquareMatrix<double, MaxSize>> inverse_well_conditioned(const SquareMatrix<double, MaxSize>&);
LINE_CONSTANTS_REAL_SOLVERS(4)
LINE_CONSTANTS_REAL_SOLVERS(8)
LINE_CONSTANTS_REAL_SOLVERS(kInPlaceConductors)
LINE_CONSTANTS_REAL_SOLVERS(Eigen::Dynamic)
#undef LINE_CONSTANTS_REAL_SOLVERS

}  // namespace line_constants
