// The rules a line description must meet before anything is computed. Each
// rule fails with a message that says what is wrong and what is allowed,
// and names the wire or conductor and key it concerns.
#include <cmath>
#include <numbers>
#include <string>

#include "equivalent_conductor.h"
#include "field_study_check.h"
#include "line_constants.h"
#include "number_text.h"
#include "portable_math.h"
#include "resistance_curve.h"
#include "temperature_correction.h"

namespace line_constants {

namespace {

bool positive(double value) { return std::isfinite(value) && value > 0.0; }

LineError line_error(std::string key, std::string message) {
  return LineError{std::move(message), -1, -1, std::move(key)};
}

LineError conductor_error(int conductor, std::string key, std::string message) {
  return LineError{std::move(message), -1, conductor, std::move(key)};
}

LineError wire_error(int wire, std::string key, std::string message) {
  return LineError{std::move(message), wire, -1, std::move(key)};
}

// A resistance of `key` per length unit, below kHighestResistance.
std::optional<std::string> resistance_range_problem(const std::string& key, double resistance) {
  if (resistance < kHighestResistance) {
    return std::nullopt;
  }
  return key + " must be below " + number_text(kHighestResistance) + " ohm per mile (us) or per km (si), not " +
         number_text(resistance);
}

// A cable's sheath: its neutral fits around its phase conductor, clear of
// it, and inside the cable's outside diameter. Keys are "cable.KEY".
std::optional<LineError> check_cable(const Cable& cable, double diameter, int index, Units units) {
  if (!std::isfinite(cable.permittivity) || cable.permittivity < 1.0) {
    return conductor_error(
        index, "cable.permittivity",
        "the insulation's relative permittivity must be at least 1, not " + number_text(cable.permittivity));
  }
  if (!positive(cable.outside_diameter)) {
    return conductor_error(index, "cable.outside_diameter",
                           "outside_diameter must be a positive length, not " + number_text(cable.outside_diameter));
  }
  if (cable.kind == CableKind::concentric_neutral) {
    if (cable.strands < 1) {
      return conductor_error(
          index, "cable.strands",
          "strands must be a positive number of neutral strands, not " + std::to_string(cable.strands));
    }
    if (!std::isfinite(cable.strand_resistance) || cable.strand_resistance < 0.0) {
      return conductor_error(index, "cable.strand_resistance",
                             "strand_resistance must be zero or positive, not " + number_text(cable.strand_resistance));
    }
    if (auto problem = resistance_range_problem("strand_resistance", cable.strand_resistance)) {
      return conductor_error(index, "cable.strand_resistance", *std::move(problem));
    }
    if (!positive(cable.strand_gmr)) {
      return conductor_error(index, "cable.strand_gmr",
                             "strand_gmr must be a positive length, not " + number_text(cable.strand_gmr));
    }
    if (!positive(cable.strand_diameter)) {
      return conductor_error(index, "cable.strand_diameter",
                             "strand_diameter must be a positive length, not " + number_text(cable.strand_diameter));
    }
    // The strands lie on the insulation, outside the phase conductor.
    const double least = diameter + 2.0 * cable.strand_diameter;
    if (!(cable.outside_diameter > least)) {
      return conductor_error(index, "cable.outside_diameter",
                             "outside_diameter " + number_text(cable.outside_diameter) +
                                 " is not larger than the phase conductor's diameter plus two strand diameters, " +
                                 number_text(least) + ": the neutral strands would touch the phase conductor");
    }
    // Neighbouring strands, 2 R sin(pi/k) apart, must not overlap.
    const double circle = (cable.outside_diameter - cable.strand_diameter) / 2.0;
    if (cable.strands > 1 && !(2.0 * circle * std::sin(std::numbers::pi / cable.strands) >= cable.strand_diameter)) {
      return conductor_error(index, "cable.strands",
                             std::to_string(cable.strands) + " strands of diameter " +
                                 number_text(cable.strand_diameter) +
                                 " do not fit side by side on a circle of diameter " + number_text(2.0 * circle));
    }
    return std::nullopt;
  }
  if (!std::isfinite(cable.shield_resistivity) || cable.shield_resistivity < 0.0) {
    return conductor_error(
        index, "cable.shield_resistivity",
        "shield_resistivity must be zero or a positive number of ohm-m, not " + number_text(cable.shield_resistivity));
  }
  if (!positive(cable.shield_diameter)) {
    return conductor_error(index, "cable.shield_diameter",
                           "shield_diameter must be a positive length, not " + number_text(cable.shield_diameter));
  }
  if (!positive(cable.shield_thickness)) {
    return conductor_error(index, "cable.shield_thickness",
                           "shield_thickness must be a positive length, not " + number_text(cable.shield_thickness));
  }
  // Diameters and the thickness are in different units (in and mil for us).
  const UnitScale scale = unit_scale(units);
  const double shield_radius = cable.shield_diameter * scale.diameter / 2.0;
  const double thickness = cable.shield_thickness * scale.thickness;
  if (!(thickness < shield_radius)) {
    const std::string unit = units == Units::us ? "mil" : "mm";
    return conductor_error(index, "cable.shield_thickness",
                           "shield_thickness " + number_text(cable.shield_thickness) + " " + unit +
                               " is not smaller than the tape's radius, " +
                               number_text(shield_radius / scale.thickness) + " " + unit +
                               ": the tape would fill the cable");
  }
  if (!(shield_radius - thickness > diameter * scale.diameter / 2.0)) {
    return conductor_error(index, "cable.shield_diameter",
                           "shield_diameter " + number_text(cable.shield_diameter) +
                               " less twice the tape's thickness is not larger than the phase conductor's "
                               "diameter " +
                               number_text(diameter) + ": the tape would touch the phase conductor");
  }
  if (cable.outside_diameter < cable.shield_diameter) {
    return conductor_error(index, "cable.outside_diameter",
                           "outside_diameter " + number_text(cable.outside_diameter) +
                               " is smaller than the tape's shield_diameter " + number_text(cable.shield_diameter));
  }
  return std::nullopt;
}

// Conductor data: DC resistance and core, temperatures, rating.
std::optional<LineError> check_conductor_data(const Conductor& conductor, int index) {
  if (conductor.dc_resistance && !positive(*conductor.dc_resistance)) {
    return conductor_error(index, "dc_resistance",
                           "dc_resistance must be positive, not " + number_text(*conductor.dc_resistance));
  }
  if (conductor.dc_resistance) {
    if (auto problem = resistance_range_problem("dc_resistance", *conductor.dc_resistance)) {
      return conductor_error(index, "dc_resistance", *std::move(problem));
    }
  }
  if (!(std::isfinite(conductor.core_diameter) && conductor.core_diameter >= 0.0 &&
        conductor.core_diameter < conductor.diameter)) {
    return conductor_error(index, "core_diameter",
                           "core_diameter must be zero or positive and smaller than the diameter " +
                               number_text(conductor.diameter) + ", not " + number_text(conductor.core_diameter));
  }
  if (conductor.resistance_temperature) {
    if (auto problem = temperature_problem(*conductor.resistance_temperature, "resistance_temperature")) {
      return conductor_error(index, "resistance_temperature", *std::move(problem));
    }
  }
  if (conductor.temperature_coefficient) {
    const double alpha = *conductor.temperature_coefficient;
    const double from = conductor.resistance_temperature.value_or(20.0);
    if (!(alpha >= 0.0 && alpha <= kHighestTemperatureCoefficient)) {
      return conductor_error(index, "temperature_coefficient",
                             "temperature_coefficient must be from 0 to " +
                                 number_text(kHighestTemperatureCoefficient) + " per K, not " + number_text(alpha));
    }
    if (!(1.0 + alpha * (from - 20.0) > 0.0)) {
      return conductor_error(index, "temperature_coefficient",
                             "temperature_coefficient must be a finite number per K with 1 + alpha (T - 20) "
                             "positive at the resistance's temperature " +
                                 number_text(from) + " C, not " + number_text(alpha));
    }
  }
  if (!conductor.resistances.empty()) {
    if (auto problem = resistance_table_problem(conductor.resistances)) {
      return conductor_error(index, "resistances", std::move(problem->message));
    }
  }
  if (conductor.ampacity && !positive(*conductor.ampacity)) {
    return conductor_error(index, "ampacity",
                           "ampacity must be a positive current in A, not " + number_text(*conductor.ampacity));
  }
  return std::nullopt;
}

std::optional<LineError> check_conductor(const Conductor& conductor, int index, Units units) {
  if (!std::isfinite(conductor.resistance) || conductor.resistance < 0.0) {
    return conductor_error(index, "resistance",
                           "resistance must be zero or positive, not " + number_text(conductor.resistance));
  }
  if (auto problem = resistance_range_problem("resistance", conductor.resistance)) {
    return conductor_error(index, "resistance", *std::move(problem));
  }
  // A conductor given by DC data only has no GMR: the tubular formula gives
  // its internal impedance.
  if (!positive(conductor.gmr) && !(conductor.gmr == 0.0 && conductor.dc_resistance)) {
    return conductor_error(index, "gmr", "gmr must be a positive length, not " + number_text(conductor.gmr));
  }
  if (!positive(conductor.diameter)) {
    return conductor_error(index, "diameter",
                           "diameter must be a positive length, not " + number_text(conductor.diameter));
  }
  if (auto error = check_conductor_data(conductor, index)) {
    return error;
  }
  if (conductor.cable) {
    return check_cable(*conductor.cable, conductor.diameter, index, units);
  }
  return std::nullopt;
}

bool has_cable(const LineDescription& line) {
  for (const Wire& wire : line.wires) {
    if (wire.conductor >= 0 && wire.conductor < static_cast<int>(line.conductors.size()) &&
        line.conductors[static_cast<std::size_t>(wire.conductor)].cable) {
      return true;
    }
  }
  return false;
}

std::optional<LineError> check_wire(const LineDescription& line, const Wire& wire, int index) {
  if (wire.conductor < 0 || wire.conductor >= static_cast<int>(line.conductors.size())) {
    return wire_error(index, "conductor", "the wire's conductor is not among the line's conductors");
  }
  if (wire.phase != 'a' && wire.phase != 'b' && wire.phase != 'c' && wire.phase != 'n') {
    return wire_error(index, "phase", "phase must be \"a\", \"b\", \"c\" or \"n\"");
  }
  if (wire.phase == 'n' && !wire.circuit.empty()) {
    return wire_error(index, "circuit",
                      "a neutral or ground wire (phase \"n\") belongs to no circuit: remove its circuit");
  }
  if (wire.phase != 'n' && wire.circuit.empty()) {
    return wire_error(index, "circuit", "a phase wire needs a circuit name that is not empty");
  }
  if (!std::isfinite(wire.x)) {
    return wire_error(index, "x", "x must be a finite number, not " + number_text(wire.x));
  }
  // Cables lie below ground: y > 0 for one is far likelier a depth written
  // without its sign than a cable hung on a messenger, which is refused
  // rather than computed as the wrong line. A bare wire below ground is a
  // neutral laid in the trench with cables; any other is above ground.
  const bool cable = line.conductors[static_cast<std::size_t>(wire.conductor)].cable.has_value();
  if (cable && !(std::isfinite(wire.y) && wire.y < 0.0)) {
    return wire_error(index, "y",
                      "wire " + std::to_string(index + 1) +
                          " is a cable: y is minus its depth below ground and must be negative, not " +
                          number_text(wire.y) + " (cables above ground are not supported)");
  }
  if (!cable && !(std::isfinite(wire.y) && (wire.y > 0.0 || (wire.y < 0.0 && wire.phase == 'n' && has_cable(line))))) {
    return wire_error(index, "y",
                      "y is the height above ground and must be positive for an overhead wire, not " +
                          number_text(wire.y) +
                          (wire.y < 0.0 ? "; only cables, and neutral wires laid with them, lie below ground" : ""));
  }
  const Bundle& bundle = wire.bundle;
  if (bundle.count < 1 || bundle.count > kMaxBundleCount) {
    return wire_error(
        index, "bundle.count",
        "bundle count must be from 1 to " + std::to_string(kMaxBundleCount) + ", not " + std::to_string(bundle.count));
  }
  if (cable && bundle.count > 1) {
    return wire_error(
        index, "bundle",
        "wire " + std::to_string(index + 1) + " is a cable and cannot be bundled: give each cable a wire of its own");
  }
  if (bundle.count > 1) {
    const double diameter = line.conductors[static_cast<std::size_t>(wire.conductor)].diameter;
    if (!positive(bundle.spacing)) {
      return wire_error(index, "bundle.spacing",
                        "bundle spacing must be a positive length, not " + number_text(bundle.spacing));
    }
    if (bundle.spacing <= diameter) {
      return wire_error(index, "bundle.spacing",
                        "bundle spacing " + number_text(bundle.spacing) +
                            " is not larger than the conductor's diameter " + number_text(diameter) +
                            ": the sub-conductors would touch");
    }
  }
  return std::nullopt;
}

std::string wire_name(const Wire& wire, int index) {
  const std::string label = wire.phase == 'n' ? std::string("n") : wire.circuit + "." + wire.phase;
  return "wire " + std::to_string(index + 1) + " (" + label + ")";
}

// Phases unique in their circuits, wires clear of the ground and of each other.
std::optional<LineError> check_layout(const LineDescription& line) {
  const int count = static_cast<int>(line.wires.size());
  for (int i = 0; i < count; ++i) {
    const Wire& wire = line.wires[static_cast<std::size_t>(i)];
    for (int j = 0; j < i; ++j) {
      const Wire& other = line.wires[static_cast<std::size_t>(j)];
      if (wire.phase != 'n' && wire.phase == other.phase && wire.circuit == other.circuit) {
        return wire_error(i, "phase",
                          std::string("circuit \"") + wire.circuit + "\" has phase " + wire.phase + " twice (" +
                              wire_name(other, j) +
                              " has it already): each circuit "
                              "holds each of a, b and c at most once");
      }
    }
  }
  bool has_phase = false;
  for (const Wire& wire : line.wires) {
    has_phase = has_phase || wire.phase != 'n';
  }
  if (!has_phase) {
    return line_error("wires", "the line has no phase wire: give at least one wire of phase \"a\", \"b\" or \"c\"");
  }

  const UnitScale scale = unit_scale(line.units);
  const std::vector<EquivalentConductor> conductors = equivalent_conductors(line);
  for (int i = 0; i < count; ++i) {
    const EquivalentConductor& ci = conductors[static_cast<std::size_t>(i)];
    if (ci.y > 0.0 && ci.y - ci.outer_radius <= 0.0) {
      return wire_error(i, "y",
                        wire_name(line.wires[static_cast<std::size_t>(i)], i) +
                            " reaches the ground: its height must exceed its radius");
    }
    if (ci.y < 0.0 && -ci.y - ci.outer_radius <= 0.0) {
      return wire_error(i, "y",
                        wire_name(line.wires[static_cast<std::size_t>(i)], i) +
                            " reaches the surface: its depth must exceed its outside radius");
    }
    for (int j = 0; j < i; ++j) {
      const EquivalentConductor& cj = conductors[static_cast<std::size_t>(j)];
      const double distance = portable::hypot(ci.x - cj.x, ci.y - cj.y);
      if (!(distance > ci.outer_radius + cj.outer_radius)) {
        return wire_error(i, "x",
                          wire_name(line.wires[static_cast<std::size_t>(i)], i) + " and " +
                              wire_name(line.wires[static_cast<std::size_t>(j)], j) + " are " +
                              number_text(distance / scale.position) + " " +
                              std::string(position_unit_name(line.units)) +
                              " apart, closer than their radii: wires must not touch");
      }
    }
  }
  return std::nullopt;
}

// The wires' operating keys and, when the line asks for its fields, the study.
std::optional<LineError> check_field_keys(const LineDescription& line) {
  if (auto error = check_wire_operating_points(line)) {
    return error;
  }
  return line.fields ? check_field_study(line, *line.fields) : std::nullopt;
}

}  // namespace

std::optional<std::string> frequency_problem(double hz) {
  if (hz >= kLowestFrequency && hz <= kHighestFrequency) {
    return std::nullopt;
  }
  return "frequency must be from 1e-3 to 1e9 Hz, not " + number_text(hz);
}

std::optional<std::string> temperature_problem(double celsius, const std::string& key) {
  if (std::isfinite(celsius) && celsius > kAbsoluteZero && celsius <= kHighestTemperature) {
    return std::nullopt;
  }
  return key + " must be a temperature above " + number_text(kAbsoluteZero) + " C and at most " +
         number_text(kHighestTemperature) + " C, not " + number_text(celsius);
}

std::optional<LineError> check_description(const LineDescription& line) {
  if (auto problem = frequency_problem(line.frequency)) {
    return line_error("frequency", *std::move(problem));
  }
  if (!positive(line.earth_resistivity)) {
    return line_error("earth_resistivity", "earth_resistivity must be a positive number of ohm-m, not " +
                                               number_text(line.earth_resistivity));
  }
  if (line.temperature) {
    if (auto problem = temperature_problem(*line.temperature)) {
      return line_error("temperature", *std::move(problem));
    }
  }
  if (line.length && !(positive(*line.length) && *line.length <= kLongestLine)) {
    return line_error("length", std::string("length must be a positive number of ") +
                                    (line.units == Units::us ? "miles" : "km") + " up to " + number_text(kLongestLine) +
                                    ", not " + number_text(*line.length));
  }
  // A bound far above any line's (1,200 kV), so that kV^2 stays a double.
  if (line.voltage && !(positive(*line.voltage) && *line.voltage <= kHighestVoltage)) {
    return line_error("voltage",
                      "voltage must be the line-to-line voltage in kV, greater than 0 and at most 1e6, "
                      "not " +
                          number_text(*line.voltage));
  }
  for (std::size_t i = 0; i < line.conductors.size(); ++i) {
    if (auto error = check_conductor(line.conductors[i], static_cast<int>(i), line.units)) {
      return error;
    }
  }
  if (line.wires.size() > static_cast<std::size_t>(kMaxWires)) {
    return line_error("wires", "the line has " + std::to_string(line.wires.size()) + " wires; at most " +
                                   std::to_string(kMaxWires) + " are allowed");
  }
  std::size_t cables = 0;
  for (const Wire& wire : line.wires) {
    const bool known = wire.conductor >= 0 && wire.conductor < static_cast<int>(line.conductors.size());
    cables += known && line.conductors[static_cast<std::size_t>(wire.conductor)].cable ? 1 : 0;
  }
  if (line.wires.size() + cables > static_cast<std::size_t>(kMaxWires)) {
    return line_error("wires", "the line has " + std::to_string(line.wires.size()) + " wires, " +
                                   std::to_string(cables) +
                                   " of them cables whose neutrals count as wires too; at "
                                   "most " +
                                   std::to_string(kMaxWires) + " are allowed in all");
  }
  for (std::size_t i = 0; i < line.wires.size(); ++i) {
    if (auto error = check_wire(line, line.wires[i], static_cast<int>(i))) {
      return error;
    }
  }
  if (auto error = check_layout(line)) {
    return error;
  }
  if (auto error = check_field_keys(line)) {
    return error;
  }
  return temperature_correction_problem(line);
}

}  // namespace line_constants
