#include "natural_modes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <Eigen/Eigenvalues>

#include "linear_algebra.h"
#include "propagation.h"

namespace line_constants {

NaturalModes natural_modes(const Eigen::MatrixXcd& zy) {
  const Eigen::ComplexEigenSolver<Eigen::MatrixXcd> solver(zy, true);
  const Eigen::Index n = zy.rows();
  Eigen::VectorXcd gamma(n);
  double largest_beta = 0.0;
  for (Eigen::Index k = 0; k < n; ++k) {
    gamma(k) = propagation_constant(solver.eigenvalues()(k));
    largest_beta = std::max(largest_beta, gamma(k).imag());
  }
  // Slowest first. Modes whose beta agree to ten digits (those of a
  // transposed line, equal in exact arithmetic) are ordered by their loss,
  // so that rounding in the last digits cannot reorder them.
  const auto beta_key = [&](Eigen::Index k) {
    return largest_beta > 0.0 ? std::round(gamma(k).imag() / largest_beta * 1e10) : 0.0;
  };
  std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), Eigen::Index{0});
  std::stable_sort(order.begin(), order.end(), [&](Eigen::Index a, Eigen::Index b) {
    const double key_a = beta_key(a);
    const double key_b = beta_key(b);
    return key_a != key_b ? key_a > key_b : gamma(a).real() < gamma(b).real();
  });
  NaturalModes modes;
  modes.gamma.resize(n);
  modes.voltage_modes.resize(n, n);
  for (Eigen::Index k = 0; k < n; ++k) {
    const Eigen::Index from = order[static_cast<std::size_t>(k)];
    modes.gamma(k) = gamma(from);
    modes.voltage_modes.col(k) = solver.eigenvectors().col(from);
  }
  // cond(T) = |T|_F |T^-1|_F from the inverse itself, which the exact pi
  // needs anyway (cheaper than an estimate's extra solves). An inverse that
  // is not finite is an infinite condition number.
  modes.voltage_modes_inverse = inverse(modes.voltage_modes);
  const double condition = modes.voltage_modes.norm() * modes.voltage_modes_inverse.norm();
  modes.condition_number = std::isfinite(condition) ? condition : HUGE_VAL;
  return modes;
}

}  // namespace line_constants
