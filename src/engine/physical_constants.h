// The constants of free space that every formula of the engine uses.
#ifndef LINE_CONSTANTS_ENGINE_PHYSICAL_CONSTANTS_H
#define LINE_CONSTANTS_ENGINE_PHYSICAL_CONSTANTS_H

#include <numbers>

namespace line_constants {

constexpr double kPi = std::numbers::pi;
// Permeability of free space, H/m, as the earth-return formulas take it.
constexpr double kMu0 = 4.0 * kPi * 1e-7;
// Permittivity of free space, F/m (CODATA 2018).
constexpr double kEpsilon0 = 8.8541878128e-12;

}  // namespace line_constants

#endif
