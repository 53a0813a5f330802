// Lines, Results and Sweeps pickled and copied. A line is pickled as its
// whole description, field by field, its file and its libraries' texts; a
// result as the line it was evaluated with, evaluated again when unpickled
// (the engine gives the same numbers for the same description).
//
// Each record is taken apart by a structured binding that names every one
// of its fields: a field added to a record without its place in the pickle
// does not compile, so that no field is ever left out in silence.
//
// A pickle is data from elsewhere: each record's size and enumeration's
// number is checked, and the line it gives is checked as a line set from
// Python is.
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "conductor_rating.h"
#include "python_module.h"

namespace line_constants::python {

namespace {

// A pickled Line that cannot be a line: its message, raised as ValueError.
[[noreturn]] void bad_state(const std::string& what) { throw py::value_error("a pickled Line holds " + what); }

// An enumeration stored as its number, one of `count`.
template <typename Enum>
int code_of(Enum value) {
  return static_cast<int>(value);
}

template <typename Enum>
Enum enum_of(const py::handle& value, int count, const char* name) {
  const int code = value.cast<int>();
  if (code < 0 || code >= count) {
    bad_state(fmt::format("an unknown {} ({})", name, code));
  }
  return static_cast<Enum>(code);
}

// The items of a tuple state, which must have `size` of them.
py::tuple record(const py::handle& value, std::size_t size, const char* name) {
  if (!py::isinstance<py::tuple>(value)) {
    bad_state(fmt::format("a {} that is not a tuple", name));
  }
  auto tuple = py::reinterpret_borrow<py::tuple>(value);
  if (tuple.size() != size) {
    bad_state(fmt::format("a {} of {} values", name, tuple.size()));
  }
  return tuple;
}

py::tuple cable_state(const Cable& c) {
  const auto& [kind, outside_diameter, permittivity, strands, strand_resistance, strand_gmr, strand_diameter,
               shield_diameter, shield_thickness, shield_resistivity] = c;
  return py::make_tuple(code_of(kind), outside_diameter, permittivity, strands, strand_resistance, strand_gmr,
                        strand_diameter, shield_diameter, shield_thickness, shield_resistivity);
}

Cable cable_of(const py::handle& state) {
  const py::tuple t = record(state, 10, "cable");
  Cable c;
  auto& [kind, outside_diameter, permittivity, strands, strand_resistance, strand_gmr, strand_diameter, shield_diameter,
         shield_thickness, shield_resistivity] = c;
  kind = enum_of<CableKind>(t[0], 2, "cable kind");
  outside_diameter = t[1].cast<double>();
  permittivity = t[2].cast<double>();
  strands = t[3].cast<int>();
  strand_resistance = t[4].cast<double>();
  strand_gmr = t[5].cast<double>();
  strand_diameter = t[6].cast<double>();
  shield_diameter = t[7].cast<double>();
  shield_thickness = t[8].cast<double>();
  shield_resistivity = t[9].cast<double>();
  return c;
}

py::list resistances_state(const std::vector<ResistancePoint>& points) {
  py::list list;
  for (const ResistancePoint& point : points) {
    const auto& [temperature, resistance] = point;
    list.append(py::make_tuple(temperature, resistance));
  }
  return list;
}

std::vector<ResistancePoint> resistances_of(const py::handle& state) {
  std::vector<ResistancePoint> points;
  for (const py::handle item : state) {
    const py::tuple t = record(item, 2, "resistance point");
    ResistancePoint point;
    auto& [temperature, resistance] = point;
    temperature = t[0].cast<double>();
    resistance = t[1].cast<double>();
    points.push_back(point);
  }
  return points;
}

py::tuple conductor_state(const Conductor& c) {
  const auto& [name, resistance, gmr, diameter, cable, ampacity, dc_resistance, core_diameter, resistance_temperature,
               temperature_coefficient, resistances, emissivity, absorptivity, outer_strand_diameter] = c;
  return py::make_tuple(name, resistance, gmr, diameter,
                        cable ? py::object(cable_state(*cable)) : py::object(py::none()), ampacity, dc_resistance,
                        core_diameter, resistance_temperature, temperature_coefficient, resistances_state(resistances),
                        emissivity, absorptivity, outer_strand_diameter);
}

Conductor conductor_of(const py::handle& state) {
  const py::tuple t = record(state, 14, "conductor");
  Conductor c;
  auto& [name, resistance, gmr, diameter, cable, ampacity, dc_resistance, core_diameter, resistance_temperature,
         temperature_coefficient, resistances, emissivity, absorptivity, outer_strand_diameter] = c;
  name = t[0].cast<std::string>();
  resistance = t[1].cast<double>();
  gmr = t[2].cast<double>();
  diameter = t[3].cast<double>();
  if (!t[4].is_none()) {
    cable = cable_of(t[4]);
  }
  ampacity = t[5].cast<std::optional<double>>();
  dc_resistance = t[6].cast<std::optional<double>>();
  core_diameter = t[7].cast<double>();
  resistance_temperature = t[8].cast<std::optional<double>>();
  temperature_coefficient = t[9].cast<std::optional<double>>();
  resistances = resistances_of(t[10]);
  emissivity = t[11].cast<std::optional<double>>();
  absorptivity = t[12].cast<std::optional<double>>();
  outer_strand_diameter = t[13].cast<std::optional<double>>();
  return c;
}

py::tuple wire_state(const Wire& w) {
  const auto& [circuit, phase, conductor, x, y, bundle, angle, voltage, current] = w;
  const auto& [count, spacing] = bundle;
  return py::make_tuple(circuit, std::string(1, phase), conductor, x, y, count, spacing, angle, voltage, current);
}

Wire wire_of(const py::handle& state) {
  const py::tuple t = record(state, 10, "wire");
  Wire w;
  auto& [circuit, phase, conductor, x, y, bundle, angle, voltage, current] = w;
  circuit = t[0].cast<std::string>();
  const auto phase_text = t[1].cast<std::string>();
  if (phase_text.size() != 1) {
    bad_state(fmt::format("a wire of phase \"{}\"", phase_text));
  }
  phase = phase_text[0];
  conductor = t[2].cast<int>();
  x = t[3].cast<double>();
  y = t[4].cast<double>();
  bundle.count = t[5].cast<int>();
  bundle.spacing = t[6].cast<double>();
  angle = t[7].cast<std::optional<double>>();
  voltage = t[8].cast<std::optional<double>>();
  current = t[9].cast<std::optional<double>>();
  return w;
}

py::object rating_state(const std::optional<RatingConditions>& rating) {
  if (!rating) {
    return py::none();
  }
  const auto& [method, max_temperature, current, ambient, wind_speed, wind_angle, elevation, latitude, azimuth, day,
               solar_time, atmosphere, solar_irradiance, albedo, clearness, emissivity, absorptivity] = *rating;
  return py::make_tuple(code_of(method), max_temperature, current, ambient, wind_speed, wind_angle, elevation, latitude,
                        azimuth, day, solar_time, code_of(atmosphere), solar_irradiance, albedo, clearness, emissivity,
                        absorptivity);
}

std::optional<RatingConditions> rating_of(const py::handle& state) {
  if (state.is_none()) {
    return std::nullopt;
  }
  const py::tuple t = record(state, 17, "rating");
  RatingConditions r;
  auto& [method, max_temperature, current, ambient, wind_speed, wind_angle, elevation, latitude, azimuth, day,
         solar_time, atmosphere, solar_irradiance, albedo, clearness, emissivity, absorptivity] = r;
  method = enum_of<RatingMethod>(t[0], 2, "rating method");
  max_temperature = t[1].cast<double>();
  current = t[2].cast<std::optional<double>>();
  ambient = t[3].cast<double>();
  wind_speed = t[4].cast<double>();
  wind_angle = t[5].cast<double>();
  elevation = t[6].cast<double>();
  latitude = t[7].cast<double>();
  azimuth = t[8].cast<double>();
  day = t[9].cast<int>();
  solar_time = t[10].cast<double>();
  atmosphere = enum_of<Atmosphere>(t[11], 2, "atmosphere");
  solar_irradiance = t[12].cast<std::optional<double>>();
  albedo = t[13].cast<double>();
  clearness = t[14].cast<double>();
  emissivity = t[15].cast<double>();
  absorptivity = t[16].cast<double>();
  return r;
}

py::object fields_state(const std::optional<FieldStudy>& fields) {
  if (!fields) {
    return py::none();
  }
  const auto& [height, from, to, step, edges, ground_wire_currents, earth_currents, circuits] = *fields;
  py::list operating;
  for (const auto& [name, point] : circuits) {
    const auto& [voltage, current] = point;
    operating.append(py::make_tuple(name, voltage, current));
  }
  return py::make_tuple(height, from, to, step, edges, code_of(ground_wire_currents), earth_currents, operating);
}

std::optional<FieldStudy> fields_of(const py::handle& state) {
  if (state.is_none()) {
    return std::nullopt;
  }
  const py::tuple t = record(state, 8, "field study");
  FieldStudy f;
  auto& [height, from, to, step, edges, ground_wire_currents, earth_currents, circuits] = f;
  height = t[0].cast<std::optional<double>>();
  from = t[1].cast<std::optional<double>>();
  to = t[2].cast<std::optional<double>>();
  step = t[3].cast<std::optional<double>>();
  edges = t[4].cast<std::vector<double>>();
  ground_wire_currents = enum_of<GroundWireCurrents>(t[5], 2, "ground wire currents");
  earth_currents = t[6].cast<bool>();
  for (const py::handle item : t[7]) {
    const py::tuple circuit = record(item, 3, "circuit's operating point");
    circuits.emplace_back(
        circuit[0].cast<std::string>(),
        CircuitOperatingPoint{circuit[1].cast<std::optional<double>>(), circuit[2].cast<std::optional<double>>()});
  }
  return f;
}

}  // namespace

py::tuple line_state(const LineState& line) {
  const auto& [name, units, frequency, earth_resistivity, earth_model, temperature, skin_effect, length, voltage,
               transposition, rating, conductors, wires, fields] = line.description;
  py::list conductor_states;
  for (const Conductor& conductor : conductors) {
    conductor_states.append(conductor_state(conductor));
  }
  py::list wire_states;
  for (const Wire& wire : wires) {
    wire_states.append(wire_state(wire));
  }
  py::list libraries;
  for (const auto& library : line.libraries) {
    libraries.append(py::make_tuple(py::bytes(library->file), py::bytes(library->text)));
  }
  const py::tuple description = py::make_tuple(
      name, code_of(units), frequency, earth_resistivity, code_of(earth_model), temperature, skin_effect, length,
      voltage, code_of(transposition), conductor_states, wire_states, rating_state(rating), fields_state(fields));
  return py::make_tuple(description, py::bytes(line.file), libraries);
}

LineHandle line_of_state(const py::tuple& state) {
  const py::tuple whole = record(state, 3, "state");
  const py::tuple t = record(whole[0], 14, "description");
  LineState line;
  auto& [name, units, frequency, earth_resistivity, earth_model, temperature, skin_effect, length, voltage,
         transposition, rating, conductors, wires, fields] = line.description;
  name = t[0].cast<std::string>();
  units = enum_of<Units>(t[1], 2, "units");
  frequency = t[2].cast<double>();
  earth_resistivity = t[3].cast<double>();
  earth_model = enum_of<EarthModel>(t[4], static_cast<int>(std::size(kEarthModels)), "earth model");
  temperature = t[5].cast<std::optional<double>>();
  skin_effect = t[6].cast<bool>();
  length = t[7].cast<std::optional<double>>();
  voltage = t[8].cast<std::optional<double>>();
  transposition = enum_of<Transposition>(t[9], 2, "transposition");
  for (const py::handle conductor : t[10]) {
    conductors.push_back(conductor_of(conductor));
  }
  for (const py::handle wire : t[11]) {
    wires.push_back(wire_of(wire));
  }
  rating = rating_of(t[12]);
  fields = fields_of(t[13]);
  line.file = whole[1].cast<std::string>();
  for (const py::handle library : whole[2]) {
    const py::tuple pair = record(library, 2, "library");
    line.libraries.push_back(library_from_text(pair[1].cast<std::string>(), pair[0].cast<std::string>()));
  }
  // Checked as a line set from Python is, and its rating's weather as a
  // [rating] table's.
  if (auto error = check_description(line.description)) {
    throw failure_of(*error, line);
  }
  if (line.description.rating) {
    if (auto error = rating_conditions_problem(*line.description.rating)) {
      throw failure_of(*error, line);
    }
  }
  return std::make_shared<LineState>(std::move(line));
}

namespace {

// The message of a class whose objects only the module makes.
std::string made_by_the_module(const std::string& name) {
  return fmt::format(
      "line_constants.{} objects are made by the module (read, loads, Line.from_dict, compute, sweep, "
      "compute_many, pickle), not by {}.__new__",
      name, name);
}

// tp_new of every class of the module: refuses, so that no object is ever
// made without its value (pybind11 would give such an object uninitialised
// memory at its first use).
PyObject* refuse_new(PyTypeObject* type, PyObject* /*args*/, PyObject* /*kwargs*/) {
  // tp_name is "line_constants.NAME".
  const std::string_view qualified = type->tp_name;
  const std::string name(qualified.substr(qualified.rfind('.') + 1));
  PyErr_SetString(PyExc_TypeError, made_by_the_module(name).c_str());
  return nullptr;
}

[[noreturn]] void refuse_old_protocol(const std::string& name, int protocol) {
  throw py::type_error(fmt::format("a {} is pickled by protocol 2 or later (the default is {}), not {}", name,
                                   py::module_::import("pickle").attr("DEFAULT_PROTOCOL").cast<int>(), protocol));
}

}  // namespace

void refuse_bare_objects(const py::object& cls) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  const std::string name = cls.attr("__name__").cast<std::string>();
  // The slot itself, not the attribute: setting __new__ would make
  // pybind11_object.__new__(cls) the way round it. The attribute, put in
  // the class's own dictionary, only says why.
  type->tp_new = refuse_new;
  const py::cpp_function refuse(
      [message = made_by_the_module(name)](const py::args&, const py::kwargs&) -> py::object {
        throw py::type_error(message);
      },
      py::name("__new__"));
  if (PyDict_SetItemString(type->tp_dict, "__new__", py::staticmethod(refuse).ptr()) != 0) {
    throw py::error_already_set();
  }
  PyType_Modified(type);
}

void pickle_by_state(const py::object& cls, const py::cpp_function& state, const py::cpp_function& from_state) {
  const std::string name = cls.attr("__name__").cast<std::string>();
  cls.attr("_from_state") = py::staticmethod(from_state);
  cls.attr("__reduce_ex__") = py::cpp_function(
      [name, state = py::object(state)](const py::object& self, int protocol) {
        if (protocol < 2) {
          refuse_old_protocol(name, protocol);
        }
        return py::make_tuple(py::module_::import("line_constants").attr("_restore"),
                              py::make_tuple(name, state(self)));
      },
      py::name("__reduce_ex__"), py::is_method(cls), py::arg("protocol"));
}

void not_pickled(const py::object& cls, const std::string& instead) {
  const std::string name = cls.attr("__name__").cast<std::string>();
  cls.attr("__reduce_ex__") = py::cpp_function(
      [name, instead](const py::object&, int protocol) -> py::object {
        if (protocol < 2) {
          refuse_old_protocol(name, protocol);
        }
        throw py::type_error(fmt::format("cannot pickle a {}: {}", name, instead));
      },
      py::name("__reduce_ex__"), py::is_method(cls), py::arg("protocol"));
}

}  // namespace line_constants::python
