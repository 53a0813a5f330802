// The internal impedance of a round conductor at any frequency: a
// non-magnetic conducting tube from an inner radius q (0 for a solid
// conductor) to an outer radius r, its current returning outside it. The
// current crowds to the outer surface as the frequency rises (skin
// effect); the resistance rises and the internal inductance falls.
//
// With x = r sqrt(omega mu0 sigma), s = q/r, 1/sigma = R_dc pi (r^2 - q^2)
// (S. A. Schelkunoff, "The electromagnetic theory of coaxial transmission
// lines and cylindrical shields", Bell System Technical Journal 13,
// pp. 532-579, 1934; in Kelvin functions, e.g. H. B. Dwight, Electrical
// Coils and Conductors, 1945):
//
//   Z_int / R_dc = j x (1 - s^2)/2
//                  (ber x + j bei x) K1(s x) - (ker x + j kei x) B1(s x)
//                  ---------------------------------------------------
//                  (ber' x + j bei' x) K1(s x) - (ker' x + j kei' x) B1(s x)
//
// with B1 = ber' + j bei' and K1 = ker' + j kei' at the inner radius. For
// s = 0 it is the solid conductor's j x/2 (ber x + j bei x)/(ber' x + j bei' x).
// Units: R_dc and R in ohm/m, L in H/m, radii in m.
#ifndef LINE_CONSTANTS_ENGINE_TUBULAR_CONDUCTOR_H
#define LINE_CONSTANTS_ENGINE_TUBULAR_CONDUCTOR_H

namespace line_constants {

// Z_int = R + j omega L.
struct InternalImpedance {
  double resistance = 0;  // ohm/m
  double inductance = 0;  // H/m
};

// At `frequency` Hz >= 0 (at 0, R = R_dc and L its limit, the uniform
// current's), for 0 <= inner_radius < outer_radius and dc_resistance > 0.
// Relative error of R and of L a few 1e-15 at every frequency up to 1e9 Hz
// and for walls down to 1e-9 of the radius (measured against the formula
// evaluated with 60 digits).
InternalImpedance tubular_internal_impedance(double dc_resistance, double outer_radius, double inner_radius,
                                             double frequency);

}  // namespace line_constants

#endif
