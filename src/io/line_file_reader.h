// Reads a line file (TOML) into a checked line description. Every error
// names the place in the file it concerns, says what is wrong there and
// what is allowed; nothing is ignored, so a misspelt key is an error rather
// than a silently different line.
#ifndef LINE_CONSTANTS_IO_LINE_FILE_READER_H
#define LINE_CONSTANTS_IO_LINE_FILE_READER_H

#include <string>
#include <string_view>
#include <variant>

#include "line_description.h"

namespace line_constants {

// A bad line file: where (line and column from 1; 0 when unknown) and why.
struct ReadError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

// "FILE:LINE:COLUMN: message", or "FILE: message" without a position, on
// one line (see one_line).
std::string error_text(const ReadError& error);

// `text` with every control character written as an escape (\n, \t,
// \x01, ...), so that a message quoting a name or a path from the user is
// one line of standard error whatever they hold.
std::string one_line(std::string_view text);

// The description in `text`, read from a file called `file_name`, checked
// as the engine checks it; or the first thing wrong with it.
std::variant<LineDescription, ReadError> read_line_file(std::string_view text, std::string_view file_name);

}  // namespace line_constants

#endif
