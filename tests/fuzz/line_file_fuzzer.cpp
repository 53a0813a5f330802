// libFuzzer target: any bytes as a line file, through everything a run does.
//
// The bytes are read as a line file; a file that reads is evaluated with
// every earth model and written in every output format, to memory. A run
// may refuse a file (with one line saying why) but must never crash, leak,
// hang, nor print a number that is not finite. What fails here aborts, and
// libFuzzer keeps the input.
//
//   line_file_fuzzer [libFuzzer options] CORPUS_DIR...
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cim_writer.h"
#include "conductor_rating.h"
#include "csv_writer.h"
#include "input_file.h"
#include "json_writer.h"
#include "line_constants.h"
#include "line_file_reader.h"
#include "line_model.h"
#include "opendss_writer.h"
#include "pandapower_writer.h"
#include "text_writer.h"
#if LINE_CONSTANTS_FUZZ_SVG
#include "svg_writer.h"
#endif

#include "output_checks.h"

namespace line_constants {
namespace {

// The name the bytes are read under: a line end and a byte that is not
// UTF-8, as a path from the command line may hold, go into every message
// and every output.
constexpr std::string_view kFileName = "line\n\xff.toml";

// Lines of more wires are read and checked, not evaluated. Evaluating and
// writing a line costs about the square of its wires, some 25 s for the
// largest line allowed (128 wires) in this instrumented build, against the
// second an input may take; the engine and the writers run the same code
// for 16 wires as for 128, and tests/io/edge_cases_test.cpp evaluates 128.
constexpr std::size_t kLargestEvaluatedLine = 16;

[[noreturn]] void fault(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "line_file_fuzzer: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void require(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition) {
    fault(what, detail);
  }
}

// An error is one line on standard error: a message, with no line end in it.
void require_one_line(const std::string& message) {
  require(!message.empty(), "an empty error message");
  require(message.find_first_of("\r\n") == std::string::npos, "an error message of more than one line", message);
}

using fuzz::has_non_finite_word;
using fuzz::has_null_number;

// Whether a name the file chose could be taken for "nan", "inf" or null.
bool looks_like_a_number_word(std::string_view name) {
  for (const std::string_view word : {"nan", "inf", "null"}) {
    if (name.find(word) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool has_number_like_names(const LineReport& report) {
  bool found = looks_like_a_number_word(report.description.name);
  for (const Conductor& conductor : report.description.conductors) {
    found = found || looks_like_a_number_word(conductor.name);
  }
  for (const Wire& wire : report.description.wires) {
    found = found || looks_like_a_number_word(wire.circuit);
  }
  return found;
}

// The report with every name the file chose replaced by a plain one.
LineReport with_plain_names(LineReport report) {
  report.file = "line.toml";
  report.description.name = "line";
  std::vector<std::string> circuits;
  const auto plain = [&circuits](std::string& circuit) {
    if (circuit.empty()) {
      return;
    }
    std::size_t index = 0;
    while (index < circuits.size() && circuits[index] != circuit) {
      ++index;
    }
    if (index == circuits.size()) {
      circuits.push_back(circuit);
    }
    circuit = "c" + std::to_string(index + 1);
  };
  for (Wire& wire : report.description.wires) {
    plain(wire.circuit);
  }
  for (std::size_t i = 0; i < report.description.conductors.size(); ++i) {
    report.description.conductors[i].name = "conductor " + std::to_string(i + 1);
  }
  for (WireLabel& label : report.constants.wires) {
    plain(label.circuit);
  }
  for (WireLabel& label : report.constants.phase_order) {
    plain(label.circuit);
  }
  for (CircuitSequence& circuit : report.constants.circuits) {
    plain(circuit.name);
  }
  for (CircuitWave& wave : report.model.circuits) {
    plain(wave.name);
  }
  return report;
}

void require_finite(const Eigen::MatrixXcd& m, std::string_view what) {
  require(m.allFinite(), "a matrix that is not finite:", what);
}

// No number in an output is "nan" or "inf" (text, CSV, SVG) or null (JSON).
void require_finite_numbers(const std::string& text, bool json) {
  require(!has_non_finite_word(text), "an output with a number that is not finite", text);
  require(!json || !has_null_number(text), "a JSON output with a number that is not finite", text);
}

// The simulator formats of one line: the OpenDSS script and the CIM
// document always, the pandapower types or one line saying why not. Their
// numbers are checked as the other outputs' are.
void write_simulator_formats(const LineReport& report, bool check_numbers) {
  const std::vector<LineReport> one = {report};
  for (const auto write : {write_opendss, write_cim, write_pandapower}) {
    const auto output = write(one);
    if (const auto* error = std::get_if<FormatError>(&output)) {
      require(write == write_pandapower, "a simulator format refused a line", error->message);
      require_one_line(error->message);
    } else if (check_numbers) {
      require_finite_numbers(std::get<std::string>(output), write == write_pandapower);
    }
  }
}

// What a run writes for one line (text, JSON, CSV, the simulator formats,
// the drawing), and for a sweep of several (their summaries in text and CSV, a JSON array). A name
// the file chose is written as it is, so that the writers meet every name;
// a name that might read as "nan" is replaced before numbers are checked.
void write_everything(const std::vector<LineReport>& reports) {
  for (const LineReport& report : reports) {
    const std::vector<LineReport> one = {report};
    const std::string outputs[] = {write_text(one), write_csv(one), write_json(one, false)};
    write_simulator_formats(report, !has_number_like_names(report));
    if (has_number_like_names(report)) {
      const std::vector<LineReport> plain = {with_plain_names(report)};
      write_simulator_formats(plain.front(), true);
      require_finite_numbers(write_text(plain), false);
      require_finite_numbers(write_csv(plain), false);
      require_finite_numbers(write_json(plain, false), true);
    } else {
      require_finite_numbers(outputs[0], false);
      require_finite_numbers(outputs[1], false);
      require_finite_numbers(outputs[2], true);
    }
  }
  std::vector<LineReport> plain;
  for (const LineReport& report : reports) {
    plain.push_back(with_plain_names(report));
  }
  (void)write_text_summaries(reports);
  (void)write_sweep_csv(reports);
  require_finite_numbers(write_text_summaries(plain), false);
  require_finite_numbers(write_sweep_csv(plain), false);
  // An array of one object is an array of any number of them.
  require_finite_numbers(write_json({plain.front()}, true), true);
  (void)write_json({reports.front()}, true);
#if LINE_CONSTANTS_FUZZ_SVG
  (void)line_cross_section_svg(reports.front().description, reports.front().file);
  require_finite_numbers(line_cross_section_svg(plain.front().description, plain.front().file), false);
#endif
}

// Every conductor library a line file names is this text: the target reads
// no file, whatever path the bytes give, but a device ("/dev/zero"), which
// the bounded reader refuses.
constexpr std::string_view kLibrary = R"(units = "si"
[materials.fuzzium]
temperature_coefficient = 0.004
[conductors."Fuzz 1"]
code_word = "Fuzz"
resistance = 0.1
resistance_temperature = 50
gmr = 8.0
diameter = 20.0
material = "fuzzium"
[conductors."Fuzz DC"]
dc_resistance = 0.09
core_diameter = 5.0
diameter = 20.0
material = "copper"
)";

void run(std::string_view bytes) {
  ReadOptions options;
  options.read_file = [](const std::string& path) {
    // A device is handed to the bounded reader, which refuses it unread.
    if (path.find("/dev/") != std::string::npos) {
      return read_input_file(path.substr(path.find("/dev/")));
    }
    return InputText{std::string(kLibrary), {}};
  };
  auto read = read_line_file(bytes, kFileName, options);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    require_one_line(error_text(*error));
    return;
  }
  const LineDescription& line = std::get<LineDescription>(read);
  require(!check_description(line).has_value(), "the reader accepted a description the engine refuses");
  if (line.wires.size() > kLargestEvaluatedLine) {
    return;
  }

  // The rating of its [rating], or at 100 C in the default weather: every
  // figure of it finite, or one line saying why there is none.
  RatingConditions conditions = line.rating.value_or(RatingConditions{});
  if (!line.rating) {
    conditions.max_temperature = 100.0;
  }
  std::optional<std::vector<ConductorRating>> rating;
  auto rated = rate_line(line, conditions);
  if (const auto* error = std::get_if<LineError>(&rated)) {
    require_one_line(error->message);
  } else {
    rating = std::get<std::vector<ConductorRating>>(std::move(rated));
    for (const ConductorRating& conductor : *rating) {
      for (const double value : {conductor.ampacity, conductor.convection, conductor.radiation, conductor.solar,
                                 conductor.resistance, conductor.temperature.value_or(0.0)}) {
        require(std::isfinite(value), "a rating that is not finite", conductor.conductor);
      }
      require(conductor.resistance > 0.0, "a rating at a resistance not above zero", conductor.conductor);
    }
    if (!line.rating) {
      rating.reset();  // written only where the file asks for it
    }
  }

  // Every earth model.
  std::vector<LineReport> reports;
  for (const EarthModel model : kEarthModels) {
    LineDescription evaluated = line;
    evaluated.earth_model = model;
    auto computed = compute_line_constants(evaluated);
    if (const auto* error = std::get_if<LineError>(&computed)) {
      require(!error->message.empty(), "an engine error without a message");
      continue;
    }
    LineConstants& constants = std::get<LineConstants>(computed);
    require_finite(constants.z_primitive, "z_primitive");
    require_finite(constants.z_phase, "z_phase");
    require_finite(constants.y_phase, "y_phase");
    require_finite(constants.z012_line, "z012_line");
    for (const CircuitSequence& circuit : constants.circuits) {
      require_finite(circuit.z012, "z012");
      require_finite(circuit.y012, "y012");
    }
    auto modelled = compute_line_model(evaluated, constants);
    if (const auto* error = std::get_if<LineError>(&modelled)) {
      require(!error->message.empty(), "an engine error without a message");
      continue;
    }
    LineModel& whole_line = std::get<LineModel>(modelled);
    require_finite(whole_line.total_z, "totals z");
    require_finite(whole_line.total_y, "totals y");
    require_finite(whole_line.exact_pi_z, "exact_pi z");
    require_finite(whole_line.exact_pi_y_each_end, "exact_pi y_each_end");
    reports.push_back(LineReport{std::string(kFileName), evaluated, std::move(constants), std::move(whole_line),
                                 std::nullopt, description_warnings(evaluated), rating});
  }
  if (!reports.empty()) {
    write_everything(reports);
  }
}
}  // namespace
}  // namespace line_constants

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  line_constants::run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
