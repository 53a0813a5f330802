// The Kelvin functions of order 0, ber, bei, ker, kei, and their
// derivatives: the modified Bessel functions I0, K0 on the ray arg z = pi/4,
// which is where the current density in a round conductor lives
// (Abramowitz & Stegun 9.9.1-2; NIST DLMF 10.61.1-2):
//
//   ber x + j bei x  = I0(x e^{j pi/4}),   ber' x + j bei' x = e^{j pi/4} I1(x e^{j pi/4})
//   ker x + j kei x  = K0(x e^{j pi/4}),   ker' x + j kei' x = -e^{j pi/4} K1(x e^{j pi/4})
//
// Boost.Math has Kelvin functions of no kind and Bessel functions of no
// complex argument, so they are evaluated here, to a relative error of a
// few 1e-15 of each complex pair for every x >= 0.
#ifndef LINE_CONSTANTS_ENGINE_KELVIN_FUNCTIONS_H
#define LINE_CONSTANTS_ENGINE_KELVIN_FUNCTIONS_H

#include <complex>

namespace line_constants {

// The four complex pairs at one x. Scaled (kelvin_functions_scaled): the
// ber pairs times e^{-x e^{j pi/4}}, the ker pairs times e^{+x e^{j pi/4}},
// so that neither overflows nor underflows at any x.
struct KelvinFunctions {
  std::complex<double> ber_bei;        // ber x + j bei x
  std::complex<double> ber_bei_prime;  // ber' x + j bei' x
  std::complex<double> ker_kei;        // ker x + j kei x (infinite at x = 0)
  std::complex<double> ker_kei_prime;  // ker' x + j kei' x (infinite at x = 0)
};

// x >= 0. The unscaled values overflow above x = 1000 or so.
KelvinFunctions kelvin_functions(double x);
KelvinFunctions kelvin_functions_scaled(double x);
// The same where a relative error of `relative_tolerance` is enough (a tube's
// inner radius, whose share of the result is small): the power series,
// cheaper than the continued fractions, serves further while its loss to
// cancellation stays within the tolerance.
KelvinFunctions kelvin_functions_scaled(double x, double relative_tolerance);

}  // namespace line_constants

#endif
