// The simulator formats read back as a simulator reads them: the OpenDSS
// LineCode's matrices, the pandapower types' sequence values and the CIM
// document's phase and sequence impedances give the engine's numbers again,
// in the units each format states. The CIM document is parsed with pugixml
// (the program writes it as text: it is built for machines pugixml's
// package is not) and checked by xmllint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "cim_writer.h"
#include "evaluation.h"
#include "line_file_reader.h"
#include "opendss_reader.h"
#include "opendss_writer.h"
#include "pandapower_writer.h"
#include "physical_constants.h"

#ifndef XMLLINT_PATH
// Without a path from the build, std::system below runs whichever xmllint the shell finds on its
// search path.
#define XMLLINT_PATH "xmllint"
#endif

namespace line_constants {
namespace {

namespace fs = std::filesystem;

// The file is read in binary mode, so the text reaches the reader with its line endings exactly as
// stored.
std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The file is read, then evaluated. A failure at either stage is recorded as a non-fatal test
// failure and an empty report comes back, so the calling test runs on and fails at its own checks
// rather than stopping here.
LineReport report_of(const std::string& text, const std::string& file) {
  auto read = read_line_file(text, file);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    ADD_FAILURE() << error_text(*error);
    return {};
  }
  auto evaluated = evaluate_line(file, std::get<LineDescription>(std::move(read)));
  if (const auto* error = std::get_if<LineError>(&evaluated)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<LineReport>(std::move(evaluated));
}

// An example as the program reports it, named as the program names it.
LineReport example(const std::string& name) {
  // The label "examples/<name>" is what the writers quote back, as in the "!
  // examples/ieee13-601.toml: ..." comment line the OpenDSS test expects, and what the exchange ID
  // is derived from.
  return report_of(contents(fs::path(EXAMPLES_DIR) / name), "examples/" + name);
}

// The double-circuit example with its phase conductor rated, as pandapower needs.
// The lines of an OpenDSS script, as the program reports them.
std::vector<LineReport> script_reports(const std::string& script, const std::string& file) {
  // Any file the script asks to include reads as empty text, so only what the script itself holds
  // becomes lines.
  auto read = read_opendss_script(script, file, [](const std::string&) { return InputText{}; });
  std::vector<LineReport> reports;
  if (const auto* error = std::get_if<ReadError>(&read)) {
    ADD_FAILURE() << error_text(*error);
    return reports;
  }
  for (LineDescription& line : std::get<std::vector<LineDescription>>(read)) {
    auto evaluated = evaluate_line(file, std::move(line));
    // A line that fails to evaluate is recorded and skipped, so the result can hold fewer reports
    // than the script has lines; the callers check the count.
    if (const auto* error = std::get_if<LineError>(&evaluated)) {
      ADD_FAILURE() << error->message;
      continue;
    }
    reports.push_back(std::get<LineReport>(std::move(evaluated)));
  }
  return reports;
}

// Each conductor, neutral included, is rated 1200 A; the pandapower test below expects that back
// as max_i_ka 1.2.
LineReport rated_double_circuit() {
  LineReport report = example("double-circuit.toml");
  for (Conductor& conductor : report.description.conductors) {
    conductor.ampacity = 1200;
  }
  return report;
}

// On a FormatError the message becomes a test failure, and the empty string returned then fails
// the parse or search that follows.
std::string written(const std::variant<std::string, FormatError>& output) {
  if (const auto* error = std::get_if<FormatError>(&output)) {
    ADD_FAILURE() << error->message;
    return "";
  }
  return std::get<std::string>(output);
}

void expect_close(Complex actual, Complex expected, const std::string& what) {
  // The tolerance is relative, 1e-12 of the expected magnitude. An expected value of exactly zero
  // allows only an exact zero, and a NaN on either side fails because no comparison with NaN
  // holds.
  EXPECT_LE(std::abs(actual - expected), 1e-12 * std::abs(expected))
      << what << ": " << actual << " against " << expected;
}

void expect_same_matrix(const Eigen::MatrixXcd& actual, const Eigen::MatrixXcd& expected, const std::string& what) {
  // Only rows are asserted; columns are walked by the expected matrix. Elements are named 1-based,
  // so index (1, 2) is reported as "z_phase (2, 3)".
  ASSERT_EQ(actual.rows(), expected.rows()) << what;
  for (Eigen::Index i = 0; i < expected.rows(); ++i) {
    for (Eigen::Index j = 0; j < expected.cols(); ++j) {
      expect_close(actual(i, j), expected(i, j), fmt::format("{} ({}, {})", what, i + 1, j + 1));
    }
  }
}

// Angular frequency in rad/s: 60 Hz gives 2 pi 60, about 376.99.
double omega(const LineReport& report) { return 2.0 * kPi * report.description.frequency; }

// --- OpenDSS ---------------------------------------------------------------------

// A LineCode as OpenDSS reads it: its properties, the matrices as lower
// triangles filled out to the whole symmetric matrix.
struct LineCode {
  std::string name;
  // Each key maps to its value text as written; a matrix value keeps its parentheses, which
  // matrix() requires.
  std::map<std::string, std::string> properties;

  // Turns "(a | b c | d e f)" into the whole symmetric matrix of size nphases. Rows are split at
  // '|', row i must hold i + 1 numbers, and each number is stored at (i, j) and (j, i). For
  // example, "(1 | 2 3)" with nphases=2 gives the rows 1 2 and 2 3.
  Eigen::MatrixXd matrix(const std::string& key) const {
    const int n = std::stoi(properties.at("nphases"));
    Eigen::MatrixXd m(n, n);
    std::string text = properties.at(key);
    EXPECT_EQ(text.front(), '(');
    EXPECT_EQ(text.back(), ')');
    std::istringstream rows(text.substr(1, text.size() - 2));
    std::string row;
    int i = 0;
    while (std::getline(rows, row, '|')) {
      std::istringstream numbers(row);
      int j = 0;
      // Reading stops at the first token that is not a number, and j then counts the numbers of
      // the row.
      for (double value = 0; numbers >> value; ++j) {
        m(i, j) = m(j, i) = value;
      }
      EXPECT_EQ(j, i + 1) << "row " << i + 1 << " of " << key;
      ++i;
    }
    // Too many or too few rows against nphases show here.
    EXPECT_EQ(i, n) << key;
    return m;
  }
};

// Lines starting with '!' are comments and are skipped; every other line must be a whole "New
// LineCode.<name> ..." command. Its key=value pairs fill the properties in order, and a later
// duplicate key overwrites an earlier one.
std::vector<LineCode> line_codes(const std::string& script) {
  std::vector<LineCode> codes;
  const std::regex command(R"(^New LineCode\.(\S+) (.*)$)");
  // The parenthesised alternative is tried first, so a matrix with spaces in it is taken whole up
  // to its ')' rather than cut at the first space.
  const std::regex property(R"((\w+)=(\([^)]*\)|\S+))");
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    // rfind at position 0 can only match a prefix: this is true just when the line begins with
    // '!'.
    if (line.rfind("!", 0) == 0) {
      continue;
    }
    EXPECT_TRUE(std::regex_match(line, match, command)) << line;
    LineCode code{match[1], {}};
    const std::string rest = match[2];
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), property); it != std::sregex_iterator(); ++it) {
      code.properties[(*it)[1]] = (*it)[2];
    }
    codes.push_back(std::move(code));
  }
  return codes;
}

// Two reports go into one script. The LineCodes must come back in the reports' order, each with
// miles, 60 Hz and as many phases as the engine's phase matrix, and with Z = R + jX and Y from C
// equal to the engine's matrices element by element.
TEST(OpenDssLineCode, GivesThePhaseMatricesBack) {
  const std::vector<LineReport> reports = {example("ieee13-601.toml"), example("double-circuit.toml")};
  const std::string script = written(write_opendss(reports));
  const std::vector<LineCode> codes = line_codes(script);
  ASSERT_EQ(codes.size(), 2U) << script;
  EXPECT_EQ(codes[0].name, "ieee13-601");
  EXPECT_EQ(codes[1].name, "double-circuit");
  for (std::size_t k = 0; k < reports.size(); ++k) {
    const LineReport& report = reports[k];
    const LineCode& code = codes[k];
    SCOPED_TRACE(code.name);
    EXPECT_EQ(code.properties.at("units"), "mi");
    EXPECT_EQ(code.properties.at("basefreq"), "60");
    EXPECT_EQ(code.properties.at("nphases"), std::to_string(report.constants.z_phase.rows()));
    const Eigen::MatrixXcd z = code.matrix("rmatrix").cast<Complex>() + Complex(0, 1) * code.matrix("xmatrix");
    // nF per mile: B = omega C, in uS.
    const Eigen::MatrixXcd y = Complex(0, omega(report) * 1e-3) * code.matrix("cmatrix").cast<Complex>();
    expect_same_matrix(z, report.constants.z_phase, "z_phase");
    expect_same_matrix(y, report.constants.y_phase, "y_phase");
  }
  // Every phase conductor of 601 is rated (730 A), and the double circuit's
  // (the library's Drake, 907 A).
  EXPECT_EQ(codes[0].properties.at("normamps"), "730");
  EXPECT_EQ(codes[1].properties.at("normamps"), "907");
  // rfind at 0 asserts a prefix. The script must start with the comment line naming the file,
  // title, earth model, frequency and resistivity, then the first command up to the leading digits
  // of R(1, 1).
  EXPECT_EQ(script.rfind("! examples/ieee13-601.toml: IEEE 13-node feeder, configuration 601, earth model "
                         "carson-modified, 60 Hz, 100 ohm-m\nNew LineCode.ieee13-601 nphases=3 basefreq=60 units=mi "
                         "rmatrix=(0.34652907320268",
                         0),
            0U)
      << script;
}

TEST(OpenDssLineCode, RatesABundleByItsSubConductorsAndKeepsTheFilesUnits) {
  const std::string bundled = written(write_opendss({example("bundled-500kv.toml")}));
  EXPECT_EQ(line_codes(bundled).at(0).properties.at("normamps"), "2985");  // 3 x 995 A
  // The metric example keeps km and 50 Hz in its LineCode; it is not converted to the miles and 60
  // Hz of the US files.
  const std::string metric = written(write_opendss({example("metric-110kv-50hz.toml")}));
  const LineCode code = line_codes(metric).at(0);
  EXPECT_EQ(code.properties.at("units"), "km");
  EXPECT_EQ(code.properties.at("basefreq"), "50");
  EXPECT_EQ(code.properties.at("normamps"), "645");
}

// --- pandapower ------------------------------------------------------------------

// Each type's sequence values, back in the report's own units per length.
void expect_types_match(const nlohmann::json& types, const LineReport& report, const std::vector<std::string>& names) {
  // length_unit is metres per the report's unit of length, so this is km per unit: 1.609344 for a
  // mile and 1 for a km. A value per km times it is a value per the report's unit.
  const double km_per_unit = unit_scale(report.description.units).length_unit / 1000.0;
  // Names are matched to circuits by position, so they must list the circuits in the report's
  // order.
  ASSERT_EQ(names.size(), report.constants.circuits.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_TRUE(types.contains(names[k])) << types.dump();
    const nlohmann::json& type = types[names[k]];
    const CircuitSequence& circuit = report.constants.circuits[k];
    const auto impedance = [&](const char* r, const char* x) {
      return Complex(type[r].get<double>(), type[x].get<double>()) * km_per_unit;
    };
    // c in nF, g in uS: Y = g + j omega c, in uS.
    const auto admittance = [&](const char* g, const char* c) {
      // For example, at 60 Hz, c = 10 nF/km and g = 0 give j 3.77 uS/km before the scaling to the
      // report's unit.
      return Complex(type[g].get<double>(), omega(report) * 1e-3 * type[c].get<double>()) * km_per_unit;
    };
    expect_close(impedance("r_ohm_per_km", "x_ohm_per_km"), circuit.z1, "Z1");
    expect_close(impedance("r0_ohm_per_km", "x0_ohm_per_km"), circuit.z0, "Z0");
    expect_close(admittance("g_us_per_km", "c_nf_per_km"), circuit.y1, "Y1");
    expect_close(admittance("g0_us_per_km", "c0_nf_per_km"), circuit.y0, "Y0");
  }
}

// The single-circuit line gives one type named by its ID, and the double circuit gives one type
// per circuit named "<ID> circuit <name>": three in all. max_i_ka is the rating in kA, so 730 A
// gives 0.73, 1200 A gives 1.2 and the 606 example's 260 A gives 0.26.
TEST(PandapowerType, GivesTheSequenceValuesBackOneTypePerCircuit) {
  const LineReport single = example("ieee13-601.toml");
  const LineReport double_circuit = rated_double_circuit();
  const nlohmann::json types = nlohmann::json::parse(written(write_pandapower({single, double_circuit})));
  EXPECT_EQ(types.size(), 3U) << types.dump();
  expect_types_match(types, single, {"ieee13-601"});
  expect_types_match(types, double_circuit, {"double-circuit circuit 1", "double-circuit circuit 2"});
  EXPECT_EQ(types["ieee13-601"]["max_i_ka"], 0.73);
  EXPECT_EQ(types["ieee13-601"]["type"], "ol");
  EXPECT_EQ(types["double-circuit circuit 2"]["max_i_ka"], 1.2);
  const nlohmann::json cable = nlohmann::json::parse(written(write_pandapower({example("ieee13-606.toml")})));
  EXPECT_EQ(cable["ieee13-606"]["type"], "cs");
  EXPECT_EQ(cable["ieee13-606"]["max_i_ka"], 0.26);
}

// A script's two-phase line is refused by name, not only by the script's.
TEST(PandapowerType, RefusesALineOfAScriptByItsName) {
  // Both geometries read and evaluate, so the refusal comes from the pandapower writer alone. Its
  // message must name the script and the two-phase line as the script names it.
  const std::string script =
      "New WireData.w GMRac=0.01 Rac=0.3 diam=0.5 runits=mi gmrunits=ft radunits=in normamps=400\n"
      "New LineGeometry.three nconds=3 nphases=3 units=ft cond=1 wire=w x=0 h=30 cond=2 wire=w x=3 h=30 "
      "cond=3 wire=w x=6 h=30\n"
      "New LineGeometry.two nconds=2 nphases=2 units=ft cond=1 wire=w x=0 h=30 cond=2 wire=w x=3 h=30\n";
  const std::vector<LineReport> reports = script_reports(script, "feeder.dss");
  ASSERT_EQ(reports.size(), 2U);
  const auto output = write_pandapower(reports);
  ASSERT_TRUE(std::holds_alternative<FormatError>(output));
  EXPECT_NE(std::get<FormatError>(output).message.find("feeder.dss: line \"LineGeometry.two\""), std::string::npos)
      << std::get<FormatError>(output).message;
}

// The line has no shunt conductance: what the sequence transformation
// leaves of zero is written as 0, not as -1.8e-16.
TEST(PandapowerType, WritesAZeroConductanceAsZero) {
  const nlohmann::json types = nlohmann::json::parse(written(write_pandapower({example("ieee13-601.toml")})));
  EXPECT_EQ(types["ieee13-601"]["g_us_per_km"].get<double>(), 0.0);
  EXPECT_EQ(types["ieee13-601"]["g0_us_per_km"].get<double>(), 0.0);
  // signbit tells -0.0 from 0.0, which EXPECT_EQ cannot, since -0.0 == 0.0 holds.
  EXPECT_FALSE(std::signbit(types["ieee13-601"]["g_us_per_km"].get<double>()));
}

// Configuration 601 in SI units: the same line, the same standard type.
TEST(PandapowerType, IsTheSameForAFileInUsAndInSiUnits) {
  const LineReport us = example("ieee13-601.toml");
  // The US values are converted to SI. Resistance per mile divided by 1.609344 gives per km, gmr
  // in ft times 304.8 and diameter in inches times 25.4 give mm, and coordinates in ft times
  // 0.3048 give m.
  std::string si = fmt::format("units = \"si\"\nfrequency = 60\nearth_resistivity = 100\n");
  for (const Conductor& c : us.description.conductors) {
    si += fmt::format("[conductors.\"{}\"]\nresistance = {}\ngmr = {}\ndiameter = {}\n", c.name,
                      c.resistance / 1.609344, c.gmr * 304.8, c.diameter * 25.4);
    // Only rated conductors carry an ampacity, so both files rate the same conductors.
    if (c.ampacity) {
      si += fmt::format("ampacity = {}\n", *c.ampacity);
    }
  }
  for (const Wire& w : us.description.wires) {
    si +=
        fmt::format("[[wires]]\nphase = \"{}\"\nconductor = \"{}\"\nx = {}\ny = {}\n", w.phase,
                    us.description.conductors[static_cast<std::size_t>(w.conductor)].name, w.x * 0.3048, w.y * 0.3048);
  }
  // The label differs from the US file's but has the same base name, so both files give the ID
  // "ieee13-601".
  const LineReport metric = report_of(si, "metric/ieee13-601.toml");
  const nlohmann::json us_types = nlohmann::json::parse(written(write_pandapower({us})));
  const nlohmann::json si_types = nlohmann::json::parse(written(write_pandapower({metric})));
  const nlohmann::json& a = us_types["ieee13-601"];
  const nlohmann::json& b = si_types["ieee13-601"];
  // Both types must have the same number of keys. Each numeric field must agree within 1e-12
  // relative, and every other field must be equal.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [key, value] : a.items()) {
    if (value.is_number()) {
      // g and g0 are rounding noise of zero: against the susceptance.
      const double scale =
          key[0] == 'g' ? a[key == "g_us_per_km" ? "c_nf_per_km" : "c0_nf_per_km"].get<double>() : value.get<double>();
      EXPECT_NEAR(b[key].get<double>(), value.get<double>(), 1e-12 * std::abs(scale)) << key;
    } else {
      EXPECT_EQ(b[key], value) << key;
    }
  }
  // And the LineCode keeps each file's own unit.
  EXPECT_EQ(line_codes(written(write_opendss({metric}))).at(0).properties.at("units"), "km");
}

// --- CIM -----------------------------------------------------------------------------

const char* text_of(const pugi::xml_node& object, const std::string& property) {
  // pugixml gives "" for a missing child, so the result is never null and a missing property reads
  // as empty.
  return object.child(("cim:" + property).c_str()).child_value();
}

double number_of(const pugi::xml_node& object, const std::string& property) {
  const char* text = text_of(object, property);
  // An empty value fails here, and strtod then returns 0.
  EXPECT_NE(*text, '\0') << property;
  return std::strtod(text, nullptr);
}

// The object named `name` of class `type` in the document.
pugi::xml_node named(const pugi::xml_document& document, const std::string& type, const std::string& name) {
  const std::string element = "cim:" + type;  // pugixml keeps the pointer while iterating
  for (const pugi::xml_node& object : document.child("rdf:RDF").children(element.c_str())) {
    // name is a std::string, so == compares contents, not pointers.
    if (text_of(object, "IdentifiedObject.name") == name) {
      return object;
    }
  }
  // The empty node returned reads as empty for every child and attribute, so later checks fail
  // instead of crashing.
  ADD_FAILURE() << "no " << type << " named " << name;
  return {};
}

TEST(CimDocument, GivesThePhaseAndSequenceImpedancesBack) {
  const std::vector<LineReport> reports = {example("ieee13-601.toml"), example("double-circuit.toml")};
  const std::string text = written(write_cim(reports));
  pugi::xml_document document;
  // load_string's result converts to true only for a parse without error.
  ASSERT_TRUE(document.load_string(text.c_str())) << text;
  const pugi::xml_node root = document.child("rdf:RDF");
  EXPECT_STREQ(root.attribute("xmlns:cim").value(), "http://iec.ch/TC57/CIM100#");
  const std::vector<std::string> ids = {"ieee13-601", "double-circuit"};
  for (std::size_t k = 0; k < reports.size(); ++k) {
    SCOPED_TRACE(ids[k]);
    const LineReport& report = reports[k];
    const double metres = unit_scale(report.description.units).length_unit;
    const pugi::xml_node phase = named(document, "PerLengthPhaseImpedance", ids[k]);
    const std::string about = phase.attribute("rdf:about").value();
    // Each object's rdf:about must be "urn:uuid:" followed by its own mRID; the PhaseImpedanceData
    // elements below point back to it by that value.
    EXPECT_EQ(about, std::string("urn:uuid:") + text_of(phase, "IdentifiedObject.mRID"));
    const auto n = static_cast<Eigen::Index>(number_of(phase, "PerLengthPhaseImpedance.conductorCount"));
    ASSERT_EQ(n, report.constants.z_phase.rows());
    // Every element starts as NaN, so one that the document leaves out fails expect_close.
    Eigen::MatrixXcd z = Eigen::MatrixXcd::Constant(n, n, Complex(NAN, NAN));
    Eigen::MatrixXcd y = z;
    int elements = 0;
    for (const pugi::xml_node& data : root.children("cim:PhaseImpedanceData")) {
      // Only elements whose PhaseImpedance reference equals this impedance's rdf:about belong to
      // it; the other line's elements are skipped.
      if (about != data.child("cim:PhaseImpedanceData.PhaseImpedance").attribute("rdf:resource").value()) {
        continue;
      }
      ++elements;
      // Row and column are 1-based, and only the lower triangle (column at most row) is allowed.
      // Each element fills both symmetric places.
      const auto i = static_cast<Eigen::Index>(number_of(data, "PhaseImpedanceData.row")) - 1;
      const auto j = static_cast<Eigen::Index>(number_of(data, "PhaseImpedanceData.column")) - 1;
      ASSERT_TRUE(j <= i && i < n) << i << ", " << j;
      // ohm/m and S/m, back to ohm and uS per mile.
      z(i, j) = z(j, i) =
          Complex(number_of(data, "PhaseImpedanceData.r"), number_of(data, "PhaseImpedanceData.x")) * metres;
      // Only b is read, so the phase shunt is taken as pure susceptance. S/m times metres per unit
      // times 1e6 gives uS per unit.
      y(i, j) = y(j, i) = Complex(0, number_of(data, "PhaseImpedanceData.b") * metres * 1e6);
    }
    // There is one element per lower-triangle place, so n = 3 gives 6.
    EXPECT_EQ(elements, n * (n + 1) / 2);
    expect_same_matrix(z, report.constants.z_phase, "z_phase");
    expect_same_matrix(y, report.constants.y_phase, "y_phase");

    for (const CircuitSequence& circuit : report.constants.circuits) {
      // The naming rule is the same as for the pandapower types: the ID alone for one circuit, and
      // "<ID> circuit <name>" for more.
      const std::string name = report.constants.circuits.size() == 1 ? ids[k] : ids[k] + " circuit " + circuit.name;
      const pugi::xml_node sequence = named(document, "PerLengthSequenceImpedance", name);
      const auto value = [&](const char* re, const char* im, double scale) {
        return Complex(number_of(sequence, std::string("PerLengthSequenceImpedance.") + re),
                       number_of(sequence, std::string("PerLengthSequenceImpedance.") + im)) *
               scale;
      };
      expect_close(value("r", "x", metres), circuit.z1, name + " Z1");
      expect_close(value("r0", "x0", metres), circuit.z0, name + " Z0");
      // gch and bch are in S/m, so the scale adds 1e6 for uS.
      expect_close(value("gch", "bch", metres * 1e6), circuit.y1, name + " Y1");
      expect_close(value("g0ch", "b0ch", metres * 1e6), circuit.y0, name + " Y0");
    }
  }
  // Every mRID is that of one object.
  std::map<std::string, int> mrids;
  // Each rdf:about value is counted; when all are distinct, the map has one key per child of the
  // root.
  for (const pugi::xml_node& object : root.children()) {
    ++mrids[object.attribute("rdf:about").value()];
  }
  EXPECT_EQ(mrids.size(), static_cast<std::size_t>(std::distance(root.children().begin(), root.children().end())));
}

// Names from the line file are text, whatever characters they hold; the
// document stays well-formed XML.
TEST(CimDocument, EscapesNamesAndIsWellFormed) {
  LineReport report = example("double-circuit.toml");
  for (Wire& wire : report.description.wires) {
    // Circuit "1" gets a name made of XML's special characters and a control byte. The constants
    // are recomputed so that their circuits carry the new name.
    wire.circuit = wire.circuit == "1" ? "<&\"'>\x01" : wire.circuit;
  }
  report.constants = std::get<LineConstants>(compute_line_constants(report.description));
  // A directory, spaces and angle brackets in the label exercise the ID derivation: "a line <1>"
  // becomes "a_line__1_".
  report.file = "dir/a line <1>.toml";
  const std::string text = written(write_cim({report}));
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(text.c_str())) << text;
  // Once parsed, the special characters come back as themselves, while the control byte comes back
  // as the four characters of the text "\x01".
  named(document, "PerLengthSequenceImpedance", "a_line__1_ circuit <&\"'>\\x01");
  named(document, "PerLengthPhaseImpedance", "a_line__1_");

  // The process ID keeps concurrent runs from sharing one file. xmllint --noout exits with 0 for a
  // well-formed document, and the path is single-quoted for the shell.
  const fs::path path = fs::temp_directory_path() / fmt::format("exchange-formats-test-{}.xml", ::getpid());
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_EQ(std::system((std::string(XMLLINT_PATH) + " --noout '" + path.string() + "'").c_str()), 0);
  // The check above is non-fatal, so the file is removed whatever xmllint answered.
  fs::remove(path);
}

// --- names -----------------------------------------------------------------------------

TEST(ExchangeNames, AreTheFileNamesWithoutExtensionInSafeCharacters) {
  // Directories are dropped at '/' or '\\' and one extension is dropped; characters such as
  // spaces, brackets and dots become '_'. A leading dot counts as no extension, so ".hidden" keeps
  // its name as "_hidden".
  const std::pair<const char*, const char*> cases[] = {
      {"examples/ieee13-601.toml", "ieee13-601"},
      {"my line (v2).toml", "my_line__v2_"},
      {"lines.d/feeder.1.toml", "feeder_1"},  // OpenDSS reads a dot as the end of a class name
      {"C:\\lines\\x.toml", "x"},
      {"-", "-"},
      {"\xc3\xa9t\xc3\xa9.toml", "_t_"},  // one `_` per character, not per byte
      {".hidden", "_hidden"},
  };
  for (const auto& [file, id] : cases) {
    EXPECT_EQ(exchange_id(file), id) << file;
  }
}

// OpenDSS answers `? linecode.LineGeometry.601.rmatrix` with "Object
// "LineGeometry" not found": the ID of a script's line holds no dot.
TEST(ExchangeNames, OfAScriptsLinesHoldNoDotInEveryFormat) {
  // Only the first line of the geometry example is kept; its name comes back as the script gives
  // it, class name and dot included.
  std::vector<LineReport> reports =
      script_reports(contents(fs::path(EXAMPLES_DIR) / "ieee13-geometry.dss"), "examples/ieee13-geometry.dss");
  ASSERT_FALSE(reports.empty());
  reports.resize(1);
  ASSERT_EQ(reports[0].description.name, "LineGeometry.601");
  EXPECT_EQ(exchange_id(reports[0]), "LineGeometry_601");
  const std::string opendss = written(write_opendss(reports));
  EXPECT_NE(opendss.find("\nNew LineCode.LineGeometry_601 "), std::string::npos) << opendss;
  // The conductors are rated so that the pandapower writer takes the line as well.
  for (Conductor& conductor : reports[0].description.conductors) {
    conductor.ampacity = 500;
  }
  EXPECT_TRUE(nlohmann::json::parse(written(write_pandapower(reports))).contains("LineGeometry_601"));
  // Text between '>' and '<' is element content, so the ID stands as a name in the document.
  EXPECT_NE(written(write_cim(reports)).find(">LineGeometry_601<"), std::string::npos);
}

TEST(ExchangeNames, TwoFilesOfOneNameAreRefusedInEveryFormat) {
  LineReport first = example("ieee13-601.toml");
  // The copy differs from the original only in its directory, so both give one ID.
  LineReport second = first;
  second.file = "other/ieee13-601.toml";
  // The braced list holds function pointers of one type, so the three writers share one signature.
  // Each writer must refuse the pair, quoting both labels and the shared ID.
  for (const auto write : {write_opendss, write_pandapower, write_cim}) {
    const auto output = write({first, second});
    ASSERT_TRUE(std::holds_alternative<FormatError>(output));
    const std::string& message = std::get<FormatError>(output).message;
    EXPECT_NE(message.find("examples/ieee13-601.toml and other/ieee13-601.toml"), std::string::npos) << message;
    EXPECT_NE(message.find("\"ieee13-601\""), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace line_constants
