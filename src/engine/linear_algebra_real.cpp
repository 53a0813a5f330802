// The engine's real matrices (potential coefficients): held in place for
// lines of up to 4, 8 and kInPlaceConductors conductors, or dynamic.
#include "linear_algebra_lu.h"

namespace line_constants {

template <int MaxSize>
using RealMatrix = SquareMatrix<double, MaxSize>;

template std::optional<RealMatrix<4>> solve_well_conditioned(const RealMatrix<4>&, const RealMatrix<4>&);
template std::optional<RealMatrix<8>> solve_well_conditioned(const RealMatrix<8>&, const RealMatrix<8>&);
template std::optional<RealMatrix<kInPlaceConductors>> solve_well_conditioned(const RealMatrix<kInPlaceConductors>&,
                                                                              const RealMatrix<kInPlaceConductors>&);
template std::optional<Eigen::MatrixXd> solve_well_conditioned(const Eigen::MatrixXd&, const Eigen::MatrixXd&);

template std::optional<RealMatrix<4>> inverse_well_conditioned(const RealMatrix<4>&);
template std::optional<RealMatrix<8>> inverse_well_conditioned(const RealMatrix<8>&);
template std::optional<RealMatrix<kInPlaceConductors>> inverse_well_conditioned(const RealMatrix<kInPlaceConductors>&);
template std::optional<Eigen::MatrixXd> inverse_well_conditioned(const Eigen::MatrixXd&);

}  // namespace line_constants
