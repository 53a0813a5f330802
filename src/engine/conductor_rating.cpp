#include "conductor_rating.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "heat_balance.h"
#include "number_text.h"
#include "resistance_curve.h"
#include "temperature_correction.h"

namespace line_constants {

namespace {

std::optional<LineError> property_problem(const std::optional<double>& value, const char* key, int index,
                                          const std::string& name) {
  if (!value || (*value >= 0.0 && *value <= 1.0)) {
    return std::nullopt;
  }
  return LineError{"conductor \"" + name + "\": " + key + " must be from 0 to 1, not " + number_text(*value), -1, index,
                   key};
}

std::variant<ConductorRating, LineError> rate_conductor(const Conductor& conductor, int index, Units units,
                                                        int bundle_count, const RatingConditions& conditions) {
  const std::string name = "conductor \"" + conductor.name + "\": ";
  if (conductor.cable) {
    return LineError{name + "is a cable: a rating is of a bare overhead conductor", -1, index, "cable"};
  }
  for (auto problem : {property_problem(conductor.emissivity, "emissivity", index, conductor.name),
                       property_problem(conductor.absorptivity, "absorptivity", index, conductor.name)}) {
    if (problem) {
      return *problem;
    }
  }
  auto curve = resistance_curve(conductor, index, units);
  if (auto* error = std::get_if<LineError>(&curve)) {
    return *error;
  }
  const ResistanceCurve& resistance = std::get<ResistanceCurve>(curve);
  // The temperatures the heat balance is solved over: from the air's to
  // kHighestTemperature. A resistance that does not fall with the
  // temperature (resistance_table_problem, and an alpha of 0 or more) is
  // smallest at the air's and largest at the top.
  for (const double temperature : {conditions.ambient, kHighestTemperature}) {
    const double at = resistance.at(temperature);
    if (!(at > 0.0 && std::isfinite(at))) {
      return LineError{
          name + "its resistance extrapolated to " + number_text(temperature) + " C is " + number_text(at) +
              " ohm/m: give " +
              (conductor.resistances.empty() ? "a resistance and temperature_coefficient" : "resistances") +
              " that hold a positive resistance from the ambient " + number_text(conditions.ambient) + " C to " +
              number_text(kHighestTemperature) + " C",
          -1, index, conductor.resistances.empty() ? "temperature_coefficient" : "resistances"};
    }
  }
  const double at_max = resistance.at(conditions.max_temperature);
  const UnitScale scale = unit_scale(units);
  const ThermalConductor thermal{
      conductor.diameter * scale.diameter, conductor.outer_strand_diameter.value_or(0.0) * scale.diameter,
      conductor.emissivity.value_or(conditions.emissivity), conductor.absorptivity.value_or(conditions.absorptivity)};
  if (!(thermal.diameter > 0.0)) {
    return LineError{name + "its rating needs its diameter", -1, index, "diameter"};
  }
  const HeatBalance balance(thermal, conditions);
  const HeatTerms terms = balance.at(conditions.max_temperature);
  ConductorRating rating{conductor.name,
                         index,
                         conditions.method,
                         bundle_count,
                         conditions.max_temperature,
                         bundle_count * conductor_ampacity(balance, resistance, conditions.max_temperature),
                         terms.convection,
                         terms.radiation,
                         terms.solar,
                         at_max,
                         std::nullopt};
  for (const double value : {rating.ampacity, rating.convection, rating.radiation, rating.solar}) {
    if (!std::isfinite(value)) {
      return LineError{name + "its heat balance has no finite value under the [rating] conditions", -1, index,
                       "diameter"};
    }
  }
  if (conditions.current) {
    rating.temperature = conductor_temperature(balance, resistance, *conditions.current / bundle_count);
    if (!rating.temperature) {
      return LineError{name + "a current of " + number_text(*conditions.current) + " A heats it beyond " +
                           number_text(kHighestTemperature) + " C",
                       -1, -1, "current"};
    }
  }
  return rating;
}

}  // namespace

std::variant<std::vector<ConductorRating>, LineError> rate_line(const LineDescription& line,
                                                                const RatingConditions& conditions) {
  if (auto problem = rating_conditions_problem(conditions)) {
    return *problem;
  }
  std::vector<std::pair<int, int>> rated;  // conductor, bundle count
  std::vector<ConductorRating> ratings;
  for (const Wire& wire : line.wires) {
    if (wire.phase == 'n' || wire.conductor < 0 || wire.conductor >= static_cast<int>(line.conductors.size())) {
      continue;
    }
    const std::pair<int, int> key{wire.conductor, wire.bundle.count};
    if (std::find(rated.begin(), rated.end(), key) != rated.end()) {
      continue;
    }
    rated.push_back(key);
    auto rating = rate_conductor(line.conductors[static_cast<std::size_t>(wire.conductor)], wire.conductor, line.units,
                                 wire.bundle.count, conditions);
    if (auto* error = std::get_if<LineError>(&rating)) {
      return *error;
    }
    ratings.push_back(std::get<ConductorRating>(std::move(rating)));
  }
  return ratings;
}

}  // namespace line_constants
