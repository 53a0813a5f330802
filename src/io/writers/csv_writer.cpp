#include "csv_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "physical_constants.h"
#include "printed_number.h"

namespace line_constants {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

namespace {

// A number's cell: "{}" writes the shortest text that reads back as the
// same double; a value that has no finite number (the velocity of a wave
// whose phase constant is zero) leaves its cell empty.
std::string cell(double value) { return std::isfinite(value) ? fmt::format("{}", printed(value)) : std::string(); }

// The same cell written in place, for the matrices' many numbers.
void append_cell(std::string& out, double value) {
  if (std::isfinite(value)) {
    fmt::format_to(std::back_inserter(out), "{}", printed(value));
  }
}

template <typename Matrix>
void append_matrix(std::string& out, const std::string& file, std::string_view name, const Matrix& m) {
  const std::string matrix = csv_field(name);
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
      fmt::format_to(std::back_inserter(out), "{},{},{},{},", file, matrix, i + 1, j + 1);
      append_cell(out, m(i, j).real());
      out += ',';
      append_cell(out, m(i, j).imag());
      out += '\n';
    }
  }
}

// A matrix that has no finite value here: its rows with the numbers empty.
void append_missing_matrix(std::string& out, const std::string& file, std::string_view name, Eigen::Index size) {
  const std::string matrix = csv_field(name);
  for (Eigen::Index i = 0; i < size; ++i) {
    for (Eigen::Index j = 0; j < size; ++j) {
      fmt::format_to(std::back_inserter(out), "{},{},{},{},,\n", file, matrix, i + 1, j + 1);
    }
  }
}

void append_number(std::string& out, const std::string& file, std::string_view name, Complex value) {
  append_matrix(out, file, name, Eigen::Matrix<Complex, 1, 1>::Constant(value));
}

// The whole line: each circuit's wave (and exact pi), the modes as columns
// of one row per mode, and with a length the totals and the exact pi.
void append_whole_line(std::string& out, const std::string& file, const LineReport& report) {
  const LineModel& model = report.model;
  for (const CircuitWave& wave : model.circuits) {
    append_number(out, file, "characteristic_impedance:" + wave.name, wave.characteristic_impedance);
    if (wave.surge_impedance) {
      append_number(out, file, "surge_impedance:" + wave.name, *wave.surge_impedance);
    }
    append_number(out, file, "propagation_constant:" + wave.name, wave.propagation_constant);
    append_number(out, file, "velocity:" + wave.name, wave.velocity);
    if (wave.sil) {
      append_number(out, file, "sil:" + wave.name, *wave.sil);
    }
    if (wave.exact_pi) {
      append_number(out, file, "exact_pi:z1:" + wave.name, wave.exact_pi->z1);
      append_number(out, file, "exact_pi:z0:" + wave.name, wave.exact_pi->z0);
      append_number(out, file, "exact_pi:y1_each_end:" + wave.name, wave.exact_pi->y1_each_end);
      append_number(out, file, "exact_pi:y0_each_end:" + wave.name, wave.exact_pi->y0_each_end);
    } else if (model.exact_pi_missing) {
      for (const char* quantity : {"exact_pi:z1:", "exact_pi:z0:", "exact_pi:y1_each_end:", "exact_pi:y0_each_end:"}) {
        append_missing_matrix(out, file, quantity + wave.name, 1);
      }
    }
  }
  const auto modes = static_cast<Eigen::Index>(model.modes.size());
  Eigen::MatrixXcd propagation(modes, 1);
  Eigen::MatrixXcd velocity(modes, 1);
  Eigen::MatrixXcd attenuation(modes, 1);
  for (Eigen::Index k = 0; k < modes; ++k) {
    const Mode& mode = model.modes[static_cast<std::size_t>(k)];
    propagation(k, 0) = mode.propagation_constant;
    velocity(k, 0) = mode.velocity;
    attenuation(k, 0) = mode.attenuation;
  }
  append_matrix(out, file, "modes:propagation_constant", propagation);
  append_matrix(out, file, "modes:velocity", velocity);
  append_matrix(out, file, "modes:attenuation", attenuation);
  if (report.description.length) {
    append_matrix(out, file, "totals:z", model.total_z);
    append_matrix(out, file, "totals:y", model.total_y);
    if (model.exact_pi_missing) {
      append_missing_matrix(out, file, "exact_pi:z", model.total_z.rows());
      append_missing_matrix(out, file, "exact_pi:y_each_end", model.total_z.rows());
    } else {
      append_matrix(out, file, "exact_pi:z", model.exact_pi_z);
      append_matrix(out, file, "exact_pi:y_each_end", model.exact_pi_y_each_end);
    }
  }
}

// The phase conductors' rating, each number a 1 x 1 matrix
// "rating:CONDUCTOR:QUANTITY".
void append_rating(std::string& out, const std::string& file, const std::vector<ConductorRating>& ratings) {
  for (const ConductorRating& rating : ratings) {
    const std::string name = "rating:" + rating.conductor + ":";
    append_number(out, file, name + "max_temperature", rating.max_temperature);
    append_number(out, file, name + "ampacity", rating.ampacity);
    append_number(out, file, name + "convection", rating.convection);
    append_number(out, file, name + "radiation", rating.radiation);
    append_number(out, file, name + "solar", rating.solar);
    append_number(out, file, name + "resistance", rating.resistance);
    if (rating.temperature) {
      append_number(out, file, name + "temperature", *rating.temperature);
    }
  }
}

// The fields at ground level: the height (1 x 1), each profile (1 x N),
// each peak (1 x 2: x, value) and the edges (one row each: x, e_rms, e_max,
// b_rms, b_max).
void append_fields(std::string& out, const std::string& file, const FieldProfile& fields) {
  append_number(out, file, "fields:height", fields.height);
  const auto profile = [&](std::string_view name, const std::vector<double>& values) {
    append_matrix(out, file, name,
                  Eigen::Map<const Eigen::RowVectorXd>(values.data(), static_cast<Eigen::Index>(values.size()))
                      .cast<Complex>()
                      .eval());
  };
  profile("fields:x", fields.x);
  profile("fields:e_rms", fields.e_rms);
  profile("fields:e_max", fields.e_max);
  profile("fields:b_rms", fields.b_rms);
  profile("fields:b_max", fields.b_max);
  profile("fields:e_peak", {fields.e_peak.x, fields.e_peak.value});
  profile("fields:b_peak", {fields.b_peak.x, fields.b_peak.value});
  Eigen::MatrixXcd edges(static_cast<Eigen::Index>(fields.edges.size()), 5);
  for (std::size_t k = 0; k < fields.edges.size(); ++k) {
    const FieldPoint& edge = fields.edges[k];
    edges.row(static_cast<Eigen::Index>(k)) << edge.x, edge.e_rms, edge.e_max, edge.b_rms, edge.b_max;
  }
  append_matrix(out, file, "fields:edges", edges);
}

}  // namespace

std::string write_csv(const std::vector<LineReport>& reports) {
  std::string out = "file,matrix,row,column,real,imaginary\n";
  for (const LineReport& report : reports) {
    const std::string file = csv_field(report.file);
    const LineConstants& constants = report.constants;
    append_matrix(out, file, "z_primitive", constants.z_primitive);
    append_matrix(out, file, "z_phase", constants.z_phase);
    append_matrix(out, file, "y_phase", constants.y_phase);
    for (const CircuitSequence& circuit : constants.circuits) {
      append_matrix(out, file, "z012:" + circuit.name, circuit.z012);
      append_matrix(out, file, "y012:" + circuit.name, circuit.y012);
    }
    if (constants.z012_line.size() > 0) {
      append_matrix(out, file, "z012_line", constants.z012_line);
    }
    append_whole_line(out, file, report);
    if (report.rating) {
      append_rating(out, file, *report.rating);
    }
    if (report.fields) {
      append_fields(out, file, *report.fields);
    }
  }
  return out;
}

namespace {

// The index of the circuit named `name` in the report, if it has one.
std::optional<std::size_t> circuit_index(const LineReport& report, const std::string& name) {
  const auto& circuits = report.constants.circuits;
  const auto found = std::find_if(circuits.begin(), circuits.end(),
                                  [&](const CircuitSequence& circuit) { return circuit.name == name; });
  return found == circuits.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - circuits.begin()));
}

void append_empty(std::string& out, std::size_t cells) { out.append(cells, ','); }

void append_sweep_row(std::string& out, const SweepColumns& columns, const LineReport& report) {
  const LineConstants& constants = report.constants;
  // L = X / omega, H per length unit, in mH.
  const double millihenry_per_ohm = 1e3 / (2.0 * kPi * report.description.frequency);
  fmt::format_to(std::back_inserter(out), "{},{}", csv_field(report.file), report.description.frequency);
  std::vector<std::optional<std::size_t>> present;
  for (const std::string& name : columns.circuits) {
    present.push_back(circuit_index(report, name));
  }
  for (const auto& k : present) {
    if (!k) {
      append_empty(out, 6);
      continue;
    }
    const CircuitSequence& circuit = constants.circuits[*k];
    fmt::format_to(std::back_inserter(out), ",{},{},{},{},{},{}", circuit.z1.real(), circuit.z1.imag(),
                   circuit.z0.real(), circuit.z0.imag(), circuit.z1.imag() * millihenry_per_ohm,
                   circuit.z0.imag() * millihenry_per_ohm);
  }
  for (std::size_t i = 0; i < present.size(); ++i) {
    for (std::size_t j = i + 1; j < present.size(); ++j) {
      if (!present[i] || !present[j]) {
        append_empty(out, 2);
        continue;
      }
      const Complex z0m =
          constants.z012_line(static_cast<Eigen::Index>(3 * *present[i]), static_cast<Eigen::Index>(3 * *present[j]));
      fmt::format_to(std::back_inserter(out), ",{},{}", z0m.real(), z0m.imag());
    }
  }
  for (const auto& k : present) {
    if (!k) {
      append_empty(out, 6 + (columns.voltage ? 1 : 0) + (columns.length ? 8 : 0));
      continue;
    }
    const CircuitWave& wave = report.model.circuits[*k];
    constexpr double kDegrees = 180.0 / kPi;
    fmt::format_to(std::back_inserter(out), ",{},{},{},{},{},{}", std::abs(wave.characteristic_impedance),
                   std::arg(wave.characteristic_impedance) * kDegrees,
                   wave.surge_impedance ? fmt::format("{}", *wave.surge_impedance) : std::string(), cell(wave.velocity),
                   wave.propagation_constant.real(), wave.propagation_constant.imag());
    if (columns.voltage) {
      out += wave.sil ? fmt::format(",{}", *wave.sil) : std::string(",");
    }
    if (columns.length) {
      if (wave.exact_pi) {
        const SequencePi& pi = *wave.exact_pi;
        fmt::format_to(std::back_inserter(out), ",{},{},{},{},{},{},{},{}", pi.z1.real(), pi.z1.imag(), pi.z0.real(),
                       pi.z0.imag(), pi.y1_each_end.real(), pi.y1_each_end.imag(), pi.y0_each_end.real(),
                       pi.y0_each_end.imag());
      } else {
        append_empty(out, 8);
      }
    }
  }
  for (std::size_t k = 0; k < columns.modes; ++k) {
    if (k >= report.model.modes.size()) {
      append_empty(out, 4);
      continue;
    }
    const Mode& mode = report.model.modes[k];
    fmt::format_to(std::back_inserter(out), ",{},{},{},{}", mode.propagation_constant.real(),
                   mode.propagation_constant.imag(), mode.attenuation, cell(mode.velocity));
  }
  if (const auto& fields = report.fields) {
    fmt::format_to(std::back_inserter(out), ",{},{},{},{}", fields->e_peak.value, fields->e_peak.x,
                   fields->b_peak.value, fields->b_peak.x);
    for (const FieldPoint& edge : fields->edges) {
      fmt::format_to(std::back_inserter(out), ",{},{},{},{}", edge.e_rms, edge.e_max, edge.b_rms, edge.b_max);
    }
  }
  out += '\n';
}

}  // namespace

SweepColumns sweep_columns(const std::vector<LineReport>& reports) {
  SweepColumns columns;
  for (const LineReport& report : reports) {
    for (const CircuitSequence& circuit : report.constants.circuits) {
      if (std::find(columns.circuits.begin(), columns.circuits.end(), circuit.name) == columns.circuits.end()) {
        columns.circuits.push_back(circuit.name);
      }
    }
    columns.modes = std::max(columns.modes, report.model.modes.size());
    columns.voltage = columns.voltage || report.description.voltage.has_value();
    columns.length = columns.length || report.description.length.has_value();
    if (report.fields && !columns.edges) {
      columns.edges = report.fields->edges.size();
    }
  }
  return columns;
}

bool fits_sweep_columns(const SweepColumns& columns, const LineReport& report) {
  return report.fields ? columns.edges == report.fields->edges.size() : !columns.edges.has_value();
}

std::string sweep_csv_header(const SweepColumns& columns) {
  std::string out = "file,frequency";
  for (const std::string& circuit : columns.circuits) {
    for (const char* quantity : {"R1", "X1", "R0", "X0", "L1", "L0"}) {
      out += fmt::format(",{}", csv_field(fmt::format("{}:{}", quantity, circuit)));
    }
  }
  for (std::size_t i = 0; i < columns.circuits.size(); ++i) {
    for (std::size_t j = i + 1; j < columns.circuits.size(); ++j) {
      for (const char* quantity : {"R0M", "X0M"}) {
        out +=
            fmt::format(",{}", csv_field(fmt::format("{}:{}-{}", quantity, columns.circuits[i], columns.circuits[j])));
      }
    }
  }
  // The whole line: each circuit's wave (and exact pi with a length), then
  // each mode, slowest first.
  for (const std::string& circuit : columns.circuits) {
    std::vector<std::string> quantities = {"Zc", "Zc_angle", "surge_impedance", "velocity", "alpha", "beta"};
    if (columns.voltage) {
      quantities.emplace_back("SIL");
    }
    if (columns.length) {
      for (const char* quantity : {"R1'", "X1'", "R0'", "X0'", "G1'/2", "B1'/2", "G0'/2", "B0'/2"}) {
        quantities.emplace_back(quantity);
      }
    }
    for (const std::string& quantity : quantities) {
      out += fmt::format(",{}", csv_field(fmt::format("{}:{}", quantity, circuit)));
    }
  }
  for (std::size_t k = 1; k <= columns.modes; ++k) {
    for (const char* quantity : {"alpha", "beta", "attenuation", "velocity"}) {
      out += fmt::format(",{}:mode{}", quantity, k);
    }
  }
  if (columns.edges) {
    out += ",e_peak,e_peak_x,b_peak,b_peak_x";
    for (std::size_t k = 1; k <= *columns.edges; ++k) {
      for (const char* quantity : {"e_rms", "e_max", "b_rms", "b_max"}) {
        out += fmt::format(",{}:edge{}", quantity, k);
      }
    }
  }
  out += '\n';
  return out;
}

std::string sweep_csv_row(const SweepColumns& columns, const LineReport& report) {
  std::string out;
  append_sweep_row(out, columns, report);
  return out;
}

std::string write_sweep_csv(const std::vector<LineReport>& reports) {
  if (reports.empty()) {
    return "";
  }
  const SweepColumns columns = sweep_columns(reports);
  std::string out = sweep_csv_header(columns);
  for (const LineReport& report : reports) {
    append_sweep_row(out, columns, report);
  }
  return out;
}

}  // namespace line_constants
