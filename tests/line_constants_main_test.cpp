// line-constants run as a user runs it: its outputs, its exit statuses, and
// that nothing is written when any input is bad.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;  // exit status; -1 if ended by a signal
  std::string out;
  std::string err;
};

std::string read_all(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Runs line-constants with `args`, `input` on its standard input and its
// standard output to `stdout_path` when given (else captured).
ProgramRun run(const std::vector<std::string>& args, const std::string& input = "", const char* stdout_path = nullptr) {
  const fs::path in_file = fs::temp_directory_path() / ("line-constants-in-" + std::to_string(getpid()));
  std::ofstream(in_file, std::ios::binary) << input;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(in_file.c_str(), O_RDONLY);
    dup2(in, 0);
    if (stdout_path != nullptr) {
      dup2(open(stdout_path, O_WRONLY), 1);
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::vector<std::string> arguments = args;
    std::vector<char*> argv;
    std::string program = PROGRAM_PATH;
    argv.push_back(program.data());
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(PROGRAM_PATH, argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProgramRun result;
  result.out = read_all(out_pipe[0]);
  result.err = read_all(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove(in_file);
  return result;
}

std::string example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every example computes, in every format, with every earth model.
TEST(LineConstantsProgram, EveryExampleRuns) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != ".toml") {
      continue;
    }
    ++examples;
    for (const char* format : {"text", "json", "csv"}) {
      for (const char* earth : {"carson-modified", "carson-series", "deri", "carson-exact"}) {
        const ProgramRun result = run({"--format", format, "--earth", earth, entry.path().string()});
        EXPECT_EQ(result.status, 0) << entry.path() << " " << format << " " << earth << ": " << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(result.out.empty());
        EXPECT_EQ(result.out.find("nan"), std::string::npos);
      }
    }
  }
  EXPECT_GE(examples, 4);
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
  const ProgramRun result = run({"--format", "json", "--frequency", "50", "--earth", "deri", example("double-circuit.toml"), "-"}, text);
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

// Usage errors and bad files: status 2, one line on standard error, nothing
// on standard output.
TEST(LineConstantsProgram, BadInputWritesNothing) {
  const fs::path bad = fs::temp_directory_path() / "line-constants-bad.toml";
  std::ofstream(bad) << "frequency = 60\nfrequency = 50\n";
  const struct {
    std::vector<std::string> args;
    std::string error_start;
  } cases[] = {
      {{}, "line-constants: FILE is required"},
      {{"--format", "xml", example("ieee13-601.toml")}, "line-constants: --format"},
      {{"--earth", "flat", example("ieee13-601.toml")}, "line-constants: --earth"},
      {{"--frequency", "0", example("ieee13-601.toml")}, "line-constants: --frequency"},
      {{"--sweep", "10:1:5", example("ieee13-601.toml")}, "line-constants: --sweep takes"},
      {{"--frequency", "50", "--sweep", "1:10:5", example("ieee13-601.toml")}, "line-constants: --frequency and --sweep"},
      {{"--bogus", example("ieee13-601.toml")}, "line-constants: "},
      {{"missing.toml"}, "line-constants: missing.toml: cannot open"},
      {{example("ieee13-601.toml"), bad.string()}, "line-constants: " + bad.string() + ":2:13: not valid TOML"},
  };
  for (const auto& c : cases) {
    const ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.error_start, 0), 0U) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  fs::remove(bad);
}

// -o is written whole or not at all: a bad input leaves the old file.
TEST(LineConstantsProgram, OutputFileIsReplacedWholeOrNotAtAll) {
  const fs::path directory = fs::temp_directory_path() / ("line-constants-out-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path output = directory / "result.json";
  std::ofstream(output) << "previous";
  const ProgramRun failed = run({"-o", output.string(), example("ieee13-601.toml"), "missing.toml"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(contents(output), "previous");
  const ProgramRun written = run({"--format", "json", "-o", output.string(), example("ieee13-601.toml")});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(nlohmann::json::parse(contents(output))["name"], "IEEE 13-node feeder, configuration 601");
  const ProgramRun missing_directory = run({"-o", (directory / "no" / "such.json").string(), example("ieee13-601.toml")});
  EXPECT_EQ(missing_directory.status, 1);
  EXPECT_NE(missing_directory.err.find("No such file or directory"), std::string::npos) << missing_directory.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);  // no temporary left
  fs::remove_all(directory);
}

TEST(LineConstantsProgram, FullDiskIsAWriteError) {
  const ProgramRun result = run({example("ieee13-601.toml")}, "", "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "line-constants: error writing standard output: No space left on device\n");
}

TEST(LineConstantsProgram, HelpAndVersion) {
  const ProgramRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--format", "--earth", "--frequency", "--sweep", "--output", "carson-exact",
                             "taken as the file gives them at every frequency"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(run({"--version"}).out, "line-constants 1.0\n");
}

}  // namespace
