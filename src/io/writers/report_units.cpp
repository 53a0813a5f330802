#include "report_units.h"

#include "field_study.h"
#include "units.h"

namespace line_constants {

std::vector<std::pair<std::string, std::string>> report_units(const LineReport& report) {
  const LineDescription& line = report.description;
  const std::string length(length_unit_name(line.units));
  std::vector<std::pair<std::string, std::string>> units{
      {"length", length}, {"impedance", "ohm/" + length}, {"admittance", "uS/" + length}, {"velocity", "km/s"}};
  if (report.fields) {
    units.emplace_back("field_position", position_unit_name(line.units));
    units.emplace_back("electric_field", kElectricFieldUnitName);
    units.emplace_back("magnetic_field", magnetic_field_unit_name(line.units));
  }
  if (report.rating) {
    units.emplace_back("rating_current", "A");
    units.emplace_back("rating_temperature", "C");
    units.emplace_back("rating_heat", "W/m");
    units.emplace_back("rating_resistance", "ohm/m");
  }
  return units;
}

}  // namespace line_constants
