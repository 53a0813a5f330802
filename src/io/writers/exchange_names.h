// What the simulator formats (OpenDSS, pandapower, CIM) call each line and
// each of its circuits, and the one way writing them can fail: two line
// files that would get the same name.
#ifndef LINE_CONSTANTS_IO_EXCHANGE_NAMES_H
#define LINE_CONSTANTS_IO_EXCHANGE_NAMES_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_report.h"

namespace line_constants {

// Why an output cannot be written for these reports (a bad input, exit 2).
struct FormatError {
  std::string message;
};

// A line's ID: its file's name without directory and extension, every
// character other than a letter, digit, `_` or `-` replaced by `_`, a dot
// too, which OpenDSS reads as the end of a class's name
// ("examples/ieee13-601.toml" -> "ieee13-601", "my line.toml" -> "my_line").
std::string exchange_id(std::string_view file);
// The ID of a report's line: its file's, or for a line of an OpenDSS script
// (which may define several) the line's name, alike ("LineGeometry.601" ->
// "LineGeometry_601").
std::string exchange_id(const LineReport& report);

// The error naming the first two reports that give the same ID, if
// any: each ID names one object of the output.
std::optional<FormatError> exchange_id_clash(const std::vector<LineReport>& reports);

// The name of a three-phase circuit's sequence values: the ID for a line
// with one such circuit, "ID circuit C" for several.
std::string circuit_exchange_name(const std::string& id, const LineConstants& constants,
                                  const CircuitSequence& circuit);

// The smallest current rating of the given wires' phase conductors, each
// times its bundle's count (A); none when one of them has no ampacity. A
// wire whose `circuit` is not `only_circuit` is skipped, unless that is empty.
std::optional<double> phase_ampacity(const LineDescription& line, const std::string& only_circuit = {});

// The report's description with every phase conductor that the run rated
// given the ampacity its rating computed, in place of the one it carries
// (its own or its library's): a run that computes a rating exports it. A
// computed ampacity of zero (the sun alone heats the conductor to its
// highest temperature) leaves the conductor's own.
LineDescription with_computed_ampacity(const LineReport& report);

// Whether the exports of `report` carry a computed ampacity (its rating
// gave one above zero): what the OpenDSS comment says.
bool exports_computed_ampacity(const LineReport& report);

}  // namespace line_constants

#endif
