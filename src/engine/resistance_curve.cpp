#include "resistance_curve.h"

#include <algorithm>
#include <string>
#include <utility>

#include "number_text.h"
#include "temperature_correction.h"

namespace line_constants {

ResistanceCurve::ResistanceCurve(std::vector<ResistancePoint> points) : points_(std::move(points)) {
  std::sort(points_.begin(), points_.end(),
            [](const ResistancePoint& a, const ResistancePoint& b) { return a.temperature < b.temperature; });
}

ResistanceCurve::ResistanceCurve(double resistance, double alpha, double temperature)
    : resistance_(resistance), alpha_(alpha), temperature_(temperature) {}

double ResistanceCurve::at(double temperature) const {
  if (points_.empty()) {
    return resistance_at_temperature(resistance_, alpha_, temperature_, temperature);
  }
  // The segment whose upper end is the first point above `temperature`,
  // the first or last segment beyond the ends.
  const auto above = std::upper_bound(points_.begin() + 1, points_.end() - 1, temperature,
                                      [](double t, const ResistancePoint& point) { return t < point.temperature; });
  const ResistancePoint& low = *(above - 1);
  const ResistancePoint& high = *above;
  return (high.resistance - low.resistance) / (high.temperature - low.temperature) * (temperature - low.temperature) +
         low.resistance;
}

std::optional<ResistanceTableProblem> resistance_table_problem(const std::vector<ResistancePoint>& points) {
  if (points.size() < 2) {
    return ResistanceTableProblem{0, "resistances needs at least two [temperature, resistance] pairs"};
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ResistancePoint& point = points[i];
    if (!(point.resistance > 0.0 && point.resistance < kHighestResistance) ||
        !(point.temperature > kAbsoluteZero && point.temperature <= kHighestTemperature)) {
      return ResistanceTableProblem{i, "resistances must be [C, ohm per length unit] pairs with a temperature above " +
                                           number_text(kAbsoluteZero) + " and at most " +
                                           number_text(kHighestTemperature) + " C and a resistance above 0 and below " +
                                           number_text(kHighestResistance) + ", not [" +
                                           number_text(point.temperature) + ", " + number_text(point.resistance) + "]"};
    }
  }
  // The points by temperature, the earlier of two at one temperature first.
  std::vector<std::size_t> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return points[a].temperature < points[b].temperature; });
  std::optional<ResistanceTableProblem> first;  // the fault at the earliest point of the table
  for (std::size_t k = 1; k < order.size(); ++k) {
    const ResistancePoint& low = points[order[k - 1]];
    const ResistancePoint& high = points[order[k]];
    const std::size_t at = std::max(order[k - 1], order[k]);
    if (first && first->point <= at) {
      continue;
    }
    if (low.temperature == high.temperature) {
      first = ResistanceTableProblem{
          at, "resistances gives " + number_text(high.temperature) + " C twice: each temperature once"};
    } else if (high.resistance < low.resistance) {
      first = ResistanceTableProblem{at, "resistances falls from " + number_text(low.resistance) + " at " +
                                             number_text(low.temperature) + " C to " + number_text(high.resistance) +
                                             " at " + number_text(high.temperature) +
                                             " C: a conductor's resistance rises with its temperature"};
    }
  }
  return first;
}

std::variant<ResistanceCurve, LineError> resistance_curve(const Conductor& conductor, int index, Units units) {
  const double per_metre = 1.0 / unit_scale(units).length_unit;
  const std::string name = "conductor \"" + conductor.name + "\": ";
  if (!conductor.resistances.empty()) {
    if (auto problem = resistance_table_problem(conductor.resistances)) {
      return LineError{name + problem->message, -1, index, "resistances"};
    }
    std::vector<ResistancePoint> points;
    points.reserve(conductor.resistances.size());
    for (const ResistancePoint& point : conductor.resistances) {
      points.push_back({point.temperature, point.resistance * per_metre});
    }
    return ResistanceCurve(std::move(points));
  }
  // Everything missing, in one message; the key of the first.
  std::vector<std::pair<const char*, const char*>> missing;  // key, what it says
  if (!(conductor.resistance > 0.0)) {
    missing.emplace_back("resistances", "resistance (its AC resistance)");
  }
  if (!conductor.resistance_temperature) {
    missing.emplace_back("resistance_temperature", "resistance_temperature (the temperature it holds at)");
  }
  if (!conductor.temperature_coefficient) {
    missing.emplace_back("temperature_coefficient",
                         "material or temperature_coefficient (the resistance's change per K)");
  }
  if (!missing.empty()) {
    std::string keys;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      keys += std::string(i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i].second;
    }
    return LineError{name + "its rating needs its AC resistance at every temperature, and it has no " + keys +
                         ": give " + (missing.size() > 1 ? "them" : "it") +
                         ", or resistances = [[T1, R1], [T2, R2]] (AC ohm per length unit at two temperatures)",
                     -1, index, missing.front().first};
  }
  return ResistanceCurve(conductor.resistance * per_metre, *conductor.temperature_coefficient,
                         *conductor.resistance_temperature);
}

}  // namespace line_constants
