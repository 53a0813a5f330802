// The rules a line description must meet before anything is computed. Each
// rule fails with a message that says what is wrong and what is allowed,
// and names the wire or conductor and key it concerns.
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "equivalent_conductor.h"
#include "line_constants.h"

namespace line_constants {

namespace {

// Shortest text that reads back as the same double, whatever the locale.
std::string number(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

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

std::optional<LineError> check_conductor(const Conductor& conductor, int index) {
  if (!std::isfinite(conductor.resistance) || conductor.resistance < 0.0) {
    return conductor_error(index, "resistance",
                           "resistance must be zero or positive, not " + number(conductor.resistance));
  }
  if (!positive(conductor.gmr)) {
    return conductor_error(index, "gmr", "gmr must be a positive length, not " + number(conductor.gmr));
  }
  if (!positive(conductor.diameter)) {
    return conductor_error(index, "diameter",
                           "diameter must be a positive length, not " + number(conductor.diameter));
  }
  if (conductor.cable) {
    return conductor_error(index, "cable", "cables are not supported yet: use overhead conductors");
  }
  return std::nullopt;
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
    return wire_error(index, "x", "x must be a finite number, not " + number(wire.x));
  }
  if (!std::isfinite(wire.y) || wire.y <= 0.0) {
    return wire_error(index, "y",
                      "y is the height above ground and must be positive for an overhead wire, not " +
                          number(wire.y));
  }
  const Bundle& bundle = wire.bundle;
  if (bundle.count < 1 || bundle.count > kMaxBundleCount) {
    return wire_error(index, "bundle", "bundle count must be from 1 to " + std::to_string(kMaxBundleCount) +
                                           ", not " + std::to_string(bundle.count));
  }
  if (bundle.count > 1) {
    const double diameter = line.conductors[static_cast<std::size_t>(wire.conductor)].diameter;
    if (!positive(bundle.spacing)) {
      return wire_error(index, "bundle", "bundle spacing must be a positive length, not " + number(bundle.spacing));
    }
    if (bundle.spacing <= diameter) {
      return wire_error(index, "bundle",
                        "bundle spacing " + number(bundle.spacing) +
                            " is not larger than the conductor's diameter " + number(diameter) +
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
        return wire_error(i, "phase", std::string("circuit \"") + wire.circuit + "\" has phase " + wire.phase +
                                          " twice (" + wire_name(other, j) + " has it already): each circuit "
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
    if (ci.y - ci.outer_radius <= 0.0) {
      return wire_error(i, "y", wire_name(line.wires[static_cast<std::size_t>(i)], i) +
                                    " reaches the ground: its height must exceed its radius");
    }
    for (int j = 0; j < i; ++j) {
      const EquivalentConductor& cj = conductors[static_cast<std::size_t>(j)];
      const double distance = std::hypot(ci.x - cj.x, ci.y - cj.y);
      if (!(distance > ci.outer_radius + cj.outer_radius)) {
        return wire_error(i, "x",
                          wire_name(line.wires[static_cast<std::size_t>(i)], i) + " and " +
                              wire_name(line.wires[static_cast<std::size_t>(j)], j) + " are " +
                              number(distance / scale.position) + " " + std::string(position_unit_name(line.units)) +
                              " apart, closer than their radii: wires must not touch");
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LineError> check_description(const LineDescription& line) {
  if (!positive(line.frequency)) {
    return line_error("frequency", "frequency must be a positive number of Hz, not " + number(line.frequency));
  }
  if (!positive(line.earth_resistivity)) {
    return line_error("earth_resistivity",
                      "earth_resistivity must be a positive number of ohm-m, not " + number(line.earth_resistivity));
  }
  for (std::size_t i = 0; i < line.conductors.size(); ++i) {
    if (auto error = check_conductor(line.conductors[i], static_cast<int>(i))) {
      return error;
    }
  }
  if (line.wires.size() > static_cast<std::size_t>(kMaxWires)) {
    return line_error("wires", "the line has " + std::to_string(line.wires.size()) + " wires; at most " +
                                   std::to_string(kMaxWires) + " are allowed");
  }
  for (std::size_t i = 0; i < line.wires.size(); ++i) {
    if (auto error = check_wire(line, line.wires[i], static_cast<int>(i))) {
      return error;
    }
  }
  return check_layout(line);
}

}  // namespace line_constants
