#include "pandapower_writer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "physical_constants.h"
#include "printed_number.h"
#include "script_name.h"
#include "text.h"

namespace line_constants {

namespace {

using Json = nlohmann::ordered_json;

// The first phase conductor of `circuit` without an ampacity, if any.
const Conductor* unrated_conductor(const LineDescription& line, const std::string& circuit) {
  for (const Wire& wire : line.wires) {
    const Conductor& conductor = line.conductors[static_cast<std::size_t>(wire.conductor)];
    if (wire.circuit == circuit && wire.phase != 'n' && !conductor.ampacity) {
      return &conductor;
    }
  }
  return nullptr;
}

bool is_cable(const LineDescription& line, const std::string& circuit) {
  for (const Wire& wire : line.wires) {
    if (wire.circuit == circuit && line.conductors[static_cast<std::size_t>(wire.conductor)].cable) {
      return true;
    }
  }
  return false;
}

// The report's line as a message names it: its file, and for a line of an
// OpenDSS script (which may hold several) the line's name too.
std::string line_named(const LineReport& report) {
  return is_opendss_script_name(report.file) ? fmt::format("{}: line \"{}\"", report.file, report.description.name)
                                             : report.file;
}

// A shunt conductance in uS per km. The line has none (the admittance is a
// susceptance alone); what the sequence transformation leaves of zero, a
// rounding residue many orders below the susceptance, is written as 0.
double conductance(Complex y, double per_km) {
  constexpr double kRoundingResidue = 1e-12;
  return std::abs(y.real()) <= kRoundingResidue * std::abs(y.imag()) ? 0.0 : y.real() * per_km;
}

}  // namespace

std::variant<std::string, FormatError> write_pandapower(const std::vector<LineReport>& reports) {
  if (auto clash = exchange_id_clash(reports)) {
    return *std::move(clash);
  }
  Json types = Json::object();
  for (const LineReport& report : reports) {
    const LineDescription line = with_computed_ampacity(report);
    const LineConstants& constants = report.constants;
    if (constants.circuits.empty()) {
      return FormatError{
          one_line(fmt::format("{}: a pandapower line type is a three-phase circuit, and this line "
                               "has none (a circuit needs wires of phase a, b and c): use --format "
                               "opendss or cim",
                               line_named(report)))};
    }
    // Per length unit to per km; admittances from uS to nF and uS.
    const double per_km = metres_per(LengthUnit::km) / unit_scale(line.units).length_unit;
    const double nanofarad_per_microsiemens = 1e3 / (2.0 * kPi * line.frequency);
    const std::string id = exchange_id(report);
    for (const CircuitSequence& circuit : constants.circuits) {
      if (const Conductor* unrated = unrated_conductor(line, circuit.name)) {
        return FormatError{
            one_line(fmt::format("{}: conductor \"{}\" has no ampacity, and a pandapower line type "
                                 "needs its max_i_ka: give the conductor `ampacity` (A)",
                                 line_named(report), unrated->name))};
      }
      Json type;
      type["r_ohm_per_km"] = circuit.z1.real() * per_km;
      type["x_ohm_per_km"] = circuit.z1.imag() * per_km;
      type["c_nf_per_km"] = circuit.y1.imag() * nanofarad_per_microsiemens * per_km;
      type["g_us_per_km"] = conductance(circuit.y1, per_km);
      type["r0_ohm_per_km"] = circuit.z0.real() * per_km;
      type["x0_ohm_per_km"] = circuit.z0.imag() * per_km;
      type["c0_nf_per_km"] = circuit.y0.imag() * nanofarad_per_microsiemens * per_km;
      type["g0_us_per_km"] = conductance(circuit.y0, per_km);
      type["max_i_ka"] = *phase_ampacity(line, circuit.name) / 1000.0;
      type["type"] = is_cable(line, circuit.name) ? "cs" : "ol";
      // The names are distinct (exchange_id_clash, and a line's circuits
      // have distinct names): appended without the object's own search for
      // the key, which is linear in the number of types.
      static_cast<Json::object_t::Container&>(types.get_ref<Json::object_t&>())
          .emplace_back(circuit_exchange_name(id, constants, circuit), std::move(type));
    }
  }
  print_zeros_unsigned(types);
  // Circuit names come from the line file (UTF-8); a stray byte becomes
  // U+FFFD rather than an exception.
  return types.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::string> pandapower_warnings(const std::vector<LineReport>& reports) {
  std::vector<std::string> warnings;
  for (const LineReport& report : reports) {
    const LineConstants& constants = report.constants;
    const Eigen::Index count = static_cast<Eigen::Index>(constants.circuits.size());
    if (count < 2 || constants.z012_line.rows() != 3 * count) {
      continue;
    }
    const double per_km = metres_per(LengthUnit::km) / unit_scale(report.description.units).length_unit;
    for (Eigen::Index i = 0; i < count; ++i) {
      for (Eigen::Index j = i + 1; j < count; ++j) {
        const Complex mutual = constants.z012_line(3 * i, 3 * j) * per_km;
        warnings.push_back(one_line(fmt::format(
            "{}: pandapower's line types cannot carry the zero-sequence mutual impedance between circuits {} and {} "
            "(R0M {:.6g}, X0M {:.6g} ohm/km), which their types leave out: model the coupling apart where it "
            "matters (earth faults)",
            line_named(report), constants.circuits[static_cast<std::size_t>(i)].name,
            constants.circuits[static_cast<std::size_t>(j)].name, printed(mutual.real()), printed(mutual.imag()))));
      }
    }
  }
  return warnings;
}

}  // namespace line_constants
