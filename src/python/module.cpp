// The Python module line_constants: read(), loads(), Line, compute(),
// sweep(), conductors() and LineFileError over the engine, the readers (line
// files, OpenDSS scripts, conductor libraries) and the writers. Built with
// pybind11; see the README's section "Python".
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include "conductor_listing.h"
#include "opendss_reader.h"
#include "python_module.h"
#include "python_values.h"

namespace line_constants::python {

namespace {

constexpr const char* kModuleDoc = R"(The electrical constants of overhead lines and cables, in Python.

The engine of the line-constants program as a module: the same line files,
the same numbers, the same output, without a process.

    >>> import line_constants
    >>> line = line_constants.read("examples/ieee13-601.toml")
    >>> line.wires[3].y = 26.0                 # raise the neutral to 26 ft
    >>> result = line_constants.compute(line)
    >>> result.z_phase.shape, result.z_phase.dtype
    ((3, 3), dtype('complex128'))
    >>> result.circuits[0].z1                  # ohm per mile
    (0.1862...+0.5962...j)
    >>> results = line_constants.sweep(line, 1, 1e6, 61, earth="carson-exact")
    >>> result.to_json()                       # what line-constants --format json writes
    '{"name":"IEEE 13-node feeder, configuration 601","file":"examples/ieee13-601.toml",...'
    >>> lines = line_constants.read("examples/ieee13-geometry.dss")   # a list
    >>> line_constants.conductors("drake")[0]["ampacity"]
    907.0

Lines
    read(path), loads(text, name=...) and Line.from_dict(data) give a Line
    from a line file, its text, or a dict of the same structure (as tomllib
    reads one); an OpenDSS script (a name ending in .dss, or
    loads(text, format="dss")) gives a list of Line, one per line it
    defines. A Line's fields (frequency, earth_resistivity, earth_model,
    units, temperature, length, voltage, transposition, skin_effect, each
    Wire's x, y, circuit, phase, conductor and bundle, each Conductor's
    values) can be read and set; every set is checked as a file is.
Conductor library
    conductors(pattern="") lists the library's conductors (name, code
    word, family, diameter, GMR, resistance with its temperature, ampacity,
    source) as dicts. `library=` of read, loads, Line.from_dict and
    conductors names library files searched before the built-in library,
    as --library does; a wire set to a name the line does not define
    (line.wires[0].conductor = "Drake") takes that library conductor.
Results
    compute(line, earth=None, frequency=None, temperature=None, *,
    earth_resistivity, length, transposed, skin_effect, fields, ampacity),
    the command line's options as keywords, gives a Result: numpy arrays (complex128, C-contiguous, read-only) z_primitive,
    z_phase, y_phase and z012_line in ohm and uS per mile or km, the
    phase_order, the natural `modes`, and with a length `totals` and
    `exact_pi`; its circuits have z012, y012, z1, z0, y1, y0 and their
    wave: characteristic_impedance, surge_impedance, propagation_constant,
    velocity, sil and exact_pi; with a [fields] table (or fields=True)
    `fields`, with a [rating] table (or ampacity=C) `rating`.
    sweep(line, start, stop, points, earth=None, ...) gives a Sweep of
    Results at log-spaced frequencies; compute_many(lines, threads=None,
    ...) a Results of many lines, evaluated over several threads. to_text(),
    to_json(), to_csv(), to_opendss(), to_pandapower() and to_cim() write
    exactly what the command line writes for the same input.
Errors
    A bad file or value raises LineFileError, a ValueError with `file`,
    `line`, `column` (None where there is no place) and `message`.
Threads
    compute() and sweep() release the GIL while the engine computes, so
    threads evaluate lines in parallel.
)";

constexpr const char* kErrorClass = R"(
class LineFileError(ValueError):
    """A bad line file, or a bad value for a line.

    Attributes
    ----------
    file : str or None
        The file (or the `name` given to loads or Line.from_dict).
    line, column : int or None
        Where in the file, counting from 1; None where there is no place
        (a value set from Python, a dict's data).
    message : str
        What is wrong and what is allowed.

    str() of the error is "FILE:LINE:COLUMN: message" (or "FILE: message"),
    as the command line prints it.

    Examples
    --------
    >>> try:
    ...     line_constants.loads("frequency = 0\\n[[wires]]", name="bad.toml")
    ... except line_constants.LineFileError as error:
    ...     print(error.file, error.line, error.column)
    ...     print(error.message)
    bad.toml 1 13
    frequency must be from 1e-3 to 1e9 Hz, not 0
    """

    def __init__(self, text, file=None, line=None, column=None, message=None):
        super().__init__(text)
        self.file = file
        self.line = line
        self.column = column
        self.message = text if message is None else message
)";

constexpr const char* kRestoreFunction = R"(
def _restore(kind, state):
    """A pickled Line, Result, Sweep or Results, made again from its state (pickle calls this)."""
    if kind not in ("Line", "Result", "Sweep", "Results"):
        raise TypeError(f"a pickle of line_constants names no class of its own: {kind!r}")
    return globals()[kind]._from_state(state)
)";

// The class object of LineFileError, kept for the module's life.
PyObject* line_file_error = nullptr;

void raise(const LineFileFailure& failure) {
  const ReadError error{failure.file, failure.line, failure.column, failure.message};
  const py::object position = failure.line > 0 ? py::object(py::int_(failure.line)) : py::object(py::none());
  const py::object column = failure.line > 0 ? py::object(py::int_(failure.column)) : py::object(py::none());
  const py::object file = failure.file.empty() ? py::object(py::none()) : py::object(python_file_name(failure.file));
  const py::object text =
      failure.file.empty() ? py::object(python_text(failure.message)) : py::object(python_text(error_text(error)));
  const py::object instance =
      py::reinterpret_borrow<py::object>(line_file_error)(text, file, position, column, python_text(failure.message));
  PyErr_SetObject(line_file_error, instance.ptr());
}

// The lines of `text`: a list of Line from an OpenDSS script (`script`),
// one Line from a line file.
py::object lines_of(const std::string& text, const std::string& file, bool script, const py::object& library) {
  const LibraryList libraries = libraries_of(library);
  if (script) {
    return lines_from_script(text, file, libraries);
  }
  return py::cast(line_from_text(text, file, libraries));
}

}  // namespace

LibraryList libraries_of(const py::object& library) {
  LibraryList libraries;
  if (library.is_none()) {
    return libraries;
  }
  py::list paths;
  if (py::isinstance<py::str>(library) || py::isinstance<py::bytes>(library) || py::hasattr(library, "__fspath__")) {
    paths.append(library);
  } else {
    paths = py::list(library);
  }
  for (const py::handle path : paths) {
    const std::string file = file_name_of(path);
    // A file that cannot be read raises OSError, as read() does.
    const std::string text = file_text(file, "conductor library");
    libraries.push_back(library_from_text(text, file));
  }
  return libraries;
}

std::shared_ptr<const ReadLibrary> library_from_text(const std::string& text, const std::string& file) {
  auto read = read_conductor_library(text, file);
  if (auto* error = std::get_if<ReadError>(&read)) {
    throw failure_of(*error);
  }
  return std::make_shared<const ReadLibrary>(ReadLibrary{std::get<ConductorLibrary>(std::move(read)), text});
}

}  // namespace line_constants::python

PYBIND11_MODULE(line_constants, module) {
  namespace py = pybind11;
  using namespace line_constants::python;
  module.doc() = kModuleDoc;

  py::dict scope;
  scope["__name__"] = "line_constants";
  py::exec(kErrorClass, scope);
  py::object error_class = scope["LineFileError"];
  module.attr("LineFileError") = error_class;
  line_file_error = error_class.release().ptr();
  // pybind11 takes a translator of this very type: the pointer by value.
  py::register_exception_translator([](std::exception_ptr thrown) {  // NOLINT(performance-unnecessary-value-param)
    try {
      if (thrown) {
        std::rethrow_exception(thrown);
      }
    } catch (const LineFileFailure& failure) {
      raise(failure);
    }
  });

  bind_line(module);
  bind_result(module);
  bind_batch(module);
  // What a pickle of a Line, Result, Sweep or Results calls to make it
  // again: a Python function, which pickle finds by its name.
  py::exec(kRestoreFunction, module.attr("__dict__"));

  module.def(
      "read",
      [](const py::object& path, const py::object& library) {
        const std::string file = file_name_of(path);
        const bool script = line_constants::is_opendss_script_name(file);
        const std::string content = file_text(file, script ? "script" : "line file");
        return lines_of(content, file, script, library);
      },
      py::arg("path"), py::arg("library") = py::none(), R"(The line described in the file at `path`.

A line file (TOML) gives a Line; an OpenDSS script (a name ending in .dss,
in any case) gives a list of Line, one per line it defines, in order, each
named as the program names it ("LineGeometry.601"), its Redirect/Compile
files read beside it. Results name the file as `path` is given. A file
that cannot be read (missing, a directory, not a regular file, over 64 MB)
raises OSError; a bad file raises LineFileError with its place.

Parameters
----------
path : str or os.PathLike
library : str or os.PathLike or list of them, optional
    Conductor library files, searched after the line file's own `library`
    files and before the built-in library (as --library).

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> line.name, len(line.wires)
('IEEE 13-node feeder, configuration 601', 4)
>>> [line.name for line in line_constants.read("examples/ieee13-geometry.dss")]
['LineGeometry.601', 'LineGeometry.602', 'LineGeometry.603', 'LineGeometry.604', 'LineGeometry.605', 'LineGeometry.606', 'LineGeometry.607']
)");
  module.def(
      "loads",
      [](const std::string& text, const std::string& name, const std::optional<std::string>& format,
         const py::object& library) {
        if (format && *format != "toml" && *format != "dss") {
          throw LineFileFailure{name, 0, 0,
                                fmt::format("format must be \"toml\" (a line file) or \"dss\" (an OpenDSS script), "
                                            "not \"{}\"",
                                            *format)};
        }
        const bool script = format ? *format == "dss" : line_constants::is_opendss_script_name(name);
        return lines_of(text, name, script, library);
      },
      py::arg("text"), py::arg("name") = "<string>", py::arg("format") = py::none(), py::arg("library") = py::none(),
      R"(The line(s) described by `text`, a file's content, named `name` in results.

Read as read() reads a file of that name: an OpenDSS script, giving a list
of Line, when `format` is "dss" or, without `format`, when `name` ends in
.dss; a line file (TOML), giving a Line, when `format` is "toml" or `name`
ends otherwise. Files the text names (a line file's `library`, a script's
Redirect) are found beside `name`. `library` is as for read().

Examples
--------
>>> import pathlib
>>> line = line_constants.loads(pathlib.Path("examples/ieee13-601.toml").read_text(), name="601")
>>> line.file
'601'
>>> script = "New WireData.ACSR_556_5 GMRac=0.031300 Rac=0.185900 Runits=mi GMRunits=ft Diam=0.927 Radunits=in\n" \
...          "New LineGeometry.one nconds=1 nphases=1 cond=1 wire=ACSR_556_5 x=0 h=28 units=ft"
>>> [line.name for line in line_constants.loads(script, format="dss")]
['LineGeometry.one']
)");
  module.def(
      "conductors",
      [](const std::string& pattern, const py::object& library) {
        const LibraryList libraries = libraries_of(library);
        std::vector<const line_constants::ConductorLibrary*> listed;
        for (const auto& one : libraries) {
          listed.push_back(one.get());
        }
        listed.push_back(&line_constants::built_in_conductor_library());
        const std::string json = line_constants::write_conductor_listing(listed, pattern, "json");
        return py::module_::import("json").attr("loads")(json);
      },
      py::arg("pattern") = "", py::arg("library") = py::none(),
      R"(The library conductors whose name or code word contains `pattern`.

What `line-constants --conductors PATTERN --format json` lists (ignoring
case; every conductor for an empty pattern): the conductors of the
`library` files (as read() takes them), then of the built-in library, each
a dict with `name`, `code_word` (None when it has none), `family`,
`library` (its file, or "built-in conductor library"), `units` (of the
values that follow), `diameter`, `gmr`, `resistance`,
`resistance_temperature` (degrees C), `dc_resistance`, `core_diameter`,
`ampacity` (A) and `source`; a value the library does not give is None.
Values are in the library's units: in, ft and ohm/mile for the built-in one.

Examples
--------
>>> [drake] = line_constants.conductors("drake")
>>> drake["name"], drake["code_word"], drake["family"]
('795 kcmil 26/7 ACSR', 'Drake', 'ACSR')
>>> drake["diameter"], drake["gmr"], drake["ampacity"], drake["units"]["diameter"]
(1.107, 0.0373, 907.0, 'in')
)");
}
