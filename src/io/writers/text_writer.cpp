/*
 * Turns line reports into plain text, each section appended in turn to one shared output string.
 * write_text gives each report in full through full_report, while write_text_summaries and
 * text_summary give the header, the sequence summary, the waves and modes (without the matrices),
 * the rating and the fields. Sections whose data is absent add nothing. Numbers pass through
 * fixed, significant or number_text. matrix_table splits wide matrices into blocks of columns that
 * fit the page, and sized_table widens each column to its widest cell.
 */
#include "text_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

namespace line_constants {

namespace {

// Only matrix_table fits its blocks of columns into this width; sized_table and the rating and
// field rows grow as wide as their cells need.
constexpr std::size_t kPageWidth = 100;

// From this magnitude on, a number is written with an exponent (six
// significant digits) rather than with all its digits before the point.
constexpr double kLargestFixed = 1e9;

// Five decimals, with no sign on a value that rounds to zero; a large value
// in exponent notation; "-" for a value that has no finite number (the
// velocity of a wave whose phase constant is zero).
std::string fixed(double value) {
  // Infinity and NaN both come out as "-", so a table keeps a placeholder in that cell.
  if (!std::isfinite(value)) {
    return "-";
  }
  // For example, 2.5e9 is written "2.50000e+09" rather than as ten digits and five decimals.
  if (std::abs(value) >= kLargestFixed) {
    return fmt::format(FMT_COMPILE("{:.5e}"), value);
  }
  // A small negative value such as -0.000004 formats as "-0.00000"; dropping the first character
  // leaves "0.00000".
  std::string text = fmt::format(FMT_COMPILE("{:.5f}"), value);
  if (text == "-0.00000") {
    text.erase(0, 1);
  }
  return text;
}

// `format` is compiled (FMT_COMPILE): parsed once, when the program is built.
template <typename Format, typename... Args>
void line(std::string& out, const Format& format, Args&&... args) {
  // Each call appends one whole line to `out`, ending it with a newline.
  fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
  out += '\n';
}

// A matrix, rows and columns labelled, split into blocks of columns to fit
// the page. Two `part_names` ("R", "X") show the real and imaginary part of
// each element side by side, one ("B") the imaginary part alone. Every
// number is formatted once; the widest sets the width of all.
void matrix_table(std::string& out, const Eigen::MatrixXcd& m, const std::vector<std::string>& labels,
                  const std::vector<std::string_view>& part_names) {
  // Two for real and imaginary parts side by side, one for the imaginary part alone; with {"G",
  // "B"} both parts are stored, real first.
  const std::size_t per_element = part_names.size();
  std::vector<std::string> numbers;  // row by row, the parts of each element side by side
  numbers.reserve(static_cast<std::size_t>(m.size()) * per_element);
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    for (Eigen::Index j = 0; j < m.cols(); ++j) {
      // The real part is stored only for two-part tables, so `numbers` holds per_element entries
      // per element, row by row.
      if (per_element == 2) {
        numbers.push_back(fixed(m(i, j).real()));
      }
      numbers.push_back(fixed(m(i, j).imag()));
    }
  }
  // One width for every number in the matrix, so all columns of every block line up.
  std::size_t number_width = 0;
  for (const std::string& number : numbers) {
    number_width = std::max(number_width, number.size());
  }
  std::size_t label_width = 0;
  for (const std::string& label : labels) {
    label_width = std::max(label_width, label.size());
  }
  // Each part takes its number's width plus one separating space. For example, number_width 9 with
  // R and X gives a cell of 20; with labels 4 wide, (100 - 4) / 20 = 4 columns per block.
  const std::size_t cell = per_element * (number_width + 1);
  // At least one column per block, even when a single cell is wider than the page.
  const auto columns = static_cast<Eigen::Index>(std::max<std::size_t>(1, (kPageWidth - label_width) / cell));
  // Each block writes its column labels, then every row of the matrix restricted to columns first
  // to last - 1.
  for (Eigen::Index first = 0; first < m.cols(); first += columns) {
    const Eigen::Index last = std::min(m.cols(), first + columns);
    // A blank line separates consecutive blocks, but none comes before the first.
    if (first > 0) {
      out += '\n';
    }
    // Indents the heading past the row-label column so that each column label sits over its cell.
    out.append(label_width, ' ');
    for (Eigen::Index j = first; j < last; ++j) {
      fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:>{}}"), labels[static_cast<std::size_t>(j)], cell);
    }
    out += '\n';
    // The row of part names appears only for two-part tables; a one-part table has just the column
    // labels.
    if (per_element > 1) {
      out.append(label_width, ' ');
      for (Eigen::Index j = first; j < last; ++j) {
        for (const std::string_view name : part_names) {
          fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:>{}}"), name, number_width + 1);
        }
      }
      out += '\n';
    }
    for (Eigen::Index i = 0; i < m.rows(); ++i) {
      fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:<{}}"), labels[static_cast<std::size_t>(i)], label_width);
      // Element (i, j) starts at index (i * cols + j) * per_element. For example, with 6 columns,
      // R and X, row 1 and block columns 4 to 5, k runs from 20 to 23.
      const auto row_start = static_cast<std::size_t>(i * m.cols());
      for (auto k = (row_start + static_cast<std::size_t>(first)) * per_element;
           k < (row_start + static_cast<std::size_t>(last)) * per_element; ++k) {
        // Pads each number on the left to number_width + 1, so at least one space always separates
        // neighbours.
        out.append(number_width + 1 - numbers[k].size(), ' ');
        out += numbers[k];
      }
      out += '\n';
    }
  }
}

// A table of rows of cells under a header: the first column on the left,
// at least `least_widths[0]` wide; every other column on the right, at least
// as wide as its `least_widths` entry and one wider than its widest cell, so
// that no two numbers ever touch.
void sized_table(std::string& out, const std::vector<std::string>& header, const std::vector<std::size_t>& least_widths,
                 const std::vector<std::vector<std::string>>& rows) {
  // Starts from the least widths; every header and row is indexed against them, so they need as
  // many entries as the widest row.
  std::vector<std::size_t> widths = least_widths;
  for (std::size_t k = 0; k < header.size(); ++k) {
    // Columns after the first get one extra character, the space that keeps right-aligned numbers
    // apart.
    widths[k] = std::max(widths[k], header[k].size() + (k == 0 ? 0 : 1));
  }
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      widths[k] = std::max(widths[k], row[k].size() + (k == 0 ? 0 : 1));
    }
  }
  // The first cell is left-aligned and the rest are right-aligned; the same lambda writes the
  // header and the rows, so they align.
  const auto write_row = [&](const std::vector<std::string>& cells) {
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:<{}}"), cells[0], widths[0]);
    for (std::size_t k = 1; k < cells.size(); ++k) {
      fmt::format_to(std::back_inserter(out), FMT_COMPILE("{:>{}}"), cells[k], widths[k]);
    }
    out += '\n';
  };
  write_row(header);
  for (const std::vector<std::string>& row : rows) {
    write_row(row);
  }
}

// One label per wire, in the wires' own order, as wire_label gives it.
std::vector<std::string> labels_of(const std::vector<WireLabel>& wires) {
  std::vector<std::string> labels;
  std::transform(wires.begin(), wires.end(), std::back_inserter(labels), wire_label);
  return labels;
}

// The shortest text that reads back to the same double: 60 gives "60", 0.1 gives "0.1".
std::string number_text(double value) { return fmt::format(FMT_COMPILE("{}"), value); }

void header(std::string& out, const LineReport& report) {
  const LineDescription& line = report.description;
  const std::string_view length = length_unit_name(line.units);
  // The line's name titles the report, or the file name when the line has no name.
  line_constants::line(out, FMT_COMPILE("{}"), line.name.empty() ? report.file : line.name);
  line_constants::line(out, FMT_COMPILE("file: {}"), report.file);
  // The units are named "us" for Units::us and "si" for any other value.
  line_constants::line(out, FMT_COMPILE("units: {} (ohm/{}, uS/{})   frequency: {} Hz   earth resistivity: {} ohm-m"),
                       line.units == Units::us ? "us" : "si", length, length, number_text(line.frequency),
                       number_text(line.earth_resistivity));
  line_constants::line(out, FMT_COMPILE("earth model: {}"), earth_model_name(line.earth_model));
  // The temperature line appears only when the description sets a conductor temperature.
  if (line.temperature) {
    line_constants::line(out, FMT_COMPILE("conductor temperature: {} C (every resistance corrected to it)"),
                         number_text(*line.temperature));
  }
}

void summary(std::string& out, const LineReport& report) {
  const LineConstants& constants = report.constants;
  const std::string_view length = length_unit_name(report.description.units);
  // With no three-phase circuit, this single line stands for the whole summary, and no mutual
  // table follows.
  if (constants.circuits.empty()) {
    line(out, FMT_COMPILE("Summary: no circuit has all three phases, so there are no sequence quantities."));
    return;
  }
  line(out, FMT_COMPILE("Summary (Z in ohm/{0}, B in uS/{0}; R0M, X0M: zero-sequence mutual impedance)"), length);
  // Seven is the length of the "circuit" heading, the least width of the name column.
  std::size_t name_width = 7;
  for (const CircuitSequence& circuit : constants.circuits) {
    name_width = std::max(name_width, circuit.name.size());
  }
  std::vector<std::vector<std::string>> rows;
  for (const CircuitSequence& circuit : constants.circuits) {
    // B1 and B0 are the imaginary parts of the sequence admittances y1 and y0.
    rows.push_back({circuit.name, fixed(circuit.z1.real()), fixed(circuit.z1.imag()), fixed(circuit.z0.real()),
                    fixed(circuit.z0.imag()), fixed(circuit.y1.imag()), fixed(circuit.y0.imag())});
  }
  sized_table(out, {"circuit", "R1", "X1", "R0", "X0", "B1", "B0"}, {name_width, 10, 10, 10, 10, 11, 11}, rows);
  // The mutual table appears only with two or more circuits, and lists each unordered pair once (i
  // < j).
  if (constants.circuits.size() > 1) {
    std::vector<std::vector<std::string>> mutual;
    for (std::size_t i = 0; i < constants.circuits.size(); ++i) {
      for (std::size_t j = i + 1; j < constants.circuits.size(); ++j) {
        // z012_line holds three sequences per circuit, zero sequence first, matching full_report's
        // labels "name.0", "name.1" and "name.2". Circuits 0 and 2 therefore meet at element (0,
        // 6).
        const Complex z0m = constants.z012_line(static_cast<Eigen::Index>(3 * i), static_cast<Eigen::Index>(3 * j));
        mutual.push_back(
            {constants.circuits[i].name + "-" + constants.circuits[j].name, fixed(z0m.real()), fixed(z0m.imag())});
      }
    }
    // Twice the name width plus one leaves room for two names joined by a hyphen.
    sized_table(out, {"circuits", "R0M", "X0M"}, {2 * name_width + 1, 10, 10}, mutual);
  }
}

// Six significant digits, for values whose size varies over decades with
// the frequency (propagation constants, attenuations).
std::string significant(double value) { return fmt::format(FMT_COMPILE("{:.6g}"), value + 0.0); }

// A matrix of the exact pi, or `-` where it has no finite value.
void exact_pi_table(std::string& out, const Eigen::MatrixXcd& m, const std::vector<std::string>& labels,
                    const std::vector<std::string_view>& part_names) {
  // A matrix with no elements, where the exact pi has no value, is written as a single "-" line.
  if (m.size() == 0) {
    line(out, FMT_COMPILE("-"));
    return;
  }
  matrix_table(out, m, labels, part_names);
}

// The waves of the three-phase circuits, the modes, and with a length each
// circuit's exact pi; `matrices` adds the totals and the exact pi of the
// phase matrices.
void whole_line(std::string& out, const LineReport& report, bool matrices) {
  const LineDescription& description = report.description;
  const LineModel& model = report.model;
  const std::string_view length = length_unit_name(description.units);
  std::size_t name_width = 7;
  for (const CircuitWave& wave : model.circuits) {
    name_width = std::max(name_width, wave.name.size());
  }
  // The waves table appears only when there is a three-phase circuit; the modes table always
  // follows.
  if (!model.circuits.empty()) {
    out += '\n';
    line(out,
         FMT_COMPILE("Waves of each circuit (Zc = sqrt(Z1/Y1), surge impedance sqrt(X1/B1), gamma = sqrt(Z1 Y1))"));
    std::vector<std::vector<std::string>> rows;
    for (const CircuitWave& wave : model.circuits) {
      // Converts the angle of Zc, given by std::arg in radians, into degrees.
      constexpr double kDegrees = 180.0 / 3.14159265358979323846;
      rows.push_back({wave.name, fixed(std::abs(wave.characteristic_impedance)),
                      fixed(std::arg(wave.characteristic_impedance) * kDegrees),
                      wave.surge_impedance ? fixed(*wave.surge_impedance) : std::string("-"),
                      wave.sil ? fixed(*wave.sil) : std::string("-"), fixed(wave.velocity),
                      significant(wave.propagation_constant.real()), significant(wave.propagation_constant.imag())});
    }
    sized_table(out,
                {"circuit", "|Zc| ohm", "angle deg", "surge ohm", "SIL MW", "velocity km/s",
                 fmt::format(FMT_COMPILE("alpha Np/{}"), length), fmt::format(FMT_COMPILE("beta rad/{}"), length)},
                {name_width, 11, 10, 11, 11, 15, 16, 16}, rows);
  }
  out += '\n';
  line(out, FMT_COMPILE("Natural modes of Z Y, slowest first"));
  std::vector<std::vector<std::string>> mode_rows;
  // Modes are numbered from 1 in the model's order.
  for (std::size_t k = 0; k < model.modes.size(); ++k) {
    const Mode& mode = model.modes[k];
    mode_rows.push_back({std::to_string(k + 1), significant(mode.propagation_constant.real()),
                         significant(mode.propagation_constant.imag()), significant(mode.attenuation),
                         fixed(mode.velocity)});
  }
  sized_table(out,
              {"mode", fmt::format(FMT_COMPILE("alpha Np/{}"), length), fmt::format(FMT_COMPILE("beta rad/{}"), length),
               fmt::format(FMT_COMPILE("loss dB/{}"), length), "velocity km/s"},
              {4, 16, 16, 16, 16}, mode_rows);
  // Without a line length there is no exact pi or total to show, so nothing more is written.
  if (!description.length) {
    return;
  }
  const std::string length_text = fmt::format(FMT_COMPILE("{} {}"), number_text(*description.length), length);
  if (!model.circuits.empty()) {
    out += '\n';
    line(out, FMT_COMPILE("Exact pi-equivalent of each circuit, {} (Z' in ohm; Y'/2 at each end in uS)"), length_text);
    std::vector<std::vector<std::string>> rows;
    for (const CircuitWave& wave : model.circuits) {
      // A circuit without an exact pi still gets a row: its name, then eight "-", matching the
      // nine headings.
      if (!wave.exact_pi) {
        std::vector<std::string> row(9, "-");
        row[0] = wave.name;
        rows.push_back(std::move(row));
        continue;
      }
      const SequencePi& pi = *wave.exact_pi;
      rows.push_back({wave.name, fixed(pi.z1.real()), fixed(pi.z1.imag()), fixed(pi.z0.real()), fixed(pi.z0.imag()),
                      fixed(pi.y1_each_end.real()), fixed(pi.y1_each_end.imag()), fixed(pi.y0_each_end.real()),
                      fixed(pi.y0_each_end.imag())});
    }
    sized_table(out, {"circuit", "R1'", "X1'", "R0'", "X0'", "G1'/2", "B1'/2", "G0'/2", "B0'/2"},
                {name_width, 11, 11, 11, 11, 11, 11, 11, 11}, rows);
  }
  // Summaries call this with `matrices` false and stop after the per-circuit exact pi.
  if (!matrices) {
    return;
  }
  // The total and exact-pi matrices are labelled by the constants' phase order, like the phase
  // matrices.
  const std::vector<std::string> phases = labels_of(report.constants.phase_order);
  out += '\n';
  line(out, FMT_COMPILE("Totals, {}: series impedance matrix (ohm), R and X of each element"), length_text);
  matrix_table(out, model.total_z, phases, {"R", "X"});
  out += '\n';
  line(out, FMT_COMPILE("Totals, {}: shunt susceptance matrix (uS)"), length_text);
  matrix_table(out, model.total_y, phases, {"B"});
  out += '\n';
  line(out, FMT_COMPILE("Exact pi-equivalent, {}: series impedance matrix Z' (ohm), R and X of each element"),
       length_text);
  exact_pi_table(out, model.exact_pi_z, phases, {"R", "X"});
  out += '\n';
  line(out, FMT_COMPILE("Exact pi-equivalent, {}: shunt admittance at each end Y'/2 (uS), G and B of each element"),
       length_text);
  exact_pi_table(out, model.exact_pi_y_each_end, phases, {"G", "B"});
}

// The phase conductors' rating: the weather once, then a row per conductor.
void rating_table(std::string& out, const LineReport& report) {
  // The table needs both the computed ratings and the weather from the description; with either
  // one missing, nothing is written.
  if (!report.rating || !report.description.rating) {
    return;
  }
  const RatingConditions& weather = *report.description.rating;
  out += '\n';
  // The sun is given either as an irradiance or as a latitude, day and solar time, whichever the
  // weather holds.
  line(out, FMT_COMPILE("Conductor rating ({}): ambient {} C, wind {} m/s at {} deg, {}"),
       weather.method == RatingMethod::ieee738 ? "IEEE 738-2012" : "CIGRE TB 601", number_text(weather.ambient),
       number_text(weather.wind_speed), number_text(weather.wind_angle),
       weather.solar_irradiance ? fmt::format(FMT_COMPILE("sun {} W/m2"), number_text(*weather.solar_irradiance))
                                : fmt::format(FMT_COMPILE("latitude {}, day {}, {} h"), number_text(weather.latitude),
                                              weather.day, number_text(weather.solar_time)));
  // Nine is the length of the "conductor" heading.
  std::size_t name_width = 9;
  for (const ConductorRating& rating : report.rating.value()) {
    name_width = std::max(name_width, rating.conductor.size());
  }
  const bool with_current = weather.current.has_value();
  // One format serves the heading and every row, so their columns line up; the last column is an
  // empty string unless a current is given.
  constexpr auto row = FMT_COMPILE("{:<{}}{:>8}{:>12}{:>13}{:>12}{:>10}{:>14}{}");
  line(out, row, "conductor", name_width, "Tmax C", "ampacity A", "convect. W/m", "radiat. W/m", "solar W/m",
       "R ohm/km",
       with_current ? fmt::format(FMT_COMPILE("{:>12}"), fmt::format("at {} A, C", number_text(*weather.current)))
                    : std::string());
  for (const ConductorRating& rating : report.rating.value()) {
    line(out, row, rating.conductor, name_width, number_text(rating.max_temperature),
         fmt::format(FMT_COMPILE("{:.1f}"), rating.ampacity), fmt::format(FMT_COMPILE("{:.2f}"), rating.convection),
         fmt::format(FMT_COMPILE("{:.2f}"), rating.radiation), fmt::format(FMT_COMPILE("{:.2f}"), rating.solar),
         fixed(rating.resistance * 1e3),
         rating.temperature ? fmt::format(FMT_COMPILE("{:>12.2f}"), *rating.temperature) : std::string());
  }
  line(out, FMT_COMPILE("ampacity: A per phase (a bundle's sub-conductors together); convection, radiation and solar "
                        "heat (W/m) and R (AC, ohm/km): of one sub-conductor, at Tmax"));
}

// The fields at ground level: the profile, its peaks and the values at the
// edges; positions as the shortest text that reads back, fields to five
// decimals.
void fields_section(std::string& out, const LineReport& report) {
  // Without a field profile, this section adds nothing.
  if (!report.fields) {
    return;
  }
  const FieldProfile& fields = *report.fields;
  const Units units = report.description.units;
  const std::string_view position = position_unit_name(units);
  const std::string_view b_unit = magnetic_field_unit_name(units);
  out += '\n';
  line(out, FMT_COMPILE("Fields at ground level, {} {} above ground (E in {}, B in {})"), number_text(fields.height),
       position, kElectricFieldUnitName, b_unit);
  line(out, FMT_COMPILE("rms: the resultant field, sqrt(|Fx|^2 + |Fy|^2); max: the semi-major axis of the field's "
                        "ellipse, its rms value in the direction where that is largest: never above the resultant, "
                        "equal to it where the field does not rotate"));
  // Five right-aligned columns, 12 characters each, shared by the heading, the profile and the
  // edge rows.
  constexpr auto row = FMT_COMPILE("{:>12}{:>12}{:>12}{:>12}{:>12}");
  const auto point_row = [&](double x, double e_rms, double e_max, double b_rms, double b_max) {
    line(out, row, number_text(x), fixed(e_rms), fixed(e_max), fixed(b_rms), fixed(b_max));
  };
  const std::string x_heading = fmt::format(FMT_COMPILE("x {}"), position);
  line(out, row, x_heading, "E rms", "E max", "B rms", "B max");
  // The position and the four field vectors are read together at each index k, one row per point
  // of the profile.
  for (std::size_t k = 0; k < fields.x.size(); ++k) {
    point_row(fields.x[k], fields.e_rms[k], fields.e_max[k], fields.b_rms[k], fields.b_max[k]);
  }
  line(out, FMT_COMPILE("Peak E rms: {} {} at x = {} {}"), fixed(fields.e_peak.value), kElectricFieldUnitName,
       number_text(fields.e_peak.x), position);
  line(out, FMT_COMPILE("Peak B rms: {} {} at x = {} {}"), fixed(fields.b_peak.value), b_unit,
       number_text(fields.b_peak.x), position);
  // The edge table appears only when the profile has edge points.
  if (!fields.edges.empty()) {
    line(out, FMT_COMPILE("At the edges"));
    line(out, row, x_heading, "E rms", "E max", "B rms", "B max");
    for (const FieldPoint& edge : fields.edges) {
      point_row(edge.x, edge.e_rms, edge.e_max, edge.b_rms, edge.b_max);
    }
  }
}

// Writes the header, then the phase matrices, each circuit's sequence matrices, the whole line's
// sequence matrix, the summary, the waves and matrices, the rating and the fields.
void full_report(std::string& out, const LineReport& report) {
  const LineConstants& constants = report.constants;
  const std::string_view length = length_unit_name(report.description.units);
  const std::vector<std::string> phases = labels_of(constants.phase_order);
  header(out, report);
  out += '\n';
  line(out, FMT_COMPILE("Phase impedance matrix (ohm/{}), R and X of each element"), length);
  matrix_table(out, constants.z_phase, phases, {"R", "X"});
  out += '\n';
  line(out, FMT_COMPILE("Shunt susceptance matrix (uS/{})"), length);
  matrix_table(out, constants.y_phase, phases, {"B"});
  // Sequence labels, zero first, in the order of the rows and columns of z012 and y012.
  const std::vector<std::string> sequences = {"0", "1", "2"};
  for (const CircuitSequence& circuit : constants.circuits) {
    out += '\n';
    line(out, FMT_COMPILE("Circuit {}: sequence impedance matrix Z012 (ohm/{}), R and X of each element"), circuit.name,
         length);
    matrix_table(out, circuit.z012, sequences, {"R", "X"});
    out += '\n';
    line(out, FMT_COMPILE("Circuit {}: sequence admittance matrix Y012 (uS/{}), G and B of each element"), circuit.name,
         length);
    matrix_table(out, circuit.y012, sequences, {"G", "B"});
  }
  // The whole-line matrix appears only when it has elements; its labels are "name.sequence" for
  // each circuit in turn.
  if (constants.z012_line.size() > 0) {
    std::vector<std::string> line_sequences;
    for (const CircuitSequence& circuit : constants.circuits) {
      for (const std::string& sequence : sequences) {
        line_sequences.push_back(circuit.name + "." + sequence);
      }
    }
    out += '\n';
    line(out, FMT_COMPILE("Whole line: sequence impedance matrix (ohm/{}), R and X of each element"), length);
    matrix_table(out, constants.z012_line, line_sequences, {"R", "X"});
  }
  // A blank line before the summary; whole_line, rating_table and fields_section each start with
  // their own blank line.
  out += '\n';
  summary(out, report);
  whole_line(out, report, true);
  rating_table(out, report);
  fields_section(out, report);
}

}  // namespace

std::string write_text(const std::vector<LineReport>& reports) {
  std::string out;
  for (const LineReport& report : reports) {
    // A blank line separates consecutive reports, but none comes before the first.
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
    // `first` is true only while nothing has been written, so the first summary gets no leading
    // blank line.
    out += text_summary(report, out.empty());
  }
  return out;
}

std::string text_summary(const LineReport& report, bool first) {
  // Any summary other than the first starts with a blank line, to separate it from the one before.
  std::string out = first ? "" : "\n";
  // Unlike the full report, the summary follows the header with no blank line, and whole_line
  // leaves out the matrices.
  header(out, report);
  summary(out, report);
  whole_line(out, report, false);
  rating_table(out, report);
  fields_section(out, report);
  return out;
}

}  // namespace line_constants
