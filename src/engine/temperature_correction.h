// Resistances at the line's temperature. A metal's resistance rises
// linearly with its temperature over the range lines run at:
//
//   R(T) = R(T0) (1 + alpha (T - 20)) / (1 + alpha (T0 - 20))
//
// T and T0 in degrees C, alpha the temperature coefficient per K referred
// to 20 C (IEC 60287-1-1, Table 1: aluminium 4.03e-3, copper 3.93e-3).
//
// With `LineDescription::temperature` set, every resistance the line uses
// is corrected to it:
// - a conductor used by its AC values: `resistance`, from
//   `resistance_temperature`; it needs both that and alpha (a resistance of
//   0 needs neither);
// - a conductor used by the tubular formula (tubular_conductor.h):
//   `dc_resistance`, from `resistance_temperature`, or 20 C without it (a
//   conductor with both AC and DC data gives them at one temperature, as
//   the conductor library does); it needs alpha;
// - a cable's neutral (strand_resistance, shield_resistivity) has neither a
//   temperature nor a coefficient of its own, and the phase conductor's
//   need not be the neutral's metal: a cable whose neutral has a resistance
//   is an error under `temperature`, not a neutral silently left as given.
// - a conductor that gives its AC resistance only by its `resistances`
//   table (no `resistance`, or 0, and no tubular formula): R at the line's
//   temperature from the table, as the rating reads it (resistance_curve.h),
//   or, without a temperature, R at the table's first temperature (which
//   description_warnings says).
// Conductors no wire uses are left alone. Without `temperature`,
// resistances are used as given.
#ifndef LINE_CONSTANTS_ENGINE_TEMPERATURE_CORRECTION_H
#define LINE_CONSTANTS_ENGINE_TEMPERATURE_CORRECTION_H

#include <optional>

#include "line_constants.h"
#include "line_description.h"

namespace line_constants {

// Temperature coefficients of resistance a conductor may have, per K
// referred to 20 C: from 0 (a resistance that does not change) to 0.1, far
// above any metal's (aluminium 0.00403, copper 0.00393).
inline constexpr double kHighestTemperatureCoefficient = 0.1;

// R(T) from R(T0) = `resistance`, as above.
double resistance_at_temperature(double resistance, double alpha, double from, double to);

// Why the line's resistances cannot be corrected to its temperature, if
// they cannot: a missing `resistance_temperature` or `temperature_coefficient`
// (the error's conductor and key), a cable neutral, an alpha that makes
// 1 + alpha (T - 20) zero or negative at the line's temperature, or a table
// extrapolated to zero or below there. Nothing without `temperature`. The description's values must be in range.
std::optional<LineError> temperature_correction_problem(const LineDescription& line);

// Whether `conductor` gives its AC resistance only by its `resistances`.
bool resistance_from_table(const Conductor& conductor, bool skin_effect);

// Whether a conductor a wire uses gives its resistance only by its table:
// the line's resistances need at_line_temperature also without a temperature.
bool takes_resistance_from_table(const LineDescription& line);

// The description with every resistance the line uses at its temperature
// and `temperature` cleared, and every table's resistance taken;
// temperature_correction_problem must have found nothing.
LineDescription at_line_temperature(const LineDescription& line);

}  // namespace line_constants

#endif
