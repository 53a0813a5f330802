#include "json_writer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "printed_number.h"
#include "report_units.h"

namespace line_constants {

namespace {

using Json = nlohmann::ordered_json;

Json complex_value(const Complex& value) { return Json::array({value.real(), value.imag()}); }

template <typename Matrix>
Json matrix(const Matrix& m) {
  Json rows = Json::array();
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    Json row = Json::array();
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
      row.push_back(complex_value(m(i, j)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

Json wires(const std::vector<WireLabel>& labels) {
  Json list = Json::array();
  for (const WireLabel& label : labels) {
    Json wire;
    wire["circuit"] = label.circuit.empty() ? Json(nullptr) : Json(label.circuit);
    wire["phase"] = std::string(1, label.phase);
    if (label.cable_of >= 0) {
      wire["cable_of"] = label.cable_of;
    }
    list.push_back(std::move(wire));
  }
  return list;
}

Json optional_number(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// null for a value that has no finite number (the velocity of a wave whose
// phase constant is zero), which JSON cannot hold.
Json finite_or_null(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

// The positive-sequence wave of a three-phase circuit, and its exact pi
// (null with a length at which it has no finite value).
void add_wave(Json& circuit, const CircuitWave& wave, bool has_length) {
  circuit["characteristic_impedance"] = complex_value(wave.characteristic_impedance);
  circuit["surge_impedance"] = optional_number(wave.surge_impedance);
  circuit["propagation_constant"] = complex_value(wave.propagation_constant);
  circuit["velocity"] = finite_or_null(wave.velocity);
  circuit["sil"] = optional_number(wave.sil);
  if (wave.exact_pi) {
    circuit["exact_pi"] = {{"z1", complex_value(wave.exact_pi->z1)},
                           {"z0", complex_value(wave.exact_pi->z0)},
                           {"y1_each_end", complex_value(wave.exact_pi->y1_each_end)},
                           {"y0_each_end", complex_value(wave.exact_pi->y0_each_end)}};
  } else if (has_length) {
    circuit["exact_pi"] = nullptr;
  }
}

// The modes, and with a length the totals and the exact pi of the phase matrices.
void add_whole_line(Json& object, const LineModel& model, bool has_length) {
  Json modes = Json::array();
  for (const Mode& mode : model.modes) {
    modes.push_back({{"propagation_constant", complex_value(mode.propagation_constant)},
                     {"velocity", finite_or_null(mode.velocity)},
                     {"attenuation", mode.attenuation}});
  }
  object["modes"] = std::move(modes);
  if (has_length) {
    object["totals"] = {{"z", matrix(model.total_z)}, {"y", matrix(model.total_y)}};
    object["exact_pi"] = model.exact_pi_missing
                             ? Json(nullptr)
                             : Json{{"z", matrix(model.exact_pi_z)}, {"y_each_end", matrix(model.exact_pi_y_each_end)}};
  }
}

// The phase conductors' rating: one object per conductor.
Json rating_list(const std::vector<ConductorRating>& ratings) {
  Json list = Json::array();
  for (const ConductorRating& rating : ratings) {
    Json entry = {{"conductor", rating.conductor},
                  {"method", std::string(rating_method_name(rating.method))},
                  {"max_temperature", rating.max_temperature},
                  {"ampacity", rating.ampacity},
                  {"convection", rating.convection},
                  {"radiation", rating.radiation},
                  {"solar", rating.solar},
                  {"resistance", rating.resistance}};
    if (rating.temperature) {
      entry["temperature"] = *rating.temperature;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

// The fields at ground level (field_profile.h).
Json fields_object(const FieldProfile& fields) {
  Json edges = Json::array();
  for (const FieldPoint& edge : fields.edges) {
    edges.push_back(
        {{"x", edge.x}, {"e_rms", edge.e_rms}, {"e_max", edge.e_max}, {"b_rms", edge.b_rms}, {"b_max", edge.b_max}});
  }
  return {{"height", fields.height},
          {"x", fields.x},
          {"e_rms", fields.e_rms},
          {"e_max", fields.e_max},
          {"b_rms", fields.b_rms},
          {"b_max", fields.b_max},
          {"e_peak", {{"x", fields.e_peak.x}, {"e_rms", fields.e_peak.value}}},
          {"b_peak", {{"x", fields.b_peak.x}, {"b_rms", fields.b_peak.value}}},
          {"edges", std::move(edges)}};
}

Json report_object(const LineReport& report) {
  const LineDescription& line = report.description;
  const LineConstants& constants = report.constants;
  Json object;
  object["name"] = line.name;
  object["file"] = report.file;
  object["units"] = Json::object();
  for (auto& [name, unit] : report_units(report)) {
    object["units"][name] = std::move(unit);
  }
  object["frequency"] = line.frequency;
  object["earth_resistivity"] = line.earth_resistivity;
  object["earth_model"] = std::string(earth_model_name(line.earth_model));
  object["temperature"] = optional_number(line.temperature);
  object["length"] = optional_number(line.length);
  object["voltage"] = optional_number(line.voltage);
  object["transposition"] = line.transposition == Transposition::ideal ? "ideal" : "none";
  object["wires"] = wires(constants.wires);
  object["phase_order"] = wires(constants.phase_order);
  object["z_primitive"] = matrix(constants.z_primitive);
  object["z_phase"] = matrix(constants.z_phase);
  object["y_phase"] = matrix(constants.y_phase);
  Json circuits = Json::array();
  for (std::size_t i = 0; i < constants.circuits.size(); ++i) {
    const CircuitSequence& circuit = constants.circuits[i];
    Json entry = {{"name", circuit.name},
                  {"z012", matrix(circuit.z012)},
                  {"y012", matrix(circuit.y012)},
                  {"z1", complex_value(circuit.z1)},
                  {"z0", complex_value(circuit.z0)},
                  {"y1", complex_value(circuit.y1)},
                  {"y0", complex_value(circuit.y0)}};
    if (i < report.model.circuits.size()) {
      add_wave(entry, report.model.circuits[i], line.length.has_value());
    }
    circuits.push_back(std::move(entry));
  }
  object["circuits"] = std::move(circuits);
  if (constants.z012_line.size() > 0) {
    object["z012_line"] = matrix(constants.z012_line);
  }
  add_whole_line(object, report.model, line.length.has_value());
  if (report.rating) {
    object["rating"] = rating_list(*report.rating);
  }
  if (report.fields) {
    object["fields"] = fields_object(*report.fields);
  }
  return object;
}

}  // namespace

std::string json_object(const LineReport& report) {
  return report_object(report).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string write_json(const std::vector<LineReport>& reports, bool as_array) {
  Json document;
  if (reports.size() == 1 && !as_array) {
    document = report_object(reports.front());
  } else {
    document = Json::array();
    for (const LineReport& report : reports) {
      document.push_back(report_object(report));
    }
  }
  print_zeros_unsigned(document);
  // A file name from the command line need not be UTF-8: its stray bytes
  // become U+FFFD rather than an exception.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace line_constants
