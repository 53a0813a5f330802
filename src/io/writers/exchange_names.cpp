#include "exchange_names.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "script_name.h"
#include "text.h"

namespace line_constants {

namespace {

// `name` with every character other than a letter, digit, `_` or `-`
// replaced by `_`: OpenDSS reads a dot as the end of a class's name
// (`LineCode.A.B` addresses an object B of a class A.A).
std::string sanitized(std::string_view name) {
  std::string id;
  bool in_multibyte = false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // A character of several UTF-8 bytes becomes one `_`.
    if (in_multibyte && (byte & 0xC0) == 0x80) {
      continue;
    }
    in_multibyte = byte >= 0x80;
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    id += kept ? c : '_';
  }
  return id.empty() ? std::string("_") : id;
}

}  // namespace

std::string exchange_id(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
    name = name.substr(0, dot);
  }
  return sanitized(name);
}

std::string exchange_id(const LineReport& report) {
  return is_opendss_script_name(report.file) ? sanitized(report.description.name) : exchange_id(report.file);
}

std::optional<FormatError> exchange_id_clash(const std::vector<LineReport>& reports) {
  // Each ID once, with the first report that gives it: one pass, however
  // many reports.
  std::unordered_map<std::string, std::size_t> first_with;
  first_with.reserve(reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const auto [earlier, added] = first_with.try_emplace(exchange_id(reports[i]), i);
    if (!added) {
      return FormatError{
          one_line(fmt::format("{} and {} would both be named \"{}\" (a line's name is its file's "
                               "name without the extension, or for an OpenDSS script the line's "
                               "own): rename one of the files",
                               reports[earlier->second].file, reports[i].file, earlier->first))};
    }
  }
  return std::nullopt;
}

std::string circuit_exchange_name(const std::string& id, const LineConstants& constants,
                                  const CircuitSequence& circuit) {
  return constants.circuits.size() == 1 ? id : id + " circuit " + circuit.name;
}

std::optional<double> phase_ampacity(const LineDescription& line, const std::string& only_circuit) {
  std::optional<double> smallest;
  for (const Wire& wire : line.wires) {
    if (wire.phase == 'n' || (!only_circuit.empty() && wire.circuit != only_circuit)) {
      continue;
    }
    const auto& ampacity = line.conductors[static_cast<std::size_t>(wire.conductor)].ampacity;
    if (!ampacity) {
      return std::nullopt;
    }
    const double rating = *ampacity * wire.bundle.count;
    smallest = smallest ? std::min(*smallest, rating) : rating;
  }
  return smallest;
}

LineDescription with_computed_ampacity(const LineReport& report) {
  LineDescription line = report.description;
  if (report.rating) {
    for (const ConductorRating& rating : *report.rating) {
      if (rating.ampacity > 0.0) {
        line.conductors[static_cast<std::size_t>(rating.index)].ampacity = rating.ampacity / rating.bundle_count;
      }
    }
  }
  return line;
}

bool exports_computed_ampacity(const LineReport& report) {
  return report.rating && std::any_of(report.rating->begin(), report.rating->end(),
                                      [](const ConductorRating& rating) { return rating.ampacity > 0.0; });
}

}  // namespace line_constants
