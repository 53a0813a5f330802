#include "line_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "built_in_library.h"
#include "conductor_library.h"
#include "conductor_rating.h"
#include "equivalent_conductor.h"
#include "line_constants.h"
#include "resistance_curve.h"
#include "temperature_correction.h"
#include "toml.h"
#include "toml_nesting.h"

namespace line_constants {

namespace {

// Thrown only inside this file, and turned into a ReadError at its border.
struct BadFile {
  toml::source_position where;
  std::string message;
  std::string file = {};  // another file than the one read (a conductor library): its error
};

[[noreturn]] void fail(const toml::source_region& where, std::string message) {
  throw BadFile{where.begin, std::move(message)};
}

// Names and keys longer than this get no did-you-mean: none the program
// knows is half as long, and the edit distance below costs the product of
// the two lengths, which a name of megabytes would make hours.
constexpr std::size_t kLongestSuggestedName = 100;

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

std::string quoted_list(std::span<const std::string_view> words) {
  std::string text;
  for (const std::string_view word : words) {
    text += (text.empty() ? "" : ", ") + std::string(word);
  }
  return text;
}

// The keys of the line as a whole, which stand before its first table.
constexpr std::string_view kLineLevelKeys[] = {"name",        "units",       "frequency",    "earth_resistivity",
                                               "earth_model", "temperature", "skin_effect",  "library",
                                               "length",      "voltage",     "transposition"};

// Every key of `table` must be one of `allowed`.
void check_keys(const toml::table& table, std::span<const std::string_view> allowed, std::string_view where) {
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) {
      continue;
    }
    std::string hint;
    for (const std::string_view candidate : allowed) {
      if (name.size() <= kLongestSuggestedName && edit_distance(name, candidate) <= 2) {
        hint = fmt::format(" (did you mean `{}`?)", candidate);
        break;
      }
    }
    // TOML gives every key after a table's header to that table.
    if (hint.empty() && where != "the line file" &&
        std::find(std::begin(kLineLevelKeys), std::end(kLineLevelKeys), name) != std::end(kLineLevelKeys)) {
      hint = fmt::format(
          " (`{}` is a line-level key, and a key written after a table's header belongs to that table: "
          "line-level keys go before the first table)",
          name);
    }
    fail(key.source(),
         fmt::format("unknown key `{}` in {}{}; allowed keys: {}", name, where, hint, quoted_list(allowed)));
  }
}

void check_keys(const toml::table& table, std::initializer_list<std::string_view> allowed, std::string_view where) {
  check_keys(table, std::span<const std::string_view>(allowed.begin(), allowed.size()), where);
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
    check_keys(
        table,
        {"kind", "outside_diameter", "strands", "strand_resistance", "strand_gmr", "strand_diameter", "permittivity"},
        "a concentric-neutral cable");
    cable.kind = CableKind::concentric_neutral;
    cable.strands = whole_number(required(table, "strands", where), "strands", 1, 1000);
    cable.strand_resistance = number(required(table, "strand_resistance", where), "strand_resistance");
    cable.strand_gmr = number(required(table, "strand_gmr", where), "strand_gmr");
    cable.strand_diameter = number(required(table, "strand_diameter", where), "strand_diameter");
  } else if (kind == "tape-shield") {
    check_keys(
        table,
        {"kind", "outside_diameter", "shield_diameter", "shield_thickness", "shield_resistivity", "permittivity"},
        "a tape-shield cable");
    cable.kind = CableKind::tape_shield;
    cable.shield_diameter = number(required(table, "shield_diameter", where), "shield_diameter");
    cable.shield_thickness = number(required(table, "shield_thickness", where), "shield_thickness");
    // Copper at 50 degrees C unless the file says otherwise.
    cable.shield_resistivity = optional_number(table, "shield_resistivity").value_or(kTapeShieldResistivity);
  } else {
    fail(kind_node.source(),
         fmt::format("cable kind must be \"concentric-neutral\" or \"tape-shield\", not \"{}\"", kind));
  }
  cable.outside_diameter = number(required(table, "outside_diameter", where), "outside_diameter");
  cable.permittivity = number(required(table, "permittivity", where), "permittivity");
  return cable;
}

// The source of `key` in `table`, or of the table when it has no such key.
// A dotted key ("cable.strands") is looked up in the sub-table it names.
toml::source_region source_of(const toml::table& table, std::string_view key) {
  if (const auto dot = key.find('.'); dot != std::string_view::npos) {
    if (const toml::table* inner = table.get_as<toml::table>(key.substr(0, dot))) {
      return source_of(*inner, key.substr(dot + 1));
    }
  }
  for (const auto& [name, node] : table) {
    if (name.str() == key) {
      return node.source();
    }
  }
  return table.source();
}

// The conductor libraries a file's conductors and materials are looked up
// in, in order; the built-in library last, read when first needed.
class Libraries {
 public:
  Libraries(std::vector<const ConductorLibrary*> first, bool with_built_in)
      : first_(std::move(first)), with_built_in_(with_built_in) {}

  // The libraries with the built-in one's materials alone.
  std::vector<const ConductorLibrary*> with_materials() const {
    std::vector<const ConductorLibrary*> all = first_;
    if (with_built_in_) {
      all.push_back(&built_in_materials());
    }
    return all;
  }

  std::vector<const ConductorLibrary*> all() const {
    std::vector<const ConductorLibrary*> all = first_;
    if (with_built_in_) {
      all.push_back(&built_in_conductor_library());
    }
    return all;
  }

  // The built-in library read only as far as the lookups need it.
  std::pair<const LibraryConductor*, const ConductorLibrary*> conductor(std::string_view name) const {
    for (const ConductorLibrary* library : first_) {
      if (const LibraryConductor* found = find_conductor(*library, name)) {
        return {found, library};
      }
    }
    return with_built_in_ ? find_built_in_conductor(name)
                          : std::pair<const LibraryConductor*, const ConductorLibrary*>{nullptr, nullptr};
  }

  const Material* material(std::string_view name) const {
    for (const ConductorLibrary* library : with_materials()) {
      if (const Material* found = find_material(*library, name)) {
        return found;
      }
    }
    return nullptr;
  }

  std::string material_names() const {
    std::string names;
    for (const ConductorLibrary* library : with_materials()) {
      for (const Material& material : library->materials) {
        names += fmt::format("{}\"{}\"", names.empty() ? "" : " or ", material.name);
      }
    }
    return names.empty() ? std::string("none (no library defines a material)") : names;
  }

  // "; nearest: "Drake" (795 kcmil 26/7 ACSR), ..." : the names and code
  // words (with `others`, the file's own names) nearest to `name`. A name
  // written as a size and a family ("795 ACSR") finds the conductors whose
  // name and family hold those words first, by spelling after them. None
  // for a name longer than kLongestSuggestedName, and no such name of the
  // file's among them.
  std::string nearest(std::string_view name, const std::vector<std::string>& others) const {
    if (name.size() > kLongestSuggestedName) {
      return {};
    }
    struct Candidate {
      std::size_t words_missing;  // of `name`'s, among the candidate's
      std::size_t distance;
      std::string name;  // last, for a stable order among equals ("26/7" before "54/7")
      std::string text;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(others.size());
    const std::string wanted = lower_case(name);
    const std::vector<std::string> wanted_words = words_of(wanted);
    const auto words_missing = [&](const std::string& text) {
      const std::vector<std::string> words = words_of(lower_case(text));
      return static_cast<std::size_t>(std::count_if(wanted_words.begin(), wanted_words.end(), [&](const auto& word) {
        return std::find(words.begin(), words.end(), word) == words.end();
      }));
    };
    for (const std::string& other : others) {
      if (other.size() > kLongestSuggestedName) {
        continue;
      }
      candidates.push_back(
          {words_missing(other), edit_distance(wanted, lower_case(other)), other, fmt::format("\"{}\"", other)});
    }
    for (const ConductorLibrary* library : all()) {
      for (const LibraryConductor& conductor : library->conductors) {
        const std::size_t by_name = edit_distance(wanted, lower_case(conductor.name));
        const std::size_t by_code =
            conductor.code_word.empty() ? by_name : edit_distance(wanted, lower_case(conductor.code_word));
        const std::size_t missing =
            words_missing(fmt::format("{} {} {}", conductor.name, conductor.family, conductor.code_word));
        // A name that shares words with the wanted one is spelt like it or
        // not by its name alone: code words are not spelt like sizes.
        const bool shares_words = missing < wanted_words.size();
        candidates.push_back(
            {missing, shares_words ? by_name : std::min(by_name, by_code), conductor.name,
             by_code < by_name || missing < wanted_words.size()
                 ? fmt::format("\"{}\" ({})", conductor.code_word.empty() ? conductor.name : conductor.code_word,
                               conductor.name)
                 : fmt::format("\"{}\"", conductor.name)});
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return std::tie(a.words_missing, a.distance, a.name) < std::tie(b.words_missing, b.distance, b.name);
    });
    // Three, or up to six that hold every word asked for ("795 ACSR").
    const auto matching = static_cast<std::size_t>(
        std::count_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.words_missing == 0; }));
    const std::size_t shown = std::min(candidates.size(), std::clamp<std::size_t>(matching, 3, 6));
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
      text += (i == 0 ? "; nearest: " : ", ") + candidates[i].text;
    }
    return text;
  }

 private:
  // The words of a name: what stands between spaces and brackets.
  static std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
      if (c == ' ' || c == '(' || c == ')' || c == '\t') {
        if (!word.empty()) {
          words.push_back(std::move(word));
        }
        word.clear();
      } else {
        word += c;
      }
    }
    return words;
  }

  std::vector<const ConductorLibrary*> first_;
  bool with_built_in_;
};

// Where a conductor's keys are given: they decide which keys it may have.
enum class KeysIn { line_file, library };

// `key` of `table`, if given, a number with `valid` true of it.
std::optional<double> checked_number(const toml::table& table, std::string_view key, bool (*valid)(double),
                                     std::string_view allowed) {
  const auto value = optional_number(table, key);
  if (value && !valid(*value)) {
    fail(source_of(table, key), fmt::format("`{}` must be {}, not {}", key, allowed, *value));
  }
  return value;
}

bool positive_number(double value) { return value > 0.0; }
bool not_negative(double value) { return value >= 0.0; }
bool temperature_in_range(double value) { return !temperature_problem(value); }
std::string temperature_range_text() {
  return fmt::format("a temperature in degrees C above {} and at most {}", kAbsoluteZero, kHighestTemperature);
}
bool temperature_coefficient_in_range(double value) { return value >= 0.0 && value <= kHighestTemperatureCoefficient; }
bool fraction(double value) { return value >= 0.0 && value <= 1.0; }

// `resistances = [[T1, R1], [T2, R2], ...]`: C and AC ohm per length unit, at
// least two pairs at different temperatures.
std::vector<ResistancePoint> read_resistances(const toml::node& node) {
  constexpr std::string_view kAllowed =
      "an array of at least two [temperature C, AC resistance per length unit] pairs, e.g. [[25, 0.0728], [75, "
      "0.0869]]";
  const auto* array = node.as_array();
  if (array == nullptr || array->size() < 2) {
    fail(node.source(), fmt::format("`resistances` must be {}", kAllowed));
  }
  std::vector<ResistancePoint> points;
  for (const toml::node& entry : *array) {
    const auto* pair = entry.as_array();
    if (pair == nullptr || pair->size() != 2) {
      fail(entry.source(), fmt::format("each of `resistances` must be a [temperature, resistance] pair; `resistances` "
                                       "must be {}",
                                       kAllowed));
    }
    const ResistancePoint point{number(*pair->get(0), "resistances"), number(*pair->get(1), "resistances")};
    if (!temperature_in_range(point.temperature)) {
      fail(pair->get(0)->source(),
           fmt::format("a temperature of `resistances` must be above {} and at most {} C, not {}", kAbsoluteZero,
                       kHighestTemperature, point.temperature));
    }
    if (!(point.resistance > 0.0 && point.resistance < kHighestResistance)) {
      fail(pair->get(1)->source(),
           fmt::format("a resistance of `resistances` must be positive and below {:g} ohm per mile (us) or per km "
                       "(si), not {}",
                       kHighestResistance, point.resistance));
    }
    points.push_back(point);
  }
  // Two points at one temperature, or a resistance that falls as it rises:
  // at the later of the two points in the file.
  if (const auto problem = resistance_table_problem(points)) {
    const toml::node& pair = *array->get(problem->point);
    fail(pair.as_array()->get(0)->source(), problem->message);
  }
  return points;
}

// The keys of a conductor's table, each read and checked by itself, in
// the units of `line`.
ConductorKeys read_conductor_keys(const toml::table& table, const std::string& where, const LineDescription& line,
                                  const Libraries& libraries, KeysIn keys_in) {
  if (keys_in == KeysIn::line_file) {
    check_keys(table,
               {"resistance", "gmr", "reactance_1ft", "diameter", "cable", "ampacity", "resistance_temperature",
                "material", "temperature_coefficient", "dc_resistance", "core_diameter", "resistances", "emissivity",
                "absorptivity", "outer_strand_diameter", "from"},
               where);
  } else {
    check_keys(table, {"resistance",    "gmr",
                       "diameter",      "cable",
                       "ampacity",      "resistance_temperature",
                       "material",      "temperature_coefficient",
                       "dc_resistance", "core_diameter",
                       "resistances",   "emissivity",
                       "absorptivity",  "outer_strand_diameter",
                       "code_word",     "family",
                       "source",        "standard",
                       "size",          "stranding",
                       "published",     "notes"},
               where);
  }
  ConductorKeys keys;
  keys.resistance = optional_number(table, "resistance");
  keys.diameter = optional_number(table, "diameter");
  const toml::node* gmr = table.get("gmr");
  const toml::node* reactance = table.get("reactance_1ft");
  if (gmr != nullptr && reactance != nullptr) {
    fail(reactance->source(), fmt::format("{} gives both `gmr` and `reactance_1ft`: give one of them", where));
  }
  if (gmr != nullptr) {
    keys.gmr = number(*gmr, "gmr");
  } else if (reactance != nullptr) {
    // Turned into a GMR at the file's own frequency, whatever frequency the
    // line is later evaluated at.
    const double value = number(*reactance, "reactance_1ft");
    keys.gmr = gmr_from_reactance_at_unit_spacing(value, line.frequency, line.units);
    if (!(std::isfinite(*keys.gmr) && *keys.gmr > 0.0)) {
      fail(reactance->source(),
           fmt::format("reactance_1ft {} ohm/{} at {} Hz gives a GMR of {} {}, which no conductor has: give a "
                       "reactance that a conductor table lists, or its `gmr`",
                       value, length_unit_name(line.units), line.frequency, *keys.gmr,
                       line.units == Units::us ? "ft" : "mm"));
    }
  }
  keys.ampacity = checked_number(table, "ampacity", positive_number, "a positive current in A");
  keys.resistance_temperature =
      checked_number(table, "resistance_temperature", temperature_in_range, temperature_range_text());
  keys.dc_resistance = checked_number(table, "dc_resistance", positive_number, "a positive resistance per length");
  keys.core_diameter = checked_number(table, "core_diameter", not_negative, "zero or a positive length");
  const toml::node* material = table.get("material");
  const toml::node* coefficient = table.get("temperature_coefficient");
  if (material != nullptr && coefficient != nullptr) {
    fail(coefficient->source(),
         fmt::format("{} gives both `material` and `temperature_coefficient`: give one of them", where));
  }
  if (material != nullptr) {
    const std::string name = text(*material, "material");
    const Material* found = libraries.material(name);
    if (found == nullptr) {
      fail(material->source(), fmt::format("material must be {}, not \"{}\"", libraries.material_names(), name));
    }
    keys.material = found->name;
    keys.temperature_coefficient = found->temperature_coefficient;
  }
  if (const auto given = checked_number(table, "temperature_coefficient", temperature_coefficient_in_range,
                                        fmt::format("from 0 to {} per K", kHighestTemperatureCoefficient))) {
    keys.temperature_coefficient = given;
  }
  if (const toml::node* cable = table.get("cable")) {
    keys.cable = read_cable(table_of(*cable, "cable"), where + "'s cable");
  }
  if (const toml::node* resistances = table.get("resistances")) {
    keys.resistances = read_resistances(*resistances);
  }
  keys.emissivity = checked_number(table, "emissivity", fraction, "from 0 to 1");
  keys.absorptivity = checked_number(table, "absorptivity", fraction, "from 0 to 1");
  keys.outer_strand_diameter =
      checked_number(table, "outer_strand_diameter", positive_number, "a positive length (in or mm)");
  return keys;
}

// `over` laid on `base`: each key `over` gives replaces the base's.
ConductorKeys overridden(ConductorKeys base, const ConductorKeys& over) {
  const auto lay = [](auto& to, const auto& from) {
    if (from) {
      to = from;
    }
  };
  lay(base.resistance, over.resistance);
  lay(base.gmr, over.gmr);
  lay(base.diameter, over.diameter);
  lay(base.ampacity, over.ampacity);
  lay(base.resistance_temperature, over.resistance_temperature);
  lay(base.temperature_coefficient, over.temperature_coefficient);
  lay(base.material, over.material);
  lay(base.dc_resistance, over.dc_resistance);
  lay(base.core_diameter, over.core_diameter);
  lay(base.cable, over.cable);
  lay(base.resistances, over.resistances);
  lay(base.emissivity, over.emissivity);
  lay(base.absorptivity, over.absorptivity);
  lay(base.outer_strand_diameter, over.outer_strand_diameter);
  if (over.temperature_coefficient && !over.material) {
    base.material.reset();
  }
  return base;
}

// The conductor `keys` describe, checked as a whole; a fault of the whole
// is reported at `table`, or at the key in it that does not fit. A library
// conductor may lack the GMR its sources do not give (`gmr_optional`): a
// line file that uses it gives one.
Conductor conductor_from(std::string name, const ConductorKeys& keys, const toml::table& table,
                         const std::string& where, bool gmr_optional = false) {
  if (!keys.diameter) {
    fail(table.source(), fmt::format("{} has no `diameter`: it is required", where));
  }
  // Its AC values: `resistance`, or a `resistances` table alone (whose
  // resistance at the line's temperature its impedance takes).
  const bool ac = keys.resistance || (keys.resistances && !keys.dc_resistance);
  if (ac && !keys.gmr && !gmr_optional) {
    fail(table.source(), fmt::format("{} has neither `gmr` nor `reactance_1ft`: give one of them", where));
  }
  if (!ac && !keys.dc_resistance) {
    fail(table.source(), fmt::format("{} has no `resistance`: give `resistance` or `resistances` (AC, with `gmr` or "
                                     "`reactance_1ft`) or `dc_resistance` (with `core_diameter` for a steel core)",
                                     where));
  }
  if (!ac && keys.gmr) {
    fail(source_of(table, table.contains("gmr") ? "gmr" : "reactance_1ft"),
         fmt::format("{} gives a GMR but no `resistance`: a conductor given by `dc_resistance` has neither; give "
                     "`resistance` with it, or remove it",
                     where));
  }
  if (keys.core_diameter && !keys.dc_resistance) {
    fail(source_of(table, "core_diameter"),
         fmt::format("{} gives `core_diameter` without `dc_resistance`: the core belongs to a conductor given by its "
                     "DC resistance",
                     where));
  }
  if (keys.core_diameter && !(*keys.core_diameter < *keys.diameter)) {
    fail(source_of(table, "core_diameter"),
         fmt::format("core_diameter {} is not smaller than the diameter {}: the conductor would have no aluminium",
                     *keys.core_diameter, *keys.diameter));
  }
  Conductor conductor;
  conductor.name = std::move(name);
  conductor.resistance = keys.resistance.value_or(0.0);
  conductor.gmr = ac ? keys.gmr.value_or(0.0) : 0.0;
  conductor.diameter = *keys.diameter;
  conductor.cable = keys.cable;
  conductor.ampacity = keys.ampacity;
  conductor.dc_resistance = keys.dc_resistance;
  conductor.core_diameter = keys.core_diameter.value_or(0.0);
  conductor.resistance_temperature = keys.resistance_temperature;
  conductor.temperature_coefficient = keys.temperature_coefficient;
  conductor.resistances = keys.resistances.value_or(std::vector<ResistancePoint>{});
  conductor.emissivity = keys.emissivity;
  conductor.absorptivity = keys.absorptivity;
  conductor.outer_strand_diameter = keys.outer_strand_diameter;
  if (keys.outer_strand_diameter && !(*keys.outer_strand_diameter < *keys.diameter)) {
    fail(source_of(table, "outer_strand_diameter"),
         fmt::format("outer_strand_diameter {} is not smaller than the diameter {}", *keys.outer_strand_diameter,
                     *keys.diameter));
  }
  return conductor;
}

// A library conductor whose sources give an AC resistance but no GMR (an
// OPGW, most steel) and that has DC data is used by its DC data, by the
// tubular formula, where the line asks for skin effect.
void use_dc_data_for_missing_gmr(ConductorKeys& keys, bool skin_effect) {
  if (keys.resistance && !keys.gmr && keys.dc_resistance && skin_effect) {
    keys.resistance.reset();
  }
}

// A line file's conductor: its own keys, or those of the library conductor
// it starts `from` with its own laid over them.
Conductor read_conductor(std::string name, const toml::table& table, const LineDescription& line,
                         const Libraries& libraries) {
  const std::string where = fmt::format("conductor \"{}\"", name);
  ConductorKeys keys = read_conductor_keys(table, where, line, libraries, KeysIn::line_file);
  if (const toml::node* from = table.get("from")) {
    const std::string library_name = text(*from, "from");
    const auto [found, library] = libraries.conductor(library_name);
    if (found == nullptr) {
      fail(from->source(), fmt::format("no conductor library has a conductor named \"{}\"{}; line-constants "
                                       "--conductors lists them",
                                       library_name, libraries.nearest(library_name, {})));
    }
    keys = overridden(converted(found->keys, library->units, line.units), keys);
    use_dc_data_for_missing_gmr(keys, line.skin_effect);
  } else if (keys.dc_resistance) {
    for (const std::string_view ac_key : {"resistance", "gmr", "reactance_1ft"}) {
      if (table.contains(ac_key)) {
        fail(source_of(table, ac_key),
             fmt::format("{} gives `dc_resistance` and `{}`: a conductor given by its DC resistance gives neither "
                         "`resistance` nor `gmr` nor `reactance_1ft` (its internal impedance follows from the "
                         "DC resistance)",
                         where, ac_key));
      }
    }
  }
  return conductor_from(std::move(name), keys, table, where);
}

// Reads a library's [materials] and [conductors] from `root`.
ConductorLibrary read_library(const toml::table& root, const std::string& file, bool built_in) {
  check_keys(root, {"units", "conductors", "materials"}, "a conductor library");
  ConductorLibrary library;
  library.file = file;
  if (const toml::node* units = root.get("units")) {
    const std::string value = text(*units, "units");
    if (value != "us" && value != "si") {
      fail(units->source(),
           fmt::format("units must be \"us\" (ft, in, per mile) or \"si\" (m, mm, per km), not \"{}\"", value));
    }
    library.units = value == "us" ? Units::us : Units::si;
  }
  if (const toml::node* materials = root.get("materials")) {
    for (const auto& [name, node] : table_of(*materials, "materials")) {
      const std::string where = fmt::format("material \"{}\"", name.str());
      const toml::table& table = table_of(node, "materials." + std::string(name.str()));
      check_keys(table, {"temperature_coefficient", "resistivity", "grade", "standard", "source"}, where);
      required(table, "temperature_coefficient", where);
      const auto coefficient =
          checked_number(table, "temperature_coefficient", temperature_coefficient_in_range, "from 0 to 0.1 per K");
      library.materials.push_back(Material{std::string(name.str()), *coefficient});
    }
  }
  LineDescription in_units;
  in_units.units = library.units;
  const Libraries libraries({&library}, !built_in);
  if (const toml::node* conductors = root.get("conductors")) {
    for (const auto& [name, node] : table_of(*conductors, "conductors")) {
      const std::string where = fmt::format("conductor \"{}\"", name.str());
      const toml::table& table = table_of(node, fmt::format("conductors.\"{}\"", name.str()));
      LibraryConductor conductor;
      conductor.name = std::string(name.str());
      conductor.keys = read_conductor_keys(table, where, in_units, libraries, KeysIn::library);
      for (const auto& [key, field] :
           {std::pair{"code_word", &conductor.code_word}, std::pair{"family", &conductor.family},
            std::pair{"source", &conductor.source}}) {
        if (const toml::node* value = table.get(key)) {
          *field = text(*value, key);
        }
      }
      for (const std::string_view key : {"standard", "size", "stranding", "published", "notes"}) {
        if (const toml::node* value = table.get(key)) {
          (void)text(*value, key);
        }
      }
      // The rules a line file's conductor meets, the engine's included.
      LineDescription alone = in_units;
      alone.conductors.push_back(conductor_from(conductor.name, conductor.keys, table, where, true));
      const auto error = check_description(alone);
      if (error && error->conductor == 0 && !(error->key == "gmr" && !conductor.keys.gmr)) {
        fail(source_of(table, error->key), error->message);
      }
      library.conductors.push_back(std::move(conductor));
    }
  }
  return library;
}

// The index of the conductor a wire names (the node of its name), among
// the line's conductors; or a failure saying why there is none.
using ConductorIndex = std::function<int(const std::string& name, const toml::node& node)>;

Wire read_wire(const toml::table& table, int index, const ConductorIndex& conductor_index) {
  const std::string where = fmt::format("wire {}", index + 1);
  check_keys(table, {"phase", "conductor", "x", "y", "circuit", "bundle", "angle", "voltage", "current"}, where);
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
  wire.conductor = conductor_index(text(conductor_node, "conductor"), conductor_node);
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
  // The operating point of the fields at ground level; the engine checks it.
  wire.angle = optional_number(table, "angle");
  wire.voltage = optional_number(table, "voltage");
  wire.current = optional_number(table, "current");
  return wire;
}

// [fields]: the profile of the fields at ground level, how the grounded
// wires' and the earth's currents are taken, and [fields.circuits."NAME"],
// the operating point of each circuit. The engine checks the values.
FieldStudy read_fields(const toml::table& table) {
  check_keys(table, {"height", "from", "to", "step", "edges", "ground_wire_currents", "earth_currents", "circuits"},
             "[fields]");
  FieldStudy study;
  study.height = optional_number(table, "height");
  study.from = optional_number(table, "from");
  study.to = optional_number(table, "to");
  study.step = optional_number(table, "step");
  if (const toml::node* edges = table.get("edges")) {
    const auto* array = edges->as_array();
    if (array == nullptr) {
      fail(edges->source(), fmt::format("`edges` must be an array of positions, not {}", type_name(*edges)));
    }
    for (const toml::node& edge : *array) {
      study.edges.push_back(number(edge, "edges"));
    }
  }
  if (const toml::node* currents = table.get("ground_wire_currents")) {
    const std::string value = text(*currents, "ground_wire_currents");
    const auto parsed = ground_wire_currents_from_name(value);
    if (!parsed) {
      fail(currents->source(),
           fmt::format("ground_wire_currents must be \"none\" (no current in neutral and ground wires) or "
                       "\"induced\" (the currents the phase currents induce in them), not \"{}\"",
                       value));
    }
    study.ground_wire_currents = *parsed;
  }
  if (const toml::node* earth = table.get("earth_currents")) {
    const auto* flag = earth->as_boolean();
    if (flag == nullptr) {
      fail(earth->source(), fmt::format("`earth_currents` must be true or false, not {}", type_name(*earth)));
    }
    study.earth_currents = flag->get();
  }
  if (const toml::node* circuits = table.get("circuits")) {
    for (const auto& [name, node] : table_of(*circuits, "circuits")) {
      const std::string where = fmt::format("[fields.circuits.\"{}\"]", name.str());
      const toml::table& circuit = table_of(node, where);
      check_keys(circuit, {"voltage", "current"}, where);
      study.circuits.push_back(
          {std::string(name.str()), {optional_number(circuit, "voltage"), optional_number(circuit, "current")}});
    }
  }
  return study;
}

// `name` as seen from the directory of the file `file`: `name` itself when
// it is absolute or `file` is standard input ("-") or has no directory.
std::string beside(const std::string& file, const std::string& name) {
#ifdef _WIN32
  constexpr std::string_view separators = "/\\";
  const bool absolute = name.find_first_of(separators) == 0 || (name.size() > 1 && name[1] == ':');
#else
  constexpr std::string_view separators = "/";
  const bool absolute = name.rfind('/', 0) == 0;
#endif
  const std::size_t end = file.find_last_of(separators);
  if (absolute || file == "-" || end == std::string::npos) {
    return name;
  }
  return file.substr(0, end + 1) + name;
}

// The conductor libraries a line file names in `library`, each relative to
// the file's directory, read through `options.read_file`.
std::vector<ConductorLibrary> read_libraries(const toml::table& root, const std::string& file,
                                             const ReadOptions& options) {
  std::vector<ConductorLibrary> libraries;
  const toml::node* list = root.get("library");
  if (list == nullptr) {
    return libraries;
  }
  const auto* array = list->as_array();
  if (array == nullptr) {
    fail(list->source(), fmt::format("`library` must be an array of file names, not {}", type_name(*list)));
  }
  for (const toml::node& entry : *array) {
    const std::string name = text(entry, "library");
    if (!options.read_file) {
      fail(entry.source(), fmt::format("cannot read the conductor library \"{}\": this reader reads no files", name));
    }
    const std::string path = beside(file, name);
    const InputText library = options.read_file(path);
    if (!library.text) {
      fail(entry.source(), cannot_read("conductor library", library.error, path));
    }
    auto read = read_conductor_library(*library.text, path);
    if (auto* error = std::get_if<ReadError>(&read)) {
      throw BadFile{toml::source_position{static_cast<toml::source_index>(error->line),
                                          static_cast<toml::source_index>(error->column)},
                    error->message, error->file};
    }
    libraries.push_back(std::get<ConductorLibrary>(std::move(read)));
  }
  return libraries;
}

// [rating]: the weather and limits the phase conductors are rated under,
// checked; the wind speed and elevation in the file's units (ft/s and ft, or
// m/s and m) turned into SI.
RatingConditions read_rating(const toml::table& table, Units units) {
  check_keys(table,
             {"method", "max_temperature", "current", "ambient", "wind_speed", "wind_angle", "elevation", "latitude",
              "azimuth", "day", "solar_time", "atmosphere", "solar_irradiance", "albedo", "clearness", "emissivity",
              "absorptivity"},
             "[rating]");
  RatingConditions rating;
  if (const toml::node* method = table.get("method")) {
    const std::string value = text(*method, "method");
    const auto parsed = rating_method_from_name(value);
    if (!parsed) {
      fail(method->source(), fmt::format("method must be \"ieee738\" (IEEE Std 738-2012) or \"cigre601\" (CIGRE TB "
                                         "601), not \"{}\"",
                                         value));
    }
    rating.method = *parsed;
  }
  if (const toml::node* atmosphere = table.get("atmosphere")) {
    const std::string value = text(*atmosphere, "atmosphere");
    const auto parsed = atmosphere_from_name(value);
    if (!parsed) {
      fail(atmosphere->source(), fmt::format("atmosphere must be \"clear\" or \"industrial\", not \"{}\"", value));
    }
    rating.atmosphere = *parsed;
  }
  if (const toml::node* day = table.get("day")) {
    rating.day = whole_number(*day, "day", 1, 366);
  }
  // A position's unit per second and a position's unit, in m/s and m.
  const double metre = unit_scale(units).position;
  for (auto [key, field, factor] :
       {std::tuple{"max_temperature", &rating.max_temperature, 1.0}, std::tuple{"ambient", &rating.ambient, 1.0},
        std::tuple{"wind_speed", &rating.wind_speed, metre}, std::tuple{"wind_angle", &rating.wind_angle, 1.0},
        std::tuple{"elevation", &rating.elevation, metre}, std::tuple{"latitude", &rating.latitude, 1.0},
        std::tuple{"azimuth", &rating.azimuth, 1.0}, std::tuple{"solar_time", &rating.solar_time, 1.0},
        std::tuple{"albedo", &rating.albedo, 1.0}, std::tuple{"clearness", &rating.clearness, 1.0},
        std::tuple{"emissivity", &rating.emissivity, 1.0}, std::tuple{"absorptivity", &rating.absorptivity, 1.0}}) {
    if (const auto value = optional_number(table, key)) {
      *field = *value * factor;
    }
  }
  rating.current = optional_number(table, "current");
  rating.solar_irradiance = optional_number(table, "solar_irradiance");
  if (const auto problem = rating_conditions_problem(rating)) {
    // The elevation's and wind's ranges in the file's own units.
    if (problem->key == "elevation" && units == Units::us) {
      fail(source_of(table, "elevation"),
           fmt::format("elevation must be from {:.0f} to {:.0f} ft, not {}", kLowestElevation / metre,
                       kHighestElevation / metre, rating.elevation / metre));
    }
    if (problem->key == "wind_speed" && units == Units::us) {
      fail(source_of(table, "wind_speed"),
           fmt::format("wind_speed must be from 0 to {:.0f} ft/s (the range the weather has at the earth's "
                       "surface), not {}",
                       kHighestWindSpeed / metre, rating.wind_speed / metre));
    }
    fail(source_of(table, problem->key), problem->message);
  }
  return rating;
}

double line_temperature(const toml::node& node) {
  const double value = number(node, "temperature");
  if (!temperature_in_range(value)) {
    fail(node.source(), fmt::format("`temperature` must be {}, not {}", temperature_range_text(), value));
  }
  return value;
}

LineDescription read_description(const toml::table& root, const std::string& file, const ReadOptions& options) {
  std::vector<std::string_view> root_keys(std::begin(kLineLevelKeys), std::end(kLineLevelKeys));
  root_keys.insert(root_keys.begin() + 5, {"conductors", "wires"});
  root_keys.push_back("fields");  // listed after earth_model
  root_keys.push_back("rating");
  check_keys(root, root_keys, "the line file");
  LineDescription line;
  if (const toml::node* name = root.get("name")) {
    line.name = text(*name, "name");
  }
  if (const toml::node* units = root.get("units")) {
    const std::string value = text(*units, "units");
    if (value != "us" && value != "si") {
      fail(units->source(),
           fmt::format("units must be \"us\" (ft, in, per mile) or \"si\" (m, mm, per km), not \"{}\"", value));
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
                                        "carson-exact; not \"{}\"",
                                        value));
    }
    line.earth_model = *parsed;
  }
  line.length = optional_number(root, "length");
  line.voltage = optional_number(root, "voltage");
  if (const toml::node* fields = root.get("fields")) {
    line.fields = read_fields(table_of(*fields, "fields"));
  }
  if (const toml::node* transposition = root.get("transposition")) {
    const std::string value = text(*transposition, "transposition");
    if (value != "none" && value != "ideal") {
      fail(transposition->source(),
           fmt::format("transposition must be \"none\" or \"ideal\" (the ideally transposed line), not \"{}\"", value));
    }
    line.transposition = value == "ideal" ? Transposition::ideal : Transposition::none;
  }
  // The frequency is checked here already: a reactance_1ft is turned into a
  // GMR at it.
  if (const auto problem = frequency_problem(line.frequency)) {
    fail(source_of(root, "frequency"), *problem);
  }

  if (const toml::node* temperature = root.get("temperature")) {
    line.temperature = line_temperature(*temperature);
  }
  if (const toml::node* skin_effect = root.get("skin_effect")) {
    const auto* flag = skin_effect->as_boolean();
    if (flag == nullptr) {
      fail(skin_effect->source(), fmt::format("`skin_effect` must be true or false, not {}", type_name(*skin_effect)));
    }
    line.skin_effect = flag->get();
  }
  if (options.temperature) {
    line.temperature = options.temperature;
  }
  line.skin_effect = line.skin_effect || options.skin_effect;
  if (const toml::node* rating = root.get("rating")) {
    line.rating = read_rating(table_of(*rating, "rating"), line.units);
  }

  // The file's own libraries, then the run's, then the built-in one.
  const std::vector<ConductorLibrary> own_libraries = read_libraries(root, file, options);
  std::vector<const ConductorLibrary*> searched;
  searched.reserve(own_libraries.size() + options.libraries.size());
  for (const ConductorLibrary& library : own_libraries) {
    searched.push_back(&library);
  }
  searched.insert(searched.end(), options.libraries.begin(), options.libraries.end());
  const Libraries libraries(std::move(searched), true);

  std::map<std::string, int> conductor_index;
  std::vector<toml::source_region> conductor_sources;
  if (const toml::node* conductors = root.get("conductors")) {
    for (const auto& [name, node] : table_of(*conductors, "conductors")) {
      const std::string where = fmt::format("conductors.\"{}\"", name.str());
      line.conductors.push_back(read_conductor(std::string(name.str()), table_of(node, where), line, libraries));
      conductor_index.emplace(std::string(name.str()), static_cast<int>(line.conductors.size()) - 1);
      conductor_sources.push_back(name.source());
    }
  }
  // A conductor the file does not define is a library's, taken in once
  // however many wires name it (by name or code word); its faults are
  // reported where the first wire names it.
  std::map<const LibraryConductor*, int> library_index;
  const ConductorIndex index_of = [&](const std::string& name, const toml::node& node) {
    if (const auto found = conductor_index.find(name); found != conductor_index.end()) {
      return found->second;
    }
    const auto [found, library] = libraries.conductor(name);
    if (found == nullptr) {
      std::vector<std::string> own;
      std::string known;
      for (const auto& [defined, unused] : conductor_index) {
        own.push_back(defined);
        known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", defined);
      }
      fail(node.source(),
           fmt::format("unknown conductor \"{}\"; the file defines {}, and no conductor library has that name or "
                       "code word{}; line-constants --conductors lists the libraries",
                       name, known.empty() ? std::string("none (add a [conductors.\"NAME\"] table)") : known,
                       libraries.nearest(name, own)));
    }
    if (const auto taken = library_index.find(found); taken != library_index.end()) {
      return taken->second;
    }
    ConductorKeys keys = converted(found->keys, library->units, line.units);
    use_dc_data_for_missing_gmr(keys, line.skin_effect);
    if (keys.resistance && !keys.gmr) {
      fail(node.source(), fmt::format("the library conductor \"{}\" has no GMR (its sources give none): define "
                                      "[conductors.\"{}\"] with from = \"{}\" and its `gmr`{}",
                                      found->name, name, found->name,
                                      keys.dc_resistance ? ", or ask for skin effect (skin_effect = true or "
                                                           "--skin-effect) to use its DC data"
                                                         : ""));
    }
    const toml::table empty;
    line.conductors.push_back(conductor_from(found->name, keys, empty, found->name));
    conductor_sources.push_back(node.source());
    const int index = static_cast<int>(line.conductors.size()) - 1;
    library_index.emplace(found, index);
    return index;
  };

  const toml::node* wires_node = root.get("wires");
  if (wires_node == nullptr) {
    fail(root.source(), "the line file has no [[wires]]: describe at least one phase wire");
  }
  const auto* wires = wires_node->as_array();
  if (wires == nullptr) {
    fail(wires_node->source(),
         fmt::format("`wires` must be an array of tables ([[wires]]), not {}", type_name(*wires_node)));
  }
  std::vector<const toml::table*> wire_tables;
  for (const toml::node& node : *wires) {
    const int index = static_cast<int>(wire_tables.size());
    if (index >= kMaxWires) {
      fail(node.source(), fmt::format("the line has more than {} wires, the most it may have", kMaxWires));
    }
    const toml::table& table = table_of(node, "wires");
    line.wires.push_back(read_wire(table, index, index_of));
    wire_tables.push_back(&table);
  }

  // A conductor's fault: in a conductor of the file, at the key of its table
  // or at the table; in a library's, where the first wire names it.
  const auto fail_at_conductor = [&](const LineError& error) {
    const auto index = static_cast<std::size_t>(error.conductor);
    const toml::table* conductors = root.get_as<toml::table>("conductors");
    const toml::node* table = conductors != nullptr && index < conductor_index.size()
                                  ? conductors->get(line.conductors[index].name)
                                  : nullptr;
    fail(table != nullptr && table->is_table() ? source_of(*table->as_table(), error.key) : conductor_sources[index],
         error.message);
  };
  if (const auto error = check_description(line)) {
    if (error->wire >= 0) {
      fail(source_of(*wire_tables[static_cast<std::size_t>(error->wire)], error->key), error->message);
    }
    if (error->conductor >= 0) {
      fail_at_conductor(*error);
    }
    fail(error->key == "wires" ? wires_node->source() : source_of(root, error->key), error->message);
  }
  // What the rating needs of the phase conductors (a resistance, a current
  // they can carry), where the file says it.
  if (line.rating) {
    const auto rated = rate_line(line, *line.rating);
    if (const auto* error = std::get_if<LineError>(&rated)) {
      if (error->conductor >= 0) {
        fail_at_conductor(*error);
      }
      fail(source_of(*root.get_as<toml::table>("rating"), error->key), error->message);
    }
  }
  // And what the run's rating (--ampacity) needs of them: the conditions'
  // faults are the run's options', said without a place in the file.
  if (options.ampacity_temperature) {
    RatingConditions conditions = line.rating.value_or(RatingConditions{});
    conditions.max_temperature = *options.ampacity_temperature;
    const auto rated = rate_line(line, conditions);
    if (const auto* error = std::get_if<LineError>(&rated); error != nullptr && error->conductor >= 0) {
      fail_at_conductor(*error);
    }
  }
  return line;
}

}  // namespace

namespace {

// The key of the table header that starts at `line` and `column` (from 1)
// of `text`, as written between its brackets.
std::string header_key_at(std::string_view text, int line, int column) {
  for (int i = 1; i < line && !text.empty(); ++i) {
    const std::size_t end = text.find('\n');
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  text = text.substr(0, text.find('\n'));
  text.remove_prefix(std::min(text.size(), static_cast<std::size_t>(std::max(column - 1, 0))));
  const std::size_t first = text.find_first_not_of("[ \t");
  char quote = 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (quote != 0 && text[i] == '\\' && quote == '"') {
      ++i;
    } else if (quote != 0 && text[i] == quote) {
      quote = 0;
    } else if (quote == 0 && (text[i] == '"' || text[i] == '\'')) {
      quote = text[i];
    } else if (quote == 0 && text[i] == ']') {
      const std::string_view key = text.substr(first, i - first);
      return std::string(key.substr(0, key.find_last_not_of(" \t") + 1));
    }
  }
  return {};
}

// toml++'s description of a TOML error. Its "cannot redefine existing table
// 'KEY'" repeats the quoted parts of KEY ('a."xyxyz"' for [a."xyz"]): KEY
// is quoted from the header as written instead.
std::string toml_error_description(const toml::parse_error& error, std::string_view text) {
  constexpr std::string_view kRedefined = "cannot redefine existing table '";
  const std::string_view description = error.description();
  if (const std::size_t at = description.find(kRedefined); at != std::string_view::npos) {
    const std::string key =
        header_key_at(text, static_cast<int>(error.source().begin.line), static_cast<int>(error.source().begin.column));
    if (!key.empty()) {
      return std::string(description.substr(0, at + kRedefined.size())) + key + "'";
    }
  }
  return std::string(description);
}

// `read` of the table that `text` parses into, or the error that stops it:
// the TOML's own, or the first BadFile `read` throws (in `file` unless it
// names another file).
template <typename Result, typename Read>
std::variant<Result, ReadError> read_toml(std::string_view text, const std::string& file, Read read) {
  if (auto nesting = toml_nesting_error(text)) {
    return ReadError{file, nesting->line, nesting->column, std::move(nesting->message)};
  }
  toml::parse_result parsed = toml::parse(text, file);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return ReadError{file, static_cast<int>(error.source().begin.line), static_cast<int>(error.source().begin.column),
                     fmt::format("not valid TOML: {}", toml_error_description(error, text))};
  }
  try {
    return read(parsed.table());
  } catch (const BadFile& bad) {
    return ReadError{bad.file.empty() ? file : bad.file, static_cast<int>(bad.where.line),
                     static_cast<int>(bad.where.column), bad.message};
  }
}

}  // namespace

std::variant<ConductorLibrary, ReadError> read_conductor_library(std::string_view text, std::string_view file_name) {
  const std::string file(file_name);
  return read_toml<ConductorLibrary>(
      text, file, [&](const toml::table& table) { return read_library(table, file, file == kBuiltInLibraryName); });
}

std::variant<LineDescription, ReadError> read_line_file(std::string_view text, std::string_view file_name,
                                                        const ReadOptions& options) {
  const std::string file(file_name);
  return read_toml<LineDescription>(text, file,
                                    [&](const toml::table& table) { return read_description(table, file, options); });
}

}  // namespace line_constants
