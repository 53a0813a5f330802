#include "line_charges.h"

#include "linear_algebra.h"

namespace line_constants {

std::optional<Eigen::VectorXcd> line_charges(const Eigen::MatrixXd& potential_coefficients,
                                             const Eigen::VectorXcd& voltages) {
  if (potential_coefficients.rows() == 0) {
    return Eigen::VectorXcd();
  }
  // Real and imaginary parts solved together: P is real.
  Eigen::MatrixXd parts(voltages.size(), 2);
  parts.col(0) = voltages.real();
  parts.col(1) = voltages.imag();
  const std::optional<Eigen::MatrixXd> solved = solve_well_conditioned(potential_coefficients, parts);
  if (!solved) {
    return std::nullopt;
  }
  Eigen::VectorXcd charges(voltages.size());
  charges.real() = solved->col(0);
  charges.imag() = solved->col(1);
  return charges;
}

}  // namespace line_constants
