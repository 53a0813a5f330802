// compute() and sweep(), and their results in Python: the engine's matrices
// as numpy arrays (complex128, C-contiguous, ohm and uS per length unit)
// and the writers' text, byte for byte what the command line writes.
#include <algorithm>
#include <chrono>
#include <complex>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "cim_writer.h"
#include "csv_writer.h"
#include "evaluation.h"
#include "exchange_names.h"
#include "frequency_sweep.h"
#include "json_writer.h"
#include "opendss_writer.h"
#include "pandapower_writer.h"
#include "python_module.h"
#include "python_values.h"
#include "report_units.h"
#include "run_warnings.h"
#include "text_writer.h"

namespace line_constants::python {

namespace {

// A read-only C-contiguous copy of `matrix`: the result's arrays are what
// its writers write, so they are not changed in place (copy one to do so).
template <typename Matrix>
py::array array_of(const Matrix& matrix) {
  return frozen_array<Complex>({static_cast<py::ssize_t>(matrix.rows()), static_cast<py::ssize_t>(matrix.cols())},
                               [&](Complex* element) {
                                 for (Eigen::Index i = 0; i < matrix.rows(); ++i) {
                                   for (Eigen::Index j = 0; j < matrix.cols(); ++j) {
                                     *element++ = matrix(i, j);
                                   }
                                 }
                               });
}

py::list labels(const std::vector<WireLabel>& wires) {
  py::list list;
  for (const WireLabel& wire : wires) {
    py::dict label;
    label["circuit"] = wire.circuit.empty() ? py::object(py::none()) : py::object(py::str(wire.circuit));
    label["phase"] = std::string(1, wire.phase);
    if (wire.cable_of >= 0) {
      label["cable_of"] = wire.cable_of;
    }
    list.append(std::move(label));
  }
  return list;
}

std::vector<LineReport> copies(const std::vector<Report>& reports) {
  std::vector<LineReport> list;
  list.reserve(reports.size());
  for (const Report& report : reports) {
    list.push_back(*report);
  }
  return list;
}

// One evaluated line, and the libraries of the line it came from (which
// `line` gives back). The arrays are made at their first use and kept.
struct Result {
  Report report;
  LibraryList libraries;
  py::object z_primitive, z_phase, y_phase, circuits;
};

struct CircuitResult {
  Report report;
  std::size_t index;
  const CircuitSequence& get() const { return report->constants.circuits[index]; }
  const CircuitWave& wave() const { return report->model.circuits[index]; }
};

struct SweepResult {
  std::vector<Report> reports;
  LibraryList libraries;
};

template <typename Make>
py::object kept(py::object& slot, Make&& make) {
  if (!slot) {
    slot = make();
  }
  return slot;
}

}  // namespace

namespace {

// A bad argument, not a bad line: no file to blame.
[[noreturn]] void refuse_argument(std::string message) { throw LineFileFailure{"", 0, 0, std::move(message)}; }

}  // namespace

Evaluation evaluation_of(const EvaluationArguments& arguments) {
  Evaluation evaluation;
  if (!arguments.earth.is_none()) {
    const std::string earth = text_of(arguments.earth, "earth");
    const auto model = earth_model_from_name(earth);
    if (!model) {
      std::string names;
      for (const EarthModel known : kEarthModels) {
        names += (names.empty() ? "" : ", ") + std::string(earth_model_name(known));
      }
      refuse_argument(fmt::format("earth must be one of {}; not \"{}\"", names, earth));
    }
    evaluation.earth_model = *model;
  }
  evaluation.frequency = optional_number_of(arguments.frequency, "frequency");
  if (evaluation.frequency) {
    if (auto problem = frequency_problem(*evaluation.frequency)) {
      refuse_argument(*std::move(problem));
    }
  }
  evaluation.earth_resistivity = optional_number_of(arguments.earth_resistivity, "earth_resistivity");
  evaluation.length = optional_number_of(arguments.length, "length");
  evaluation.temperature = optional_number_of(arguments.temperature, "temperature");
  evaluation.ampacity_temperature = optional_number_of(arguments.ampacity, "ampacity");
  for (const auto& [value, name] :
       {std::pair{evaluation.temperature, "temperature"}, std::pair{evaluation.ampacity_temperature, "ampacity"}}) {
    if (value) {
      if (auto problem = temperature_problem(*value, name)) {
        refuse_argument(*std::move(problem));
      }
    }
  }
  evaluation.transposed = flag_of(arguments.transposed, "transposed");
  evaluation.skin_effect = flag_of(arguments.skin_effect, "skin_effect");
  evaluation.fields = flag_of(arguments.fields, "fields");
  return evaluation;
}

namespace {

// How often a sweep looks for a signal (Ctrl-C) while it runs without the GIL.
constexpr auto kSignalCheckInterval = std::chrono::milliseconds(20);

// Thrown out of the evaluation step when a signal handler raised.
struct Interrupted {};

// The engine's results, computed without the GIL; or the first error,
// raised with the line as it was evaluated. What the engine reads is copied
// first: another thread may change the line (its file) meanwhile. A signal
// handler that raises (KeyboardInterrupt) stops a sweep between two
// frequencies.
std::vector<Report> evaluate(const LineState& line, const Evaluation& evaluation, bool warn = true) {
  const std::vector<SourcedLine> lines{SourcedLine{line.file, line.description}};
  std::vector<Report> reports;
  std::optional<EvaluationError> error;
  try {
    py::gil_scoped_release release;
    auto checked = std::chrono::steady_clock::now();
    error = for_each_report(lines, evaluation, [&](LineReport&& report) {
      reports.push_back(std::make_shared<const LineReport>(std::move(report)));
      if (const auto now = std::chrono::steady_clock::now(); now - checked >= kSignalCheckInterval) {
        checked = now;
        const py::gil_scoped_acquire hold;
        if (PyErr_CheckSignals() != 0) {
          throw Interrupted{};
        }
      }
    });
  } catch (const Interrupted&) {
    throw py::error_already_set();
  }
  if (error) {
    throw failure_of(error->error, LineState{std::move(error->description), lines.front().file, line.libraries});
  }
  if (!warn) {
    return reports;
  }
  // What the command line says on standard error, once: a RuntimeWarning.
  RunWarnings warnings;
  for (const Report& report : reports) {
    warnings.note(*report);
  }
  for (const std::string& message : warnings.messages()) {
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.c_str(), 1) != 0) {
      throw py::error_already_set();
    }
  }
  return reports;
}

// A simulator format's text, or its error raised as LineFileError.
std::string written(std::variant<std::string, FormatError> text) {
  if (auto* error = std::get_if<FormatError>(&text)) {
    throw LineFileFailure{"", 0, 0, error->message};
  }
  return std::get<std::string>(std::move(text));
}

py::dict units_of(const LineReport& report) {
  py::dict units;
  for (const auto& [name, unit] : report_units(report)) {
    units[py::str(name)] = unit;
  }
  return units;
}

// A read-only float64 copy of a profile.
py::array profile_array(const std::vector<double>& values) {
  return frozen_array<double>({static_cast<py::ssize_t>(values.size())},
                              [&](double* element) { std::copy(values.begin(), values.end(), element); });
}

// The fields at ground level as the JSON's `fields` holds them, the
// profiles as numpy arrays; None when the line asks for none.
py::object fields_of(const LineReport& report) {
  if (!report.fields) {
    return py::none();
  }
  const FieldProfile& profile = *report.fields;
  py::dict fields;
  fields["height"] = profile.height;
  fields["x"] = profile_array(profile.x);
  fields["e_rms"] = profile_array(profile.e_rms);
  fields["e_max"] = profile_array(profile.e_max);
  fields["b_rms"] = profile_array(profile.b_rms);
  fields["b_max"] = profile_array(profile.b_max);
  py::dict e_peak;
  e_peak["x"] = profile.e_peak.x;
  e_peak["e_rms"] = profile.e_peak.value;
  fields["e_peak"] = std::move(e_peak);
  py::dict b_peak;
  b_peak["x"] = profile.b_peak.x;
  b_peak["b_rms"] = profile.b_peak.value;
  fields["b_peak"] = std::move(b_peak);
  py::list edges;
  for (const FieldPoint& point : profile.edges) {
    py::dict edge;
    edge["x"] = point.x;
    edge["e_rms"] = point.e_rms;
    edge["e_max"] = point.e_max;
    edge["b_rms"] = point.b_rms;
    edge["b_max"] = point.b_max;
    edges.append(std::move(edge));
  }
  fields["edges"] = std::move(edges);
  return fields;
}

void bind_circuit(py::module_& module) {
  py::class_<CircuitResult> circuit(module, "Circuit", R"(The sequence quantities of a circuit with all three phases.

Index 0 is the zero sequence, 1 the positive and 2 the negative; impedances
in ohm, admittances in uS, per length unit.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> circuit = line_constants.compute(line).circuits[0]
>>> circuit.name, circuit.z012.shape
('1', (3, 3))
>>> circuit.z1
(0.1859...+0.5967...j)
>>> rook = line_constants.compute(line_constants.read("examples/rook-230kv-230mi.toml")).circuits[0]
>>> round(abs(rook.characteristic_impedance), 1), round(rook.velocity), round(rook.sil, 1)   # ohm, km/s, MW
(403.4, 291696, 132.3)
>>> sorted(rook.exact_pi)
['y0_each_end', 'y1_each_end', 'z0', 'z1']
)");
  circuit.def_property_readonly(
      "name", [](const CircuitResult& c) { return c.get().name; }, "The circuit's name.");
  circuit.def_property_readonly(
      "z012", [](const CircuitResult& c) { return array_of(c.get().z012); },
      "Sequence impedance matrix Z012 = A^-1 Z_abc A (3x3 complex128), ohm per length unit.");
  circuit.def_property_readonly(
      "y012", [](const CircuitResult& c) { return array_of(c.get().y012); },
      "Sequence admittance matrix (3x3 complex128), uS per length unit.");
  circuit.def_property_readonly(
      "z1", [](const CircuitResult& c) { return c.get().z1; }, "Positive-sequence impedance, ohm per length unit.");
  circuit.def_property_readonly(
      "z0", [](const CircuitResult& c) { return c.get().z0; }, "Zero-sequence impedance, ohm per length unit.");
  circuit.def_property_readonly(
      "y1", [](const CircuitResult& c) { return c.get().y1; }, "Positive-sequence admittance, uS per length unit.");
  circuit.def_property_readonly(
      "y0", [](const CircuitResult& c) { return c.get().y0; }, "Zero-sequence admittance, uS per length unit.");
  circuit.def_property_readonly(
      "characteristic_impedance", [](const CircuitResult& c) { return c.wave().characteristic_impedance; },
      "Zc = sqrt(Z1 / Y1), ohm (complex).");
  circuit.def_property_readonly(
      "surge_impedance", [](const CircuitResult& c) { return c.wave().surge_impedance; },
      "sqrt(X1 / B1), ohm: the lossless line's; None when X1 is not positive.");
  circuit.def_property_readonly(
      "propagation_constant", [](const CircuitResult& c) { return c.wave().propagation_constant; },
      "gamma = sqrt(Z1 Y1) = alpha + j beta: nepers (real part) and radians (imaginary part) per length unit.\n\n"
      "The JSON's [alpha, beta] as one complex number.");
  circuit.def_property_readonly(
      "velocity", [](const CircuitResult& c) { return c.wave().velocity; },
      "omega / beta, km/s: the positive-sequence wave's speed.");
  circuit.def_property_readonly(
      "sil", [](const CircuitResult& c) { return c.wave().sil; },
      "Surge impedance loading kV^2 / surge_impedance, MW; None without the line's `voltage`.");
  circuit.def_property_readonly(
      "exact_pi",
      [](const CircuitResult& c) -> py::object {
        const auto& pi = c.wave().exact_pi;
        if (!pi) {
          return py::none();
        }
        py::dict sequence;
        sequence["z1"] = pi->z1;
        sequence["z0"] = pi->z0;
        sequence["y1_each_end"] = pi->y1_each_end;
        sequence["y0_each_end"] = pi->y0_each_end;
        return sequence;
      },
      R"(The circuit's exact pi-equivalent in sequence components, from Z1, Y1 and Z0, Y0.

A dict {"z1", "z0"} (series, ohm) and {"y1_each_end", "y0_each_end"}
(shunt admittance at each end, uS), complex; None when the line has no
`length`.
)");
  refuse_bare_objects(circuit);
  not_pickled(circuit, "pickle its result");
  circuit.def("__repr__", [](const CircuitResult& c) {
    return fmt::format("<Circuit {}: z1={} z0={}>", py::repr(py::str(c.get().name)).cast<std::string>(),
                       py::repr(py::cast(c.get().z1)).cast<std::string>(),
                       py::repr(py::cast(c.get().z0)).cast<std::string>());
  });
}

void bind_result_class(py::module_& module) {
  py::class_<Result> result(module, "Result", R"(A line evaluated by compute(): what the JSON output holds.

Matrices are numpy arrays (complex128, C-contiguous, read-only): impedances
in ohm and admittances in uS per length unit (`units`). Rows and columns
follow `phase_order` (z_phase, y_phase) or `wires` (z_primitive).

Examples
--------
>>> result = line_constants.compute(line_constants.read("examples/ieee13-601.toml"))
>>> result.z_phase.dtype, result.z_phase.shape
(dtype('complex128'), (3, 3))
>>> result.z_phase[0, 0]
(0.3465...+1.0179...j)
>>> result.phase_order[0]
{'circuit': '1', 'phase': 'a'}
>>> result.to_json() == open("601.json").read()  # doctest: +SKIP
True
)");
  result.def_property_readonly(
      "file", [](const Result& r) { return python_file_name(r.report->file); }, "The file the line came from.");
  result.def_property_readonly(
      "name", [](const Result& r) { return r.report->description.name; }, "The line's name.");
  result.def_property_readonly(
      "units", [](const Result& r) { return units_of(*r.report); },
      "{'length': 'mile', 'impedance': 'ohm/mile', 'admittance': 'uS/mile', 'velocity': 'km/s'} (km for si lines);\n"
      "with the fields at ground level also 'field_position' ('ft' or 'm'), 'electric_field' ('kV/m') and\n"
      "'magnetic_field' ('mG' or 'uT').");
  result.def_property_readonly(
      "frequency", [](const Result& r) { return r.report->description.frequency; }, "Hz.");
  result.def_property_readonly(
      "earth_resistivity", [](const Result& r) { return r.report->description.earth_resistivity; }, "ohm-m.");
  result.def_property_readonly(
      "earth_model", [](const Result& r) { return std::string(earth_model_name(r.report->description.earth_model)); },
      "The earth model the series impedance was computed with.");
  result.def_property_readonly(
      "temperature", [](const Result& r) { return r.report->description.temperature; },
      "Conductor temperature, degrees C; None when resistances were used as given.");
  result.def_property_readonly(
      "length", [](const Result& r) { return r.report->description.length; }, "Length of the line; None if not given.");
  result.def_property_readonly(
      "voltage", [](const Result& r) { return r.report->description.voltage; }, "kV; None if not given.");
  result.def_property_readonly(
      "transposition",
      [](const Result& r) {
        return std::string(r.report->description.transposition == Transposition::ideal ? "ideal" : "none");
      },
      "\"none\" or \"ideal\".");
  result.def_property_readonly(
      "line",
      [](const Result& r) {
        return std::make_shared<LineState>(LineState{r.report->description, r.report->file, r.libraries});
      },
      "A copy of the line as it was evaluated (overrides of compute() applied).");
  result.def_property_readonly(
      "wires", [](const Result& r) { return labels(r.report->constants.wires); },
      "The rows of z_primitive: the wires, then cables' neutrals, as {'circuit': ..., 'phase': ...}.");
  result.def_property_readonly(
      "phase_order", [](const Result& r) { return labels(r.report->constants.phase_order); },
      "The rows of z_phase and y_phase: [{'circuit': '1', 'phase': 'a'}, ...].");
  result.def_property_readonly(
      "z_primitive",
      [](Result& r) { return kept(r.z_primitive, [&] { return array_of(r.report->constants.z_primitive); }); },
      "Primitive series impedance matrix of all wires, ohm per length unit.");
  result.def_property_readonly(
      "z_phase", [](Result& r) { return kept(r.z_phase, [&] { return array_of(r.report->constants.z_phase); }); },
      "Phase impedance matrix, neutrals eliminated, ohm per length unit.");
  result.def_property_readonly(
      "y_phase", [](Result& r) { return kept(r.y_phase, [&] { return array_of(r.report->constants.y_phase); }); },
      "Phase shunt admittance matrix (j omega C), uS per length unit.");
  result.def_property_readonly(
      "z012_line",
      [](const Result& r) -> py::object {
        const auto& matrix = r.report->constants.z012_line;
        return matrix.size() > 0 ? py::object(array_of(matrix)) : py::object(py::none());
      },
      "Sequence impedance matrix of the whole line (3k x 3k for k three-phase circuits), or None for one circuit.");
  result.def_property_readonly(
      "circuits",
      [](Result& r) {
        return kept(r.circuits, [&] {
          py::list list;
          for (std::size_t i = 0; i < r.report->constants.circuits.size(); ++i) {
            list.append(CircuitResult{r.report, i});
          }
          return list;
        });
      },
      "The circuits with all three phases, in order of first appearance, as Circuit objects.");
  result.def_property_readonly(
      "modes",
      [](const Result& r) {
        py::list modes;
        for (const Mode& mode : r.report->model.modes) {
          py::dict entry;
          entry["propagation_constant"] = mode.propagation_constant;
          entry["velocity"] = mode.velocity;
          entry["attenuation"] = mode.attenuation;
          modes.append(std::move(entry));
        }
        return modes;
      },
      R"(The natural modes of z_phase y_phase, from the slowest (the earth mode) to the fastest.

Each a dict: `propagation_constant` gamma = alpha + j beta (complex: nepers
and radians per length unit), `velocity` (km/s) and `attenuation` (dB per
length unit), as the JSON's `modes`.

>>> modes = line_constants.compute(line_constants.read("examples/rook-230kv-230mi.toml")).modes
>>> len(modes), round(modes[0]["velocity"]), round(modes[-1]["velocity"])
(3, 211673, 291696)
)");
  result.def_property_readonly(
      "rating",
      [](const Result& r) -> py::object {
        if (!r.report->rating) {
          return py::none();
        }
        py::list ratings;
        for (const ConductorRating& rating : *r.report->rating) {
          py::dict entry;
          entry["conductor"] = rating.conductor;
          entry["method"] = std::string(rating_method_name(rating.method));
          entry["max_temperature"] = rating.max_temperature;
          entry["ampacity"] = rating.ampacity;
          entry["convection"] = rating.convection;
          entry["radiation"] = rating.radiation;
          entry["solar"] = rating.solar;
          entry["resistance"] = rating.resistance;
          if (rating.temperature) {
            entry["temperature"] = *rating.temperature;
          }
          ratings.append(std::move(entry));
        }
        return ratings;
      },
      R"(The phase conductors' rating, as the JSON's `rating`; None without a [rating] table.

Each a dict: `conductor`, `method` ("ieee738" or "cigre601"),
`max_temperature` (C), `ampacity` (A per phase), and at that temperature
one sub-conductor's `convection`, `radiation`, `solar` (W/m) and
`resistance` (ohm/m); with the table's `current`, `temperature` (C).
)");
  result.def_property_readonly(
      "totals",
      [](const Result& r) -> py::object {
        if (!r.report->description.length) {
          return py::none();
        }
        py::dict totals;
        totals["z"] = array_of(r.report->model.total_z);
        totals["y"] = array_of(r.report->model.total_y);
        return totals;
      },
      "The phase matrices times the line's length: {\"z\": ohm, \"y\": uS} (numpy arrays); None without a "
      "`length`.");
  result.def_property_readonly(
      "exact_pi",
      [](const Result& r) -> py::object {
        if (!r.report->description.length || r.report->model.exact_pi_missing) {
          return py::none();
        }
        py::dict pi;
        pi["z"] = array_of(r.report->model.exact_pi_z);
        pi["y_each_end"] = array_of(r.report->model.exact_pi_y_each_end);
        return pi;
      },
      R"(The exact pi-equivalent of the phase matrices; None without a `length`,
and at a frequency where it has no finite value (a long line's loss beyond
what a double holds).

{"z": series impedance Z' = Zc sinh(Gamma l), ohm; "y_each_end": shunt
admittance at each end Y'/2 = Zc^-1 tanh(Gamma l / 2), uS} as numpy arrays
in phase order.

>>> result = line_constants.compute(line_constants.read("examples/rook-230kv-230mi.toml"))
>>> result.exact_pi["z"].shape, result.totals["y"].shape
((3, 3), (3, 3))
)");
  result.def_property_readonly(
      "fields", [](const Result& r) { return fields_of(*r.report); },
      R"(The electric and magnetic fields at ground level; None unless the line has a [fields] table.

A dict as the JSON's `fields`: "height"; the profile "x", "e_rms", "e_max",
"b_rms", "b_max" as numpy float64 arrays (positions in ft or m, E in kV/m,
B in mG or uT: `units`); "e_peak" {"x", "e_rms"}, "b_peak" {"x", "b_rms"}
and "edges", a list of {"x", "e_rms", "e_max", "b_rms", "b_max"}.

>>> fields = line_constants.compute(line_constants.read("examples/fields-500kv.toml")).fields
>>> fields["x"].shape, fields["e_rms"].dtype
((301,), dtype('float64'))
)");
  result.def(
      "to_text", [](const Result& r) { return python_text(write_text({*r.report})); },
      "The text report, as `line-constants FILE` writes it.");
  result.def(
      "to_json", [](const Result& r) { return python_text(write_json({*r.report}, false)); },
      "The JSON object, as `line-constants --format json FILE` writes it.");
  result.def(
      "to_csv", [](const Result& r) { return python_text(write_csv({named_for_csv(*r.report)})); },
      "The CSV rows, as `line-constants --format csv FILE` writes them.");
  result.def(
      "to_opendss", [](const Result& r) { return python_text(written(write_opendss({*r.report}))); },
      "The OpenDSS LineCode, as `line-constants --format opendss FILE` writes it.");
  result.def(
      "to_pandapower", [](const Result& r) { return python_text(written(write_pandapower({*r.report}))); },
      "The pandapower standard types, as `line-constants --format pandapower FILE` writes them; raises\n"
      "LineFileError for a line pandapower cannot take (no three-phase circuit, a conductor without ampacity).");
  result.def(
      "to_cim", [](const Result& r) { return python_text(written(write_cim({*r.report}))); },
      "The CIM100 RDF/XML document, as `line-constants --format cim FILE` writes it.");
  // A result never changes: a copy shares its report. Pickled as the line
  // it was evaluated with, evaluated again when unpickled.
  result.def("__copy__", [](const Result& r) { return Result{r.report, r.libraries, {}, {}, {}, {}}; });
  result.def(
      "__deepcopy__", [](const Result& r, const py::dict&) { return Result{r.report, r.libraries, {}, {}, {}, {}}; },
      py::arg("memo"));
  refuse_bare_objects(result);
  pickle_by_state(result, py::cpp_function([](const Result& r) { return result_state(r.report, r.libraries); }),
                  py::cpp_function([](const py::tuple& state) {
                    auto [report, libraries] = report_of_state(state);
                    return Result{std::move(report), std::move(libraries), {}, {}, {}, {}};
                  }));
  result.def("__repr__", [](const Result& r) {
    return python_text(fmt::format("<Result {}: {} Hz, {}, {} phases>", r.report->file, r.report->description.frequency,
                                   earth_model_name(r.report->description.earth_model),
                                   r.report->constants.phase_order.size()));
  });
}

void bind_sweep_class(py::module_& module) {
  py::class_<SweepResult> sweep(module, "Sweep", R"(A line evaluated by sweep(): a Result per frequency.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> results = line_constants.sweep(line, 1, 1e6, 7)
>>> len(results), results.frequencies[3]
(7, 1000.0)
>>> [round(r.circuits[0].z0.real, 4) for r in results][:3]
[0.1921, 0.3114, 0.7185]
)");
  sweep.def("__len__", [](const SweepResult& s) { return s.reports.size(); });
  sweep.def("__getitem__", [](const SweepResult& s, py::ssize_t index) {
    const auto count = static_cast<py::ssize_t>(s.reports.size());
    if (index < 0) {
      index += count;
    }
    if (index < 0 || index >= count) {
      throw py::index_error("sweep index out of range");
    }
    return Result{s.reports[static_cast<std::size_t>(index)], s.libraries, {}, {}, {}, {}};
  });
  sweep.def("__iter__", [](const SweepResult& s) {
    py::list results;
    for (const Report& report : s.reports) {
      results.append(Result{report, s.libraries, {}, {}, {}, {}});
    }
    return py::iter(results);
  });
  sweep.def_property_readonly(
      "frequencies",
      [](const SweepResult& s) {
        py::array_t<double> frequencies(static_cast<py::ssize_t>(s.reports.size()));
        auto element = frequencies.mutable_unchecked<1>();
        for (std::size_t i = 0; i < s.reports.size(); ++i) {
          element(static_cast<py::ssize_t>(i)) = s.reports[i]->description.frequency;
        }
        return frequencies;
      },
      "The frequencies, Hz, as a numpy array.");
  sweep.def(
      "to_text", [](const SweepResult& s) { return python_text(write_text_summaries(copies(s.reports))); },
      "Each frequency's header and summary, as `line-constants --sweep START:STOP:POINTS FILE` writes them.");
  sweep.def(
      "to_json", [](const SweepResult& s) { return python_text(write_json(copies(s.reports), true)); },
      "The JSON array of one object per frequency, as `--format json --sweep` writes it.");
  sweep.def(
      "to_csv",
      [](const SweepResult& s) {
        std::vector<LineReport> named;
        for (const Report& report : s.reports) {
          named.push_back(named_for_csv(*report));
        }
        return python_text(write_sweep_csv(named));
      },
      "One row per frequency, as `--format csv --sweep` writes them.");
  sweep.def("__copy__", [](const SweepResult& s) { return s; });
  sweep.def(
      "__deepcopy__", [](const SweepResult& s, const py::dict&) { return s; }, py::arg("memo"));
  refuse_bare_objects(sweep);
  pickle_by_state(
      sweep, py::cpp_function([](const SweepResult& s) {
        const Report& first = s.reports.front();
        std::vector<double> frequencies;
        for (const Report& report : s.reports) {
          frequencies.push_back(report->description.frequency);
        }
        return py::make_tuple(line_state(LineState{first->description, first->file, s.libraries}), frequencies);
      }),
      py::cpp_function([](const py::tuple& state) {
        if (state.size() != 2) {
          throw py::value_error("a pickled Sweep holds its line and its frequencies");
        }
        const LineHandle line = line_of_state(state[0].cast<py::tuple>());
        const auto frequencies = state[1].cast<std::vector<double>>();
        if (frequencies.empty()) {
          throw py::value_error("a pickled Sweep has no frequencies");
        }
        std::vector<Report> reports;
        for (const double frequency : frequencies) {
          Evaluation evaluation;
          evaluation.frequency = frequency;
          reports.push_back(evaluate(*line, evaluation, false).front());
        }
        return SweepResult{std::move(reports), line->libraries};
      }));
  sweep.def("__repr__", [](const SweepResult& s) {
    return python_text(fmt::format("<Sweep {}: {} frequencies>", s.reports.front()->file, s.reports.size()));
  });
}

}  // namespace

py::tuple result_state(const Report& report, const LibraryList& libraries) {
  return line_state(LineState{report->description, report->file, libraries});
}

std::pair<Report, LibraryList> report_of_state(const py::tuple& state) {
  const LineHandle line = line_of_state(state);
  return {evaluate(*line, Evaluation{}, false).front(), line->libraries};
}

py::object python_result(Report report, const LibraryList& libraries) {
  return py::cast(Result{std::move(report), libraries, {}, {}, {}, {}});
}

void bind_result(py::module_& module) {
  bind_circuit(module);
  bind_result_class(module);
  bind_sweep_class(module);
  module.def(
      "compute",
      [](const LineState& line, const py::object& earth, const py::object& frequency, const py::object& temperature,
         const py::object& earth_resistivity, const py::object& length, const py::object& transposed,
         const py::object& skin_effect, const py::object& fields, const py::object& ampacity) {
        const Evaluation evaluation = evaluation_of(EvaluationArguments{
            earth, frequency, earth_resistivity, length, temperature, transposed, skin_effect, fields, ampacity});
        return Result{evaluate(line, evaluation).front(), line.libraries, {}, {}, {}, {}};
      },
      py::arg("line"), py::arg("earth") = py::none(), py::arg("frequency") = py::none(),
      py::arg("temperature") = py::none(), py::kw_only(), py::arg("earth_resistivity") = py::none(),
      py::arg("length") = py::none(), py::arg("transposed") = false, py::arg("skin_effect") = false,
      py::arg("fields") = false, py::arg("ampacity") = py::none(),
      R"(Evaluates a line: its series impedance and shunt admittance matrices.

Each argument after `line` does what the command line's option of the
same name does, through the same evaluation step; None (False) keeps what
the line says, and the line itself is not changed.

Parameters
----------
line : Line
earth : str, optional
    Earth model instead of the line's: "carson-modified", "carson-series",
    "deri" or "carson-exact" (as --earth).
frequency : float, optional
    Hz instead of the line's (as --frequency).
temperature : float, optional
    Conductor temperature, degrees C, instead of the line's (as --temperature).
earth_resistivity : float, optional, keyword only
    ohm-m instead of the line's (as --earth-resistivity).
length : float, optional, keyword only
    mile or km (the line's units) instead of the line's (as --length): the
    result's totals and exact pi-equivalent.
transposed : bool, keyword only
    True: the ideally transposed line (as --transposed).
skin_effect : bool, keyword only
    True: conductors with DC data by the tubular-conductor formula (as --skin-effect).
fields : bool, keyword only
    True: the fields at ground level (`Result.fields`), as the line's
    [fields] table says or by its defaults (as --fields).
ampacity : float, optional, keyword only
    The phase conductors' ampacity at this conductor temperature, degrees
    C (`Result.rating`), in the line's [rating] weather or the defaults (as
    --ampacity).

Returns
-------
Result

Raises
------
LineFileError
    A bad override, or a line the engine cannot evaluate.
TypeError
    An argument of the wrong type.

The engine runs without the GIL: threads may compute at once.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> result = line_constants.compute(line)
>>> result.z_phase[0, 0]
(0.3465...+1.0179...j)
>>> line_constants.compute(line, earth="carson-exact", frequency=50).frequency
50.0
>>> drake = line_constants.read("examples/drake-rating.toml")
>>> rated = line_constants.compute(drake, fields=True, ampacity=90)   # as --fields --ampacity 90
>>> rated.rating[0]["max_temperature"], rated.fields["x"].shape
(90.0, (245,))
)");
  module.def(
      "sweep",
      [](const LineState& line, double start, double stop, long long points, const py::object& earth,
         const py::object& earth_resistivity, const py::object& length, const py::object& temperature,
         const py::object& transposed, const py::object& skin_effect, const py::object& fields,
         const py::object& ampacity) {
        if (auto problem = sweep_problem(start, stop, points)) {
          throw LineFileFailure{"", 0, 0, *problem};
        }
        Evaluation evaluation = evaluation_of(EvaluationArguments{
            earth, py::none(), earth_resistivity, length, temperature, transposed, skin_effect, fields, ampacity});
        evaluation.sweep = FrequencySweep{start, stop, static_cast<int>(points)};
        return SweepResult{evaluate(line, evaluation), line.libraries};
      },
      py::arg("line"), py::arg("start"), py::arg("stop"), py::arg("points"), py::arg("earth") = py::none(),
      py::kw_only(), py::arg("earth_resistivity") = py::none(), py::arg("length") = py::none(),
      py::arg("temperature") = py::none(), py::arg("transposed") = false, py::arg("skin_effect") = false,
      py::arg("fields") = false, py::arg("ampacity") = py::none(),
      R"(Evaluates a line at `points` frequencies from `start` to `stop` Hz, log-spaced.

The frequencies of `line-constants --sweep START:STOP:POINTS`: evenly
spaced exponents, decades on round numbers, `start` and `stop` exact.
Runs without the GIL. `earth` and the keyword arguments are compute()'s.

Returns
-------
Sweep
    A sequence of Result, one per frequency.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> results = line_constants.sweep(line, 1, 1e6, 7, earth="deri")
>>> results.frequencies
array([1.e+00, 1.e+01, 1.e+02, 1.e+03, 1.e+04, 1.e+05, 1.e+06])
>>> results[-1].earth_model
'deri'
)");
}

}  // namespace line_constants::python
