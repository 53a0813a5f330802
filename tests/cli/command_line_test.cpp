// line-constants run as a user runs it: its outputs, its exit statuses, that
// nothing is written when any input is bad, and that an -o file is replaced
// whole or left as it was when the write fails or the run is interrupted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

ProgramRun run(const std::vector<std::string>& args, const RunSetup& setup = {}) {
  return run_program(PROGRAM_PATH, args, setup);
}

std::string example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A directory of its own for one test, in the temporary directory. When the
// test ends, however it ends, whatever is mounted on it is unmounted and it
// is removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string name = (fs::temp_directory_path() / "line-constants-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    }
    path_ = name;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    if (mounted_ && umount2(path_.c_str(), MNT_DETACH) != 0) {
      ADD_FAILURE() << "umount " << path_ << ": " << std::strerror(errno);
    }
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
  }

  // Mounts a tmpfs with `options` on the directory; false if the mount is
  // refused (a process without CAP_SYS_ADMIN).
  bool mount_tmpfs(const char* options) {
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
    return mounted_;
  }

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  // The names in the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
  bool mounted_ = false;
};

// What an example says on standard error: nothing, as a shipped example
// is a line that no warning is about.
std::string expected_warnings(const fs::path&) { return ""; }

// Every example whose name ends in `extension` computes, in every format,
// with every earth model; there are at least `at_least` of them.
void expect_every_example_runs(const std::string& extension, int at_least) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != extension) {
      continue;
    }
    ++examples;
    for (const char* format : {"text", "json", "csv"}) {
      for (const char* earth : {"carson-modified", "carson-series", "deri", "carson-exact"}) {
        const ProgramRun result = run({"--format", format, "--earth", earth, entry.path().string()});
        EXPECT_EQ(result.status, 0) << entry.path() << " " << format << " " << earth << ": " << result.err;
        EXPECT_EQ(result.err, expected_warnings(entry.path()));
        EXPECT_FALSE(result.out.empty());
        EXPECT_EQ(result.out.find("nan"), std::string::npos);
      }
    }
  }
  EXPECT_GE(examples, at_least) << extension;
}

TEST(LineConstantsProgram, EveryExampleRuns) { expect_every_example_runs(".toml", 4); }

// Every overhead-line example gives what a rating needs (--ampacity); a
// cable example is refused in one line, at its conductor's place.
TEST(LineConstantsProgram, EveryOverheadExampleRates) {
  int rated = 0;
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != ".toml") {
      continue;
    }
    std::ifstream file(entry.path());
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const ProgramRun result = run({"--ampacity", "75", entry.path().string()});
    if (text.find(".cable]") == std::string::npos) {
      EXPECT_EQ(result.status, 0) << result;
      EXPECT_EQ(result.err, "") << entry.path();
      ++rated;
    } else {
      EXPECT_EQ(result.status, 2) << result;
      EXPECT_EQ(result.err.rfind("line-constants: " + entry.path().string() + ":", 0), 0U) << result.err;
      EXPECT_NE(result.err.find("is a cable: a rating is of a bare overhead conductor"), std::string::npos)
          << result.err;
    }
  }
  EXPECT_GE(rated, 7);
}

TEST(LineConstantsProgram, JsonCarriesThePublishedMatrices) {
  const ProgramRun result = run({"--format", "json", example("ieee13-601.toml")});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["earth_model"], "carson-modified");
  EXPECT_EQ(json["units"]["impedance"], "ohm/mile");
  EXPECT_EQ(json["wires"][3]["circuit"], nullptr);
  EXPECT_EQ(json["phase_order"][0]["phase"], "a");
  EXPECT_NEAR(json["z_phase"][0][0][0].get<double>(), 0.3465, 2e-4);
  EXPECT_NEAR(json["z_phase"][0][0][1].get<double>(), 1.0179, 2e-4);
  EXPECT_NEAR(json["y_phase"][1][1][1].get<double>(), 5.9597, 5.9597 * 1.2e-3);
  EXPECT_EQ(json["y_phase"][1][1][0].get<double>(), 0.0);
  EXPECT_EQ(json["circuits"][0]["name"], "1");
  EXPECT_FALSE(json.contains("z012_line"));
  // Doubles round-trip: the CSV and the JSON carry the same numbers.
  const ProgramRun csv = run({"--format", "csv", example("ieee13-601.toml")});
  std::istringstream rows(csv.out);
  std::string header;
  std::getline(rows, header);
  EXPECT_EQ(header, "file,matrix,row,column,real,imaginary");
  std::string row;
  bool found = false;
  while (std::getline(rows, row)) {
    if (row.find(",z_phase,1,1,") != std::string::npos) {
      found = true;
      EXPECT_EQ(std::stod(row.substr(row.rfind(',') + 1)), json["z_phase"][0][0][1].get<double>());
    }
  }
  EXPECT_TRUE(found);
}

TEST(LineConstantsProgram, SeveralFilesStandardInputAndOverrides) {
  const std::string text = contents(example("ieee13-601.toml"));
  const ProgramRun result =
      run({"--format", "json", "--frequency", "50", "--earth", "deri", example("double-circuit.toml"), "-"},
          {.input = text});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2U);
  EXPECT_EQ(json[1]["file"], "-");
  EXPECT_EQ(json[1]["frequency"], 50.0);
  EXPECT_EQ(json[0]["earth_model"], "deri");
  EXPECT_EQ(json[0]["z012_line"].size(), 6U);
}

TEST(LineConstantsProgram, TextFitsAHundredColumnsForADoubleCircuitLine) {
  const ProgramRun result = run({example("double-circuit.toml")});
  ASSERT_EQ(result.status, 0);
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 100U) << line;
  }
  EXPECT_NE(result.out.find("1.a"), std::string::npos);
  EXPECT_NE(result.out.find("R0M"), std::string::npos);
}

TEST(LineConstantsProgram, SweepGivesOneRowPerFrequency) {
  const ProgramRun result = run({"--sweep", "1:1e6:7", "--format", "csv", example("double-circuit.toml")});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream rows(result.out);
  std::string header;
  std::getline(rows, header);
  EXPECT_EQ(header.rfind("file,frequency,R1:1,X1:1,R0:1,X0:1,L1:1,L0:1,", 0), 0U) << header;
  EXPECT_NE(header.find("R0M:1-2,X0M:1-2"), std::string::npos);
  std::vector<std::string> frequencies;
  for (std::string row; std::getline(rows, row);) {
    const std::size_t first = row.find(',');
    frequencies.push_back(row.substr(first + 1, row.find(',', first + 1) - first - 1));
  }
  EXPECT_EQ(frequencies, (std::vector<std::string>{"1", "10", "100", "1000", "10000", "100000", "1000000"}));
}

// No two numbers of a text table ever touch: at 100 kHz the summary's and
// the exact pi's values pass 1e4, and the exact pi of 230 miles 1e40 (in
// exponent notation, not in 40 digits). Every number stands alone.
TEST(LineConstantsProgram, TextTablesSizeTheirColumnsToTheirNumbers) {
  for (const char* file : {"ieee13-601.toml", "rook-230kv-230mi.toml", "double-circuit.toml"}) {
    const ProgramRun result = run({"--frequency", "1e5", "--length", "230", example(file)});
    ASSERT_EQ(result.status, 0) << file << ": " << result.err;
    const std::regex fused(R"(\d\.\d+-?\d+\.\d)");  // a number running on into the next: two points
    const std::regex long_number(R"(\d{16})");
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_FALSE(std::regex_search(line, fused)) << file << ": " << line;
      EXPECT_FALSE(std::regex_search(line, long_number)) << file << ": " << line;
    }
  }
}

// A sweep of the 230-mile line up to 1 MHz: the exact pi is there where it
// has a finite value, empty in CSV, null in JSON and `-` in text where it
// has none, said once on standard error with the frequencies; never a
// failure, never inf.
TEST(LineConstantsProgram, SweepLeavesOutTheExactPiWhereItHasNoFiniteValue) {
  const std::string rook = example("rook-230kv-230mi.toml");
  const ProgramRun csv = run({"--sweep", "1:1e6:13", "--format", "csv", rook});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Each once, for all 13 frequencies: carson-modified beyond its range
  // (from some 30 kHz on), and the exact pi.
  EXPECT_EQ(std::count(csv.err.begin(), csv.err.end(), '\n'), 2) << csv.err;
  EXPECT_EQ(csv.err.rfind("line-constants: warning: " + rook + ": carson-modified holds for k", 0), 0U) << csv.err;
  EXPECT_NE(csv.err.find("\nline-constants: warning: " + rook +
                         ": the exact pi-equivalent of 230 miles of this line has no finite value"),
            std::string::npos)
      << csv.err;
  EXPECT_NE(csv.err.find(": it is left empty at 1000000 Hz, 1 of the 13 frequencies evaluated\n"), std::string::npos)
      << csv.err;
  std::istringstream rows(csv.out);
  std::string header;
  std::getline(rows, header);
  std::vector<std::string> last;
  for (std::string row; std::getline(rows, row);) {
    last.clear();
    std::istringstream cells(row + ",");
    for (std::string cell; std::getline(cells, cell, ',');) {
      last.push_back(cell);
    }
  }
  const auto columns = [](const std::string& text) { return std::count(text.begin(), text.end(), ',') + 1; };
  ASSERT_EQ(static_cast<long>(last.size()), columns(header));
  std::istringstream names(header + ",");
  std::size_t k = 0;
  for (std::string name; std::getline(names, name, ','); ++k) {
    if (name.rfind("R1':", 0) == 0) {
      EXPECT_EQ(last[k], "") << "1 MHz";
    }
  }
  EXPECT_EQ(csv.out.find("inf"), std::string::npos);

  const ProgramRun json = run({"--sweep", "1:1e6:13", "--format", "json", rook});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto sweep = nlohmann::json::parse(json.out);
  EXPECT_TRUE(sweep.front()["exact_pi"].is_object());
  EXPECT_TRUE(sweep.back()["exact_pi"].is_null());
  EXPECT_TRUE(sweep.back()["circuits"][0]["exact_pi"].is_null());

  const ProgramRun text = run({"--frequency", "1e6", rook});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(\n1 +(- +){7}-\n)"))) << text.out;
  EXPECT_NE(text.err.find("it is left empty at 1000000 Hz"), std::string::npos) << text.err;
}

// A CSV sweep of a script of lines of three, two and one phases: one row
// per line and frequency, the file column naming the line; every row as
// long as the header, empty where a line has no such circuit or mode.
TEST(LineConstantsProgram, CsvSweepOfAScriptOfSeveralLines) {
  const std::string script = example("ieee13-geometry.dss");
  const ProgramRun result = run({"--sweep", "60:600:2", "--format", "csv", script});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream rows(result.out);
  std::string header;
  std::getline(rows, header);
  const auto commas = [](const std::string& text) { return std::count(text.begin(), text.end(), ','); };
  std::vector<std::string> files;
  for (std::string row; std::getline(rows, row);) {
    EXPECT_EQ(commas(row), commas(header)) << row;
    files.push_back(row.substr(0, row.find(',')));
  }
  ASSERT_EQ(files.size(), 14U);
  EXPECT_EQ(files.front(), script + ":LineGeometry.601");
  EXPECT_EQ(files.back(), script + ":LineGeometry.607");
  EXPECT_NE(header.find(",alpha:mode3,"), std::string::npos) << header;
  EXPECT_NE(result.out.find(script + ":LineGeometry.605,60,,,,,,,"), std::string::npos) << result.out;
}

// --earth-resistivity overrides the file's, as --frequency does.
TEST(LineConstantsProgram, EarthResistivityOverridesTheFiles) {
  const ProgramRun json = run({"--format", "json", "--earth-resistivity", "1000", example("ieee13-601.toml")});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto result = nlohmann::json::parse(json.out);
  EXPECT_EQ(result["earth_resistivity"], 1000.0);
  const auto as_given = nlohmann::json::parse(run({"--format", "json", example("ieee13-601.toml")}).out);
  EXPECT_GT(result["circuits"][0]["z0"][1].get<double>(), as_given["circuits"][0]["z0"][1].get<double>());
  const ProgramRun bad = run({"--earth-resistivity", "-5", example("ieee13-601.toml")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("must be a positive number of ohm-m, not -5"), std::string::npos) << bad.err;
}

// --- OpenDSS scripts -------------------------------------------------------------

// Every script example computes, in every format, with every earth model.
TEST(LineConstantsScripts, EveryScriptExampleRuns) { expect_every_example_runs(".dss", 1); }

// One result per line of the script, in the order defined, each named after
// its LineGeometry; the file stays the file, and CSV rows name both.
TEST(LineConstantsScripts, OneResultPerLineNamedAfterIt) {
  const std::string script = example("ieee13-geometry.dss");
  const ProgramRun json_run = run({"--format", "json", script});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  const auto json = nlohmann::json::parse(json_run.out);
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 7U);
  for (std::size_t i = 0; i < json.size(); ++i) {
    EXPECT_EQ(json[i]["name"], "LineGeometry.60" + std::to_string(i + 1));
    EXPECT_EQ(json[i]["file"], script);
    EXPECT_EQ(json[i]["earth_model"], "carson-modified");  // the script's Set EarthModel=Carson
  }
  EXPECT_NEAR(json[0]["z_phase"][0][0][0].get<double>(), 0.3465, 2e-4);
  EXPECT_EQ(nlohmann::json::parse(run({"--format", "json", "--earth", "deri", script}).out)[6]["earth_model"], "deri");

  const ProgramRun text = run({script});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("LineGeometry.601\nfile: " + script + "\n", 0), 0U) << text.out.substr(0, 200);
  EXPECT_NE(text.out.find("\nLineGeometry.607\nfile: " + script + "\n"), std::string::npos);

  const ProgramRun csv = run({"--format", "csv", script});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\n" + script + ":LineGeometry.601,z_phase,1,1,"), std::string::npos);
  EXPECT_NE(csv.out.find("\n" + script + ":LineGeometry.607,z_phase,1,1,"), std::string::npos);

  // A simulator format names each line after itself, not after the script
  // they share.
  const ProgramRun opendss = run({"--format", "opendss", script});
  ASSERT_EQ(opendss.status, 0) << opendss.err;
  for (int i = 1; i <= 7; ++i) {
    // OpenDSS reads a dot as the end of a class's name: none in an ID.
    EXPECT_NE(opendss.out.find("New LineCode.LineGeometry_60" + std::to_string(i) + " "), std::string::npos) << i;
  }
}

// Redirect reads files relative to the script that names it; --svg draws a
// script of one line and refuses one of several, naming them, with nothing
// written; a bad script is refused at its place.
TEST(LineConstantsScripts, RedirectsSvgAndBadScripts) {
  const ScratchDirectory directory;
  fs::create_directory(directory / "lib");
  std::ofstream(directory / "lib" / "wires.dss")
      << "New WireData.ACSR_556_5 Runits=mi Rac=0.1859 GMRunits=ft GMRac=0.0313 radunits=in diam=0.927\n";
  std::ofstream(directory / "Feeder.DSS") << "Redirect lib\\wires.dss\n"
                                             "New LineSpacing.flat nconds=3 nphases=3 units=ft x=[-4 0 4] "
                                             "h=[30 30 30]\n"
                                             "New Line.main bus1=a bus2=b spacing=flat wires=[ACSR_556_5 "
                                             "ACSR_556_5 ACSR_556_5]\n";
  const fs::path svg = directory / "drawn.svg";
  const ProgramRun drawn = run({"--svg", svg.string(), (directory / "Feeder.DSS").string()});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out.rfind("Line.main\n", 0), 0U);
  EXPECT_NE(contents(svg).find("<svg"), std::string::npos);
  fs::remove(svg);

  const ProgramRun several = run({"--svg", svg.string(), example("ieee13-geometry.dss")});
  EXPECT_EQ(several.status, 2);
  EXPECT_EQ(several.out, "");
  EXPECT_EQ(several.err, "line-constants: " + example("ieee13-geometry.dss") +
                             ": --svg draws one line, and the script defines 7: LineGeometry.601, "
                             "LineGeometry.602, LineGeometry.603, LineGeometry.604, LineGeometry.605, "
                             "LineGeometry.606, LineGeometry.607; choose one with --line NAME\n");
  EXPECT_FALSE(fs::exists(svg));

  // --line picks one of them, by its name or the part after the class,
  // to compute and to draw; a name the script does not define is refused.
  const ProgramRun chosen = run({"--svg", svg.string(), "--line", "603", example("ieee13-geometry.dss")});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(chosen.out.rfind("LineGeometry.603\n", 0), 0U) << chosen.out.substr(0, 100);
  EXPECT_EQ(chosen.out.find("LineGeometry.601"), std::string::npos);
  EXPECT_NE(contents(svg).find("<svg"), std::string::npos);
  fs::remove(svg);
  const ProgramRun swept =
      run({"--line", "linegeometry.606", "--sweep", "60:6000:3", "--format", "csv", example("ieee13-geometry.dss")});
  ASSERT_EQ(swept.status, 0) << swept.err;
  EXPECT_EQ(std::count(swept.out.begin(), swept.out.end(), '\n'), 4) << swept.out;
  EXPECT_NE(swept.out.find(":LineGeometry.606,"), std::string::npos) << swept.out;
  const ProgramRun unknown = run({"--line", "608", example("ieee13-geometry.dss")});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("the script defines no line \"608\"; its lines: LineGeometry.601, "), std::string::npos)
      << unknown.err;

  std::ofstream(directory / "bad.dss") << "Redirect lib/wires.dss\nNew LineGeometry.g nconds=1 nphases=1\n"
                                          "~ cond=1 wire=ACSR_556_5 x=0 hieght=30\n";
  const ProgramRun bad = run({"--format", "json", example("ieee13-geometry.dss"), (directory / "bad.dss").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err.rfind("line-constants: " + (directory / "bad.dss").string() +
                              ":3:30: LineGeometry has no property `hieght`; its properties are nconds,",
                          0),
            0U)
      << bad.err;
  const ProgramRun missing = run({(directory / "lib" / "wires.dss").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("the script defines no line"), std::string::npos) << missing.err;
}

// --length and --transposed override the file; the whole line's values
// appear in JSON, CSV and text, and its sweep carries the modes.
TEST(LineConstantsProgram, LengthAndTranspositionFromOptionsOrFile) {
  const ProgramRun plain = run({"--format", "json", example("ieee13-601.toml")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto json = nlohmann::json::parse(plain.out);
  EXPECT_EQ(json["length"], nullptr);
  EXPECT_EQ(json["transposition"], "none");
  EXPECT_EQ(json["units"]["velocity"], "km/s");
  EXPECT_EQ(json["modes"].size(), 3U);
  EXPECT_EQ(json["circuits"][0]["sil"], nullptr);
  EXPECT_FALSE(json.contains("exact_pi") || json.contains("totals"));

  const ProgramRun options = run({"--format", "json", "--length", "2.5", "--transposed", example("ieee13-601.toml")});
  ASSERT_EQ(options.status, 0) << options.err;
  const auto whole = nlohmann::json::parse(options.out);
  EXPECT_EQ(whole["length"], 2.5);
  EXPECT_EQ(whole["transposition"], "ideal");
  EXPECT_EQ(whole["z_phase"][0][1], whole["z_phase"][1][2]);
  EXPECT_NEAR(whole["totals"]["z"][0][0][1].get<double>(), 2.5 * whole["z_phase"][0][0][1].get<double>(), 1e-12);
  EXPECT_EQ(whole["exact_pi"]["y_each_end"].size(), 3U);
  EXPECT_TRUE(whole["circuits"][0]["exact_pi"].contains("y0_each_end"));

  // The file's own length and voltage; --length overrides the length.
  const ProgramRun book = run({"--format", "json", "--length", "100", example("rook-230kv-230mi.toml")});
  ASSERT_EQ(book.status, 0) << book.err;
  const auto rook = nlohmann::json::parse(book.out);
  EXPECT_EQ(rook["length"], 100.0);
  EXPECT_EQ(rook["voltage"], 230.0);
  EXPECT_NEAR(rook["circuits"][0]["sil"].get<double>(), 132.3, 0.1);

  const ProgramRun csv = run({"--format", "csv", "--length", "1", example("double-circuit.toml")});
  for (const char* matrix : {",exact_pi:z,6,6,", ",exact_pi:y_each_end,1,1,", ",totals:z,1,1,",
                             ",surge_impedance:2,1,1,", ",modes:attenuation,6,1,", ",exact_pi:z0:1,1,1,"}) {
    EXPECT_NE(csv.out.find(matrix), std::string::npos) << matrix;
  }
  const ProgramRun sweep = run({"--format", "csv", "--sweep", "1:1e6:3", example("double-circuit.toml")});
  const std::string header = sweep.out.substr(0, sweep.out.find('\n'));
  EXPECT_NE(header.find(",surge_impedance:1,"), std::string::npos) << header;
  EXPECT_NE(header.find(",attenuation:mode6,velocity:mode6"), std::string::npos) << header;

  const ProgramRun text = run({"--length", "1", example("ieee13-601.toml")});
  for (const char* section : {"Natural modes of Z Y", "Exact pi-equivalent of each circuit, 1 mile", "Totals, 1 mile",
                              "shunt admittance at each end"}) {
    EXPECT_NE(text.out.find(section), std::string::npos) << section;
  }
}

// Usage errors and bad files: status 2, one line on standard error, nothing
// on standard output.
TEST(LineConstantsProgram, BadInputWritesNothing) {
  const ScratchDirectory directory;
  const fs::path bad = directory / "line-constants-bad.toml";
  std::ofstream(bad) << "frequency = 60\nfrequency = 50\n";
  const struct {
    std::vector<std::string> args;
    std::string error_start;
  } cases[] = {
      {{}, "line-constants: FILE is required"},
      {{"--skin-effect"}, "line-constants: FILE is required"},
      {{"--format", "xml", example("ieee13-601.toml")}, "line-constants: --format"},
      {{"--earth", "flat", example("ieee13-601.toml")}, "line-constants: --earth"},
      {{"--frequency", "0", example("ieee13-601.toml")}, "line-constants: --frequency"},
      {{"--frequency", "2e9", example("ieee13-601.toml")},
       "line-constants: --frequency: frequency must be from 1e-3 to 1e9 Hz"},
      {{"--sweep", "1e-4:1:5", example("ieee13-601.toml")}, "line-constants: --sweep takes"},
      {{"--sweep", "10:1:5", example("ieee13-601.toml")}, "line-constants: --sweep takes"},
      {{"--frequency", "50", "--sweep", "1:10:5", example("ieee13-601.toml")},
       "line-constants: --frequency and --sweep"},
      {{"--bogus", example("ieee13-601.toml")}, "line-constants: "},
      {{"--length", "0", example("ieee13-601.toml")}, "line-constants: --length: must be a positive number"},
      {{"--length", "-3", example("ieee13-601.toml")}, "line-constants: --length"},
      {{"--length", "1e400", example("ieee13-601.toml")}, "line-constants: --length"},
      {{"missing.toml"}, "line-constants: missing.toml: cannot read the line file"},
      {{example("ieee13-601.toml"), bad.string()}, "line-constants: " + bad.string() + ":2:13: not valid TOML"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.error_start, 0), 0U) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// -o is written whole or not at all: a bad input leaves the old file.
TEST(LineConstantsProgram, OutputFileIsReplacedWholeOrNotAtAll) {
  const ScratchDirectory scratch;
  const fs::path& directory = scratch.path();
  const fs::path output = directory / "result.json";
  std::ofstream(output) << "previous";
  const ProgramRun failed = run({"-o", output.string(), example("ieee13-601.toml"), "missing.toml"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(contents(output), "previous");
  const ProgramRun written = run({"--format", "json", "-o", output.string(), example("ieee13-601.toml")});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(nlohmann::json::parse(contents(output))["name"], "IEEE 13-node feeder, configuration 601");
  const ProgramRun missing_directory =
      run({"-o", (directory / "no" / "such.json").string(), example("ieee13-601.toml")});
  EXPECT_EQ(missing_directory.status, 1);
  EXPECT_NE(missing_directory.err.find("No such file or directory"), std::string::npos) << missing_directory.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);  // no temporary left
}

// --- Bad line files ---------------------------------------------------------

fs::path corpus_directory() { return (fs::path(EXAMPLES_DIR) / ".." / "tests" / "fuzz" / "corpus").lexically_normal(); }

// A line file of the corpus with one fault, and where the fault is.
struct BadLineFile {
  const char* file;
  int line;             // from 1; 0: the fault has no place in the file
  int column;           // from 1
  const char* message;  // a fragment of what follows the place
};

const BadLineFile kBadLineFiles[] = {
    {"bad-bundle-count-13.toml", 19, 20, "`count` must be from 1 to 12, not 13"},
    {"bad-bundle-count-zero.toml", 19, 20, "`count` must be from 1 to 12, not 0"},
    // The spacing, not the bundle's opening brace (19:10): the message is about the spacing.
    {"bad-bundle-spacing-too-small.toml", 19, 33,
     "bundle spacing 0.5 is not larger than the conductor's diameter 0.927"},
    {"bad-cable-above-ground.toml", 32, 5, "is a cable: y is minus its depth below ground and must be negative, not 4"},
    {"bad-cable-kind.toml", 16, 8, "cable kind must be \"concentric-neutral\" or \"tape-shield\", not \"coaxial\""},
    {"bad-cable-strands-zero.toml", 18, 11, "`strands` must be from 1 to 1000, not 0"},
    {"bad-cable-tape-too-thick.toml", 18, 20, "shield_thickness 440 mil is not smaller than the tape's radius"},
    {"bad-diameter-negative.toml", 8, 12, "diameter must be a positive length, not -0.927"},
    {"bad-earth-model.toml", 1, 15,
     "earth_model must be one of carson-modified, carson-series, deri, carson-exact; not \"carson\""},
    {"bad-frequency-zero.toml", 2, 13, "frequency must be from 1e-3 to 1e9 Hz, not 0"},
    {"bad-gmr-and-reactance.toml", 8, 17, "conductor \"acsr\" gives both `gmr` and `reactance_1ft`"},
    {"bad-gmr-zero.toml", 7, 7, "gmr must be a positive length, not 0"},
    {"bad-inf.toml", 3, 21, "`earth_resistivity` must be a finite number, not inf"},
    {"bad-missing-diameter.toml", 5, 1,
     "conductor \"acsr\" has no `diameter`: it is required"},  // the table lacking it
    {"bad-missing-key.toml", 15, 1, "wire 1 has no `y`: it is required"},
    {"bad-misspelt-conductor-key.toml", 7, 1, "unknown key `gmrr` in conductor \"acsr\" (did you mean `gmr`?)"},
    {"bad-misspelt-wire-key.toml", 16, 1, "unknown key `phse` in wire 1 (did you mean `phase`?)"},
    {"bad-nan.toml", 2, 13, "`frequency` must be a finite number, not nan"},
    {"bad-negative-resistance.toml", 6, 14, "resistance must be zero or positive, not -0.1859"},
    {"bad-resistance-beyond-range.toml", 6, 14, "resistance must be below 1e+06 ohm per mile (us) or per km (si)"},
    {"bad-neutral-in-a-circuit.toml", 35, 11, "a neutral or ground wire (phase \"n\") belongs to no circuit"},
    {"bad-no-phase-wire.toml", 15, 1, "the line has no phase wire"},  // the [[wires]] holding only a neutral
    {"bad-phase-twice.toml", 28, 9, "circuit \"1\" has phase a twice (wire 2 (1.a) has it already)"},
    {"bad-resistivity-negative.toml", 3, 21, "earth_resistivity must be a positive number of ohm-m, not -100"},
    {"bad-toml-syntax.toml", 2, 13, "not valid TOML"},
    {"bad-units.toml", 1, 9, "units must be \"us\" (ft, in, per mile) or \"si\" (m, mm, per km), not \"metric\""},
    {"bad-unknown-conductor.toml", 29, 13, "unknown conductor \"acrs\"; the file defines \"acsr\", \"neutral\""},
    {"bad-unknown-key.toml", 2, 1, "unknown key `frequncy` in the line file (did you mean `frequency`?)"},
    {"bad-unknown-phase.toml", 28, 9, "phase must be \"a\", \"b\", \"c\" or \"n\", not \"d\""},
    {"bad-wire-at-ground.toml", 19, 5, "y is the height above ground and must be positive for an overhead wire, not 0"},
    {"bad-wire-below-ground.toml", 37, 5, "must be positive for an overhead wire, not -4"},
    {"bad-wire-touching-the-ground.toml", 19, 5, "wire 1 (1.b) reaches the ground"},
    {"bad-wires-not-an-array.toml", 1, 9, "`wires` must be an array of tables ([[wires]]), not an integer"},
    {"bad-wires-touching.toml", 24, 5, "wire 2 (1.a) and wire 1 (1.b) are 0.05 ft apart"},
    {"bad-wrong-type-of-phase.toml", 16, 9, "`phase` must be a string, not an integer"},
    {"bad-wrong-type.toml", 2, 13, "`frequency` must be a number, not a string"},
    {"bad-ampacity-zero.toml", 9, 12, "`ampacity` must be a positive current in A, not 0"},
    {"bad-core-without-dc.toml", 14, 17, "conductor \"neutral\" gives `core_diameter` without `dc_resistance`"},
    {"bad-dc-resistance-with-ac-values.toml", 6, 14, "conductor \"acsr\" gives `dc_resistance` and `resistance`"},
    {"bad-from-unknown.toml", 4, 8,
     "no conductor library has a conductor named \"Penguim\"; nearest: \"Penguin\" "
     "(4/0 AWG 6/1 ACSR)"},
    {"bad-material-unknown.toml", 9, 12, "material must be \"aluminum\" or \"copper\", not \"steel\""},
    {"bad-temperature-below-absolute-zero.toml", 3, 15,
     "`temperature` must be a temperature in degrees C above -273.15"},
    {"bad-unknown-library-conductor.toml", 17, 13,
     "unknown conductor \"Drak\"; the file defines \"acsr\", \"neutral\", "
     "and no conductor library has that name or code word; nearest: "
     "\"Drake\" (795 kcmil 26/7 ACSR)"},
    {"bad-length-zero.toml", 4, 10, "length must be a positive number of miles up to 1e+06, not 0"},
    {"bad-voltage-negative.toml", 4, 11, "voltage must be the line-to-line voltage in kV, greater than 0"},
    {"bad-transposition.toml", 4, 17, "transposition must be \"none\" or \"ideal\" (the ideally transposed line)"},
    // Beyond the physical range of a resistance or a length.
    {"edge-huge-si.toml", 6, 14, "resistance must be below 1e+06 ohm per mile (us) or per km (si), not 1e+300"},
    {"edge-length-1e300.toml", 4, 10, "length must be a positive number of miles up to 1e+06, not 1e+300"},
};

void PrintTo(const BadLineFile& bad, std::ostream* stream) { *stream << bad.file; }

class BadLineFileTest : public testing::TestWithParam<BadLineFile> {};

// Status 2, one line on standard error that says where the fault is and
// what it is, nothing on standard output, and an -o file left as it was,
// in every format.
TEST_P(BadLineFileTest, IsRefusedAtItsPlaceWithNothingWritten) {
  const BadLineFile& bad = GetParam();
  const std::string file = (corpus_directory() / bad.file).string();
  ASSERT_TRUE(fs::exists(file)) << file;
  const std::string place =
      bad.line > 0 ? file + ":" + std::to_string(bad.line) + ":" + std::to_string(bad.column) + ": " : file + ": ";
  const ScratchDirectory directory;
  const fs::path output = directory / "result.txt";
  std::ofstream(output) << "previous result\n";
  for (const char* format : {"text", "json", "csv", "opendss", "pandapower", "cim"}) {
    for (const bool to_file : {false, true}) {
      SCOPED_TRACE(std::string(format) + (to_file ? " -o" : " to standard output"));
      std::vector<std::string> args = {"--format", format, file};
      if (to_file) {
        args.insert(args.begin(), {"-o", output.string()});
      }
      const ProgramRun result = run(args);
      EXPECT_EQ(result.status, 2) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind("line-constants: " + place, 0), 0U) << result.err;
      EXPECT_NE(result.err.find(bad.message), std::string::npos) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_EQ(result.err.back(), '\n');
      EXPECT_EQ(contents(output), "previous result\n");
      EXPECT_EQ(directory.entries(), std::vector<std::string>{"result.txt"});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadLineFileTest, testing::ValuesIn(kBadLineFiles),
                         [](const testing::TestParamInfo<BadLineFile>& info) {
                           std::string name = fs::path(info.param.file).stem().string();
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A bad file added to the corpus is added to the table too.
TEST(BadLineFileTable, HoldsEveryBadFileOfTheCorpus) {
  for (const auto& entry : fs::directory_iterator(corpus_directory())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("bad-", 0) == 0) {
      EXPECT_TRUE(std::any_of(std::begin(kBadLineFiles), std::end(kBadLineFiles),
                              [&](const BadLineFile& bad) { return name == bad.file; }))
          << name << " has no row in kBadLineFiles";
    }
  }
}

// --- Writes that fail ----------------------------------------------------------

// A failed -o write: status 1, `error` on standard error, nothing on
// standard output, the previous file as it was and no temporary file beside it.
void expect_previous_file_kept(const ProgramRun& result, const std::string& error, const ScratchDirectory& directory,
                               const std::string& name, const std::string& previous, const std::string& warnings = "") {
  EXPECT_EQ(result.signal, 0) << result;
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.err, warnings + "line-constants: " + error + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(contents(directory / name), previous);
  EXPECT_EQ(directory.entries(), std::vector<std::string>{name});
}

// The output (a sweep at 200 frequencies: over 100 kB) does not fit the file
// system. A 16 kB tmpfs is used where this process may mount one (root with
// CAP_SYS_ADMIN); elsewhere, as in a container without it, the run's file
// size limit (RLIMIT_FSIZE) is set to 8 kB with SIGXFSZ ignored, so that
// writing past it fails with EFBIG. Which one ran is recorded in the test's
// properties ("full_file_system").
TEST(LineConstantsOutputFile, NoSpaceLeavesThePreviousFile) {
  ScratchDirectory directory;
  const bool tmpfs = directory.mount_tmpfs("size=16k,mode=0755");
  RecordProperty("full_file_system", tmpfs ? "tmpfs of 16 kB" : "RLIMIT_FSIZE of 8 kB");
  RunSetup setup;
  if (!tmpfs) {
    setup.in_child = [] {
      const rlimit limit = {8192, 8192};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, SIG_IGN);
    };
  }
  const std::string cause = std::strerror(tmpfs ? ENOSPC : EFBIG);
  const fs::path output = directory / "result.txt";
  std::ofstream(output) << "previous result\n";
  // carson-series: the modified form warns above a few kHz (k > 1), which is not at issue here.
  const std::vector<std::string> sweep = {"--sweep", "1:1e6:200", "--earth", "carson-series",
                                          example("double-circuit.toml")};

  std::vector<std::string> args = {"-o", output.string()};
  args.insert(args.end(), sweep.begin(), sweep.end());
  const std::string warnings = expected_warnings(example("double-circuit.toml"));
  expect_previous_file_kept(run(args, setup), "error writing " + output.string() + ": " + cause, directory,
                            "result.txt", "previous result\n", warnings);

  // Standard output redirected to a file there: a first write fills the
  // space that is left, the next one fails.
  setup.output = StandardOutput::File;
  setup.output_file = (directory / "redirected.txt").string();
  const ProgramRun redirected = run(sweep, setup);
  EXPECT_EQ(redirected.signal, 0) << redirected;
  EXPECT_EQ(redirected.status, 1) << redirected;
  EXPECT_EQ(redirected.err, warnings + "line-constants: error writing standard output: " + cause + "\n");
}

// A sweep whose writing fails part-way through, on a device or a pipe:
// status 1, one line on standard error (none when standard output's reader
// has gone, as after `| head`), every file as it was and no temporary file
// beside any. The sweep (over 1 MB) overfills a pipe's buffer, and what
// is written directly is held in a temporary file beyond its first MB.
TEST(LineConstantsOutputFile, SweepInterruptedOnADeviceOrPipeLeavesEveryFile) {
  const std::string no_space = std::strerror(ENOSPC);
  const struct {
    const char* name;
    std::vector<std::string> outputs;  // "DIR/" is the test's directory
    StandardOutput output;
    std::string error;  // after "line-constants: "; empty: nothing said
  } cases[] = {
      {"device", {"-o", "/dev/full"}, StandardOutput::Captured, "error writing /dev/full: " + no_space},
      {"device beside a drawing",
       {"--svg", "DIR/line.svg", "-o", "/dev/full"},
       StandardOutput::Captured,
       "error writing /dev/full: " + no_space},
      {"drawing on a device beside a file",
       {"-o", "DIR/sweep.csv", "--svg", "/dev/full"},
       StandardOutput::Captured,
       "error writing /dev/full: " + no_space},
      {"named pipe whose reader goes",
       {"-o", "DIR/pipe"},
       StandardOutput::Captured,
       "error writing DIR/pipe: " + std::string(std::strerror(EPIPE))},
      {"standard output whose reader has gone", {}, StandardOutput::PipeWithoutReader, ""},
      {"standard output on a device", {}, StandardOutput::DevFull, "error writing standard output: " + no_space},
      {"standard output closed",
       {},
       StandardOutput::Closed,
       "error writing standard output: " + std::string(std::strerror(EBADF))},
  };
  for (const auto& interrupted : cases) {
    SCOPED_TRACE(interrupted.name);
    const ScratchDirectory directory;
    const auto in_directory = [&](std::string text) {
      const std::size_t at = text.find("DIR/");
      return at == std::string::npos ? text : text.replace(at, 4, directory.path().string() + "/");
    };
    std::ofstream(directory / "line.svg") << "previous drawing";
    std::ofstream(directory / "sweep.csv") << "previous sweep";
    const fs::path pipe = directory / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    // The pipe's reader takes a byte and goes.
    std::thread reader([&pipe] {
      const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
      char byte = 0;
      (void)!read(fd, &byte, 1);
      close(fd);
    });
    std::vector<std::string> args = {"--format", "csv", "--sweep", "1:1e3:2500", example("ieee13-601.toml")};
    for (const std::string& output : interrupted.outputs) {
      args.push_back(in_directory(output));
    }
    const ProgramRun result = run(args, {.output = interrupted.output});
    // A reader still waiting for a writer is let go.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
      close(writer);
    }
    reader.join();
    EXPECT_EQ(result.signal, 0) << result;
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, interrupted.error.empty() ? "" : "line-constants: " + in_directory(interrupted.error) + "\n");
    EXPECT_EQ(contents(directory / "line.svg"), "previous drawing");
    EXPECT_EQ(contents(directory / "sweep.csv"), "previous sweep");
    EXPECT_EQ(directory.entries(), (std::vector<std::string>{"line.svg", "pipe", "sweep.csv"}));
  }
}

// A sweep is made a report at a time and written whole: one whose outputs
// cannot all be written (here the drawing's directory is missing) leaves -o
// as it was, in every format, and no temporary file beside it.
TEST(LineConstantsOutputFile, SweepThatCannotBeWrittenWholeLeavesThePreviousFile) {
  for (const std::string format : {"text", "json", "csv"}) {
    ScratchDirectory directory;
    const fs::path output = directory / "sweep.out";
    std::ofstream(output) << "previous sweep\n";
    const ProgramRun result = run({"-o", output.string(), "--svg", (directory / "missing" / "line.svg").string(),
                                   "--format", format, "--sweep", "1:1e3:50", example("double-circuit.toml")});
    EXPECT_EQ(result.status, 1) << format << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(contents(output), "previous sweep\n") << format;
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"sweep.out"}) << format;
  }
}

// Whether a user other than the owner may pass through every directory
// above `path` (the clone may stand in /root, which only root may enter).
bool reachable_by_others(const fs::path& path) {
  for (fs::path directory = path.parent_path(); !directory.empty(); directory = directory.parent_path()) {
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
      return false;
    }
    if (directory == directory.root_path()) {
      break;
    }
  }
  return true;
}

// The directory cannot be written to. Root writes anywhere, permission bits
// notwithstanding, so a root test runs the program as nobody (uid and gid
// 65534), the line file on its standard input. Nobody may not reach a build
// tree under /root: it runs a copy of the program from a directory of the
// test's own, which it can reach.
TEST(LineConstantsOutputFile, UnwritableDirectoryLeavesThePreviousFile) {
  const ScratchDirectory directory;
  const ScratchDirectory program_directory;
  const fs::path output = directory / "result.txt";
  std::ofstream(output) << "previous result\n";
  ASSERT_EQ(chmod(directory.path().c_str(), 0555), 0) << std::strerror(errno);
  RunSetup setup{.input = contents(example("ieee13-601.toml"))};
  std::string program = PROGRAM_PATH;
  if (geteuid() == 0) {
    if (!reachable_by_others(program_directory.path())) {
      GTEST_SKIP() << "nobody cannot reach the temporary directory " << fs::temp_directory_path()
                   << ": set TMPDIR to a directory that others may enter";
    }
    program = (program_directory / "line-constants").string();
    fs::copy_file(PROGRAM_PATH, program);
    ASSERT_EQ(chmod(program_directory.path().c_str(), 0755), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(program.c_str(), 0755), 0) << std::strerror(errno);
    setup.in_child = [] {
      const gid_t nobody = 65534;
      if (setgroups(1, &nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
        const char message[] = "cannot become nobody\n";
        (void)!write(STDERR_FILENO, message, sizeof message - 1);
        _exit(125);
      }
    };
  }
  expect_previous_file_kept(
      run_program(program, {"-o", output.string(), "-"}, setup),
      "cannot create a temporary file in " + directory.path().string() + "/: " + std::strerror(EACCES), directory,
      "result.txt", "previous result\n");
}

// The temporary file is written whole, then cannot take the place of a
// directory: it is removed.
TEST(LineConstantsOutputFile, FailedRenameRemovesTheTemporaryFile) {
  const ScratchDirectory directory;
  fs::create_directory(directory / "result");
  const ProgramRun result = run({"-o", (directory / "result").string(), example("ieee13-601.toml")});
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.err,
            "line-constants: cannot replace " + (directory / "result").string() + ": " + std::strerror(EISDIR) + "\n");
  EXPECT_TRUE(fs::is_directory(directory / "result"));
  EXPECT_EQ(directory.entries(), std::vector<std::string>{"result"});
}

class StandardOutputFailureTest : public testing::TestWithParam<StandardOutputFailure> {};

// Status 1 and the cause on standard error; never killed by SIGPIPE. A
// reader that has gone (`| head`) is not a fault to report: nothing is
// said, as the standard utilities say nothing.
TEST_P(StandardOutputFailureTest, ExitsOneWithTheCause) {
  for (const char* format : {"text", "json"}) {
    const ProgramRun result = run({"--format", format, example("ieee13-601.toml")}, {.output = GetParam().output});
    EXPECT_EQ(result.signal, 0) << result;
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, GetParam().error == EPIPE ? std::string()
                                                    : std::string("line-constants: error writing standard output: ") +
                                                          std::strerror(GetParam().error) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, StandardOutputFailureTest, testing::ValuesIn(kStandardOutputFailures), failure_name);

// --- Interrupts -----------------------------------------------------------------
//
// The program is traced (ptrace) from its start, system call by system
// call; as the call chosen as the point of interruption returns, the signal
// is sent and the program let go, untraced: the signal arrives exactly there,
// with no timing to hope for.

// A system call of the traced program, as it returns.
struct SystemCall {
  std::uint64_t number = 0;
  std::uint64_t args[6] = {};
  std::int64_t result = 0;
};

// Whether this process may trace its children (a container may forbid it).
bool tracing_permitted() {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void trace_me() { ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); }

// Follows the system calls of `pid`, a child stopped at its exec by
// PTRACE_TRACEME. As the first call that `interrupt_here` accepts returns,
// sends `signal_number` and detaches. False if the child ended before.
bool interrupt_at(pid_t pid, int signal_number, const std::function<bool(const SystemCall&)>& interrupt_here) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    ADD_FAILURE() << "the traced program did not stop at its exec: " << std::strerror(errno);
    kill(pid, SIGKILL);
    return false;
  }
  SystemCall call;
  int pass_on = 0;  // a signal for the program itself
  while (ptrace(PTRACE_SYSCALL, pid, nullptr, pass_on) == 0 && waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    pass_on = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) {
      ADD_FAILURE() << "PTRACE_GET_SYSCALL_INFO (Linux 5.3 and later): " << std::strerror(errno);
      kill(pid, SIGKILL);
      return false;
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      call.number = info.entry.nr;
      std::copy(std::begin(info.entry.args), std::end(info.entry.args), std::begin(call.args));
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
      call.result = info.exit.rval;
      if (interrupt_here(call)) {
        kill(pid, signal_number);
        ptrace(PTRACE_DETACH, pid, nullptr, 0);
        return true;
      }
    }
  }
  ADD_FAILURE() << "the program ended before the point of interruption";
  return false;
}

// The file that descriptor `fd` of process `pid` refers to.
fs::path path_of(pid_t pid, std::int64_t fd) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
}

enum class Point { LineFileOpened, TemporaryCreated, TemporaryWritten, TemporaryFlushed };

// Whether `call` of process `pid`, returning, is at `point` of a run that
// reads `line_file` and replaces `output`.
bool is_at(Point point, pid_t pid, const SystemCall& call, const fs::path& line_file, const fs::path& output) {
  // The temporary file beside OUTPUT is ".OUTPUT.XXXXXX".
  std::string prefix(1, '.');
  prefix.append(output.filename().string()).append(1, '.');
  const auto temporary = [&](std::int64_t fd) {
    const fs::path path = path_of(pid, fd);
    return path.parent_path() == output.parent_path() && path.filename().string().rfind(prefix, 0) == 0;
  };
  switch (point) {
    case Point::LineFileOpened:
      return call.number == SYS_openat && call.result >= 0 && path_of(pid, call.result) == line_file;
    case Point::TemporaryCreated:
      return call.number == SYS_openat && call.result >= 0 && temporary(call.result);
    case Point::TemporaryWritten:
      return call.number == SYS_write && call.result > 0 && temporary(static_cast<std::int64_t>(call.args[0]));
    case Point::TemporaryFlushed:
      return call.number == SYS_fsync && temporary(static_cast<std::int64_t>(call.args[0]));
  }
  return false;
}

// Runs `line-constants -o DIRECTORY/result.txt LINE_FILE` with `signal_number`
// sent at `point`; `entries` becomes what the directory held then.
ProgramRun run_interrupted(const ScratchDirectory& directory, Point point, int signal_number,
                           std::vector<std::string>& entries, void (*in_child)() = trace_me) {
  const fs::path line_file = fs::canonical(example("ieee13-601.toml"));
  const fs::path output = fs::canonical(directory.path()) / "result.txt";
  RunSetup setup;
  setup.in_child = in_child;
  setup.started = [&](pid_t pid) {
    interrupt_at(pid, signal_number, [&](const SystemCall& call) {
      if (!is_at(point, pid, call, line_file, output)) {
        return false;
      }
      entries = directory.entries();
      return true;
    });
  };
  return run({"-o", output.string(), line_file.string()}, setup);
}

struct Interruption {
  const char* name;
  Point point;
  int signal;
};

void PrintTo(const Interruption& interruption, std::ostream* stream) { *stream << interruption.name; }

class InterruptionTest : public testing::TestWithParam<Interruption> {};

// A run ended by SIGINT, SIGTERM or SIGHUP leaves the previous file and no
// temporary file, whether the signal comes before the temporary file
// exists, just as it is created, or once the text is in it (written, or
// flushed to disk) but not yet renamed.
TEST_P(InterruptionTest, LeavesThePreviousFileAndNoTemporary) {
  if (!tracing_permitted()) {
    GTEST_SKIP() << "this process may not trace its children (ptrace), which places the signal";
  }
  const Interruption& interruption = GetParam();
  const ScratchDirectory directory;
  std::ofstream(directory / "result.txt") << "previous result\n";
  std::vector<std::string> entries_then;
  const ProgramRun result = run_interrupted(directory, interruption.point, interruption.signal, entries_then);
  // The signal came where it was meant to: the temporary file existed then, or not yet.
  EXPECT_EQ(entries_then.size(), interruption.point == Point::LineFileOpened ? 1U : 2U)
      << testing::PrintToString(entries_then);
  EXPECT_EQ(result.signal, interruption.signal) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(contents(directory / "result.txt"), "previous result\n");
  EXPECT_EQ(directory.entries(), std::vector<std::string>{"result.txt"});
}

INSTANTIATE_TEST_SUITE_P(Points, InterruptionTest,
                         testing::Values(Interruption{"before_writing", Point::LineFileOpened, SIGTERM},
                                         Interruption{"temporary_just_created", Point::TemporaryCreated, SIGINT},
                                         Interruption{"temporary_written", Point::TemporaryWritten, SIGTERM},
                                         Interruption{"temporary_flushed", Point::TemporaryFlushed, SIGHUP}),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// A signal the program was started with ignored (SIGHUP under nohup, SIGINT
// for a background job of a shell) stays ignored while the file is written:
// the run completes.
TEST(LineConstantsInterruption, IgnoredSignalsStayIgnored) {
  if (!tracing_permitted()) {
    GTEST_SKIP() << "this process may not trace its children (ptrace), which places the signal";
  }
  const ProgramRun expected = run({fs::canonical(example("ieee13-601.toml")).string()});
  ASSERT_EQ(expected.status, 0) << expected;
  const struct {
    int signal;
    void (*in_child)();
  } cases[] = {
      {SIGHUP,
       [] {
         std::signal(SIGHUP, SIG_IGN);
         trace_me();
       }},
      {SIGINT,
       [] {
         std::signal(SIGINT, SIG_IGN);
         trace_me();
       }},
  };
  for (const auto& ignored : cases) {
    SCOPED_TRACE(strsignal(ignored.signal));
    const ScratchDirectory directory;
    std::ofstream(directory / "result.txt") << "previous result\n";
    std::vector<std::string> entries_then;
    const ProgramRun result =
        run_interrupted(directory, Point::TemporaryWritten, ignored.signal, entries_then, ignored.in_child);
    EXPECT_EQ(entries_then.size(), 2U);
    EXPECT_EQ(result.signal, 0) << result;
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(contents(directory / "result.txt"), expected.out);
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"result.txt"});
  }
}

// --- Conductor libraries --------------------------------------------------------

TEST(LineConstantsProgram, ConductorsAreListedInEveryFormat) {
  const ProgramRun text = run({"--conductors", "drake"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("795 kcmil 26/7 ACSR  Drake"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("IEEE 738 Annex B"), std::string::npos);  // its source
  EXPECT_EQ(text.out.find("Dove"), std::string::npos);

  const ProgramRun json = run({"--conductors", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto all = nlohmann::json::parse(json.out);
  ASSERT_TRUE(all.is_array());
  const auto drake = std::find_if(all.begin(), all.end(), [](const auto& c) { return c["code_word"] == "Drake"; });
  ASSERT_NE(drake, all.end());
  EXPECT_EQ((*drake)["family"], "ACSR");
  EXPECT_EQ((*drake)["diameter"], 1.107);
  EXPECT_EQ((*drake)["gmr"], 0.0373);
  EXPECT_DOUBLE_EQ((*drake)["resistance"].get<double>(), 0.08688 * 1.609344);
  EXPECT_EQ((*drake)["resistance_temperature"], 75.0);
  EXPECT_EQ((*drake)["ampacity"], 907.0);
  EXPECT_EQ((*drake)["units"]["resistance"], "ohm/mile");
  const auto en = std::find_if(all.begin(), all.end(), [](const auto& c) { return c["name"] == "243-AL1/39-ST1A"; });
  ASSERT_NE(en, all.end());
  EXPECT_EQ((*en)["resistance"], nullptr);
  EXPECT_NEAR((*en)["dc_resistance"].get<double>(), 0.1188 * 1.609344, 1e-15);

  const ProgramRun csv = run({"--conductors", "ACSR", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream rows(csv.out);
  std::string header;
  std::getline(rows, header);
  EXPECT_EQ(header,
            "library,name,code_word,family,units,diameter,gmr,resistance,resistance_temperature,"
            "dc_resistance,core_diameter,ampacity,source");
  bool found = false;
  for (std::string row; std::getline(rows, row);) {
    found =
        found || row.rfind("built-in conductor library,\"556,500 26/7 ACSR\",,ACSR,us,0.927,0.0313,0.1859,,", 0) == 0;
  }
  EXPECT_TRUE(found) << csv.out;
  EXPECT_EQ(run({"--conductors", "Drake", example("ieee13-601.toml")}).status, 2);
}

// A library of --library shadows the built-in one; a line file's own
// `library` is relative to the file; --temperature reaches the JSON.
TEST(LineConstantsProgram, UserLibrariesAndTemperature) {
  const ScratchDirectory directory;
  std::ofstream(directory / "ours.toml")
      << "units = \"us\"\n[conductors.\"Our Drake\"]\ncode_word = \"Drake\"\n"
         "resistance = 0.2\ngmr = 0.03\ndiameter = 1.0\nresistance_temperature = 20\n"
         "material = \"aluminum\"\n";
  std::ofstream(directory / "line.toml")
      << "library = [\"ours.toml\"]\n[[wires]]\nphase = \"a\"\nconductor = \"drake\"\n"
         "x = 0.0\ny = 30.0\n";
  std::ofstream(directory / "builtin.toml") << "[[wires]]\nphase = \"a\"\nconductor = \"drake\"\nx = 0.0\ny = 30.0\n";
  const ProgramRun listed = run({"--conductors", "drake", "--library", (directory / "ours.toml").string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_LT(listed.out.find("Our Drake"), listed.out.find("795 kcmil 26/7 ACSR")) << listed.out;

  const auto r11 = [&](const std::vector<std::string>& args) {
    const ProgramRun result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.status == 0 ? nlohmann::json::parse(result.out)["z_phase"][0][0][0].get<double>() : 0.0;
  };
  const double ours = r11({"--format", "json", (directory / "line.toml").string()});
  const double built_in = r11({"--format", "json", (directory / "builtin.toml").string()});
  const double by_option =
      r11({"--format", "json", "--library", (directory / "ours.toml").string(), (directory / "builtin.toml").string()});
  EXPECT_NEAR(ours - built_in, 0.2 - 0.08688 * 1.609344, 1e-12);
  EXPECT_EQ(by_option, ours);

  const ProgramRun warm = run({"--format", "json", "--temperature", "20", (directory / "line.toml").string()});
  ASSERT_EQ(warm.status, 0) << warm.err;
  EXPECT_EQ(nlohmann::json::parse(warm.out)["temperature"], 20.0);
  const ProgramRun text = run({"--temperature", "20", (directory / "line.toml").string()});
  EXPECT_NE(text.out.find("conductor temperature: 20 C"), std::string::npos) << text.out;
  EXPECT_EQ(nlohmann::json::parse(run({"--format", "json", example("ieee13-601.toml")}).out)["temperature"], nullptr);

  const struct {
    std::vector<std::string> args;
    std::string error_start;
  } bad[] = {
      {{"--library", (directory / "missing.toml").string(), example("ieee13-601.toml")},
       "line-constants: " + (directory / "missing.toml").string() + ": cannot read the conductor library"},
      {{"--library", (directory / "line.toml").string(), example("ieee13-601.toml")},
       "line-constants: " + (directory / "line.toml").string() + ":1:1: unknown key `library` in a conductor library"},
      {{"--temperature", "-300", example("ieee13-601.toml")}, "line-constants: --temperature"},
  };
  for (const auto& c : bad) {
    const ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.error_start, 0), 0U) << result.err;
  }
}

// The IEEE feeders' conductors named from the library give the feeders'
// results, to the byte.
TEST(LineConstantsProgram, FeederConductorsByNameGiveTheSameResults) {
  for (const char* name : {"ieee13-601.toml", "ieee13-606.toml", "tape-shield-lateral.toml"}) {
    const std::string text = contents(example(name));
    // The file without its [conductors.*] tables: every line from one to the next [[wires]].
    std::string by_name;
    bool in_conductors = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      in_conductors = line.rfind("[conductors.", 0) == 0 || (in_conductors && line.rfind("[[wires]]", 0) != 0);
      if (!in_conductors) {
        by_name += line + "\n";
      }
    }
    ASSERT_EQ(by_name.find("[conductors."), std::string::npos);
    const ProgramRun defined = run({"-"}, {.input = text});
    const ProgramRun looked_up = run({"-"}, {.input = by_name});
    ASSERT_EQ(looked_up.status, 0) << name << ": " << looked_up.err;
    EXPECT_EQ(looked_up.out, defined.out) << name;
  }
}

// --- Simulator formats ----------------------------------------------------------------

TEST(LineConstantsSimulatorFormats, FollowTheOverridesAndGiveTheSameBytesEachRun) {
  const ProgramRun opendss =
      run({"--format", "opendss", "--frequency", "50", "--earth", "deri", example("ieee13-601.toml")});
  ASSERT_EQ(opendss.status, 0) << opendss;
  EXPECT_NE(opendss.out.find(", earth model deri, 50 Hz, 100 ohm-m\nNew LineCode.ieee13-601 nphases=3 basefreq=50 "
                             "units=mi rmatrix=("),
            std::string::npos)
      << opendss.out;
  const ProgramRun at_60 = run({"--format", "opendss", example("ieee13-601.toml")});
  EXPECT_NE(opendss.out.substr(opendss.out.find("rmatrix")), at_60.out.substr(at_60.out.find("rmatrix")));

  const ScratchDirectory directory;
  std::vector<std::string> args = {"--format", "cim", "-o", (directory / "first.xml").string()};
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() == ".toml") {
      args.push_back(entry.path().string());
    }
  }
  ASSERT_EQ(run(args).status, 0);
  args[3] = (directory / "second.xml").string();
  ASSERT_EQ(run(args).status, 0);
  EXPECT_EQ(contents(directory / "first.xml"), contents(directory / "second.xml"));
  EXPECT_EQ(std::system((std::string(XMLLINT_PATH) + " --noout '" + (directory / "first.xml").string() + "'").c_str()),
            0);
  // Another frequency gives other values: other mRIDs.
  const auto first_mrid = [](const std::string& document) {
    const std::size_t start = document.find("<cim:IdentifiedObject.mRID>");
    return start == std::string::npos ? std::string() : document.substr(start, 27 + 36);
  };
  const std::string at_60_mrid = first_mrid(run({"--format", "cim", example("ieee13-601.toml")}).out);
  EXPECT_EQ(at_60_mrid.size(), 63U);
  EXPECT_NE(first_mrid(run({"--format", "cim", "--frequency", "50", example("ieee13-601.toml")}).out), at_60_mrid);
}

// What a format cannot express, or a usage it does not fit: status 2, one
// line that says why, nothing written, an -o file left as it was.
TEST(LineConstantsSimulatorFormats, RefuseWhatTheyCannotExpressWithNothingWritten) {
  const ScratchDirectory directory;
  const fs::path output = directory / "types.json";
  std::ofstream(output) << "previous\n";
  fs::create_directory(directory / "copy");
  fs::copy_file(example("ieee13-601.toml"), directory / "copy" / "ieee13-601.toml");
  const std::string copy = (directory / "copy" / "ieee13-601.toml").string();
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--format", "pandapower", example("tape-shield-lateral.toml")},
       example("tape-shield-lateral.toml") + ": a pandapower line type is a three-phase circuit, and this line has "
                                             "none (a circuit needs wires of phase a, b and c)"},
      {{"--format", "pandapower", example("ieee13-601.toml"), example("rook-230kv-230mi.toml")},
       example("rook-230kv-230mi.toml") + ": conductor \"Rook\" has no ampacity, and a pandapower line type needs "
                                          "its max_i_ka: give the conductor `ampacity` (A)"},
      {{"--format", "pandapower", example("ieee13-601.toml"), copy},
       example("ieee13-601.toml") + " and " + copy + " would both be named \"ieee13-601\""},
      {{"--format", "opendss", example("ieee13-601.toml"), copy}, " would both be named \"ieee13-601\""},
      {{"--format", "cim", example("ieee13-601.toml"), copy}, " would both be named \"ieee13-601\""},
      {{"--format", "opendss", "--sweep", "1:1e3:4", example("ieee13-601.toml")},
       "--format opendss describes a line at one frequency and --sweep gives many"},
      {{"--format", "pandapower", "--sweep", "1:1e3:4", example("ieee13-601.toml")},
       "--format pandapower describes a line at one frequency"},
      {{"--format", "cim", "--sweep", "1:1e3:4", example("ieee13-601.toml")},
       "--format cim describes a line at one frequency"},
  };
  for (const auto& c : cases) {
    for (const bool to_file : {false, true}) {
      std::vector<std::string> args = c.args;
      if (to_file) {
        args.insert(args.begin(), {"-o", output.string()});
      }
      const ProgramRun result = run(args);
      SCOPED_TRACE(c.args[1] + (to_file ? " -o" : ""));
      EXPECT_EQ(result.status, 2) << result;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err.rfind("line-constants: ", 0), 0U) << result.err;
      EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
      EXPECT_EQ(contents(output), "previous\n");
    }
  }
}

// --- What -o and --svg write to, and what is read ------------------------------

// A symbolic link is followed, a device is written to as it is, a replaced
// file keeps its mode but no set-ID bit, a name of 250 bytes fits, `-o -` is
// standard output and `-o ''` a usage error.
TEST(LineConstantsOutputFile, WritesWhatThePathIs) {
  const ScratchDirectory directory;
  const std::string file = example("ieee13-601.toml");
  const ProgramRun expected = run({file});
  ASSERT_EQ(expected.status, 0) << expected;

  std::ofstream(directory / "target.txt") << "previous";
  fs::create_symlink("target.txt", directory / "link.txt");
  EXPECT_EQ(run({"-o", (directory / "link.txt").string(), file}).status, 0);
  EXPECT_TRUE(fs::is_symlink(directory / "link.txt"));
  EXPECT_EQ(contents(directory / "target.txt"), expected.out);

  fs::create_symlink("new.txt", directory / "dangling.txt");
  EXPECT_EQ(run({"-o", (directory / "dangling.txt").string(), file}).status, 0);
  EXPECT_EQ(contents(directory / "new.txt"), expected.out);

  ASSERT_EQ(chmod((directory / "target.txt").c_str(), 06751), 0);
  EXPECT_EQ(run({"-o", (directory / "target.txt").string(), file}).status, 0);
  struct stat status {};
  ASSERT_EQ(stat((directory / "target.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0751U);

  const std::string long_name(250, 'n');
  EXPECT_EQ(run({"-o", (directory / long_name).string(), file}).status, 0);
  EXPECT_EQ(contents(directory / long_name), expected.out);

  const ProgramRun full = run({"-o", "/dev/full", file});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, std::string("line-constants: error writing /dev/full: ") + std::strerror(ENOSPC) + "\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  const ProgramRun null = run({"-o", "/dev/null", file});
  EXPECT_EQ(null.status, 0) << null;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  EXPECT_EQ(run({"-o", "-", file}).out, expected.out);
  const ProgramRun empty = run({"-o", "", file});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "line-constants: -o needs a path (\"-\" for standard output), not an empty one\n");
  EXPECT_EQ(directory.entries(),
            (std::vector<std::string>{"dangling.txt", "link.txt", "new.txt", long_name, "target.txt"}));
}

// When one output of a run cannot be written, no file is replaced.
TEST(LineConstantsOutputFile, AllOutputsOrNone) {
  const ScratchDirectory directory;
  std::ofstream(directory / "s.svg") << "previous drawing";
  const ProgramRun result = run({"--svg", (directory / "s.svg").string(), "-o", (directory / "no" / "x.txt").string(),
                                 example("double-circuit.toml")});
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(contents(directory / "s.svg"), "previous drawing");
  const ProgramRun full =
      run({"--svg", (directory / "s.svg").string(), "-o", "/dev/full", example("double-circuit.toml")});
  EXPECT_EQ(full.status, 1) << full;
  EXPECT_EQ(contents(directory / "s.svg"), "previous drawing");
  EXPECT_EQ(directory.entries(), std::vector<std::string>{"s.svg"});
}

// Inputs are regular files (or standard input) of at most 64 MB: whatever
// names a file (the command line, --library, a line file's `library`, an
// OpenDSS Redirect), one that cannot be read is refused at once in the same
// words, a device or a named pipe unread.
TEST(LineConstantsInputs, EveryUnreadableFileIsRefusedInOneWording) {
  const ScratchDirectory directory;
  fs::create_directory(directory / "folder");
  std::ofstream(directory / "plain.toml") << "units = \"us\"\n";
  std::ofstream(directory / "locked.toml") << "units = \"us\"\n";
  fs::permissions(directory / "locked.toml", fs::perms::none);
  ASSERT_EQ(mkfifo((directory / "pipe.toml").c_str(), 0600), 0) << std::strerror(errno);
  std::ofstream(directory / "big.toml").close();
  fs::resize_file(directory / "big.toml", (std::uintmax_t{64} << 20) + 1);  // sparse: takes no room
  const struct {
    const char* what;
    std::string path;
    std::string reason;
  } kFiles[] = {
      {"missing", (directory / "missing.toml").string(), "No such file or directory"},
      {"a directory", (directory / "folder").string(), "it is a directory, not a file"},
      {"a path through a file", (directory / "plain.toml" / "x.toml").string(), "Not a directory"},
      {"no permission", (directory / "locked.toml").string(), "Permission denied"},
      {"too large", (directory / "big.toml").string(), "it holds more than 64 MB, more than any input may"},
      {"a named pipe", (directory / "pipe.toml").string(),
       "it is not a regular file (a device, a pipe or a socket is not read as input)"},
      {"a device", "/dev/zero", "it is not a regular file (a device, a pipe or a socket is not read as input)"},
  };
  const std::string line = contents(example("ieee13-601.toml"));
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.what);
    if (file.reason == "Permission denied" && geteuid() == 0) {
      GTEST_LOG_(INFO) << "skipped: root reads a file without permission";
      continue;
    }
    std::ofstream(directory / "library.toml") << "library = [\"" << file.path << "\"]\n" << line;
    std::ofstream(directory / "redirect.dss") << "Redirect " << file.path << "\n";
    const struct {
      std::vector<std::string> args;
      std::string error;
    } kNamings[] = {
        {{file.path}, file.path + ": cannot read the line file: " + file.reason},
        {{"--library", file.path, example("ieee13-601.toml")},
         file.path + ": cannot read the conductor library: " + file.reason},
        {{(directory / "library.toml").string()},
         (directory / "library.toml").string() + ":1:12: cannot read the conductor library \"" + file.path +
             "\": " + file.reason},
        {{(directory / "redirect.dss").string()},
         (directory / "redirect.dss").string() + ":1:10: cannot read the script \"" + file.path + "\": " + file.reason},
    };
    for (const auto& naming : kNamings) {
      const ProgramRun result = run(naming.args);
      EXPECT_EQ(result.status, 2) << result;
      EXPECT_EQ(result.err, "line-constants: " + naming.error + "\n");
      EXPECT_EQ(result.out, "");
    }
  }
}

// A header of 200,000 parts is refused where it is, in a line file or a library.
TEST(LineConstantsInputs, DeepTablesAreRefusedAtTheirPlace) {
  const ScratchDirectory directory;
  std::string header = "[a";
  for (int i = 1; i < 200000; ++i) {
    header += ".a";
  }
  std::ofstream(directory / "deep.toml") << "units = \"us\"\n" << header << "]\n";
  const std::string deep = (directory / "deep.toml").string();
  for (const auto& args : {std::vector<std::string>{deep}, {"--library", deep, example("ieee13-601.toml")}}) {
    const ProgramRun result = run(args);
    EXPECT_EQ(result.status, 2) << result;
    EXPECT_EQ(
        result.err.rfind("line-constants: " + deep + ":2:1: this table header nests tables more than 512 deep", 0), 0U)
        << result.err;
  }
}

// carson-modified far beyond its range (k up to 107 at 1 GHz) warns, names
// the models that hold and still writes the output; within it, nothing.
TEST(LineConstantsProgram, EarthModelBeyondItsRangeWarns) {
  const ProgramRun far = run({"--frequency", "1e9", example("ieee13-601.toml")});
  EXPECT_EQ(far.status, 0) << far;
  EXPECT_FALSE(far.out.empty());
  EXPECT_EQ(
      far.err.rfind("line-constants: warning: " + example("ieee13-601.toml") + ": carson-modified holds for k", 0), 0U)
      << far.err;
  EXPECT_NE(far.err.find("carson-series"), std::string::npos) << far.err;
  EXPECT_EQ(std::count(far.err.begin(), far.err.end(), '\n'), 1);
  EXPECT_EQ(run({"--frequency", "1e9", "--earth", "carson-series", example("ieee13-601.toml")}).err, "");
  EXPECT_EQ(run({example("ieee13-601.toml")}).err, "");
}

// --help and --version that cannot be written say why.
TEST(LineConstantsProgram, HelpThatCannotBeWrittenSaysWhy) {
  for (const auto& failure : kStandardOutputFailures) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(failure.name) + " " + option);
      const ProgramRun result = run({option}, {.output = failure.output});
      EXPECT_EQ(result.status, 1) << result;
      // A reader that has gone away is no error to tell, as for any output.
      EXPECT_EQ(result.err, failure.error == EPIPE ? std::string()
                                                   : std::string("line-constants: error writing standard output: ") +
                                                         std::strerror(failure.error) + "\n");
    }
  }
}

TEST(LineConstantsProgram, HelpAndVersion) {
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--format", "opendss", "pandapower", "cim", "--earth", "--frequency", "--sweep",
                             "--output", "carson-exact", "--temperature", "--skin-effect", "--library", "--conductors",
                             "--length", "--transposed", "taken as the file gives them at every frequency"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(run({"--version"}).out, "line-constants 1.0\n");
}

// --- Fields at ground level -------------------------------------------------

TEST(LineConstantsFields, EveryOutputCarriesTheProfile) {
  const std::string file = example("fields-500kv.toml");
  const ProgramRun json = run({"--format", "json", file});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["units"]["field_position"], "ft");
  EXPECT_EQ(document["units"]["electric_field"], "kV/m");
  EXPECT_EQ(document["units"]["magnetic_field"], "mG");
  const auto& fields = document["fields"];
  EXPECT_EQ(fields["height"], 3.2808);
  ASSERT_EQ(fields["x"].size(), 301U);
  for (const char* profile : {"e_rms", "e_max", "b_rms", "b_max"}) {
    EXPECT_EQ(fields[profile].size(), 301U) << profile;
  }
  // A flat line with its ground wires placed alike on both sides: equal
  // fields at its two edges, the peaks within them.
  ASSERT_EQ(fields["edges"].size(), 2U);
  EXPECT_EQ(fields["edges"][0]["x"], -100.0);
  EXPECT_NEAR(fields["edges"][0]["e_rms"].get<double>(), fields["edges"][1]["e_rms"].get<double>(), 1e-12);
  EXPECT_NEAR(fields["edges"][0]["b_max"].get<double>(), fields["edges"][1]["b_max"].get<double>(), 1e-9);
  EXPECT_LT(std::abs(fields["e_peak"]["x"].get<double>()), 100.0);
  EXPECT_GT(fields["e_peak"]["e_rms"].get<double>(), fields["edges"][0]["e_rms"].get<double>());
  EXPECT_GT(fields["b_peak"]["b_rms"].get<double>(), fields["edges"][0]["b_rms"].get<double>());

  const ProgramRun text = run({file});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* part :
       {"Fields at ground level, 3.2808 ft above ground", "Peak E rms:", "Peak B rms:", "At the edges"}) {
    EXPECT_NE(text.out.find(part), std::string::npos) << part;
  }
  const ProgramRun csv = run({"--format", "csv", file});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",fields:e_rms,1,301,"), std::string::npos);
  EXPECT_EQ(csv.out.find(",fields:e_rms,1,302,"), std::string::npos);
  EXPECT_NE(csv.out.find(",fields:edges,2,5,"), std::string::npos);

  // At every frequency of a sweep.
  const ProgramRun sweep = run({"--format", "json", "--sweep", "10:1000:3", file});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const auto swept = nlohmann::json::parse(sweep.out);
  ASSERT_EQ(swept.size(), 3U);
  for (const auto& object : swept) {
    EXPECT_EQ(object["fields"]["x"].size(), 301U);
  }
  const ProgramRun sweep_csv = run({"--format", "csv", "--sweep", "10:1000:3", file});
  ASSERT_EQ(sweep_csv.status, 0) << sweep_csv.err;
  EXPECT_NE(sweep_csv.out.find(",e_peak,e_peak_x,b_peak,b_peak_x,e_rms:edge1,"), std::string::npos);

  const ScratchDirectory directory;
  const fs::path drawing = directory / "fields.svg";
  ASSERT_EQ(run({"--svg", drawing.string(), file}).status, 0);
  const std::string svg = contents(drawing);
  EXPECT_NE(svg.find("Electric field E (kV/m)"), std::string::npos);
  EXPECT_NE(svg.find("Magnetic field B (mG)"), std::string::npos);
  EXPECT_NE(svg.find("class=\"edge\""), std::string::npos);
  EXPECT_EQ(std::system((std::string(XMLLINT_PATH) + " --noout '" + drawing.string() + "'").c_str()), 0);
}

TEST(LineConstantsFields, OnlyWhenAskedFor) {
  // Without [fields] and --fields nothing of the output speaks of them.
  const ProgramRun plain = run({"--format", "json", example("rook-230kv-230mi.toml")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto document = nlohmann::json::parse(plain.out);
  EXPECT_FALSE(document.contains("fields"));
  EXPECT_FALSE(document["units"].contains("electric_field"));
  // --fields: the defaults, 100 ft beyond the outermost wires, 1 ft apart.
  const ProgramRun asked = run({"--format", "json", "--fields", example("rook-230kv-230mi.toml")});
  ASSERT_EQ(asked.status, 0) << asked.err;
  const auto fields = nlohmann::json::parse(asked.out)["fields"];
  EXPECT_EQ(fields["height"], 3.2808);
  EXPECT_EQ(fields["x"].front(), -100.0);
  EXPECT_EQ(fields["b_peak"]["b_rms"], 0.0);  // no current
  EXPECT_GT(fields["e_peak"]["e_rms"].get<double>(), 1.0);
  // A line with nothing energized cannot have them.
  const ProgramRun idle = run({"--fields", example("ieee13-601.toml")});
  EXPECT_EQ(idle.status, 2);
  EXPECT_EQ(idle.out, "");
  EXPECT_NE(idle.err.find("nothing energized"), std::string::npos) << idle.err;
}

TEST(LineConstantsFields, BadStudiesAreRefusedAtTheirPlace) {
  const std::string base = std::string("voltage = 230\n") +
                           "[conductors.c]\nresistance = 0.1\ngmr = 0.03\ndiameter = 1.0\n"
                           "[[wires]]\nphase = \"a\"\nconductor = \"c\"\nx = 0.0\ny = 40.0\n";
  const struct {
    std::string text;
    std::string error;  // after "line-constants: FILE:"
  } cases[] = {
      {base + "[fields]\nstep = 0\n", "12:8: step must be a positive distance in ft, not 0"},
      {base + "[fields]\nheight = -1\n", "12:10: height must be a finite height above ground in ft"},
      {base + "[fields]\nheight = 40.0\n", "12:10: the profile at height 40 ft passes through wire 1 (1.a)"},
      {base + "[fields]\nfrom = -1e6\nto = 1e6\n", "11:1: a profile from "},
      {base + "[fields]\nedges = [-500.0]\n", "12:9: edge -500 is outside the profile"},
      {base + "[fields]\nsteps = 1\n", "12:1: unknown key `steps` in [fields] (did you mean `step`?)"},
      {base + "[fields]\nground_wire_currents = \"all\"\n", "12:24: ground_wire_currents must be \"none\""},
      {base + "[fields.circuits.\"2\"]\ncurrent = 5\n", "11:1: the line has no circuit \"2\""},
      {base + "[fields.circuits.\"1\"]\ncurrent = -5\n", "12:11: current must be a finite number of A rms"},
      {base + "angle = \"x\"\n", "11:9: `angle` must be a number"},
  };
  const ScratchDirectory directory;
  const fs::path file = directory / "fields.toml";
  for (const auto& c : cases) {
    std::ofstream(file) << c.text;
    const ProgramRun result = run({file.string()});
    EXPECT_EQ(result.status, 2) << c.text;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("line-constants: " + file.string() + ":" + c.error, 0), 0U) << c.text << "\n"
                                                                                           << result.err;
  }
}

}  // namespace

// A line of library conductors rated at 75 C: every output carries every
// phase conductor's rating.
TEST(LineConstantsRating, AmpacityReachesEveryOutput) {
  const std::string file =
      "units = \"si\"\n"
      "[[wires]]\nphase = \"a\"\nconductor = \"Drake\"\nx = -5\ny = 15\n"
      "[[wires]]\nphase = \"b\"\nconductor = \"Drake\"\nx = 0\ny = 15\n"
      "[[wires]]\nphase = \"c\"\nconductor = \"Drake\"\nx = 5\ny = 15\n"
      "[[wires]]\nphase = \"n\"\nconductor = \"Dove\"\nx = 0\ny = 20\n";
  const ProgramRun json_run = run({"--ampacity", "75", "--format", "json", "-"}, {file});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  const auto rating = nlohmann::json::parse(json_run.out)["rating"];
  ASSERT_EQ(rating.size(), 1u);
  EXPECT_EQ(rating[0]["conductor"], "795 kcmil 26/7 ACSR");
  EXPECT_EQ(rating[0]["method"], "ieee738");
  EXPECT_EQ(rating[0]["max_temperature"], 75.0);
  EXPECT_GT(rating[0]["ampacity"].get<double>(), 500.0);
  EXPECT_LT(rating[0]["ampacity"].get<double>(), 1200.0);

  const ProgramRun text = run({"--ampacity", "75", "-"}, {file});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Conductor rating (IEEE 738-2012)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("795 kcmil 26/7 ACSR"), std::string::npos);

  const ProgramRun csv = run({"--ampacity", "75", "--format", "csv", "-"}, {file});
  EXPECT_NE(csv.out.find("rating:795 kcmil 26/7 ACSR:ampacity,1,1,"), std::string::npos) << csv.out;
}

// A conductor without an ampacity of its own: the exchange formats take the
// computed one, times the bundle's count.
TEST(LineConstantsRating, ExchangeFormatsTakeTheComputedAmpacity) {
  std::string file =
      "units = \"si\"\n[rating]\nmax_temperature = 100\n"
      "[conductors.X]\ndiameter = 28.14\ngmr = 11.37\nresistance = 0.0869\n"
      "resistances = [[25, 0.07283], [75, 0.08688]]\n";
  for (const char* phase : {"a", "b", "c"}) {
    file += std::string("[[wires]]\nphase = \"") + phase + "\"\nconductor = \"X\"\nx = " +
            (phase[0] == 'a'   ? "-5"
             : phase[0] == 'b' ? "0"
                               : "5") +
            "\ny = 15\nbundle = {count = 2, spacing = 400}\n";
  }
  const ProgramRun json_run = run({"--format", "json", "-"}, {file});
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  const double ampacity = nlohmann::json::parse(json_run.out)["rating"][0]["ampacity"];
  const ProgramRun pandapower = run({"--format", "pandapower", "-"}, {file});
  ASSERT_EQ(pandapower.status, 0) << pandapower.err;
  const auto types = nlohmann::json::parse(pandapower.out);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_NEAR(types.begin().value()["max_i_ka"].get<double>(), ampacity / 1000.0, 1e-12);
  const ProgramRun opendss = run({"--format", "opendss", "-"}, {file});
  const std::size_t normamps = opendss.out.find("normamps=");
  ASSERT_NE(normamps, std::string::npos) << opendss.out;
  EXPECT_NEAR(std::stod(opendss.out.substr(normamps + 9)), ampacity, 1e-9);
}

TEST(LineConstantsRating, WithoutRatingNothingChangesAndBadWeatherIsPlaced) {
  const ProgramRun plain = run({"--format", "json", example("ieee13-601.toml")});
  EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("rating"));

  const std::string file =
      "units = \"si\"\n"
      "[rating]\nwind_speed = -1\n"
      "[[wires]]\nphase = \"a\"\nconductor = \"Drake\"\nx = 0\ny = 15\n";
  const ProgramRun bad = run({"-"}, {file});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("-:3:14: wind_speed must be from 0 to 120 m/s"), std::string::npos) << bad.err;
}

// --- What the outputs say of their quantities, and the exports of a rating --

namespace {

// A flat 230 kV line of three phases of `conductor`, with `extra` (keys,
// tables) before its wires.
std::string flat_line(const std::string& conductor, const std::string& extra = "") {
  std::string file = "units = \"us\"\nvoltage = 230\n" + extra;
  for (const auto& [phase, x] : {std::pair{"a", "-22"}, std::pair{"b", "0"}, std::pair{"c", "22"}}) {
    file +=
        std::string("[[wires]]\nphase = \"") + phase + "\"\nconductor = \"" + conductor + "\"\nx = " + x + "\ny = 50\n";
  }
  return file;
}

double normamps_of(const std::string& script) {
  const std::size_t at = script.find("normamps=");
  return at == std::string::npos ? -1.0 : std::stod(script.substr(at + 9));
}

}  // namespace

// A run that computes a rating exports it, in place of the conductor's
// catalogue ampacity (Drake's 907 A), also for a conductor of the file's own
// taken from the library; a run without one exports the catalogue's.
TEST(LineConstantsRating, ExportsCarryTheRatingTheRunComputes) {
  const std::string rating = "[rating]\nmax_temperature = 100\nambient = 40\nwind_speed = 2\n";
  const std::string own = "[conductors.Mine]\nfrom = \"Drake\"\n";
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> options;
  } cases[] = {
      {"library conductor, [rating]", flat_line("Drake", rating), {}},
      {"own conductor from the library, [rating]", flat_line("Mine", rating + own), {}},
      {"--ampacity", flat_line("Drake"), {"--ampacity", "100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto with = [&](std::vector<std::string> args) {
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("-");
      return run(args, {c.file});
    };
    const ProgramRun json = with({"--format", "json"});
    ASSERT_EQ(json.status, 0) << json;
    const double computed = nlohmann::json::parse(json.out)["rating"][0]["ampacity"];
    ASSERT_GT(std::abs(computed - 907.0), 1.0);
    const ProgramRun opendss = with({"--format", "opendss"});
    ASSERT_EQ(opendss.status, 0) << opendss;
    EXPECT_NEAR(normamps_of(opendss.out), computed, 1e-9);
    EXPECT_NE(opendss.out.find("\n! normamps: the ampacity this run computed (ieee738 at 100 C), not the "
                               "conductors' tabulated one\nNew LineCode."),
              std::string::npos)
        << opendss.out;
    const ProgramRun pandapower = with({"--format", "pandapower"});
    ASSERT_EQ(pandapower.status, 0) << pandapower;
    EXPECT_NEAR(nlohmann::json::parse(pandapower.out).begin().value()["max_i_ka"].get<double>(), computed / 1000.0,
                1e-12);
  }
  // No rating computed: the catalogue's figure, and no comment.
  const ProgramRun opendss = run({"--format", "opendss", "-"}, {flat_line("Drake")});
  ASSERT_EQ(opendss.status, 0) << opendss;
  EXPECT_EQ(normamps_of(opendss.out), 907.0);
  EXPECT_EQ(opendss.out.find("! normamps"), std::string::npos);
  const ProgramRun pandapower = run({"--format", "pandapower", "-"}, {flat_line("Drake")});
  EXPECT_EQ(nlohmann::json::parse(pandapower.out).begin().value()["max_i_ka"], 0.907);
}

// A line type is one circuit: the zero-sequence mutual impedance between
// the circuits of a double circuit is lost, and the run says so, with the
// value the whole line's Z012 gives.
TEST(LineConstantsExchange, PandapowerWarnsOfTheZeroSequenceMutualItLeavesOut) {
  const ScratchDirectory directory;
  const std::string file = (directory / "double-circuit.toml").string();
  {
    std::ofstream text(file);
    text << "units = \"si\"\n";
    for (const auto& [circuit, x] : {std::pair{"1", -6}, std::pair{"2", 6}}) {
      for (const auto& [phase, y] : {std::pair{"a", 30}, std::pair{"b", 24}, std::pair{"c", 18}}) {
        text << "[[wires]]\ncircuit = \"" << circuit << "\"\nphase = \"" << phase
             << "\"\nconductor = \"Drake\"\nx = " << x << "\ny = " << y << "\n";
      }
    }
  }
  const ProgramRun json = run({"--format", "json", file});
  ASSERT_EQ(json.status, 0) << json;
  const auto document = nlohmann::json::parse(json.out);
  const auto& mutual = document["z012_line"][0][3];
  const double per_km = document["units"]["length"] == "mile" ? 1.0 / 1.609344 : 1.0;
  const ProgramRun pandapower = run({"--format", "pandapower", file});
  ASSERT_EQ(pandapower.status, 0) << pandapower;
  const std::regex warning(
      "line-constants: warning: [^\n]*double-circuit.toml: pandapower's line types cannot carry the zero-sequence "
      "mutual impedance between circuits 1 and 2 \\(R0M ([-0-9.e+]+), X0M ([-0-9.e+]+) ohm/km\\)[^\n]*\n");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(pandapower.err, found, warning)) << pandapower.err;
  EXPECT_NEAR(std::stod(found[1]), mutual[0].get<double>() * per_km, 1e-5 * std::abs(mutual[0].get<double>()));
  EXPECT_NEAR(std::stod(found[2]), mutual[1].get<double>() * per_km, 1e-5 * std::abs(mutual[1].get<double>()));
  // The other formats carry the coupling, and say nothing of it.
  const ProgramRun opendss = run({"--format", "opendss", file});
  EXPECT_EQ(opendss.err.find("zero-sequence mutual"), std::string::npos) << opendss.err;
  // One circuit: nothing lost, nothing said.
  const ProgramRun single = run({"--format", "pandapower", example("ieee13-601.toml")});
  EXPECT_EQ(single.err, "");
}

// "E max" is never above "E rms": the outputs say what each is, and the
// rating's table what each column is per.
TEST(LineConstantsProgram, TheOutputsNameTheirQuantitiesAndUnits) {
  const ProgramRun fields = run({example("fields-500kv.toml")});
  ASSERT_EQ(fields.status, 0) << fields;
  EXPECT_NE(fields.out.find("Fields at ground level, 3.2808 ft above ground (E in kV/m, B in mG)\nrms: the resultant "
                            "field, sqrt(|Fx|^2 + |Fy|^2); max: the semi-major axis of the field's ellipse"),
            std::string::npos)
      << fields.out;
  EXPECT_NE(fields.out.find("never above the resultant"), std::string::npos);

  const std::string file = flat_line("Drake", "[rating]\nmax_temperature = 100\n");
  const ProgramRun text = run({"-"}, {file});
  ASSERT_EQ(text.status, 0) << text;
  EXPECT_NE(text.out.find("ampacity A"), std::string::npos);
  EXPECT_NE(text.out.find("\nampacity: A per phase (a bundle's sub-conductors together); convection, radiation and "
                          "solar heat (W/m) and R (AC, ohm/km): of one sub-conductor, at Tmax\n"),
            std::string::npos)
      << text.out;
  const ProgramRun json = run({"--format", "json", "-"}, {file});
  const auto units = nlohmann::json::parse(json.out)["units"];
  EXPECT_EQ(units["rating_current"], "A");
  EXPECT_EQ(units["rating_temperature"], "C");
  EXPECT_EQ(units["rating_heat"], "W/m");
  EXPECT_EQ(units["rating_resistance"], "ohm/m");
  // Without a rating, the units are as they were.
  EXPECT_FALSE(nlohmann::json::parse(run({"--format", "json", "-"}, {flat_line("Drake")}).out)["units"].contains(
      "rating_current"));
}

// The profiles under the cross-section are on its horizontal scale: each
// position right under its place in the section (wires at x = -10, 0, 10 m;
// the profile from -40 to 40 m, edges at -30 and 30 m).
TEST(LineConstantsFields, TheDrawnProfilesAreOnTheCrossSectionsScale) {
  const std::string file =
      "units = \"si\"\nvoltage = 230\n[fields]\nfrom = -40.0\nto = 40.0\nstep = 1.0\nedges = [-30.0, 30.0]\n"
      "[conductors.c]\nresistance = 0.1\ngmr = 10.0\ndiameter = 25.0\n"
      "[[wires]]\nphase = \"a\"\nconductor = \"c\"\nx = -10.0\ny = 15.0\n"
      "[[wires]]\nphase = \"b\"\nconductor = \"c\"\nx = 0.0\ny = 15.0\n"
      "[[wires]]\nphase = \"c\"\nconductor = \"c\"\nx = 10.0\ny = 15.0\n";
  const ScratchDirectory directory;
  const fs::path drawing = directory / "fields.svg";
  ASSERT_EQ(run({"--svg", drawing.string(), "-o", (directory / "out.txt").string(), "-"}, {file}).status, 0);
  const std::string svg = contents(drawing);
  const auto numbers = [&](const std::regex& pattern) {
    std::vector<double> found;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator(); ++it) {
      found.push_back(std::stod((*it)[1]));
    }
    return found;
  };
  const std::vector<double> wires =
      numbers(std::regex("<circle cx=\"([-0-9.]+)\" cy=\"[-0-9.]+\" r=\"[0-9.]+\" "
                         "fill=\"#1f4e9a\"/>"));
  ASSERT_EQ(wires.size(), 3U);
  const double per_metre = (wires[2] - wires[0]) / 20.0;
  const double at_zero = wires[1];
  ASSERT_GT(per_metre, 0.0);
  const auto column = [&](double x) { return at_zero + per_metre * x; };
  // The edges, across both plots.
  const std::vector<double> edges = numbers(std::regex("<line class=\"edge\" x1=\"([-0-9.]+)\""));
  ASSERT_EQ(edges.size(), 4U);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    EXPECT_NEAR(edges[k], column(k % 2 == 0 ? -30.0 : 30.0), 0.02) << k;
  }
  // Each profile's curves run from the first point to the last.
  const std::vector<double> starts = numbers(std::regex("<path d=\"M([-0-9.]+) "));
  ASSERT_EQ(starts.size(), 4U);
  for (const double start : starts) {
    EXPECT_NEAR(start, column(-40.0), 0.02);
  }
  const std::vector<double> ends = numbers(std::regex("L([-0-9.]+) [-0-9.]+\" fill=\"none\""));
  ASSERT_EQ(ends.size(), 4U);
  for (const double end : ends) {
    EXPECT_NEAR(end, column(40.0), 0.02);
  }
}

// --- Outputs that are one file, and replacing them all or none ---------------

// Two outputs that are one file would overwrite each other: refused as a
// usage error, nothing written; devices may take both.
TEST(LineConstantsOutputs, TwoOutputsThatAreOneFileAreRefused) {
  const ScratchDirectory directory;
  const std::string file = example("ieee13-601.toml");
  const fs::path existing = directory / "existing.txt";
  std::ofstream(existing) << "previous\n";
  fs::create_symlink(existing, directory / "link.txt");
  fs::create_hard_link(existing, directory / "hard.txt");
  const struct {
    const char* name;
    std::string svg;
    std::string output;
  } cases[] = {
      {"one new path twice", (directory / "new.txt").string(), (directory / "new.txt").string()},
      {"one new path by two spellings", (directory / "new.txt").string(), (directory / "." / "new.txt").string()},
      {"one existing file twice", existing.string(), existing.string()},
      {"a symbolic link to the other", (directory / "link.txt").string(), existing.string()},
      {"a hard link to the other", existing.string(), (directory / "hard.txt").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun result = run({"--svg", c.svg, "-o", c.output, file});
    EXPECT_EQ(result.status, 2) << result;
    EXPECT_EQ(result.err.rfind("line-constants: --svg " + c.svg + " and -o " + c.output + " are one file", 0), 0U)
        << result.err;
    EXPECT_EQ(contents(existing), "previous\n");
    EXPECT_FALSE(fs::exists(directory / "new.txt"));
  }
  EXPECT_EQ(directory.entries(), (std::vector<std::string>{"existing.txt", "hard.txt", "link.txt"}));
  // Standard output redirected to the drawing's file.
  RunSetup to_file;
  to_file.output = StandardOutput::File;
  to_file.output_file = existing.string();
  const ProgramRun redirected = run({"--svg", existing.string(), file}, to_file);
  EXPECT_EQ(redirected.status, 2) << redirected;
  EXPECT_NE(redirected.err.find("is the file standard output goes to"), std::string::npos) << redirected.err;
  // A device is no file to lose.
  const ProgramRun devices = run({"--svg", "/dev/null", "-o", "/dev/null", file});
  EXPECT_EQ(devices.status, 0) << devices;
}

// Every file is checked before the first is renamed into place: a report
// that cannot be replaced (an immutable file) leaves the drawing as it was
// too, and no temporary file.
TEST(LineConstantsOutputs, ADrawingIsNotReplacedWhenTheReportCannotBe) {
  const ScratchDirectory directory;
  std::ofstream(directory / "line.svg") << "previous drawing";
  std::ofstream(directory / "report.txt") << "previous report";
  const auto set_immutable = [&](bool on) {
    const int fd = open((directory / "report.txt").c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
      close(fd);
    }
    return done;
  };
  if (!set_immutable(true)) {
    GTEST_SKIP() << "cannot make a file immutable here (needs CAP_LINUX_IMMUTABLE and a file system that has it)";
  }
  const ProgramRun result = run({"--svg", (directory / "line.svg").string(), "-o", (directory / "report.txt").string(),
                                 example("ieee13-601.toml")});
  set_immutable(false);
  EXPECT_EQ(result.status, 1) << result;
  EXPECT_EQ(result.err, "line-constants: cannot replace " + (directory / "report.txt").string() +
                            " (it is immutable or append-only): " + std::strerror(EPERM) + "\n");
  EXPECT_EQ(contents(directory / "line.svg"), "previous drawing");
  EXPECT_EQ(contents(directory / "report.txt"), "previous report");
  EXPECT_EQ(directory.entries(), (std::vector<std::string>{"line.svg", "report.txt"}));
}

// Every signal that ends a run, which may be sent to it or which it may
// raise (SIGXFSZ), removes the temporary file first.
TEST(LineConstantsInterruption, EverySignalThatEndsTheRunRemovesTheTemporary) {
  if (!tracing_permitted()) {
    GTEST_SKIP() << "this process may not trace its children (ptrace), which places the signal";
  }
  for (const int signal_number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(signal_number));
    const ScratchDirectory directory;
    std::ofstream(directory / "result.txt") << "previous result\n";
    std::vector<std::string> entries_then;
    const ProgramRun result = run_interrupted(directory, Point::TemporaryWritten, signal_number, entries_then, [] {
      const rlimit no_core{0, 0};  // SIGQUIT and SIGXFSZ would dump one
      setrlimit(RLIMIT_CORE, &no_core);
      trace_me();
    });
    EXPECT_EQ(entries_then.size(), 2U);
    EXPECT_EQ(result.signal, signal_number) << result;
    EXPECT_EQ(contents(directory / "result.txt"), "previous result\n");
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"result.txt"});
  }
}

// So many lines of configuration 601 that their JSON document (or CSV,
// about 50 MB either) does not fit in the address space the run is given.
constexpr std::size_t kLinesBeyondTheMemory = 2000;

// In the child: at most `megabytes` MiB of address space.
template <rlim_t megabytes>
void limit_memory() {
  const rlimit memory{megabytes << 20, megabytes << 20};
  setrlimit(RLIMIT_AS, &memory);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A JSON output too large for the memory the run may have ends as a CSV's
// does: status 1 and a message, nothing written; not an abort while the
// document is unwound.
TEST(LineConstantsOutputs, RunningOutOfMemoryIsStatusOne) {
  if (kSanitized) {
    GTEST_SKIP() << "a sanitizer's run reserves more address space than the limit gives";
  }
  std::vector<std::string> args = {"--format", "json"};
  args.insert(args.end(), kLinesBeyondTheMemory, example("ieee13-601.toml"));
  // Where memory runs out differs with the limit: two of them.
  const struct {
    const char* format;
    void (*in_child)();
  } cases[] = {
      {"json", limit_memory<32>},
      {"json", limit_memory<40>},
      {"csv", limit_memory<32>},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    args[1] = c.format;
    RunSetup limited;
    limited.in_child = c.in_child;
    const ScratchDirectory directory;
    std::ofstream(directory / "out") << "previous";
    std::vector<std::string> with_output = {"-o", (directory / "out").string()};
    with_output.insert(with_output.end(), args.begin(), args.end());
    const ProgramRun result = run(with_output, limited);
    EXPECT_EQ(result.signal, 0) << result;
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "line-constants: cannot complete the run: out of memory (nothing was written)\n");
    EXPECT_EQ(contents(directory / "out"), "previous");
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"out"});
  }
}

TEST(LineConstantsProgram, OptionsThatAScriptCannotAnswerSaySo) {
  // --line '' is refused as -o '' is, rather than running every line.
  const ProgramRun empty = run({"--line", "", example("ieee13-geometry.dss")});
  EXPECT_EQ(empty.status, 2) << empty;
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "line-constants: --line needs the name of one of the script's lines, not an empty one\n");
  // A script gives no voltage, nor what a conductor's rating needs: the
  // message says where they can be given.
  const ProgramRun fields = run({"--fields", "--line", "601", example("ieee13-geometry.dss")});
  EXPECT_EQ(fields.status, 2) << fields;
  EXPECT_NE(fields.err.find("(an OpenDSS script gives no voltage or current: describe the line in a line file "
                            "(TOML) to compute its fields)"),
            std::string::npos)
      << fields.err;
  const ProgramRun ampacity = run({"--ampacity", "75", "--line", "601", example("ieee13-geometry.dss")});
  EXPECT_EQ(ampacity.status, 2) << ampacity;
  EXPECT_NE(ampacity.err.find("an OpenDSS script has no property for `"), std::string::npos) << ampacity.err;
}
