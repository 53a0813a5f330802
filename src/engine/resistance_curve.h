// A conductor's AC resistance at any temperature, as the rating's heat
// balance needs it (ohm/m at T in C):
// - from its tabulated `resistances` (at least two), linearly between the two
//   nearest temperatures and extrapolated from the two nearest beyond them,
//   IEEE Std 738-2012, 4.4.6, eq. (10):
//     R(T) = (R(T_high) - R(T_low)) / (T_high - T_low) (T - T_low) + R(T_low)
//   as CIGRE TB 601 (2014) also interpolates;
// - or else from `resistance` at `resistance_temperature`, corrected by its
//   alpha (temperature_correction.h).
#ifndef LINE_CONSTANTS_ENGINE_RESISTANCE_CURVE_H
#define LINE_CONSTANTS_ENGINE_RESISTANCE_CURVE_H

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "line_constants.h"
#include "line_description.h"

namespace line_constants {

class ResistanceCurve {
 public:
  // Points in C and ohm/m, at least two, at distinct temperatures.
  explicit ResistanceCurve(std::vector<ResistancePoint> points);
  // R(T) = resistance (1 + alpha (T - 20)) / (1 + alpha (T0 - 20)), ohm/m.
  ResistanceCurve(double resistance, double alpha, double temperature);

  double at(double temperature) const;

 private:
  std::vector<ResistancePoint> points_;  // ascending temperature; empty for alpha
  double resistance_ = 0;
  double alpha_ = 0;
  double temperature_ = 0;
};

// Why a `resistances` table cannot be a conductor's curve, naming the
// point (its index in `points`, from 0) where it goes wrong: fewer than two
// points; a temperature outside kAbsoluteZero..kHighestTemperature; a
// resistance not above 0 or not below kHighestResistance; two points at one
// temperature; or a resistance that falls as the temperature rises, which
// no metal's does (it would let a current of any size hold the conductor
// below the temperature where its resistance reaches zero). The points are
// compared in temperature order, so that this costs n log n for n points.
struct ResistanceTableProblem {
  std::size_t point;
  std::string message;
};
std::optional<ResistanceTableProblem> resistance_table_problem(const std::vector<ResistancePoint>& points);

// The conductor's curve in ohm/m (`conductor` its index in the line, for
// the error), or why it has none: neither `resistances` nor `resistance`
// with `resistance_temperature` and `temperature_coefficient`, or a table
// with a problem above.
std::variant<ResistanceCurve, LineError> resistance_curve(const Conductor& conductor, int index, Units units);

}  // namespace line_constants

#endif
