// Reads a line file (TOML) into a checked line description. Every error
// names the place in the file it concerns, says what is wrong there and
// what is allowed; nothing is ignored, so a misspelt key is an error rather
// than a silently different line.
#ifndef LINE_CONSTANTS_IO_LINE_FILE_READER_H
#define LINE_CONSTANTS_IO_LINE_FILE_READER_H

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "file_reader.h"
#include "line_description.h"
#include "read_error.h"
#include "text.h"

namespace line_constants {

struct ConductorLibrary;

// What a run adds to a line file.
struct ReadOptions {
  std::optional<double> temperature;  // overrides the file's `temperature`
  bool skin_effect = false;           // on whatever the file says
  // The run's rating temperature (--ampacity): what the rating needs of the
  // phase conductors is checked where the file gives them.
  std::optional<double> ampacity_temperature;
  // Libraries (--library), searched after the file's own `library` files
  // and before the built-in one. The caller keeps them.
  std::vector<const ConductorLibrary*> libraries;
  // Reads the library file at `path` (a file's `library` entry, joined to
  // the directory of the line file). Without it a line file may name no
  // library: the reader itself opens no file.
  FileReader read_file;
};

// The description in `text`, read from a file called `file_name`, checked
// as the engine checks it; or the first thing wrong with it, in that file
// or in a conductor library it uses.
std::variant<LineDescription, ReadError> read_line_file(std::string_view text, std::string_view file_name,
                                                        const ReadOptions& options = {});

}  // namespace line_constants

#endif
