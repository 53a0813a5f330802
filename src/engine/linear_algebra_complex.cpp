// The engine's complex matrices (series impedances, the whole line's
// functions): held in place for lines of up to 4, 8 and kInPlaceConductors
// conductors, or dynamic.
#include <complex>

#include "linear_algebra_lu.h"

namespace line_constants {

template <int MaxSize>
using ComplexMatrix = SquareMatrix<std::complex<double>, MaxSize>;

template std::optional<ComplexMatrix<4>> solve_well_conditioned(const ComplexMatrix<4>&, const ComplexMatrix<4>&);
template std::optional<ComplexMatrix<8>> solve_well_conditioned(const ComplexMatrix<8>&, const ComplexMatrix<8>&);
template std::optional<ComplexMatrix<kInPlaceConductors>> solve_well_conditioned(
    const ComplexMatrix<kInPlaceConductors>&, const ComplexMatrix<kInPlaceConductors>&);
template std::optional<Eigen::MatrixXcd> solve_well_conditioned(const Eigen::MatrixXcd&, const Eigen::MatrixXcd&);
template std::optional<Eigen::VectorXcd> solve_well_conditioned(const Eigen::MatrixXcd&, const Eigen::VectorXcd&);

Eigen::MatrixXcd inverse(const Eigen::MatrixXcd& a) { return a.partialPivLu().inverse(); }

}  // namespace line_constants
