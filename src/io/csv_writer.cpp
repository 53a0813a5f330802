#include "csv_writer.h"

#include <iterator>

#include <fmt/format.h>

#include "physical_constants.h"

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

// "{}" writes the shortest text that reads back as the same double.
template <typename Matrix>
void append_matrix(std::string& out, const std::string& file, std::string_view name, const Matrix& m) {
  const std::string matrix = csv_field(name);
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
      fmt::format_to(std::back_inserter(out), "{},{},{},{},{},{}\n", file, matrix, i + 1, j + 1, m(i, j).real(),
                     m(i, j).imag());
    }
  }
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
  }
  return out;
}

std::string write_sweep_csv(const std::vector<LineReport>& reports) {
  if (reports.empty()) {
    return "";
  }
  const std::vector<CircuitSequence>& circuits = reports.front().constants.circuits;
  std::string out = "file,frequency";
  for (const CircuitSequence& circuit : circuits) {
    for (const char* quantity : {"R1", "X1", "R0", "X0", "L1", "L0"}) {
      out += fmt::format(",{}", csv_field(fmt::format("{}:{}", quantity, circuit.name)));
    }
  }
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    for (std::size_t j = i + 1; j < circuits.size(); ++j) {
      for (const char* quantity : {"R0M", "X0M"}) {
        out += fmt::format(",{}", csv_field(fmt::format("{}:{}-{}", quantity, circuits[i].name, circuits[j].name)));
      }
    }
  }
  out += '\n';
  for (const LineReport& report : reports) {
    const LineConstants& constants = report.constants;
    // L = X / omega, H per length unit, in mH.
    const double millihenry_per_ohm = 1e3 / (2.0 * kPi * report.description.frequency);
    fmt::format_to(std::back_inserter(out), "{},{}", csv_field(report.file), report.description.frequency);
    for (const CircuitSequence& circuit : constants.circuits) {
      fmt::format_to(std::back_inserter(out), ",{},{},{},{},{},{}", circuit.z1.real(), circuit.z1.imag(),
                     circuit.z0.real(), circuit.z0.imag(), circuit.z1.imag() * millihenry_per_ohm,
                     circuit.z0.imag() * millihenry_per_ohm);
    }
    for (std::size_t i = 0; i < constants.circuits.size(); ++i) {
      for (std::size_t j = i + 1; j < constants.circuits.size(); ++j) {
        const Complex z0m = constants.z012_line(static_cast<Eigen::Index>(3 * i), static_cast<Eigen::Index>(3 * j));
        fmt::format_to(std::back_inserter(out), ",{},{}", z0m.real(), z0m.imag());
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace line_constants
