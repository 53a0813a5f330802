#include "temperature_correction.h"

#include <string>
#include <vector>

#include "equivalent_conductor.h"
#include "number_text.h"
#include "resistance_curve.h"

namespace line_constants {

namespace {

// Which conductors a wire uses.
std::vector<bool> used_conductors(const LineDescription& line) {
  std::vector<bool> used(line.conductors.size(), false);
  for (const Wire& wire : line.wires) {
    if (wire.conductor >= 0 && wire.conductor < static_cast<int>(used.size())) {
      used[static_cast<std::size_t>(wire.conductor)] = true;
    }
  }
  return used;
}

// The temperature `dc_resistance` holds at.
double dc_resistance_temperature(const Conductor& conductor) { return conductor.resistance_temperature.value_or(20.0); }

// Whether the resistance a conductor is used by (its dc_resistance for the
// tubular formula, else its resistance) already holds at `temperature`: it
// needs no correction, and no coefficient for one.
bool already_at(const Conductor& conductor, double temperature, bool tubular) {
  return tubular ? dc_resistance_temperature(conductor) == temperature
                 : conductor.resistance_temperature && *conductor.resistance_temperature == temperature;
}

bool neutral_has_resistance(const Cable& cable) {
  return cable.kind == CableKind::concentric_neutral ? cable.strand_resistance > 0.0 : cable.shield_resistivity > 0.0;
}

}  // namespace

double resistance_at_temperature(double resistance, double alpha, double from, double to) {
  return resistance * (1.0 + alpha * (to - 20.0)) / (1.0 + alpha * (from - 20.0));
}

bool resistance_from_table(const Conductor& conductor, bool skin_effect) {
  return conductor.resistance == 0.0 && !conductor.resistances.empty() && !uses_tubular_formula(conductor, skin_effect);
}

bool takes_resistance_from_table(const LineDescription& line) {
  const std::vector<bool> used = used_conductors(line);
  for (std::size_t i = 0; i < line.conductors.size(); ++i) {
    if (used[i] && resistance_from_table(line.conductors[i], line.skin_effect)) {
      return true;
    }
  }
  return false;
}

namespace {

// A table conductor's resistance per length unit at `temperature`, or at
// its first point's without one.
double table_resistance(const Conductor& conductor, std::optional<double> temperature) {
  return ResistanceCurve(conductor.resistances).at(temperature.value_or(conductor.resistances.front().temperature));
}

}  // namespace

namespace {

// Why a conductor that a wire uses cannot be corrected to `temperature`.
std::optional<LineError> conductor_temperature_problem(const Conductor& conductor, int index, double temperature,
                                                       bool skin_effect) {
  const std::string to = " cannot be corrected to " + number_text(temperature) + " C";
  const std::string name = "conductor \"" + conductor.name + "\": ";
  const bool tubular = uses_tubular_formula(conductor, skin_effect);
  const bool corrected = (tubular || conductor.resistance > 0.0) && !already_at(conductor, temperature, tubular);
  if (resistance_from_table(conductor, skin_effect)) {
    const double resistance = table_resistance(conductor, temperature);
    if (!(resistance > 0.0)) {
      return LineError{name + "its resistances extrapolated to " + number_text(temperature) + " C give " +
                           number_text(resistance) + ": give resistances nearer that temperature",
                       -1, index, "resistances"};
    }
    return std::nullopt;
  }
  if (!tubular && corrected && !conductor.resistance_temperature) {
    return LineError{name + "its resistance" + to + " without resistance_temperature, the temperature it holds at", -1,
                     index, "resistance_temperature"};
  }
  if (corrected && !conductor.temperature_coefficient) {
    return LineError{name + "its " + (tubular ? "dc_resistance" : "resistance") + to +
                         " without temperature_coefficient (or material), its change per K",
                     -1, index, "temperature_coefficient"};
  }
  if (corrected && !(1.0 + *conductor.temperature_coefficient * (temperature - 20.0) > 0.0)) {
    return LineError{name + "its temperature_coefficient " + number_text(*conductor.temperature_coefficient) +
                         " would make its resistance zero or negative at " + number_text(temperature) +
                         " C: 1 + alpha (T - 20) must be positive",
                     -1, index, "temperature_coefficient"};
  }
  if (conductor.cable && neutral_has_resistance(*conductor.cable)) {
    return LineError{name + "its cable's neutral resistance" + to +
                         ": a cable's neutral has no temperature or temperature coefficient of its own; give the "
                         "line's resistances at its temperature and no temperature",
                     -1, index, "cable"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<LineError> temperature_correction_problem(const LineDescription& line) {
  if (!line.temperature) {
    return std::nullopt;
  }
  const std::vector<bool> used = used_conductors(line);
  for (std::size_t i = 0; i < line.conductors.size(); ++i) {
    if (!used[i]) {
      continue;
    }
    if (auto error = conductor_temperature_problem(line.conductors[i], static_cast<int>(i), *line.temperature,
                                                   line.skin_effect)) {
      return error;
    }
  }
  return std::nullopt;
}

namespace {

// `conductor`'s resistance at `temperature`, if a wire uses it and it does
// not hold there already.
void correct(Conductor& conductor, bool used, double temperature, bool skin_effect) {
  const bool tubular = uses_tubular_formula(conductor, skin_effect);
  if (!used || already_at(conductor, temperature, tubular)) {
    return;
  }
  if (tubular) {
    conductor.dc_resistance = resistance_at_temperature(*conductor.dc_resistance, *conductor.temperature_coefficient,
                                                        dc_resistance_temperature(conductor), temperature);
  } else if (conductor.resistance > 0.0) {
    conductor.resistance = resistance_at_temperature(conductor.resistance, *conductor.temperature_coefficient,
                                                     *conductor.resistance_temperature, temperature);
  }
}

}  // namespace

LineDescription at_line_temperature(const LineDescription& line) {
  LineDescription result = line;
  result.temperature.reset();
  const std::vector<bool> used = used_conductors(line);
  for (std::size_t i = 0; i < result.conductors.size(); ++i) {
    Conductor& conductor = result.conductors[i];
    if (used[i] && resistance_from_table(conductor, line.skin_effect)) {
      conductor.resistance = table_resistance(conductor, line.temperature);
    } else if (line.temperature) {
      correct(conductor, used[i], *line.temperature, line.skin_effect);
    }
  }
  return result;
}

}  // namespace line_constants
