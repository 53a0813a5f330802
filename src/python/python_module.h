// What the files of the Python module share: a line as Python holds it,
// the error raised as LineFileError, and the functions that bind each part.
// The module is a thin shell over the readers, the engine and the writers:
// it converts, it does not check or compute anything itself.
#ifndef LINE_CONSTANTS_PYTHON_PYTHON_MODULE_H
#define LINE_CONSTANTS_PYTHON_PYTHON_MODULE_H

#include <memory>
#include <string>
#include <string_view>

#include <pybind11/pybind11.h>

#include "line_constants.h"
#include "line_description.h"
#include "line_file_reader.h"

namespace line_constants::python {

namespace py = pybind11;

// A line as a Python `Line` holds it: the description and the file it came
// from, which every result of it names. Wires and conductors of a line are
// views into it, so that `line.wires[0].y = 30` changes the line.
struct LineState {
  LineDescription description;
  std::string file;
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
    const LineState attempt{std::move(changed), line.file};
    throw failure_of(*error, attempt);
  }
  line.description = std::move(changed);
}

// The line described by a line file's text, named `file` in its results.
LineHandle line_from_text(std::string_view text, const std::string& file);

// The line described by `data`, a dict of the same structure as a line file
// (as tomllib reads one), read by the line-file reader.
LineHandle line_from_dict(const py::dict& data, const std::string& name);

void bind_line(py::module_& module);
void bind_result(py::module_& module);

}  // namespace line_constants::python

#endif
