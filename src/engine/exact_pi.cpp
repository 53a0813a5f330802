#include "exact_pi.h"

#include <cmath>

#include <unsupported/Eigen/MatrixFunctions>

#include "linear_algebra.h"

namespace line_constants {

namespace {

// Below this |x| the Taylor series, whose next term is below 1e-21, stands
// for sinh(x) / x and tanh(x) / x: no division of two small numbers.
constexpr double kSeriesLimit = 1e-2;

Eigen::MatrixXcd symmetric_part(const Eigen::MatrixXcd& m) { return (m + m.transpose()) / 2.0; }

}  // namespace

std::complex<double> sinh_ratio(std::complex<double> x) {
  if (std::abs(x) < kSeriesLimit) {
    const std::complex<double> x2 = x * x;
    return 1.0 + x2 / 6.0 * (1.0 + x2 / 20.0 * (1.0 + x2 / 42.0));
  }
  return std::sinh(x) / x;
}

std::complex<double> tanh_ratio(std::complex<double> x) {
  if (std::abs(x) < kSeriesLimit) {
    const std::complex<double> x2 = x * x;
    return 1.0 - x2 / 3.0 + 2.0 * x2 * x2 / 15.0 - 17.0 * x2 * x2 * x2 / 315.0;
  }
  return std::tanh(x) / x;
}

ScalarPi exact_pi(std::complex<double> z, std::complex<double> y, std::complex<double> gamma, double length) {
  return {z * length * sinh_ratio(gamma * length), y * (length / 2.0) * tanh_ratio(gamma * (length / 2.0))};
}

std::optional<PiMatrices> exact_pi(const Eigen::MatrixXcd& z, const Eigen::MatrixXcd& y, double y_scale,
                                   const NaturalModes& modes, double length) {
  const Eigen::Index n = z.rows();
  Eigen::MatrixXcd f_whole;  // f(Gamma l)
  Eigen::MatrixXcd g_half;   // g(Gamma l / 2)
  if (modes.condition_number <= kLargestModalConditionNumber) {
    Eigen::VectorXcd f(n);
    Eigen::VectorXcd g(n);
    for (Eigen::Index k = 0; k < n; ++k) {
      f(k) = sinh_ratio(modes.gamma(k) * length);
      g(k) = tanh_ratio(modes.gamma(k) * (length / 2.0));
    }
    const Eigen::MatrixXcd& t = modes.voltage_modes;
    f_whole = t * f.asDiagonal() * modes.voltage_modes_inverse;
    g_half = t * g.asDiagonal() * modes.voltage_modes_inverse;
  } else {
    const Eigen::MatrixXcd a = z * (y * (y_scale * length * length));
    const double c = std::sqrt(a.cwiseAbs().colwise().sum().maxCoeff());
    if (!(c > 0.0 && std::isfinite(c))) {
      return std::nullopt;
    }
    Eigen::MatrixXcd m_half = Eigen::MatrixXcd::Zero(2 * n, 2 * n);
    m_half.topRightCorner(n, n).diagonal().setConstant(c / 2.0);
    m_half.bottomLeftCorner(n, n) = a / (2.0 * c);
    const Eigen::MatrixXcd e_half = m_half.exp();
    const Eigen::MatrixXcd e_whole = e_half * e_half;
    f_whole = e_whole.topRightCorner(n, n) / c;
    const std::optional<Eigen::MatrixXcd> solved = solve_well_conditioned(
        Eigen::MatrixXcd(e_half.topLeftCorner(n, n)), Eigen::MatrixXcd(e_half.topRightCorner(n, n) / (c / 2.0)));
    if (!solved) {
      return std::nullopt;
    }
    g_half = *solved;
  }
  PiMatrices pi{symmetric_part(length * f_whole * z), symmetric_part((length / 2.0) * y * g_half)};
  if (!pi.z.allFinite() || !pi.y_each_end.allFinite()) {
    return std::nullopt;
  }
  return pi;
}

}  // namespace line_constants
