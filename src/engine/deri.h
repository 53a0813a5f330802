// Deri's complex ground return plane: the earth replaced by a perfect
// conductor at the complex depth p below its surface.
#ifndef LINE_CONSTANTS_ENGINE_DERI_H
#define LINE_CONSTANTS_ENGINE_DERI_H

#include <complex>

#include "earth_return.h"

namespace line_constants {

// Complex depth of the return plane, m: p = sqrt(rho / (j omega mu0)),
// rho in ohm-m, omega in rad/s (the complex skin depth of the earth).
std::complex<double> deri_complex_depth(double omega, double rho);

// dZ_ij = j omega mu0/(2 pi) ln(D''_ij / D_ij), ohm/m, with
//   D''_ij = sqrt((h_i + h_j + 2p)^2 + x^2)  the distance to j's image below
//                                             the plane at depth p,
//   D_ij   = sqrt((h_i + h_j)^2 + x^2)        to its image below the surface,
// heights and horizontal distance x in m (A. Deri, G. Tevan, A. Semlyen and
// A. Castanheira, "The complex ground return plane: a simplified model for
// homogeneous and multi-layer earth return", IEEE Trans. PAS-100, 1981).
// Against Carson's integral (relative error of dZ): within 2.5% while the
// pair is no farther apart horizontally than the sum of its heights, up to
// 13% for wires far apart and low over the ground when k = D sqrt(omega mu0
// / rho) is near 3; at low frequency it tends to Carson's low-frequency
// form without its constant -0.0386 in Q (1.5% at k = 0.01).
std::complex<double> deri_correction(const ConductorPair& pair, double omega, double rho);

}  // namespace line_constants

#endif
