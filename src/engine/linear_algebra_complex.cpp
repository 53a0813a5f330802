// The engine's complex matrices (series impedances, the whole line's
// functions): held in place for lines of up to 4, 8 and kInPlaceConductors
// conductors, or dynamic.
#include <complex>

#include "linear_algebra_lu.h"

namespace line_constants {

#define LINE_CONSTANTS_COMPLEX_SOLVERS(MaxSize)                                               \
  template std::optional<SquareMatrix<std::complex<double>, MaxSize>> solve_well_conditioned( \
      const SquareMatrix<std::complex<double>, MaxSize>&, const SquareMatrix<std::complex<double>, MaxSize>&);
LINE_CONSTANTS_COMPLEX_SOLVERS(4)
LINE_CONSTANTS_COMPLEX_SOLVERS(8)
LINE_CONSTANTS_COMPLEX_SOLVERS(kInPlaceConductors)
LINE_CONSTANTS_COMPLEX_SOLVERS(Eigen::Dynamic)
#undef LINE_CONSTANTS_COMPLEX_SOLVERS
template std::optional<Eigen::VectorXcd> solve_well_conditioned(const Eigen::MatrixXcd&, const Eigen::VectorXcd&);

Eigen::MatrixXcd inverse(const Eigen::MatrixXcd& a) { return a.partialPivLu().inverse(); }

}  // namespace line_constants
