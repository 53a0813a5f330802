#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "built_in_library.h"
#include "cim_writer.h"
#include "conductor_library.h"
#include "conductor_listing.h"
#include "csv_writer.h"
#include "evaluation.h"
#include "file_reader.h"
#include "frequency_sweep.h"
#include "input_file.h"
#include "json_writer.h"
#include "line_constants.h"
#include "line_file_reader.h"
#include "opendss_reader.h"
#include "opendss_writer.h"
#include "output_file.h"
#include "pandapower_writer.h"
#include "run_warnings.h"
#include "svg_writer.h"
#include "text.h"
#include "text_writer.h"

namespace line_constants {

namespace {

constexpr int kOutputFailed = 1;
constexpr int kBadInput = 2;

struct Options {
  std::vector<std::string> files;
  std::string format = "text";
  std::string earth;
  std::optional<double> frequency;
  std::optional<double> earth_resistivity;
  std::string line;  // --line: of a script's lines, only this one
  std::optional<double> length;
  bool transposed = false;
  std::string output;
  std::string sweep;
  std::string svg;
  std::optional<double> temperature;
  bool skin_effect = false;
  bool fields = false;
  std::vector<std::string> libraries;
  std::optional<std::string> conductors;  // --conductors [PATTERN]: list instead of computing
  std::optional<double> ampacity;         // --ampacity C: the phase conductors' rating at C degrees
};

// A line for standard error, and the exit status that goes with it.
struct Failure {
  std::string message;
  int status = kBadInput;
};

std::optional<double> parse_number(const std::string& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  if (stream.fail() || !stream.eof() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::variant<FrequencySweep, Failure> parse_sweep(const std::string& text) {
  const std::string usage =
      "--sweep takes START:STOP:POINTS, frequencies in Hz from START to STOP (1e-3 <= START "
      "< STOP <= 1e9) at POINTS >= 2 points spaced evenly on a logarithmic scale, not \"" +
      text + "\"";
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) {
    return Failure{usage};
  }
  const auto start = parse_number(text.substr(0, first));
  const auto stop = parse_number(text.substr(first + 1, second - first - 1));
  const auto points = parse_number(text.substr(second + 1));
  // Clamped before the cast, so that the points of any number fit a long
  // long; sweep_problem then refuses those outside the rule.
  if (!start || !stop || !points || *points != std::floor(*points) ||
      sweep_problem(*start, *stop, static_cast<long long>(std::clamp(*points, 0.0, kMaxSweepPoints + 1.0)))) {
    return Failure{usage};
  }
  return FrequencySweep{*start, *stop, static_cast<int>(*points)};
}

// The text of a line file, or of standard input for "-": a regular file
// of a bounded size (input_file.h).
std::variant<std::string, Failure> read_input(const std::string& file) {
  InputText input = read_input_file(file);
  if (!input.text) {
    return Failure{file == "-"
                       ? fmt::format("-: cannot read standard input: {}", input.error)
                       : fmt::format("{}: {}", file,
                                     cannot_read(is_opendss_script_name(file) ? "script" : "line file", input.error))};
  }
  return *std::move(input.text);
}

// The libraries of --library, in the order given, or the first failure.
std::variant<std::vector<ConductorLibrary>, Failure> read_libraries(const Options& options) {
  std::vector<ConductorLibrary> libraries;
  for (const std::string& path : options.libraries) {
    const InputText input = read_file_from_disk(path);
    if (!input.text) {
      return Failure{fmt::format("{}: {}", path, cannot_read("conductor library", input.error))};
    }
    auto read = read_conductor_library(*input.text, path);
    if (auto* error = std::get_if<ReadError>(&read)) {
      return Failure{error_text(*error)};
    }
    libraries.push_back(std::get<ConductorLibrary>(std::move(read)));
  }
  return libraries;
}

// The lines of a FILE: one from a line file, every line an OpenDSS script
// defines from a script.
std::variant<std::vector<LineDescription>, Failure> read_lines(const Options& options, const ReadOptions& read_options,
                                                               const std::string& file, const std::string& text) {
  if (!is_opendss_script_name(file)) {
    if (!options.line.empty()) {
      return Failure{
          fmt::format("{}: --line picks one of the lines of an OpenDSS script, and a line file holds "
                      "one line: leave --line out",
                      file)};
    }
    auto read = read_line_file(text, file, read_options);
    if (auto* error = std::get_if<ReadError>(&read)) {
      return Failure{error_text(*error)};
    }
    return std::vector<LineDescription>{std::get<LineDescription>(std::move(read))};
  }
  auto read = read_opendss_script(text, file, read_file_from_disk);
  if (auto* error = std::get_if<ReadError>(&read)) {
    return Failure{error_text(*error)};
  }
  auto lines = std::get<std::vector<LineDescription>>(std::move(read));
  std::string names;
  for (const LineDescription& line : lines) {
    names += (names.empty() ? "" : ", ") + line.name;
  }
  if (!options.line.empty()) {
    // "LineGeometry.601", or "601" alone; OpenDSS's names ignore case.
    const std::string wanted = lower_case(options.line);
    const auto named = [&](const LineDescription& line) {
      const std::string name = lower_case(line.name);
      return name == wanted || name.substr(name.find('.') + 1) == wanted;
    };
    const auto found = std::find_if(lines.begin(), lines.end(), named);
    if (found == lines.end()) {
      return Failure{fmt::format("{}: the script defines no line \"{}\"; its lines: {}", file, options.line, names)};
    }
    return std::vector<LineDescription>{std::move(*found)};
  }
  if (!options.svg.empty() && lines.size() > 1) {
    return Failure{fmt::format("{}: --svg draws one line, and the script defines {}: {}; choose one with --line NAME",
                               file, lines.size(), names)};
  }
  return lines;
}

// How the options say the lines are evaluated.
Evaluation evaluation_of(const Options& options, const std::optional<FrequencySweep>& sweep) {
  Evaluation evaluation;
  if (!options.earth.empty()) {
    evaluation.earth_model = *earth_model_from_name(options.earth);
  }
  evaluation.frequency = options.frequency;
  evaluation.earth_resistivity = options.earth_resistivity;
  evaluation.sweep = sweep;
  evaluation.length = options.length;
  evaluation.temperature = options.temperature;
  evaluation.transposed = options.transposed;
  evaluation.skin_effect = options.skin_effect;
  evaluation.ampacity_temperature = options.ampacity;
  evaluation.fields = options.fields;
  return evaluation;
}

// Every report the run writes, or the first failure.
// Every line of every input file, read and checked before anything is
// evaluated or written.
std::variant<std::vector<SourcedLine>, Failure> read_inputs(const Options& options, const Evaluation& evaluation) {
  auto libraries = read_libraries(options);
  if (auto* failure = std::get_if<Failure>(&libraries)) {
    return *failure;
  }
  // The reader checks a line file's conductors against the temperature and
  // skin effect, so that an error names its place in the file.
  ReadOptions read_options;
  read_options.temperature = evaluation.temperature;
  read_options.skin_effect = evaluation.skin_effect;
  read_options.ampacity_temperature = evaluation.ampacity_temperature;
  for (const ConductorLibrary& library : std::get<std::vector<ConductorLibrary>>(libraries)) {
    read_options.libraries.push_back(&library);
  }
  read_options.read_file = read_file_from_disk;
  std::vector<SourcedLine> lines;
  for (const std::string& file : options.files) {
    auto text = read_input(file);
    if (auto* failure = std::get_if<Failure>(&text)) {
      return *failure;
    }
    auto read = read_lines(options, read_options, file, std::get<std::string>(text));
    if (auto* failure = std::get_if<Failure>(&read)) {
      return *failure;
    }
    for (LineDescription& line : std::get<std::vector<LineDescription>>(read)) {
      lines.push_back(SourcedLine{file, std::move(line)});
    }
  }
  return lines;
}

std::variant<std::vector<LineReport>, Failure> evaluate_all(const std::vector<SourcedLine>& lines,
                                                            const Evaluation& evaluation) {
  auto reports = line_constants::evaluate(lines, evaluation);
  if (auto* error = std::get_if<EvaluationError>(&reports)) {
    return Failure{evaluation_error_text(*error)};
  }
  return std::get<std::vector<LineReport>>(std::move(reports));
}

// The formats a simulator reads: one set of constants per line, at one frequency.
constexpr std::string_view kSimulatorFormats[] = {"opendss", "pandapower", "cim"};

constexpr const char* kCsvSweepColumns =
    "a CSV sweep of several lines needs fields with as many edges in each, or none; sweep them one at a time or "
    "use --format json";

std::variant<std::string, Failure> render(const Options& options, bool sweep, const std::vector<LineReport>& reports) {
  if (std::find(std::begin(kSimulatorFormats), std::end(kSimulatorFormats), options.format) !=
      std::end(kSimulatorFormats)) {
    auto written = options.format == "opendss"      ? write_opendss(reports)
                   : options.format == "pandapower" ? write_pandapower(reports)
                                                    : write_cim(reports);
    if (auto* error = std::get_if<FormatError>(&written)) {
      return Failure{error->message};
    }
    return std::get<std::string>(std::move(written));
  }
  if (options.format == "json") {
    return write_json(reports, sweep);
  }
  if (options.format == "csv") {
    return sweep ? write_sweep_csv(named_for_csv(reports)) : write_csv(named_for_csv(reports));
  }
  return sweep ? write_text_summaries(reports) : write_text(reports);
}

// One line on standard error, whatever names or paths the message quotes.
void print_error(const std::string& message) {
  std::fprintf(stderr, "line-constants: %s\n", one_line(message).c_str());
}

// Prints `error` unless it is empty (the reader closed the pipe: nothing to
// say); the exit status of an output that could not be written.
int output_failed(const std::string& error) {
  if (!error.empty()) {
    print_error(error);
  }
  return kOutputFailed;
}

// Writes `text` to -o or standard output ("-o -" too), and the drawing to
// --svg if given: all of them or, when one cannot be written, no file
// replaced (output_file.h); the exit status.
int write_output(const Options& options, const std::string& text, const std::string& drawing = {}) {
  std::vector<Output> outputs;
  if (!options.svg.empty()) {
    outputs.push_back(Output{options.svg, drawing});
  }
  outputs.push_back(Output{options.output == "-" ? std::string() : options.output, text});
  if (const auto error = write_outputs(outputs)) {
    return output_failed(*error);
  }
  return 0;
}

// --conductors [PATTERN]: the conductors of --library and the built-in library.
int list_conductors(const Options& options) {
  auto libraries = read_libraries(options);
  if (auto* failure = std::get_if<Failure>(&libraries)) {
    print_error(failure->message);
    return failure->status;
  }
  std::vector<const ConductorLibrary*> listed;
  for (const ConductorLibrary& library : std::get<std::vector<ConductorLibrary>>(libraries)) {
    listed.push_back(&library);
  }
  const std::vector<const ConductorLibrary*> built_in = built_in_conductors_matching(*options.conductors);
  listed.insert(listed.end(), built_in.begin(), built_in.end());
  return write_output(options, write_conductor_listing(listed, *options.conductors, options.format));
}

// A sweep in text, JSON or CSV, made a report at a time: each report's text
// goes into the output as it is made and the report is dropped, so that a
// sweep of any length holds one report. The outputs are put in place only
// when the whole sweep is made (output_file.h): nothing is written when a
// frequency fails.
int stream_sweep(const Options& options, const std::vector<SourcedLine>& lines, const Evaluation& evaluation) {
  const bool json = options.format == "json";
  const bool csv = options.format == "csv";
  // Each line at the first frequency, before any output is opened: a line
  // the engine refuses fails here, and the CSV takes its columns from them.
  Evaluation at_start = evaluation;
  at_start.frequency = evaluation.sweep->start;
  at_start.sweep.reset();
  auto firsts = evaluate_all(lines, at_start);
  if (auto* failure = std::get_if<Failure>(&firsts)) {
    print_error(failure->message);
    return failure->status;
  }
  SweepColumns columns;
  if (csv) {
    columns = sweep_columns(std::get<std::vector<LineReport>>(firsts));
    for (const LineReport& report : std::get<std::vector<LineReport>>(firsts)) {
      if (!fits_sweep_columns(columns, report)) {
        print_error(kCsvSweepColumns);
        return kBadInput;
      }
    }
  }
  std::optional<SourcedLine> drawn;
  std::optional<FieldProfile> drawn_fields;
  if (!options.svg.empty()) {
    const LineReport& first = std::get<std::vector<LineReport>>(firsts).front();
    drawn = SourcedLine{first.file, first.description};
    drawn_fields = first.fields;
  }
  std::get<std::vector<LineReport>>(firsts).clear();

  // The drawing first, then the sweep's text (as write_output orders them).
  std::vector<std::string> paths;
  if (!options.svg.empty()) {
    paths.push_back(options.svg);
  }
  paths.push_back(options.output == "-" ? std::string() : options.output);
  const std::size_t text_output = paths.size() - 1;
  OutputSink sink;
  if (auto error = sink.open(paths)) {
    return output_failed(*error);
  }
  std::optional<std::string> write_error;
  bool begun = false;
  RunWarnings warnings;
  const auto error = for_each_report_while(lines, evaluation, [&](LineReport&& made) {
    warnings.note(made);
    LineReport report = std::move(made);
    if (csv) {
      report = named_for_csv(std::move(report));
    }
    const std::string text = json  ? (begun ? "," : "[") + json_object(report)
                             : csv ? (begun ? "" : sweep_csv_header(columns)) + sweep_csv_row(columns, report)
                                   : text_summary(report, !begun);
    begun = true;
    write_error = sink.write(text_output, text);
    return !write_error;
  });
  if (error) {
    print_error(evaluation_error_text(*error));
    return kBadInput;
  }
  if (json && !write_error) {
    write_error = sink.write(text_output, "]\n");
  }
  if (drawn && !write_error) {
    write_error = sink.write(0, line_cross_section_svg(drawn->description, drawn->file, drawn_fields));
  }
  // The warnings of the frequencies reached, also when the output stopped the sweep.
  for (const std::string& warning : warnings.messages()) {
    print_error("warning: " + warning);
  }
  if (write_error) {
    return output_failed(*write_error);
  }
  if (auto commit_error = sink.commit()) {
    return output_failed(*commit_error);
  }
  return 0;
}

int run(const Options& options) {
  if (options.conductors) {
    return list_conductors(options);
  }
  std::optional<FrequencySweep> sweep;
  if (!options.sweep.empty()) {
    auto parsed = parse_sweep(options.sweep);
    if (auto* failure = std::get_if<Failure>(&parsed)) {
      print_error(failure->message);
      return kBadInput;
    }
    sweep = std::get<FrequencySweep>(parsed);
  }
  const Evaluation evaluation = evaluation_of(options, sweep);
  auto lines = read_inputs(options, evaluation);
  if (auto* failure = std::get_if<Failure>(&lines)) {
    print_error(failure->message);
    return failure->status;
  }
  if (sweep) {
    return stream_sweep(options, std::get<std::vector<SourcedLine>>(lines), evaluation);
  }
  auto reports = evaluate_all(std::get<std::vector<SourcedLine>>(lines), evaluation);
  std::variant<std::string, Failure> output = std::holds_alternative<Failure>(reports)
                                                  ? std::get<Failure>(reports)
                                                  : render(options, sweep.has_value(), std::get<0>(reports));
  if (auto* failure = std::get_if<Failure>(&output)) {
    print_error(failure->message);
    return failure->status;
  }
  RunWarnings warnings;
  for (const LineReport& report : std::get<0>(reports)) {
    warnings.note(report);
  }
  for (const std::string& warning : warnings.messages()) {
    print_error("warning: " + warning);
  }
  if (options.format == "pandapower") {
    for (const std::string& warning : pandapower_warnings(std::get<0>(reports))) {
      print_error("warning: " + warning);
    }
  }
  if (!options.svg.empty()) {
    const LineReport& drawn = std::get<0>(reports).front();
    return write_output(options, std::get<std::string>(output),
                        line_cross_section_svg(drawn.description, drawn.file, drawn.fields));
  }
  return write_output(options, std::get<std::string>(output));
}

std::string model_list() {
  std::string names;
  for (const EarthModel model : kEarthModels) {
    names += (names.empty() ? "" : ", ") + std::string(earth_model_name(model));
  }
  return names;
}

// --help or --version on standard output; a write that fails says why.
int write_help(const std::string& text) {
  if (const auto error = write_standard_output(text)) {
    if (!error->empty()) {  // empty: the reader closed the pipe, nothing to say
      std::fprintf(stderr, "line-constants: %s\n", error->c_str());
    }
    return kOutputFailed;
  }
  return 0;
}

int parse_and_run(const std::vector<std::string>& args) {
  CLI::App app{
      "line-constants: the series impedance and shunt admittance of an overhead line or cable run\n"
      "described in a line file (TOML) or an OpenDSS script (.dss), in phase and sequence components.\n"
      "Conductor resistance and GMR are taken as the file gives them at every frequency\n"
      "(also with --frequency and --sweep), but for conductors given by DC data, whose internal\n"
      "impedance follows the frequency (skin effect; --skin-effect for those with both);\n"
      "with a temperature, every resistance is corrected to it.\n"
      "A conductor the file does not define is looked up by name or code word (\"Drake\") in the\n"
      "conductor libraries: the file's `library` files, then --library, then the built-in one.",
      "line-constants"};
  app.set_version_flag("--version", "line-constants 1.0");
  app.footer(
      "Exit status: 0 success, 1 the output could not be written, 2 a usage error or a bad line file.\n"
      "Errors are one line on standard error: line-constants: FILE:LINE:COLUMN: message.");
  Options options;
  std::vector<std::string> models;
  for (const EarthModel model : kEarthModels) {
    models.emplace_back(earth_model_name(model));
  }
  app.add_option("FILE", options.files,
                 "line files (TOML); \"-\" reads standard input. A FILE ending in .dss is an OpenDSS script: each "
                 "LineGeometry, and each Line given by a LineSpacing and wires, is a line of its own");
  app.add_option("--format", options.format,
                 "text (default) for people, json for programs, csv for spreadsheets; opendss (LineCodes), "
                 "pandapower (line standard types) or cim (CIM100 RDF/XML) for simulators")
      ->check(CLI::IsMember({"text", "json", "csv", "opendss", "pandapower", "cim"}));
  app.add_option("--earth", options.earth, "earth-return model, overriding the file's: " + model_list())
      ->check(CLI::IsMember(models));
  app.add_option("--frequency", options.frequency, "evaluate at this frequency (Hz) instead of the file's")
      ->check(CLI::Validator(
          [](const std::string& text) {
            const auto value = parse_number(text);
            if (!value) {
              return "must be a number of Hz, not " + text;
            }
            return frequency_problem(*value).value_or(std::string());
          },
          "HZ from 1e-3 to 1e9"));
  app.add_option("--earth-resistivity", options.earth_resistivity,
                 "the earth's resistivity (ohm-m), overriding the file's")
      ->check(CLI::Validator(
          [](const std::string& text) {
            const auto value = parse_number(text);
            return value && std::isfinite(*value) && *value > 0.0 ? std::string()
                                                                  : "must be a positive number of ohm-m, not " + text;
          },
          "OHM_M > 0"));
  app.add_option("--line", options.line,
                 "of an OpenDSS script that defines several lines, only this one (computed, and drawn by --svg), "
                 "by its name (LineGeometry.601, or 601)");
  app.add_option("--length", options.length,
                 "the line's length (mile or km, as the file's units), overriding the file's: adds the totals and "
                 "the exact pi-equivalent")
      ->check(CLI::Validator(
          [](const std::string& text) {
            const auto value = parse_number(text);
            return value && *value > 0.0
                       ? std::string()
                       : "must be a positive number of miles or km (as the file's units), not " + text;
          },
          "L > 0"));
  app.add_flag("--transposed", options.transposed,
               "the ideally transposed line (as transposition = \"ideal\" in the file)");
  app.add_option("--sweep", options.sweep,
                 "START:STOP:POINTS: evaluate at POINTS frequencies (Hz) spaced evenly on a logarithmic scale");
  // A conductor's temperature, C.
  const CLI::Validator temperature_check(
      [](const std::string& text) {
        const auto value = parse_number(text);
        return value && !temperature_problem(*value)
                   ? std::string()
                   : fmt::format("must be a temperature in degrees C above {} and at most {}, not {}", kAbsoluteZero,
                                 kHighestTemperature, text);
      },
      "C");
  app.add_option("--temperature", options.temperature,
                 "correct every conductor resistance to this temperature (degrees C), overriding the file's")
      ->check(temperature_check);
  app.add_flag("--skin-effect", options.skin_effect,
               "conductors with DC data (dc_resistance) by the tubular-conductor formula at every frequency");
  app.add_option("--library", options.libraries,
                 "a conductor library file (repeatable), searched after the file's own and before the built-in one")
      ->type_name("FILE")
      ->allow_extra_args(false);
  app.add_option("--conductors", options.conductors,
                 "list the library conductors whose name or code word contains PATTERN (all without it), "
                 "in --format, instead of computing; needs no FILE")
      ->type_name("[PATTERN]")
      ->expected(0, 1)
      ->default_str("");
  app.add_flag("--fields", options.fields,
               "the electric and magnetic fields at ground level across the line, as the file's [fields] says "
               "or by its defaults");
  app.add_option("--svg", options.svg,
                 "also draw the line's cross-section, to scale, as an SVG file there (one FILE of one line only)");
  app.add_option("--ampacity", options.ampacity,
                 "the phase conductors' ampacity at this temperature (degrees C), in the file's [rating] weather "
                 "or the defaults")
      ->check(temperature_check);
  app.add_option("-o,--output", options.output, "write there instead of standard output (whole or not at all)");
  try {
    // CLI11 takes the arguments last first.
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::CallForHelp&) {
    return write_help(app.help());
  } catch (const CLI::CallForVersion&) {
    return write_help("line-constants 1.0\n");
  } catch (const CLI::ParseError& error) {
    std::string message = error.what();
    for (char& c : message) {
      c = c == '\n' ? ' ' : c;
    }
    std::fprintf(stderr, "line-constants: %s (see --help)\n", message.c_str());
    return kBadInput;
  }
  if (app.get_option("--output")->count() > 0 && options.output.empty()) {
    std::fprintf(stderr, "line-constants: -o needs a path (\"-\" for standard output), not an empty one\n");
    return kBadInput;
  }
  if (app.get_option("--svg")->count() > 0 && options.svg.empty()) {
    std::fprintf(stderr, "line-constants: --svg needs a path, not an empty one\n");
    return kBadInput;
  }
  if (app.get_option("--line")->count() > 0 && options.line.empty()) {
    std::fprintf(stderr, "line-constants: --line needs the name of one of the script's lines, not an empty one\n");
    return kBadInput;
  }
  if (!options.svg.empty()) {
    const std::string text_output = options.output == "-" ? std::string() : options.output;
    if (same_output_file({options.svg, text_output})) {
      print_error(text_output.empty()
                      ? fmt::format("--svg {} is the file standard output goes to, and the report would overwrite the "
                                    "drawing: give the drawing a file of its own",
                                    options.svg)
                      : fmt::format("--svg {} and -o {} are one file, and one output would overwrite the other: give "
                                    "each output a file of its own",
                                    options.svg, options.output));
      return kBadInput;
    }
  }
  if (options.conductors && !options.files.empty()) {
    std::fprintf(stderr, "line-constants: --conductors lists the libraries and reads no FILE: give one or the other\n");
    return kBadInput;
  }
  if (!options.conductors && options.files.empty()) {
    std::fprintf(stderr,
                 "line-constants: FILE is required: give a line file, or --conductors to list the "
                 "conductor libraries (see --help)\n");
    return kBadInput;
  }
  if (!options.svg.empty() && options.files.size() != 1) {
    std::fprintf(stderr, "line-constants: --svg draws one line: give one FILE with it\n");
    return kBadInput;
  }
  if (!options.sweep.empty() && std::find(std::begin(kSimulatorFormats), std::end(kSimulatorFormats), options.format) !=
                                    std::end(kSimulatorFormats)) {
    std::fprintf(stderr,
                 "line-constants: --format %s describes a line at one frequency and --sweep gives many: give "
                 "--frequency HZ instead, or sweep with --format text, json or csv\n",
                 options.format.c_str());
    return kBadInput;
  }
  if (options.frequency && !options.sweep.empty()) {
    std::fprintf(stderr, "line-constants: --frequency and --sweep exclude each other: give one of them\n");
    return kBadInput;
  }
  return run(options);
}

}  // namespace

namespace {

// Memory held back for a run that runs out: an allocation that fails gives
// it back before the failure is thrown, so that what unwinds then (the
// destructors that allocate, as a JSON document's does, and the message)
// finds memory rather than ending the process with std::terminate.
constexpr std::size_t kUnwindingReserve = std::size_t{16} << 20;
char* unwinding_reserve = nullptr;

void give_back_reserve_and_fail() {
  delete[] unwinding_reserve;
  unwinding_reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

int run_command_line(const std::vector<std::string>& args) {
  // What can still be thrown is the machine running out of memory: the run
  // ends with nothing written.
  if (unwinding_reserve == nullptr) {
    unwinding_reserve = new (std::nothrow) char[kUnwindingReserve];
  }
  const std::new_handler previous = std::set_new_handler(give_back_reserve_and_fail);
  struct RestoreHandler {
    std::new_handler handler;
    ~RestoreHandler() { std::set_new_handler(handler); }
  } restore{previous};
  try {
    return parse_and_run(args);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "line-constants: cannot complete the run: out of memory (nothing was written)\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "line-constants: cannot complete the run: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "line-constants: cannot complete the run\n");
  }
  return kOutputFailed;
}

}  // namespace line_constants
