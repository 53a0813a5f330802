// The ampacity of the bare overhead conductors a line's phases use, and the
// temperature a current brings them to, by the steady-state heat balance of
// IEEE Std 738-2012 or CIGRE TB 601 (heat_balance.h holds the balance and
// its solution). A bundle's sub-conductors share the phase current: the
// phase's ampacity is the sub-conductor's times the count.
#ifndef LINE_CONSTANTS_CONDUCTOR_RATING_H
#define LINE_CONSTANTS_CONDUCTOR_RATING_H

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "line_constants.h"
#include "line_description.h"
#include "rating_conditions.h"

namespace line_constants {

// The first value of the conditions out of range, naming its key: an
// ambient, wind speed, irradiance or clearness outside the weather's range
// (rating_conditions.h), a latitude outside -90..90, a day outside 1..366, a
// solar time outside 0..24, an emissivity, absorptivity or albedo outside
// 0..1, a current below zero, a maximum temperature below absolute zero or
// above 1000 C or below the ambient.
std::optional<LineError> rating_conditions_problem(const RatingConditions& conditions);

struct ConductorRating {
  std::string conductor;
  int index = 0;  // of the conductor in the line's
  RatingMethod method = RatingMethod::ieee738;
  int bundle_count = 1;
  double max_temperature = 0;  // C
  double ampacity = 0;         // A per phase
  // At max_temperature, one sub-conductor's:
  double convection = 0;              // W/m
  double radiation = 0;               // W/m
  double solar = 0;                   // W/m
  double resistance = 0;              // ohm/m
  std::optional<double> temperature;  // C, at the conditions' current
};

// Every conductor a phase wire uses, in the order the wires first use it
// (once per bundle count it is used with). The error names the key: of the
// conditions (conductor -1), a current that heats a conductor beyond
// kHighestTemperature among them; or of the conductor: its resistance, an
// emissivity or absorptivity outside 0..1, a cable (the rating is for bare
// conductors).
std::variant<std::vector<ConductorRating>, LineError> rate_line(const LineDescription& line,
                                                                const RatingConditions& conditions);

}  // namespace line_constants

#endif
