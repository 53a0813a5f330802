// Where the outputs go, whole or not at all: standard output, or files that
// are replaced atomically, so that a failed or interrupted run leaves the
// previous content in place; written as they are made, so that a long
// output is never held whole in memory.
#ifndef LINE_CONSTANTS_IO_OUTPUT_FILE_H
#define LINE_CONSTANTS_IO_OUTPUT_FILE_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace line_constants {

// Writes all of `text` to standard output. The error says why not; it is
// empty when the reader has closed the pipe before the end, which a
// program ends on quietly, as the standard utilities do.
std::optional<std::string> write_standard_output(std::string_view text);

// The outputs of a run, written a piece at a time as they are made and put
// in place together at the end, or not at all. A regular file (or a new
// path) is written into a temporary file beside it and replaced atomically:
// the temporary file, flushed to disk, renamed over it, with the mode and
// owner of the file it replaces (less the set-user-ID and set-group-ID
// bits). A symbolic link is followed to its target. Anything else (a device,
// a pipe) and standard output are held in an unnamed temporary file (in
// memory when none can be made) and written to directly at the end, after
// every temporary file is complete and before any is renamed: when one
// output cannot be written, no file is replaced and no temporary file is
// left behind. (Only a kill that cannot be caught leaves a temporary
// `.NAME.XXXXXX` beside NAME; any run may remove it.)
struct OutputTarget;  // where one output goes (output_file.cpp)

class OutputSink {
 public:
  OutputSink();
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  // What was not committed is abandoned.
  ~OutputSink();

  // Opens the outputs at `paths` (an empty path: standard output), or says
  // why not; the outputs are then numbered as `paths` is ordered.
  std::optional<std::string> open(const std::vector<std::string>& paths);
  // Appends `text` to the output numbered `output`, or says why not.
  std::optional<std::string> write(std::size_t output, std::string_view text);
  // Puts every output in place, or says why not and abandons them all. The
  // error is empty when the reader of standard output has gone, as for
  // write_standard_output.
  std::optional<std::string> commit();
  // Removes every temporary file and replaces nothing.
  void abandon();

 private:
  std::vector<OutputTarget> targets_;
};

// One output of a run: `text` for the file at `path`, or for standard output
// when `path` is empty.
struct Output {
  std::string path;
  std::string_view text;
};

// Which two of `paths` (an empty one: standard output) are one file, as
// indices: the same regular file by two names (a symbolic or hard link,
// standard output redirected to it; compared by device and inode), or one
// new file's path twice. Outputs that are one file would overwrite each
// other. Devices and pipes (/dev/null) may be named more than once.
std::optional<std::pair<std::size_t, std::size_t>> same_output_file(const std::vector<std::string>& paths);

// Writes every output whole, as an OutputSink does, or says why not.
std::optional<std::string> write_outputs(const std::vector<Output>& outputs);

// Writes `text` to the file at `path`, as write_outputs does.
std::optional<std::string> replace_file(const std::string& path, std::string_view text);

}  // namespace line_constants

#endif
