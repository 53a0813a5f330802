// pandapower line standard types: one JSON object mapping a type name to
// the type's parameters, one type per three-phase circuit, from its
// sequence values in SI per km whatever the file's units.
#ifndef LINE_CONSTANTS_IO_PANDAPOWER_WRITER_H
#define LINE_CONSTANTS_IO_PANDAPOWER_WRITER_H

#include <string>
#include <variant>
#include <vector>

#include "exchange_names.h"
#include "line_report.h"

namespace line_constants {

// The standard types of these reports, or why a line has none: no
// three-phase circuit, a phase conductor without an ampacity, two files
// with the same ID. Nothing is made up for what a line does not say.
std::variant<std::string, FormatError> write_pandapower(const std::vector<LineReport>& reports);

// What the standard types leave out, for standard error: a line type is one
// circuit, so the zero-sequence mutual impedance between two circuits of a
// line (its whole-line Z012's element 0 of one, 0 of the other) is lost;
// one message per pair, naming the circuits and the value in ohm/km.
std::vector<std::string> pandapower_warnings(const std::vector<LineReport>& reports);

}  // namespace line_constants

#endif
