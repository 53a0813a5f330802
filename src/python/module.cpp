// The Python module line_constants: read(), loads(), Line, compute(),
// sweep() and LineFileError over the engine, the line-file reader and the
// writers. Built with pybind11; see the README's section "Python".
#include <string>

#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include "python_module.h"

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

Lines
    read(path), loads(text, name=...) and Line.from_dict(data) give a Line
    from a line file, its text, or a dict of the same structure (as tomllib
    reads one). Its fields (frequency, earth_resistivity, earth_model,
    units, temperature, length, voltage, transposition, skin_effect, each
    Wire's x, y, circuit, phase, conductor and bundle, each Conductor's
    values) can be read and set; every set is checked as a file is.
Results
    compute(line, earth=None, frequency=None, temperature=None) gives a
    Result: numpy arrays (complex128, C-contiguous, read-only) z_primitive,
    z_phase, y_phase and z012_line in ohm and uS per mile or km, the
    phase_order, and circuits with z012, y012, z1, z0, y1, y0.
    sweep(line, start, stop, points, earth=None) gives a Sweep of Results at
    log-spaced frequencies. to_text(), to_json() and to_csv() write exactly
    what the command line writes for the same input.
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

// The class object of LineFileError, kept for the module's life.
PyObject* line_file_error = nullptr;

void raise(const LineFileFailure& failure) {
  const ReadError error{failure.file, failure.line, failure.column, failure.message};
  const py::object position = failure.line > 0 ? py::object(py::int_(failure.line)) : py::object(py::none());
  const py::object column = failure.line > 0 ? py::object(py::int_(failure.column)) : py::object(py::none());
  const py::object instance = py::reinterpret_borrow<py::object>(line_file_error)(
      error_text(error), failure.file, position, column, failure.message);
  PyErr_SetObject(line_file_error, instance.ptr());
}

std::string path_text(const py::object& path) {
  return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

bool is_opendss_script(const std::string& path) {
  if (path.size() < 4) {
    return false;
  }
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return extension == ".dss";
}

}  // namespace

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

  module.def(
      "read",
      [](const py::object& path) -> py::object {
        const std::string file = path_text(path);
        if (is_opendss_script(file)) {
          // INTEGRATION (OpenDSS-script reader): read the script and return
          // a list of Line, one per line it defines, each named as the
          // reader names it.
          throw LineFileFailure{file, 0, 0, "this build reads no OpenDSS scripts (.dss); give a line file (TOML)"};
        }
        const py::bytes content = py::module_::import("builtins").attr("open")(path, "rb").attr("read")();
        return py::cast(line_from_text(content.cast<std::string>(), file));
      },
      py::arg("path"), R"(The line described in the line file at `path`.

Its results name the file as `path` is given. A file that cannot be opened
raises OSError; a bad line file raises LineFileError with its place.

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> line.name, len(line.wires)
('IEEE 13-node feeder, configuration 601', 4)
)");
  module.def(
      "loads",
      [](const std::string& text, const std::string& name) { return line_from_text(text, name); }, py::arg("text"),
      py::arg("name") = "<string>", R"(The line described by `text`, a line file's content, named `name` in results.

Examples
--------
>>> import pathlib
>>> line = line_constants.loads(pathlib.Path("examples/ieee13-601.toml").read_text(), name="601")
>>> line.file
'601'
)");
  // INTEGRATION (conductor library): conductors(pattern="") listing the
  // library's conductors as the library's lister gives them, and a
  // `library` argument of read(), loads() and Line.from_dict() (as
  // --library) passed to the reader.
}
