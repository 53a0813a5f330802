// Line, Wire and Conductor in Python: a line description whose fields can
// be read and changed. Every change is checked by the engine's
// check_description before it is kept, so that a line never holds a value
// the engine would refuse; a refused change raises LineFileError.
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "file_reader.h"
#include "opendss_reader.h"
#include "python_module.h"
#include "python_values.h"

namespace line_constants::python {

LineFileFailure failure_of(const ReadError& error) {
  return LineFileFailure{error.file, error.line, error.column, error.message};
}

LineFileFailure failure_of(const LineError& error, const LineState& line) {
  std::string place;
  if (error.wire >= 0) {
    place = fmt::format("wires[{}]", error.wire);
  } else if (error.conductor >= 0) {
    place =
        fmt::format("conductors[\"{}\"]", line.description.conductors[static_cast<std::size_t>(error.conductor)].name);
  }
  if (!error.key.empty()) {
    place += (place.empty() ? "" : ".") + error.key;
  }
  return LineFileFailure{line.file, 0, 0, place.empty() ? error.message : place + ": " + error.message};
}

std::string file_text(const std::string& path, std::string_view kind) {
  InputText input = read_file_from_disk(path);
  if (input.text) {
    return *std::move(input.text);
  }
  const py::object os_error = py::reinterpret_borrow<py::object>(PyExc_OSError);
  const py::object error = input.error_number != 0
                               ? os_error(input.error_number, python_text(input.error), python_file_name(path))
                               : os_error(python_text(cannot_read(kind, input.error, path)));
  PyErr_SetObject(py::type::handle_of(error).ptr(), error.ptr());
  throw py::error_already_set();
}

std::variant<LineHandle, ReadError> read_line(std::string_view text, const std::string& file,
                                              const LibraryList& libraries) {
  // The reader reads the file's own libraries through read_file; their
  // texts are kept to give the line those libraries too.
  std::vector<std::pair<std::string, std::string>> own_files;
  ReadOptions options;
  for (const auto& library : libraries) {
    options.libraries.push_back(library.get());
  }
  options.read_file = [&own_files](const std::string& path) {
    InputText input = read_file_from_disk(path);
    if (input.text) {
      own_files.emplace_back(path, *input.text);
    }
    return input;
  };
  auto read = read_line_file(text, file, options);
  if (auto* error = std::get_if<ReadError>(&read)) {
    return std::move(*error);
  }
  LibraryList kept;
  for (const auto& [path, library_text] : own_files) {
    // Read once more, as the reader read it without error.
    kept.push_back(library_from_text(library_text, path));
  }
  kept.insert(kept.end(), libraries.begin(), libraries.end());
  return std::make_shared<LineState>(LineState{std::get<LineDescription>(std::move(read)), file, std::move(kept)});
}

LineHandle line_from_text(std::string_view text, const std::string& file, const LibraryList& libraries) {
  auto read = read_line(text, file, libraries);
  if (auto* error = std::get_if<ReadError>(&read)) {
    throw failure_of(*error);
  }
  return std::get<LineHandle>(std::move(read));
}

py::list lines_from_script(std::string_view text, const std::string& file, const LibraryList& libraries) {
  auto read = read_opendss_script(text, file, read_file_from_disk);
  if (auto* error = std::get_if<ReadError>(&read)) {
    throw failure_of(*error);
  }
  py::list lines;
  for (LineDescription& description : std::get<std::vector<LineDescription>>(read)) {
    lines.append(std::make_shared<LineState>(LineState{std::move(description), file, libraries}));
  }
  return lines;
}

namespace {

// A wire or a conductor of a line: the line itself and an index into it.
// Wires and conductors are neither added nor removed from Python, so the
// index stays valid for the line's life.
struct WireView {
  LineHandle line;
  std::size_t index;
  static Wire& in(LineDescription& d, std::size_t i) { return d.wires[i]; }
  Wire& get() const { return in(line->description, index); }
};

struct ConductorView {
  LineHandle line;
  std::size_t index;
  static Conductor& in(LineDescription& d, std::size_t i) { return d.conductors[i]; }
  Conductor& get() const { return in(line->description, index); }
};

[[noreturn]] void refuse(const LineState& line, std::string message) {
  throw LineFileFailure{line.file, 0, 0, std::move(message)};
}

// A Python value as a field of type T, named `field` if it is refused.
template <typename T>
T value_of(const py::handle& value, const std::string& field) {
  if constexpr (std::is_same_v<T, double>) {
    return number_of(value, field);
  } else if constexpr (std::is_same_v<T, std::optional<double>>) {
    return optional_number_of(value, field);
  } else if constexpr (std::is_same_v<T, bool>) {
    return flag_of(value, field);
  } else {
    static_assert(std::is_same_v<T, std::string>);
    return text_of(value, field);
  }
}

template <typename T>
void line_field(py::class_<LineState, LineHandle>& cls, const char* name, T LineDescription::*member, const char* doc) {
  cls.def_property(
      name, [member](const LineState& line) { return line.description.*member; },
      [member, name](LineState& line, const py::object& given) {
        T value = value_of<T>(given, name);
        edit(line, [&](LineDescription& d) { d.*member = std::move(value); });
      },
      doc);
}

// Where a wire or conductor is in Python, as messages lead with it.
std::string place_of(const WireView& view) { return fmt::format("wires[{}]", view.index); }
std::string place_of(const ConductorView& view) { return fmt::format("conductors[\"{}\"]", view.get().name); }

// A field of the wire or conductor a view shows; setting it edits the line.
template <typename View, typename Record, typename T>
void view_field(py::class_<View>& cls, const char* name, T Record::*member, const char* doc) {
  cls.def_property(
      name, [member](const View& view) { return view.get().*member; },
      [member, name](const View& view, const py::object& given) {
        const T value = value_of<T>(given, place_of(view) + "." + name);
        edit(*view.line, [&](LineDescription& d) { View::in(d, view.index).*member = value; });
      },
      doc);
}

std::string units_name(Units units) { return units == Units::us ? "us" : "si"; }

py::str describe(const LineState& line) {
  const LineDescription& d = line.description;
  return python_text(fmt::format("<Line {}{}: {} wires, {} conductors, {} Hz, {}>",
                                 py::repr(py::str(d.name)).cast<std::string>(),
                                 line.file.empty() ? "" : " from " + line.file, d.wires.size(), d.conductors.size(),
                                 d.frequency, earth_model_name(d.earth_model)));
}

py::dict cable_dict(const Cable& cable) {
  py::dict data;
  if (cable.kind == CableKind::concentric_neutral) {
    data["kind"] = "concentric-neutral";
    data["outside_diameter"] = cable.outside_diameter;
    data["strands"] = cable.strands;
    data["strand_resistance"] = cable.strand_resistance;
    data["strand_gmr"] = cable.strand_gmr;
    data["strand_diameter"] = cable.strand_diameter;
  } else {
    data["kind"] = "tape-shield";
    data["shield_diameter"] = cable.shield_diameter;
    data["shield_thickness"] = cable.shield_thickness;
    data["shield_resistivity"] = cable.shield_resistivity;
    data["outside_diameter"] = cable.outside_diameter;
  }
  data["permittivity"] = cable.permittivity;
  return data;
}

void bind_wire(py::module_& module) {
  py::class_<WireView> wire(module, "Wire", R"(A wire of a line: where it hangs, its circuit, phase and conductor.

A view into its line: setting a field changes the line, after the same
check a line file gets; a refused value raises LineFileError and leaves the
line as it was. Positions are in ft ("us" units) or m ("si").

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> wire = line.wires[0]
>>> wire
<Wire 0: 1.b, 556,500 26/7 ACSR, x=0 y=28>
>>> wire.y = 30.0
>>> line.wires[0].y
30.0
)");
  view_field(wire, "x", &Wire::x, "Horizontal position: ft (us) or m (si), any origin.");
  view_field(wire, "y", &Wire::y,
             "Height above ground: ft (us) or m (si), > 0; minus the depth for a cable.\n\n"
             ">>> line = line_constants.read(\"examples/ieee13-601.toml\")\n"
             ">>> line.wires[0].y = -1.0\nTraceback (most recent call last):\n...\n"
             "line_constants.LineFileError: examples/ieee13-601.toml: wires[0].y: y is the height above ground and "
             "must be positive for an overhead wire, not -1; only cables, and neutral wires laid with them, lie "
             "below ground");
  wire.def_property(
      "circuit",
      [](const WireView& view) -> std::optional<std::string> {
        const std::string& circuit = view.get().circuit;
        return circuit.empty() ? std::nullopt : std::optional(circuit);
      },
      [](const WireView& view, const py::object& given) {
        const std::string circuit = given.is_none() ? "" : text_of(given, place_of(view) + ".circuit");
        edit(*view.line, [&](LineDescription& d) { d.wires[view.index].circuit = circuit; });
      },
      "The circuit of a phase wire (a string, \"1\" unless the file says otherwise); None for a neutral.");
  wire.def_property(
      "phase", [](const WireView& view) { return std::string(1, view.get().phase); },
      [](const WireView& view, const py::object& given) {
        const std::string phase = text_of(given, place_of(view) + ".phase");
        edit(*view.line, [&](LineDescription& d) {
          Wire& changed = d.wires[view.index];
          // An unknown phase is left for check_description to name.
          changed.phase = phase.size() == 1 ? phase[0] : '\0';
          // A neutral belongs to no circuit; a wire that becomes a phase
          // wire joins circuit "1", as a wire of a line file without one.
          if (changed.phase == 'n') {
            changed.circuit.clear();
          } else if (changed.circuit.empty()) {
            changed.circuit = "1";
          }
        });
      },
      "\"a\", \"b\", \"c\", or \"n\" for a neutral or ground wire (grounded and eliminated).\n\n"
      "A wire that becomes \"n\" leaves its circuit; a neutral that becomes a phase wire joins circuit \"1\".");
  wire.def_property(
      "conductor",
      [](const WireView& view) {
        return view.line->description.conductors[static_cast<std::size_t>(view.get().conductor)].name;
      },
      [](const WireView& view, const py::object& given) {
        const std::string name = text_of(given, place_of(view) + ".conductor");
        const auto& conductors = view.line->description.conductors;
        for (std::size_t i = 0; i < conductors.size(); ++i) {
          if (conductors[i].name == name) {
            edit(*view.line, [&](LineDescription& d) { d.wires[view.index].conductor = static_cast<int>(i); });
            return;
          }
        }
        // A name the line does not define: a library's conductor, taken in
        // once however many wires name it.
        Conductor found = library_conductor(*view.line, name, view.index);
        edit(*view.line, [&](LineDescription& d) {
          int index = 0;
          while (index < static_cast<int>(d.conductors.size()) &&
                 d.conductors[static_cast<std::size_t>(index)].name != found.name) {
            ++index;
          }
          if (index == static_cast<int>(d.conductors.size())) {
            d.conductors.push_back(std::move(found));
          }
          d.wires[view.index].conductor = index;
        });
      },
      R"(The name of the wire's conductor.

Set it to one of the line's `conductors`, or to the name or code word of a
conductor of a library (the line's `library` files and those given to
read/loads/from_dict, then the built-in library), which the line then
takes in, as a line file's wire naming it does; an unknown name raises
LineFileError with the nearest names.

>>> line = line_constants.read("examples/ieee13-601.toml")
>>> line.wires[0].conductor = "drake"
>>> line.wires[0].conductor, line.conductors["795 kcmil 26/7 ACSR"].gmr
('795 kcmil 26/7 ACSR', 0.0373)
)");
  wire.def_property(
      "bundle",
      [](const WireView& view) {
        py::dict bundle;
        bundle["count"] = view.get().bundle.count;
        bundle["spacing"] = view.get().bundle.spacing;
        return bundle;
      },
      [](const WireView& view, const py::object& given) {
        const std::string field = place_of(view) + ".bundle";
        if (!py::isinstance<py::dict>(given)) {
          throw py::type_error(fmt::format("{} must be a dict {{\"count\": N, \"spacing\": S}}, not {}", field,
                                           py::str(py::type::handle_of(given).attr("__name__")).cast<std::string>()));
        }
        Bundle value;
        for (const auto& [key, item] : py::reinterpret_borrow<py::dict>(given)) {
          const auto name =
              py::isinstance<py::str>(key) ? text_of(key, field + " key") : py::repr(key).cast<std::string>();
          if (name == "count") {
            const long long count = whole_number_of(item, field + ".count");
            if (count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max()) {
              throw py::value_error(fmt::format("{}.count is too large a whole number: {}", field, count));
            }
            value.count = static_cast<int>(count);
          } else if (name == "spacing") {
            value.spacing = number_of(item, field + ".spacing");
          } else {
            refuse(*view.line,
                   fmt::format("wires[{}].bundle: unknown key `{}`; allowed keys: count, spacing", view.index, name));
          }
        }
        edit(*view.line, [&](LineDescription& d) { d.wires[view.index].bundle = value; });
      },
      R"(The bundle as in a line file: {"count": N, "spacing": S} (S in in or mm).

A copy: set the whole dict to change it.

>>> line = line_constants.read("examples/ieee13-601.toml")
>>> line.wires[0].bundle = {"count": 2, "spacing": 18.0}
>>> line.wires[0].bundle
{'count': 2, 'spacing': 18.0}
)");
  wire.def_property_readonly(
      "index", [](const WireView& view) { return view.index; }, "The wire's place in the line, from 0.");
  refuse_bare_objects(wire);
  not_pickled(wire, "pickle its line (Wire.index is its place there)");
  wire.def("__repr__", [](const WireView& view) {
    const Wire& w = view.get();
    return fmt::format("<Wire {}: {}, {}, x={} y={}>", view.index,
                       w.phase == 'n' ? std::string("n") : w.circuit + "." + w.phase,
                       view.line->description.conductors[static_cast<std::size_t>(w.conductor)].name, w.x, w.y);
  });
}

void bind_conductor(py::module_& module) {
  py::class_<ConductorView> conductor(module, "Conductor", R"(A conductor of a line, in the line's units.

A view into its line, changed as a Wire is.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> acsr = line.conductors["556,500 26/7 ACSR"]
>>> acsr.resistance, acsr.gmr, acsr.diameter
(0.1859, 0.0313, 0.927)
>>> acsr.resistance = 0.2
)");
  conductor.def_property_readonly(
      "name", [](const ConductorView& view) { return view.get().name; }, "The conductor's name in the line.");
  view_field(conductor, "resistance", &Conductor::resistance, "AC resistance, ohm per mile (us) or km (si).");
  view_field(conductor, "gmr", &Conductor::gmr, "Geometric mean radius: ft (us) or mm (si).");
  view_field(conductor, "diameter", &Conductor::diameter, "Outside diameter: in (us) or mm (si).");
  view_field(conductor, "ampacity", &Conductor::ampacity, "Continuous current rating, A; None if not given.");
  view_field(conductor, "dc_resistance", &Conductor::dc_resistance,
             "DC resistance, ohm per length unit; None if not given.");
  view_field(conductor, "core_diameter", &Conductor::core_diameter,
             "Diameter of the core inside the conducting tube: in (us) or mm (si); 0 for a solid conductor.");
  view_field(conductor, "resistance_temperature", &Conductor::resistance_temperature,
             "Degrees C at which the resistance holds; None if not given.");
  view_field(conductor, "temperature_coefficient", &Conductor::temperature_coefficient,
             "Temperature coefficient of resistance, per K referred to 20 C; None if not given.");
  conductor.def_property_readonly(
      "cable",
      [](const ConductorView& view) -> std::optional<py::dict> {
        const auto& cable = view.get().cable;
        return cable ? std::optional(cable_dict(*cable)) : std::nullopt;
      },
      "The cable's sheath as in a line file's `cable` table (a copy), or None for a bare conductor.");
  refuse_bare_objects(conductor);
  not_pickled(conductor, "pickle its line");
  conductor.def("__repr__", [](const ConductorView& view) {
    const Conductor& c = view.get();
    return fmt::format("<Conductor {}: resistance={} gmr={} diameter={}>",
                       py::repr(py::str(c.name)).cast<std::string>(), c.resistance, c.gmr, c.diameter);
  });
}

}  // namespace

void bind_line(py::module_& module) {
  bind_wire(module);
  bind_conductor(module);
  py::class_<LineState, LineHandle> line(module, "Line", R"(A line: its conductors, wires, frequency and earth.

Made by read(), loads() or Line.from_dict(); every field can be read and
set, each set checked as a line file is (a refused value raises
LineFileError and leaves the line as it was). Lengths and resistances are
in the line's units: "us" (ft, in, ohm/mile) or "si" (m, mm, ohm/km).

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> line
<Line 'IEEE 13-node feeder, configuration 601' from examples/ieee13-601.toml: 4 wires, 2 conductors,
 60 Hz, carson-modified>
>>> line.frequency, line.earth_resistivity, line.earth_model, line.units
(60.0, 100.0, 'carson-modified', 'us')
>>> line.earth_resistivity = 1000
>>> line.earth_model = "deri"
>>> [wire.phase for wire in line.wires]
['b', 'a', 'c', 'n']
)");
  line.def_static(
      "from_dict",
      [](const py::dict& data, const std::string& name, const py::object& library) {
        return line_from_dict(data, name, libraries_of(library));
      },
      py::arg("data"), py::arg("name") = "<dict>", py::arg("library") = py::none(),
      R"(The line described by `data`, a dict of the same structure as a line file.

Read by the line-file reader, with the same checks and messages; an error
names the place in the data ("wires[2]: ..."), line and column None.
`name` is the file name its results carry (and the data's `library` files
are found beside it). `library` is a path or a list of paths of conductor
library files, searched after the data's own and before the built-in
library, as --library.

Examples
--------
>>> import tomllib
>>> with open("examples/ieee13-601.toml", "rb") as file:
...     data = tomllib.load(file)
>>> data["wires"][3]["y"] = 26.0
>>> line_constants.Line.from_dict(data, name="raised neutral").wires[3].y
26.0
)");
  line.def(
      "copy", [](const LineState& state) { return std::make_shared<LineState>(state); },
      "An independent copy of the line.\n\n>>> line = line_constants.read(\"examples/ieee13-601.toml\")\n"
      ">>> other = line.copy()\n>>> other.frequency = 50\n>>> line.frequency\n60.0");
  line.def("__copy__", [](const LineState& state) { return std::make_shared<LineState>(state); });
  line.def(
      "__deepcopy__", [](const LineState& state, const py::dict&) { return std::make_shared<LineState>(state); },
      py::arg("memo"));
  line.def("__repr__", &describe);
  refuse_bare_objects(line);
  pickle_by_state(line, py::cpp_function([](const LineState& state) { return line_state(state); }),
                  py::cpp_function([](const py::tuple& state) { return line_of_state(state); }));
  line.def_property(
      "file", [](const LineState& state) { return python_file_name(state.file); },
      [](LineState& state, const py::object& path) { state.file = file_name_of(path); },
      "The file the line came from, as its results name it (str; os.PathLike or bytes may be set).");
  line_field(line, "name", &LineDescription::name, "The line's name (the file's `name`), echoed in the output.");
  line.def_property(
      "units", [](const LineState& state) { return units_name(state.description.units); },
      [](LineState& state, const py::object& given) {
        const std::string units = text_of(given, "units");
        if (units != "us" && units != "si") {
          refuse(state,
                 fmt::format("units must be \"us\" (ft, in, per mile) or \"si\" (m, mm, per km), not \"{}\"", units));
        }
        // The numbers stay as they are and are read in the new units.
        edit(state, [&](LineDescription& d) { d.units = units == "us" ? Units::us : Units::si; });
      },
      "\"us\" (ft, in, ohm/mile, uS/mile) or \"si\" (m, mm, ohm/km, uS/km). Setting it converts no value.");
  line_field(line, "frequency", &LineDescription::frequency, "Hz, from 1e-3 to 1e9.");
  line_field(line, "earth_resistivity", &LineDescription::earth_resistivity, "ohm-m, > 0.");
  line.def_property(
      "earth_model",
      [](const LineState& state) { return std::string(earth_model_name(state.description.earth_model)); },
      [](LineState& state, const py::object& given) {
        const std::string name = text_of(given, "earth_model");
        const auto model = earth_model_from_name(name);
        if (!model) {
          std::string names;
          for (const EarthModel known : kEarthModels) {
            names += (names.empty() ? "" : ", ") + std::string(earth_model_name(known));
          }
          refuse(state, fmt::format("earth_model must be one of {}; not \"{}\"", names, name));
        }
        edit(state, [&](LineDescription& d) { d.earth_model = *model; });
      },
      "\"carson-modified\", \"carson-series\", \"deri\" or \"carson-exact\".");
  line_field(line, "temperature", &LineDescription::temperature,
             "Conductor temperature, degrees C: every resistance corrected to it; None: resistances as given.");
  line_field(line, "skin_effect", &LineDescription::skin_effect,
             "True: conductors with DC data by the tubular-conductor formula at every frequency.");
  line_field(line, "length", &LineDescription::length,
             "Length, mile (us) or km (si), for totals and the exact pi-equivalent; None if not given.");
  line_field(line, "voltage", &LineDescription::voltage,
             "Nominal line-to-line voltage, kV, for the surge impedance loading; None if not given.");
  line.def_property(
      "transposition",
      [](const LineState& state) {
        return std::string(state.description.transposition == Transposition::ideal ? "ideal" : "none");
      },
      [](LineState& state, const py::object& given) {
        const std::string name = text_of(given, "transposition");
        if (name != "none" && name != "ideal") {
          refuse(state, fmt::format("transposition must be \"none\" or \"ideal\", not \"{}\"", name));
        }
        edit(state, [&](LineDescription& d) {
          d.transposition = name == "ideal" ? Transposition::ideal : Transposition::none;
        });
      },
      "\"none\", or \"ideal\": the phase matrices of the ideally transposed line.");
  line.def_property_readonly(
      "wires",
      [](const LineHandle& state) {
        py::list wires;
        for (std::size_t i = 0; i < state->description.wires.size(); ++i) {
          wires.append(WireView{state, i});
        }
        return wires;
      },
      "The wires in the file's order (the rows of z_primitive), as Wire views into the line.");
  line.def_property_readonly(
      "conductors",
      [](const LineHandle& state) {
        py::dict conductors;
        for (std::size_t i = 0; i < state->description.conductors.size(); ++i) {
          conductors[py::str(state->description.conductors[i].name)] = ConductorView{state, i};
        }
        return conductors;
      },
      "The line's conductors by name, as Conductor views into the line.");
}

}  // namespace line_constants::python
