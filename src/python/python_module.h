// What the files of the Python module share: a line as Python holds it,
// the error raised as LineFileError, and the functions that bind each part.
// The module is a thin shell over the readers, the engine and the writers:
// it converts, it does not check or compute anything itself.
#ifndef LINE_CONSTANTS_PYTHON_PYTHON_MODULE_H
#define LINE_CONSTANTS_PYTHON_PYTHON_MODULE_H

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "conductor_library.h"
#include "evaluation.h"
#include "line_constants.h"
#include "line_description.h"
#include "line_file_reader.h"
#include "line_report.h"

namespace line_constants::python {

namespace py = pybind11;

// A conductor library as read from its file, and the file's text (a
// pickled line carries the text and reads it again).
struct ReadLibrary : ConductorLibrary {
  std::string text;
};

// Conductor libraries a line was read with: its file's own `library`
// files, then those of the `library` argument. Never changed once read, so
// copies of a line share them.
using LibraryList = std::vector<std::shared_ptr<const ReadLibrary>>;

// The library in `text`, read from the file `file`; a bad one raises
// LineFileError.
std::shared_ptr<const ReadLibrary> library_from_text(const std::string& text, const std::string& file);

// A line as a Python `Line` holds it: the description, the file it came
// from, which every result of it names, and the libraries a conductor set
// by name is looked up in (before the built-in one). Wires and conductors
// of a line are views into it, so that `line.wires[0].y = 30` changes the
// line.
struct LineState {
  LineDescription description;
  std::string file;
  LibraryList libraries;
};
using LineHandle = std::shared_ptr<LineState>;

// A bad file or value: raised in Python as LineFileError. Line and column
// count from 1; 0 where there is no place (None in Python).
struct LineFileFailure {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

LineFileFailure failure_of(const ReadError& error);

// A description error, its message led by where the wire or conductor is
// in Python ("wires[1].y: ...").
LineFileFailure failure_of(const LineError& error, const LineState& line);

// Applies `change` to a copy of the line's description and keeps the copy
// if the engine's check_description accepts it; raises LineFileError
// otherwise, the line then as it was.
template <typename Change>
void edit(LineState& line, Change&& change) {
  LineDescription changed = line.description;
  change(changed);
  if (auto error = check_description(changed)) {
    const LineState attempt{std::move(changed), line.file, line.libraries};
    throw failure_of(*error, attempt);
  }
  line.description = std::move(changed);
}

// The text of the file at `path` (its bytes as os.fsencode gives them),
// read as the command line reads it (file_reader.h); a file that cannot be
// read raises OSError (FileNotFoundError, IsADirectoryError, ... where the
// reason has an errno), `kind` naming it in the message otherwise.
std::string file_text(const std::string& path, std::string_view kind);

// The libraries `library` names: None, a path, or a list of paths (str or
// os.PathLike), each read as a conductor library file. A file that cannot
// be read raises OSError, a bad one LineFileError.
LibraryList libraries_of(const py::object& library);

// The line described by a line file's text, named `file` in its results,
// or the reader's error; a conductor it does not define is looked up in its
// own `library` files (beside `file`, read as the command line reads
// them), then in `libraries`, then in the built-in library. The line keeps
// its file's libraries and `libraries`, in that order.
std::variant<LineHandle, ReadError> read_line(std::string_view text, const std::string& file,
                                              const LibraryList& libraries);

// read_line's line; its error raised as LineFileError.
LineHandle line_from_text(std::string_view text, const std::string& file, const LibraryList& libraries);

// The conductor of the line's libraries or the built-in one whose name or
// code word is `name`, in the line's units, as the line-file reader takes it
// in for a wire that names it; a name no library has raises LineFileError
// (for `wires[WIRE].conductor`) with the nearest names.
Conductor library_conductor(const LineState& line, const std::string& name, std::size_t wire);

// The line described by `data`, a dict of the same structure as a line file
// (as tomllib reads one), read by the line-file reader.
LineHandle line_from_dict(const py::dict& data, const std::string& name, const LibraryList& libraries);

// The lines of an OpenDSS script's text, one per line it defines, in order,
// as a list of Line; files it redirects to are read beside `file`.
py::list lines_from_script(std::string_view text, const std::string& file, const LibraryList& libraries);

// An evaluated line as the results hold it: never changed, so shared.
using Report = std::shared_ptr<const LineReport>;

// The keyword arguments of compute(), sweep() and compute_many() that say
// how a line is evaluated, as the command line's options of the same names
// do: None (False for the flags) keeps what the line says.
struct EvaluationArguments {
  py::object earth;              // an earth model's name (--earth)
  py::object frequency;          // Hz (--frequency)
  py::object earth_resistivity;  // ohm-m (--earth-resistivity)
  py::object length;             // mile or km (--length)
  py::object temperature;        // degrees C (--temperature)
  py::object transposed;         // True: --transposed
  py::object skin_effect;        // True: --skin-effect
  py::object fields;             // True: --fields
  py::object ampacity;           // degrees C (--ampacity)
};

// The Evaluation the arguments ask for. An argument of the wrong type
// raises TypeError; an unknown earth model, or a frequency or temperature
// out of range, LineFileError naming no file. The earth resistivity and
// the length are checked with the line they apply to, when it is
// evaluated (a length's unit is the line's).
Evaluation evaluation_of(const EvaluationArguments& arguments);

// A result as pickled: the line it was evaluated with (the overrides of
// its evaluation applied) as line_state gives it; and the report such a
// state gives, evaluated again (no warning said), with the libraries.
py::tuple result_state(const Report& report, const LibraryList& libraries);
std::pair<Report, LibraryList> report_of_state(const py::tuple& state);

// A Python Result of `report`, a line read with `libraries`.
py::object python_result(Report report, const LibraryList& libraries);

// A read-only C-contiguous array of `shape`, its elements written by
// `fill(T*)`: read-only for good, as its memory belongs to a capsule (its
// `base`) that no one can write through, so that setflags(write=True) is
// refused on it and no array or base of it can be made writeable.
template <typename T, typename Fill>
py::array frozen_array(const std::vector<py::ssize_t>& shape, Fill&& fill) {
  std::size_t count = 1;
  for (const py::ssize_t extent : shape) {
    count *= static_cast<std::size_t>(extent);
  }
  auto memory = std::make_unique<T[]>(count);
  fill(memory.get());
  const py::capsule owner(memory.get(), [](void* data) { delete[] static_cast<T*>(data); });
  T* data = memory.release();
  py::array_t<T> array(shape, data, owner);
  py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return array;
}

// A line as pickled: its description field by field, its file and its
// libraries' files and texts; and the line such a state gives, checked as
// a line set from Python is.
py::tuple line_state(const LineState& line);
LineHandle line_of_state(const py::tuple& state);

// Makes `cls.__new__(cls)`, and every other way Python has to make an
// object of the class from nothing, raise TypeError: objects are made by
// the module's functions only, each with its value.
void refuse_bare_objects(const py::object& cls);

// Pickles the objects of `cls` as line_constants._restore(NAME, STATE),
// STATE = state(self), which `from_state(STATE)` (cls._from_state) makes
// into the object again; by protocol 2 or later only (TypeError for 0 and
// 1).
void pickle_by_state(const py::object& cls, const py::cpp_function& state, const py::cpp_function& from_state);

// Makes pickling (and copying) an object of `cls` raise TypeError, saying
// `instead` what to do.
void not_pickled(const py::object& cls, const std::string& instead);

void bind_line(py::module_& module);
void bind_result(py::module_& module);
void bind_batch(py::module_& module);

}  // namespace line_constants::python

#endif
