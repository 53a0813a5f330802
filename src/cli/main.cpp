// line-constants, the program: the command line (command_line.h) in a process.
#include <csignal>
#include <string>
#include <vector>

#include "command_line.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that has gone away is a write error to report, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  return line_constants::run_command_line(std::vector<std::string>(argv + 1, argv + argc));
}

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "input_file.h"
#include "units.h"

// Facts the browser page takes from the program rather than restating them:
// the most an input may hold (a link's file is inflated no further), and the
// metres in the length unit of a US (1) or SI (0) file.
extern "C" EMSCRIPTEN_KEEPALIVE double line_constants_max_input_bytes() {
  return static_cast<double>(line_constants::kMaxInputBytes);
}
extern "C" EMSCRIPTEN_KEEPALIVE double line_constants_metres_per_length_unit(int us) {
  return line_constants::unit_scale(us != 0 ? line_constants::Units::us : line_constants::Units::si).length_unit;
}
#endif
