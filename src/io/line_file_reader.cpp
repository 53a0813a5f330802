#include "line_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "equivalent_conductor.h"
#include "line_constants.h"

namespace line_constants {

std::string error_text(const ReadError& error) {
  if (error.line > 0) {
    return fmt::format("{}:{}:{}: {}", error.file, error.line, error.column, error.message);
  }
  return fmt::format("{}: {}", error.file, error.message);
}

namespace {

// Thrown only inside this file, and turned into a ReadError at its border.
struct BadFile {
  toml::source_position where;
  std::string message;
};

[[noreturn]] void fail(const toml::source_region& where, std::string message) {
  throw BadFile{where.begin, std::move(message)};
}

// The number of single-character edits between two short words.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string quoted_list(std::initializer_list<std::string_view> words) {
  std::string text;
  for (const std::string_view word : words) {
    text += (text.empty() ? "" : ", ") + std::string(word);
  }
  return text;
}

// Every key of `table` must be one of `allowed`.
void check_keys(const toml::table& table, std::initializer_list<std::string_view> allowed, std::string_view where) {
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) {
      continue;
    }
    std::string hint;
    for (const std::string_view candidate : allowed) {
      if (edit_distance(name, candidate) <= 2) {
        hint = fmt::format(" (did you mean `{}`?)", candidate);
        break;
      }
    }
    fail(key.source(), fmt::format("unknown key `{}` in {}{}; allowed keys: {}", name, where, hint,
                                   quoted_list(allowed)));
  }
}

std::string_view type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::string:
      return "a string";
    case toml::node_type::integer:
      return "an integer";
    case toml::node_type::floating_point:
      return "a float";
    case toml::node_type::boolean:
      return "a boolean";
    default:
      return "a date or time";
  }
}

const toml::node& required(const toml::table& table, std::string_view key, std::string_view where) {
  const toml::node* node = table.get(key);
  if (node == nullptr) {
    fail(table.source(), fmt::format("{} has no `{}`: it is required", where, key));
  }
  return *node;
}

double number(const toml::node& node, std::string_view key) {
  if (const auto* integer = node.as_integer()) {
    return static_cast<double>(integer->get());
  }
  if (const auto* floating = node.as_floating_point()) {
    const double value = floating->get();
    if (!std::isfinite(value)) {
      fail(node.source(), fmt::format("`{}` must be a finite number, not {}", key, value));
    }
    return value;
  }
  fail(node.source(), fmt::format("`{}` must be a number, not {}", key, type_name(node)));
}

std::optional<double> optional_number(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  if (node == nullptr) {
    return std::nullopt;
  }
  return number(*node, key);
}

int whole_number(const toml::node& node, std::string_view key, int smallest, int largest) {
  const auto* integer = node.as_integer();
  if (integer == nullptr) {
    fail(node.source(), fmt::format("`{}` must be a whole number, not {}", key, type_name(node)));
  }
  const std::int64_t value = integer->get();
  if (value < smallest || value > largest) {
    fail(node.source(), fmt::format("`{}` must be from {} to {}, not {}", key, smallest, largest, value));
  }
  return static_cast<int>(value);
}

std::string text(const toml::node& node, std::string_view key) {
  const auto* string = node.as_string();
  if (string == nullptr) {
    fail(node.source(), fmt::format("`{}` must be a string, not {}", key, type_name(node)));
  }
  return string->get();
}

const toml::table& table_of(const toml::node& node, std::string_view key) {
  const auto* table = node.as_table();
  if (table == nullptr) {
    fail(node.source(), fmt::format("`{}` must be a table, not {}", key, type_name(node)));
  }
  return *table;
}

Cable read_cable(const toml::table& table, std::string_view where) {
  const toml::node& kind_node = required(table, "kind", where);
  const std::string kind = text(kind_node, "kind");
  Cable cable;
  if (kind == "concentric-neutral") {
    check_keys(table,
               {"kind", "outside_diameter", "strands", "strand_resistance", "strand_gmr", "strand_diameter",
                "permittivity"},
               "a concentric-neutral cable");
    cable.kind = CableKind::concentric_neutral;
    cable.strands = whole_number(required(table, "strands", where), "strands", 1, 1000);
    cable.strand_resistance = number(required(table, "strand_resistance", where), "strand_resistance");
    cable.strand_gmr = number(required(table, "strand_gmr", where), "strand_gmr");
    cable.strand_diameter = number(required(table, "strand_diameter", where), "strand_diameter");
  } else if (kind == "tape-shield") {
    check_keys(table,
               {"kind", "outside_diameter", "shield_diameter", "shield_thickness", "shield_resistivity",
                "permittivity"},
               "a tape-shield cable");
    cable.kind = CableKind::tape_shield;
    cable.shield_diameter = number(required(table, "shield_diameter", where), "shield_diameter");
    cable.shield_thickness = number(required(table, "shield_thickness", where), "shield_thickness");
    // Copper at 50 degrees C unless the file says otherwise.
    cable.shield_resistivity = optional_number(table, "shield_resistivity").value_or(2.3715e-8);
  } else {
    fail(kind_node.source(),
         fmt::format("cable kind must be \"concentric-neutral\" or \"tape-shield\", not \"{}\"", kind));
  }
  cable.outside_diameter = number(required(table, "outside_diameter", where), "outside_diameter");
  cable.permittivity = number(required(table, "permittivity", where), "permittivity");
  return cable;
}

Conductor read_conductor(std::string name, const toml::table& table, const LineDescription& line) {
  const std::string where = fmt::format("conductor \"{}\"", name);
  check_keys(table, {"resistance", "gmr", "reactance_1ft", "diameter", "cable"}, where);
  Conductor conductor;
  conductor.name = std::move(name);
  conductor.resistance = number(required(table, "resistance", where), "resistance");
  conductor.diameter = number(required(table, "diameter", where), "diameter");
  const toml::node* gmr = table.get("gmr");
  const toml::node* reactance = table.get("reactance_1ft");
  if (gmr != nullptr && reactance != nullptr) {
    fail(reactance->source(), fmt::format("{} gives both `gmr` and `reactance_1ft`: give one of them", where));
  }
  if (gmr != nullptr) {
    conductor.gmr = number(*gmr, "gmr");
  } else if (reactance != nullptr) {
    // Turned into a GMR at the file's own frequency, whatever frequency the
    // line is later evaluated at.
    conductor.gmr = gmr_from_reactance_at_unit_spacing(number(*reactance, "reactance_1ft"), line.frequency, line.units);
  } else {
    fail(table.source(), fmt::format("{} has neither `gmr` nor `reactance_1ft`: give one of them", where));
  }
  if (const toml::node* cable = table.get("cable")) {
    conductor.cable = read_cable(table_of(*cable, "cable"), where + "'s cable");
  }
  return conductor;
}

Wire read_wire(const toml::table& table, int index, const std::map<std::string, int>& conductors) {
  const std::string where = fmt::format("wire {}", index + 1);
  check_keys(table, {"phase", "conductor", "x", "y", "circuit", "bundle"}, where);
  Wire wire;
  const toml::node& phase_node = required(table, "phase", where);
  const std::string phase = text(phase_node, "phase");
  if (phase != "a" && phase != "b" && phase != "c" && phase != "n") {
    fail(phase_node.source(), fmt::format("phase must be \"a\", \"b\", \"c\" or \"n\", not \"{}\"", phase));
  }
  wire.phase = phase[0];
  if (const toml::node* circuit = table.get("circuit")) {
    if (wire.phase == 'n') {
      fail(circuit->source(), "a neutral or ground wire (phase \"n\") belongs to no circuit: remove `circuit`");
    }
    wire.circuit = text(*circuit, "circuit");
    if (wire.circuit.empty()) {
      fail(circuit->source(), "`circuit` must not be empty");
    }
  } else if (wire.phase != 'n') {
    wire.circuit = "1";
  }
  const toml::node& conductor_node = required(table, "conductor", where);
  const std::string conductor = text(conductor_node, "conductor");
  const auto found = conductors.find(conductor);
  if (found == conductors.end()) {
    std::string known;
    for (const auto& [name, unused] : conductors) {
      known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", name);
    }
    fail(conductor_node.source(),
         fmt::format("unknown conductor \"{}\"; the file defines {}", conductor,
                     known.empty() ? std::string("none (add a [conductors.\"NAME\"] table)") : known));
  }
  wire.conductor = found->second;
  wire.x = number(required(table, "x", where), "x");
  wire.y = number(required(table, "y", where), "y");
  if (const toml::node* bundle_node = table.get("bundle")) {
    const toml::table& bundle = table_of(*bundle_node, "bundle");
    check_keys(bundle, {"count", "spacing"}, "a bundle");
    wire.bundle.count = whole_number(required(bundle, "count", "the bundle"), "count", 1, kMaxBundleCount);
    if (wire.bundle.count > 1) {
      wire.bundle.spacing = number(required(bundle, "spacing", "the bundle"), "spacing");
    } else if (const auto spacing = optional_number(bundle, "spacing")) {
      wire.bundle.spacing = *spacing;
    }
  }
  return wire;
}

// The source of `key` in `table`, or of the table when it has no such key.
toml::source_region source_of(const toml::table& table, std::string_view key) {
  for (const auto& [name, node] : table) {
    if (name.str() == key) {
      return node.source();
    }
  }
  return table.source();
}

LineDescription read_description(const toml::table& root) {
  check_keys(root, {"name", "units", "frequency", "earth_resistivity", "earth_model", "conductors", "wires"},
             "the line file");
  LineDescription line;
  if (const toml::node* name = root.get("name")) {
    line.name = text(*name, "name");
  }
  if (const toml::node* units = root.get("units")) {
    const std::string value = text(*units, "units");
    if (value != "us" && value != "si") {
      fail(units->source(), fmt::format("units must be \"us\" (ft, in, per mile) or \"si\" (m, mm, per km), not \"{}\"", value));
    }
    line.units = value == "us" ? Units::us : Units::si;
  }
  line.frequency = optional_number(root, "frequency").value_or(60.0);
  line.earth_resistivity = optional_number(root, "earth_resistivity").value_or(100.0);
  if (const toml::node* model = root.get("earth_model")) {
    const std::string value = text(*model, "earth_model");
    const auto parsed = earth_model_from_name(value);
    if (!parsed) {
      fail(model->source(), fmt::format("earth_model must be one of carson-modified, carson-series, deri, "
                                        "carson-exact; not \"{}\"", value));
    }
    line.earth_model = *parsed;
  }
  // The frequency is checked here already: a reactance_1ft is turned into a
  // GMR at it.
  if (!(line.frequency > 0.0)) {
    fail(source_of(root, "frequency"), fmt::format("frequency must be a positive number of Hz, not {}", line.frequency));
  }

  std::map<std::string, int> conductor_index;
  std::vector<toml::source_region> conductor_sources;
  if (const toml::node* conductors = root.get("conductors")) {
    for (const auto& [name, node] : table_of(*conductors, "conductors")) {
      const std::string where = fmt::format("conductors.\"{}\"", name.str());
      line.conductors.push_back(read_conductor(std::string(name.str()), table_of(node, where), line));
      conductor_index.emplace(std::string(name.str()), static_cast<int>(line.conductors.size()) - 1);
      conductor_sources.push_back(name.source());
    }
  }

  const toml::node* wires_node = root.get("wires");
  if (wires_node == nullptr) {
    fail(root.source(), "the line file has no [[wires]]: describe at least one phase wire");
  }
  const auto* wires = wires_node->as_array();
  if (wires == nullptr) {
    fail(wires_node->source(), fmt::format("`wires` must be an array of tables ([[wires]]), not {}", type_name(*wires_node)));
  }
  std::vector<const toml::table*> wire_tables;
  for (const toml::node& node : *wires) {
    const int index = static_cast<int>(wire_tables.size());
    if (index >= kMaxWires) {
      fail(node.source(), fmt::format("the line has more than {} wires, the most it may have", kMaxWires));
    }
    const toml::table& table = table_of(node, "wires");
    line.wires.push_back(read_wire(table, index, conductor_index));
    wire_tables.push_back(&table);
  }

  if (const auto error = check_description(line)) {
    if (error->wire >= 0) {
      fail(source_of(*wire_tables[static_cast<std::size_t>(error->wire)], error->key), error->message);
    }
    if (error->conductor >= 0) {
      const auto& conductor = table_of(*root.get("conductors"), "conductors");
      const std::string& name = line.conductors[static_cast<std::size_t>(error->conductor)].name;
      const toml::node* table = conductor.get(name);
      fail(table != nullptr && table->is_table() ? source_of(*table->as_table(), error->key)
                                                 : conductor_sources[static_cast<std::size_t>(error->conductor)],
           error->message);
    }
    fail(error->key == "wires" ? wires_node->source() : source_of(root, error->key), error->message);
  }
  return line;
}

}  // namespace

std::variant<LineDescription, ReadError> read_line_file(std::string_view text, std::string_view file_name) {
  const std::string file(file_name);
  toml::parse_result parsed = toml::parse(text, file);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return ReadError{file, static_cast<int>(error.source().begin.line), static_cast<int>(error.source().begin.column),
                     fmt::format("not valid TOML: {}", error.description())};
  }
  try {
    return read_description(parsed.table());
  } catch (const BadFile& bad) {
    return ReadError{file, static_cast<int>(bad.where.line), static_cast<int>(bad.where.column), bad.message};
  }
}

}  // namespace line_constants
