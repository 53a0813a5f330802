#include "text_writer.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include <fmt/format.h>

namespace line_constants {

namespace {

constexpr std::size_t kPageWidth = 100;

// Five decimals, with no sign on a value that rounds to zero.
std::string fixed(double value) {
  std::string text = fmt::format("{:.5f}", value);
  if (text == "-0.00000") {
    text.erase(0, 1);
  }
  return text;
}

template <typename... Args>
void line(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
  out += '\n';
}

// A matrix whose elements are shown by `parts` (one or more numbers each),
// rows and columns labelled; split into blocks of columns to fit the page.
void matrix_table(std::string& out, const Eigen::MatrixXcd& m, const std::vector<std::string>& labels,
                  const std::vector<std::string_view>& part_names,
                  const std::function<std::vector<double>(const Complex&)>& parts) {
  std::size_t label_width = 0;
  for (const std::string& label : labels) {
    label_width = std::max(label_width, label.size());
  }
  std::size_t number_width = 0;
  std::size_t parts_per_element = 1;
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
      const std::vector<double> numbers = parts(m(i, j));
      parts_per_element = numbers.size();
      for (const double number : numbers) {
        number_width = std::max(number_width, fixed(number).size());
      }
    }
  }
  const std::size_t cell = parts_per_element * (number_width + 1);
  const auto columns = static_cast<Eigen::Index>(std::max<std::size_t>(1, (kPageWidth - label_width) / cell));
  for (Eigen::Index first = 0; first < m.cols(); first += columns) {
    const Eigen::Index last = std::min(m.cols(), first + columns);
    if (first > 0) {
      out += '\n';
    }
    std::string header(label_width, ' ');
    for (Eigen::Index j = first; j < last; ++j) {
      header += fmt::format("{:>{}}", labels[static_cast<std::size_t>(j)], cell);
    }
    out += header + '\n';
    if (part_names.size() > 1) {
      std::string names(label_width, ' ');
      for (Eigen::Index j = first; j < last; ++j) {
        for (const std::string_view name : part_names) {
          names += fmt::format("{:>{}}", name, number_width + 1);
        }
      }
      out += names + '\n';
    }
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
      std::string row = fmt::format("{:<{}}", labels[static_cast<std::size_t>(i)], label_width);
      for (Eigen::Index j = first; j < last; ++j) {
        for (const double number : parts(m(i, j))) {
          row += fmt::format("{:>{}}", fixed(number), number_width + 1);
        }
      }
      out += row + '\n';
    }
  }
}

std::vector<double> resistance_and_reactance(const Complex& z) { return {z.real(), z.imag()}; }
std::vector<double> susceptance(const Complex& y) { return {y.imag()}; }

std::vector<std::string> labels_of(const std::vector<WireLabel>& wires) {
  std::vector<std::string> labels;
  std::transform(wires.begin(), wires.end(), std::back_inserter(labels), wire_label);
  return labels;
}

std::string number_text(double value) { return fmt::format("{}", value); }

void header(std::string& out, const LineReport& report) {
  const LineDescription& line = report.description;
  const std::string_view length = length_unit_name(line.units);
  line_constants::line(out, "{}", line.name.empty() ? report.file : line.name);
  line_constants::line(out, "file: {}", report.file);
  line_constants::line(out, "units: {} (ohm/{}, uS/{})   frequency: {} Hz   earth resistivity: {} ohm-m",
                       line.units == Units::us ? "us" : "si", length, length, number_text(line.frequency),
                       number_text(line.earth_resistivity));
  line_constants::line(out, "earth model: {}", earth_model_name(line.earth_model));
}

void summary(std::string& out, const LineReport& report) {
  const LineConstants& constants = report.constants;
  const std::string_view length = length_unit_name(report.description.units);
  if (constants.circuits.empty()) {
    line(out, "Summary: no circuit has all three phases, so there are no sequence quantities.");
    return;
  }
  line(out, "Summary (Z in ohm/{0}, B in uS/{0}; R0M, X0M: zero-sequence mutual impedance)", length);
  std::size_t name_width = 7;
  for (const CircuitSequence& circuit : constants.circuits) {
    name_width = std::max(name_width, circuit.name.size());
  }
  line(out, "{:<{}}{:>10}{:>10}{:>10}{:>10}{:>11}{:>11}", "circuit", name_width, "R1", "X1", "R0", "X0", "B1", "B0");
  for (const CircuitSequence& circuit : constants.circuits) {
    line(out, "{:<{}}{:>10}{:>10}{:>10}{:>10}{:>11}{:>11}", circuit.name, name_width, fixed(circuit.z1.real()),
         fixed(circuit.z1.imag()), fixed(circuit.z0.real()), fixed(circuit.z0.imag()), fixed(circuit.y1.imag()),
         fixed(circuit.y0.imag()));
  }
  if (constants.circuits.size() > 1) {
    line(out, "{:<{}}{:>10}{:>10}", "circuits", 2 * name_width + 1, "R0M", "X0M");
    for (std::size_t i = 0; i < constants.circuits.size(); ++i) {
      for (std::size_t j = i + 1; j < constants.circuits.size(); ++j) {
        const Complex z0m = constants.z012_line(static_cast<Eigen::Index>(3 * i), static_cast<Eigen::Index>(3 * j));
        line(out, "{:<{}}{:>10}{:>10}", constants.circuits[i].name + "-" + constants.circuits[j].name,
             2 * name_width + 1, fixed(z0m.real()), fixed(z0m.imag()));
      }
    }
  }
}

void full_report(std::string& out, const LineReport& report) {
  const LineConstants& constants = report.constants;
  const std::string_view length = length_unit_name(report.description.units);
  const std::vector<std::string> phases = labels_of(constants.phase_order);
  header(out, report);
  out += '\n';
  line(out, "Phase impedance matrix (ohm/{}), R and X of each element", length);
  matrix_table(out, constants.z_phase, phases, {"R", "X"}, resistance_and_reactance);
  out += '\n';
  line(out, "Shunt susceptance matrix (uS/{})", length);
  matrix_table(out, constants.y_phase, phases, {"B"}, susceptance);
  const std::vector<std::string> sequences = {"0", "1", "2"};
  for (const CircuitSequence& circuit : constants.circuits) {
    out += '\n';
    line(out, "Circuit {}: sequence impedance matrix Z012 (ohm/{}), R and X of each element", circuit.name, length);
    matrix_table(out, circuit.z012, sequences, {"R", "X"}, resistance_and_reactance);
    out += '\n';
    line(out, "Circuit {}: sequence admittance matrix Y012 (uS/{}), G and B of each element", circuit.name, length);
    matrix_table(out, circuit.y012, sequences, {"G", "B"}, resistance_and_reactance);
  }
  if (constants.z012_line.size() > 0) {
    std::vector<std::string> line_sequences;
    for (const CircuitSequence& circuit : constants.circuits) {
      for (const std::string& sequence : sequences) {
        line_sequences.push_back(circuit.name + "." + sequence);
      }
    }
    out += '\n';
    line(out, "Whole line: sequence impedance matrix (ohm/{}), R and X of each element", length);
    matrix_table(out, constants.z012_line, line_sequences, {"R", "X"}, resistance_and_reactance);
  }
  out += '\n';
  summary(out, report);
}

}  // namespace

std::string write_text(const std::vector<LineReport>& reports) {
  std::string out;
  for (const LineReport& report : reports) {
    if (!out.empty()) {
      out += '\n';
    }
    full_report(out, report);
  }
  return out;
}

std::string write_text_summaries(const std::vector<LineReport>& reports) {
  std::string out;
  for (const LineReport& report : reports) {
    if (!out.empty()) {
      out += '\n';
    }
    header(out, report);
    summary(out, report);
  }
  return out;
}

}  // namespace line_constants
