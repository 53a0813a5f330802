// What a description may hold and still be computed, but that no real line
// has or that the user would not expect: said, not refused.
//
// - A GMR larger than the conductor's radius. A round conductor's GMR is
//   at most its radius (a thin tube's, the largest, equals it; a solid
//   one's is e^(-1/4) r = 0.7788 r: Grainger and Stevenson, Power System
//   Analysis, 1994, sec. 4.6). A larger one, as a GMR derived from a
//   reactance at the wrong spacing gives, makes the line's inductance too
//   small, and its modes can travel faster than light.
// - Skin effect asked for a conductor that has no DC data: it keeps its
//   tabulated resistance and GMR at every frequency.
// - A conductor that gives its resistance only by its `resistances` table,
//   on a line without a temperature: its impedance takes R at the table's
//   first temperature (temperature_correction.h).
#include <string>
#include <vector>

#include "equivalent_conductor.h"
#include "line_constants.h"
#include "number_text.h"
#include "temperature_correction.h"

namespace line_constants {

std::vector<std::string> description_warnings(const LineDescription& line) {
  const UnitScale scale = unit_scale(line.units);
  std::vector<bool> used(line.conductors.size(), false);
  for (const Wire& wire : line.wires) {
    if (wire.conductor >= 0 && static_cast<std::size_t>(wire.conductor) < used.size()) {
      used[static_cast<std::size_t>(wire.conductor)] = true;
    }
  }
  std::vector<std::string> warnings;
  std::vector<std::string> without_dc_data;
  for (std::size_t k = 0; k < line.conductors.size(); ++k) {
    const Conductor& conductor = line.conductors[k];
    if (!used[k]) {
      continue;
    }
    const bool tubular = uses_tubular_formula(conductor, line.skin_effect);
    const double radius = conductor.diameter * scale.diameter / 2.0;  // m
    const double gmr = conductor.gmr * scale.gmr;                     // m
    if (!tubular && gmr > radius) {
      warnings.push_back("conductor \"" + conductor.name + "\" has a GMR (" + number_text(conductor.gmr) +
                         (line.units == Units::us ? " ft" : " mm") + ") larger than its radius (" +
                         number_text(conductor.diameter / 2.0) + (line.units == Units::us ? " in" : " mm") +
                         "), which no real conductor has: its inductance is too small, and waves on the line may "
                         "be computed faster than light");
    }
    if (!line.temperature && resistance_from_table(conductor, line.skin_effect)) {
      warnings.push_back("conductor \"" + conductor.name +
                         "\" gives its resistance only by `resistances` and the line has no `temperature`: its "
                         "impedance takes the table's resistance at its first temperature, " +
                         number_text(conductor.resistances.front().temperature) + " C");
    }
    if (line.skin_effect && !conductor.dc_resistance) {
      without_dc_data.push_back("\"" + conductor.name + "\"");
    }
  }
  if (!without_dc_data.empty()) {
    std::string names;
    for (const std::string& name : without_dc_data) {
      names += (names.empty() ? "" : ", ") + name;
    }
    warnings.push_back("skin effect is asked, and conductor" + std::string(without_dc_data.size() > 1 ? "s " : " ") +
                       names + (without_dc_data.size() > 1 ? " have" : " has") +
                       " no DC data (dc_resistance): tabulated resistance and GMR are used at every frequency");
  }
  return warnings;
}

}  // namespace line_constants
