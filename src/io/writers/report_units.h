// The units a report's numbers are given in, by name, in the order the JSON
// output's `units` object lists them; the Python module's `Result.units`
// is the same list.
#ifndef LINE_CONSTANTS_IO_REPORT_UNITS_H
#define LINE_CONSTANTS_IO_REPORT_UNITS_H

#include <string>
#include <utility>
#include <vector>

#include "line_report.h"

namespace line_constants {

// Length, impedance, admittance and velocity always; the fields' units when
// the report has fields, the rating's (in SI whatever the file's units)
// when it has a rating.
std::vector<std::pair<std::string, std::string>> report_units(const LineReport& report);

}  // namespace line_constants

#endif
