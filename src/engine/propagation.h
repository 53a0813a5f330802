// A travelling wave on a line of series impedance z and shunt admittance y
// per unit length: how fast it goes, how fast it fades, and the impedance
// it sees (the telegrapher's equations; J. J. Grainger and W. D. Stevenson,
// Power System Analysis, 1994, ch. 6).
#ifndef LINE_CONSTANTS_ENGINE_PROPAGATION_H
#define LINE_CONSTANTS_ENGINE_PROPAGATION_H

#include <complex>

namespace line_constants {

// gamma = sqrt(z y) = alpha + j beta, both parts >= 0: alpha in nepers and
// beta in radians per length unit, for z in ohm and y in S per length unit.
// Of the two roots the one of a passive line, whose waves fade as they go;
// an eigenvalue z y a rounding below the real axis gives the same beta.
std::complex<double> propagation_constant(std::complex<double> zy);

// Zc = sqrt(z / y), ohm: the ratio of voltage to current of a wave going
// one way.
std::complex<double> characteristic_impedance(std::complex<double> z, std::complex<double> y);

// sqrt(X / B), ohm: the characteristic impedance of the line without its
// losses, x = Im z and b = Im y per length unit (B in S).
double surge_impedance(double x, double b);

// Surge impedance loading, MW: the power a lossless line carries at
// `kilovolts` line to line into its surge impedance, kV^2 / Zs.
double surge_impedance_loading(double kilovolts, double surge_impedance);

// The phase velocity omega / beta in km/s, beta in radians per length unit
// of `metres_per_length_unit` metres.
double velocity_km_per_s(double frequency, double beta, double metres_per_length_unit);

// alpha in decibels: 20 log10(e) alpha, the fall of a wave's amplitude.
double attenuation_db(double alpha);

}  // namespace line_constants

#endif
