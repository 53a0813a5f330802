// The exact pi-equivalent of a line of length l: the series impedance and
// the shunt admittance at each end of the one pi-section whose terminals
// behave as the whole line's do, at one frequency. With gamma = sqrt(z y)
// and Zc = sqrt(z / y) (Grainger and Stevenson, Power System Analysis,
// 1994, sec. 6.5):
//
//   Z' = Zc sinh(gamma l)       = z l   sinh(gamma l) / (gamma l)
//   Y'/2 = tanh(gamma l/2) / Zc = y l/2 tanh(gamma l/2) / (gamma l/2)
//
// The right-hand forms are used: the nominal pi (z l, y l/2) times a factor
// that tends to 1 as the line shortens, with no difference of nearly equal
// numbers at any length. For n coupled wires the same holds in the matrix
// sense, with Gamma^2 = Z Y (Dommel, EMTP Theory Book, ch. 4):
//
//   Z'   = l   f(Gamma l) Z,          f(x) = sinh(x) / x
//   Y'/2 = l/2 Y g(Gamma l / 2),      g(x) = tanh(x) / x
//
// f and g are even, so they are functions of Z Y l^2 and need no root of a
// matrix: through the modes, f(Gamma l) = T diag(f(gamma_k l)) T^-1.
#ifndef LINE_CONSTANTS_ENGINE_EXACT_PI_H
#define LINE_CONSTANTS_ENGINE_EXACT_PI_H

#include <complex>
#include <optional>

#include <Eigen/Core>

#include "natural_modes.h"

namespace line_constants {

// sinh(x) / x and tanh(x) / x, 1 at x = 0.
std::complex<double> sinh_ratio(std::complex<double> x);
std::complex<double> tanh_ratio(std::complex<double> x);

struct ScalarPi {
  std::complex<double> z;           // ohm
  std::complex<double> y_each_end;  // in the unit of y times a length unit
};

// One wave's pi: z per length unit, y per length unit in any unit of
// admittance (y_each_end comes out in it), gamma = sqrt(z y) per length unit.
ScalarPi exact_pi(std::complex<double> z, std::complex<double> y, std::complex<double> gamma, double length);

struct PiMatrices {
  Eigen::MatrixXcd z;           // ohm
  Eigen::MatrixXcd y_each_end;  // in the unit of y times a length unit
};

// Modal condition numbers above this take f and g without the modes.
inline constexpr double kLargestModalConditionNumber = 1e3;

// The pi of n coupled wires: z per length unit (ohm), y per length unit in
// S times `y_scale` (y_scale y in S: 1e-6 for microsiemens), the modes of
// Z Y. When the modes are well conditioned, f and g are taken through
// them; otherwise (modes that coincide or nearly so, where T^-1 would
// multiply rounding errors by its condition number) from the exponential
// of the 2n x 2n matrix
//
//   M = [ 0      c I ]      exp(M) = [ cosh(Gamma l)   c f(Gamma l) ]
//       [ A / c  0   ],              [ ...             cosh(Gamma l) ],   A = Z Y l^2,
//
// (c = sqrt(|A|) balances the blocks), by Eigen's scaling and squaring with
// Pade approximants (N. J. Higham, SIAM J. Matrix Anal. Appl. 26, 2005),
// which needs no eigenvectors: g(Gamma l/2) = cosh(Gamma l/2)^-1 f(Gamma l/2)
// from exp(M/2), and exp(M) = exp(M/2)^2. Nothing when the pi has no finite
// value (a shunt branch that resonates, an overflow).
std::optional<PiMatrices> exact_pi(const Eigen::MatrixXcd& z, const Eigen::MatrixXcd& y, double y_scale,
                                   const NaturalModes& modes, double length);

}  // namespace line_constants

#endif
