// The road from a description to its constants:
//   equivalent conductors -> primitive Z and P -> Kron reduction of the
//   grounded conductors -> C = P^-1, Y = j omega C -> sequence components.
// A cable's neutral is one more grounded conductor of Z; its phase takes
// the capacitance of its insulation instead of a place in P, since the
// grounded neutral screens it from everything else.
#include "line_constants.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "cable.h"
#include "equivalent_conductor.h"
#include "in_place_matrix.h"
#include "kron_reduction.h"
#include "linear_algebra.h"
#include "physical_constants.h"
#include "potential_coefficients.h"
#include "primitive_impedance.h"
#include "symmetrical_components.h"
#include "temperature_correction.h"
#include "transposition.h"

namespace line_constants {

namespace {

std::string label_text(const WireLabel& label) {
  return label.phase == 'n' ? std::string("n") : label.circuit + "." + label.phase;
}

// The conductors in the order the matrices are reduced in: the phase wires
// in phase order (circuits by first wire, a, b, c within each), then every
// grounded conductor in the order of `wires`.
std::vector<int> reduction_order(const std::vector<WireLabel>& wires) {
  std::vector<std::string> circuits;
  for (const WireLabel& wire : wires) {
    if (wire.phase != 'n' && std::find(circuits.begin(), circuits.end(), wire.circuit) == circuits.end()) {
      circuits.push_back(wire.circuit);
    }
  }
  std::vector<int> order;
  order.reserve(wires.size());
  for (const std::string& circuit : circuits) {
    for (const char phase : {'a', 'b', 'c'}) {
      for (std::size_t i = 0; i < wires.size(); ++i) {
        if (wires[i].circuit == circuit && wires[i].phase == phase) {
          order.push_back(static_cast<int>(i));
        }
      }
    }
  }
  for (std::size_t i = 0; i < wires.size(); ++i) {
    if (wires[i].phase == 'n') {
      order.push_back(static_cast<int>(i));
    }
  }
  return order;
}

template <typename Matrix>
Matrix reordered(const Matrix& m, const std::vector<int>& order) {
  const auto n = static_cast<Eigen::Index>(order.size());
  Matrix result(n, n);
  for (Eigen::Index i = 0; i < n; ++i) {
    for (Eigen::Index j = 0; j < n; ++j) {
      result(i, j) = m(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
  }
  return result;
}

// "wires 4 (n), 5 (n)" for the given positions of `order`; a cable's
// neutral is named by its cable's wire: "1 (the neutral of cable 1.a)".
std::string wire_list(const std::vector<WireLabel>& wires, const std::vector<int>& order, std::size_t first,
                      std::size_t last) {
  std::string text = last - first > 1 ? "wires " : "wire ";
  for (std::size_t k = first; k < last; ++k) {
    const int wire = order[k];
    const WireLabel& label = wires[static_cast<std::size_t>(wire)];
    const std::string name = label.cable_of >= 0 ? std::to_string(label.cable_of + 1) + " (the neutral of cable " +
                                                       label_text(wires[static_cast<std::size_t>(label.cable_of)]) + ")"
                                                 : std::to_string(wire + 1) + " (" + label_text(label) + ")";
    text += (k > first ? ", " : "") + name;
  }
  return text;
}

LineError singular(const std::string& what, const std::string& wires) {
  return LineError{what + " of " + wires +
                       " is numerically singular (condition number above 1e12): no digit of the result "
                       "would be right; check their positions and sizes",
                   -1, -1, ""};
}

// The shunt capacitance of the phase wires, F/m, rows and columns in phase
// order: the wires above ground by the image method, their potential
// coefficients reduced to their phase wires and inverted; each cable's phase
// by its insulation alone. `order` lists the conductors phases first, the
// first `phases` of them. Matrices of at most MaxSize rows, held in place
// (in_place_matrix.h).
template <int MaxSize>
std::variant<SquareMatrix<double, MaxSize>, LineError> shunt_capacitance(
    const LineDescription& line, const std::vector<EquivalentConductor>& conductors,
    const std::vector<WireLabel>& wires, const std::vector<int>& order, std::size_t phases) {
  using RealMatrix = SquareMatrix<double, MaxSize>;
  const auto kept = static_cast<Eigen::Index>(phases);
  RealMatrix capacitance = RealMatrix::Zero(kept, kept);
  // The wires above ground in the order of `order`, and the rows of their
  // phase wires in `capacitance`.
  ColumnVector<int, MaxSize> overhead_order(static_cast<Eigen::Index>(order.size()));
  ColumnVector<int, MaxSize> overhead_rows(kept);
  Eigen::Index overhead = 0;
  Eigen::Index overhead_phases = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto wire = static_cast<std::size_t>(order[k]);
    if (wire < line.wires.size() && !is_cable(line, line.wires[wire]) && line.wires[wire].y > 0.0) {
      overhead_order(overhead++) = order[k];
      if (k < phases) {
        overhead_rows(overhead_phases++) = static_cast<int>(k);
      }
    }
  }
  if (overhead_phases > 0) {
    RealMatrix p(overhead, overhead);
    potential_coefficient_matrix(conductors, overhead_order.head(overhead), p);
    const auto p_phase = kron_reduce(p, overhead_phases);
    if (!p_phase) {
      return singular("the potential coefficient matrix",
                      wire_list(wires, std::vector<int>(overhead_order.data(), overhead_order.data() + overhead),
                                static_cast<std::size_t>(overhead_phases), static_cast<std::size_t>(overhead)));
    }
    const std::optional<RealMatrix> overhead_capacitance = inverse_well_conditioned(*p_phase);
    if (!overhead_capacitance) {
      return singular("the potential coefficient matrix",
                      wire_list(wires, std::vector<int>(overhead_order.data(), overhead_order.data() + overhead), 0,
                                static_cast<std::size_t>(overhead_phases)));
    }
    for (Eigen::Index a = 0; a < overhead_phases; ++a) {
      for (Eigen::Index b = 0; b < overhead_phases; ++b) {
        capacitance(overhead_rows(a), overhead_rows(b)) = (*overhead_capacitance)(a, b);
      }
    }
  }
  for (std::size_t k = 0; k < phases; ++k) {
    const Wire& wire = line.wires[static_cast<std::size_t>(order[k])];
    if (is_cable(line, wire)) {
      const auto row = static_cast<Eigen::Index>(k);
      capacitance(row, row) = cable_capacitance(line.conductors[static_cast<std::size_t>(wire.conductor)], line.units);
    }
  }
  return capacitance;
}

// The sequence quantities of every circuit with all three phases, and, for
// more than one, the sequence impedance matrix of the whole line.
void add_sequence_components(LineConstants& result) {
  std::vector<Eigen::Index> three_phase_rows;
  const std::vector<WireLabel>& phases = result.phase_order;
  three_phase_rows.reserve(phases.size());
  for (std::size_t i = 0; i + 2 < phases.size(); ++i) {
    const WireLabel& first = phases[i];
    if (first.phase == 'a' && phases[i + 1].circuit == first.circuit && phases[i + 1].phase == 'b' &&
        phases[i + 2].circuit == first.circuit && phases[i + 2].phase == 'c') {
      const auto row = static_cast<Eigen::Index>(i);
      CircuitSequence circuit;
      circuit.name = first.circuit;
      circuit.z012 = to_sequence_components(Eigen::Matrix3cd(result.z_phase.block(row, row, 3, 3)));
      circuit.y012 = to_sequence_components(Eigen::Matrix3cd(result.y_phase.block(row, row, 3, 3)));
      circuit.z0 = circuit.z012(0, 0);
      circuit.z1 = circuit.z012(1, 1);
      circuit.y0 = circuit.y012(0, 0);
      circuit.y1 = circuit.y012(1, 1);
      result.circuits.push_back(std::move(circuit));
      for (Eigen::Index k = 0; k < 3; ++k) {
        three_phase_rows.push_back(row + k);
      }
    }
  }
  if (result.circuits.size() > 1) {
    const auto n = static_cast<Eigen::Index>(three_phase_rows.size());
    Eigen::MatrixXcd z(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
      for (Eigen::Index j = 0; j < n; ++j) {
        z(i, j) = result.z_phase(three_phase_rows[static_cast<std::size_t>(i)],
                                 three_phase_rows[static_cast<std::size_t>(j)]);
      }
    }
    result.z012_line = to_sequence_components(z);
  }
}

// The matrices of `result`, whose labels are set, with matrices of at most
// MaxSize rows on the way (in_place_matrix.h). `order` lists the conductors
// phases first, the first `phases` of them.
template <int MaxSize>
std::variant<LineConstants, LineError> compute_matrices(const LineDescription& line, const LineConductors& all,
                                                        const std::vector<int>& order, std::size_t phases,
                                                        LineConstants result) {
  using ComplexMatrix = SquareMatrix<Complex, MaxSize>;
  const double length_unit = unit_scale(line.units).length_unit;

  // Series impedance, ohm/m, then per length unit.
  const auto n = static_cast<Eigen::Index>(all.conductors.size());
  ComplexMatrix z_primitive(n, n);
  primitive_impedance_matrix(all.conductors, all.distances, line.earth_model, line.frequency, line.earth_resistivity,
                             z_primitive);
  const auto z_phase = kron_reduce(reordered(z_primitive, order), static_cast<Eigen::Index>(phases));
  if (!z_phase) {
    return singular("the series impedance matrix", wire_list(result.wires, order, phases, order.size()));
  }
  result.z_primitive = z_primitive * length_unit;
  result.z_phase = *z_phase * length_unit;

  // Shunt admittance, Y = j omega C, in microsiemens per length unit.
  auto capacitance = shunt_capacitance<MaxSize>(line, all.conductors, result.wires, order, phases);
  if (const auto* error = std::get_if<LineError>(&capacitance)) {
    return *error;
  }
  const double omega = 2.0 * kPi * line.frequency;
  // No conductance: the real part is an exact (positive) zero, not the
  // product of j with a negative capacitance.
  const auto& c = std::get<SquareMatrix<double, MaxSize>>(capacitance);
  result.y_phase = Eigen::MatrixXcd::Zero(c.rows(), c.cols());
  result.y_phase.imag() = omega * 1e6 * length_unit * c;

  if (line.transposition == Transposition::ideal) {
    std::vector<Eigen::Index> circuit_sizes;
    for (std::size_t i = 0; i < result.phase_order.size(); ++i) {
      if (i == 0 || result.phase_order[i].circuit != result.phase_order[i - 1].circuit) {
        circuit_sizes.push_back(0);
      }
      ++circuit_sizes.back();
    }
    result.z_phase = ideally_transposed(result.z_phase, circuit_sizes);
    result.y_phase = ideally_transposed(result.y_phase, circuit_sizes);
  }

  add_sequence_components(result);
  if (!result.z_primitive.allFinite() || !result.z_phase.allFinite() || !result.y_phase.allFinite() ||
      !result.z012_line.allFinite()) {
    return LineError{
        "the line's constants are not finite numbers at this frequency and earth resistivity; "
        "check the line's dimensions",
        -1, -1, ""};
  }
  return result;
}

// The constants of a description that check_description has passed and
// whose resistances are at its temperature.
std::variant<LineConstants, LineError> compute_checked(const LineDescription& line) {
  LineConstants result;
  const LineConductors all = line_conductors(line);
  result.wires.reserve(all.conductors.size());
  for (const Wire& wire : line.wires) {
    result.wires.push_back(WireLabel{wire.circuit, wire.phase, -1});
  }
  for (std::size_t i = line.wires.size(); i < all.conductors.size(); ++i) {
    result.wires.push_back(WireLabel{"", 'n', all.cable_of[i]});
  }
  const std::vector<int> order = reduction_order(result.wires);
  std::size_t phases = 0;
  result.phase_order.reserve(order.size());
  while (phases < order.size() && result.wires[static_cast<std::size_t>(order[phases])].phase != 'n') {
    result.phase_order.push_back(result.wires[static_cast<std::size_t>(order[phases])]);
    ++phases;
  }
  // The smallest bound that holds the line: a complex matrix held in place
  // is zeroed whole when it is made.
  const std::size_t n = all.conductors.size();
  if (n <= 4) {
    return compute_matrices<4>(line, all, order, phases, std::move(result));
  }
  if (n <= 8) {
    return compute_matrices<8>(line, all, order, phases, std::move(result));
  }
  if (n <= static_cast<std::size_t>(kInPlaceConductors)) {
    return compute_matrices<kInPlaceConductors>(line, all, order, phases, std::move(result));
  }
  return compute_matrices<Eigen::Dynamic>(line, all, order, phases, std::move(result));
}

}  // namespace

std::variant<LineConstants, LineError> compute_line_constants(const LineDescription& line) {
  if (auto error = check_description(line)) {
    return *error;
  }
  if (line.temperature || takes_resistance_from_table(line)) {
    return compute_checked(at_line_temperature(line));
  }
  return compute_checked(line);
}

}  // namespace line_constants
