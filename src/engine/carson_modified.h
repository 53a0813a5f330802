// Carson's equations as distribution engineers use them: the series for the
// earth return cut to its first terms.
#ifndef LINE_CONSTANTS_ENGINE_CARSON_MODIFIED_H
#define LINE_CONSTANTS_ENGINE_CARSON_MODIFIED_H

#include <complex>

#include "earth_return.h"

namespace line_constants {

// dZ = omega mu0 / pi (P + j Q), ohm/m, with P = pi/8 and
// Q = -0.0386 + ln(2/k)/2, k = D sqrt(omega mu0 / rho), D the distance from
// one conductor to the other's image (W. H. Kersting, Distribution System
// Modeling and Analysis, ch. 4). With it the heights cancel from Z_ij:
//   Z_ii = R_i + omega mu0/8 + j omega mu0/(2 pi) (ln(1/GMR_i) + ln(2/m) - 0.0772)
// with m = sqrt(omega mu0 / rho), which at 60 Hz and in ohm/mile is the
// familiar 0.09530 + j 0.12134 (ln(1/GMR) + 7.93402) for 100 ohm-m.
std::complex<double> carson_modified_correction(const ConductorPair& pair, double omega, double rho);

}  // namespace line_constants

#endif
