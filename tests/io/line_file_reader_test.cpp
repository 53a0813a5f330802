// Reading line files: what a good file gives, and where and why a bad one
// is refused.
#include "line_file_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace line_constants {
namespace {

// Configuration 601 with short conductor names; line numbers matter below.
const std::vector<std::string> kBaseLines = {
    R"(units = "us")",             //  1
    R"(frequency = 60)",           //  2
    R"(earth_resistivity = 100)",  //  3
    R"()",                         //  4
    R"([conductors.acsr])",        //  5
    R"(resistance = 0.1859)",      //  6
    R"(gmr = 0.0313)",             //  7
    R"(diameter = 0.927)",         //  8
    R"()",                         //  9
    R"([conductors.neutral])",     // 10
    R"(resistance = 0.592)",       // 11
    R"(gmr = 0.00814)",            // 12
    R"(diameter = 0.563)",         // 13
    R"()",                         // 14
    R"([[wires]])",                // 15
    R"(phase = "b")",              // 16
    R"(conductor = "acsr")",       // 17
    R"(x = 0.0)",                  // 18
    R"(y = 28.0)",                 // 19
    R"()",                         // 20
    R"([[wires]])",                // 21
    R"(phase = "a")",              // 22
    R"(conductor = "acsr")",       // 23
    R"(x = 2.5)",                  // 24
    R"(y = 28.0)",                 // 25
    R"()",                         // 26
    R"([[wires]])",                // 27
    R"(phase = "c")",              // 28
    R"(conductor = "acsr")",       // 29
    R"(x = 7.0)",                  // 30
    R"(y = 28.0)",                 // 31
    R"()",                         // 32
    R"([[wires]])",                // 33
    R"(phase = "n")",              // 34
    R"(conductor = "neutral")",    // 35
    R"(x = 4.0)",                  // 36
    R"(y = 24.0)",                 // 37
};

// The base file with line `number` replaced by `text` (0: none replaced).
std::string file_with(int number, const std::string& text) {
  // Line numbers are 1-based, and 0 matches no line. A replacement may hold several lines, which
  // moves every later line down; an empty one leaves a blank line, so later numbers stay put.
  std::string file;
  for (std::size_t i = 0; i < kBaseLines.size(); ++i) {
    // Every line, the last included, ends with a newline.
    file += (static_cast<int>(i) + 1 == number ? text : kBaseLines[i]) + "\n";
  }
  return file;
}

std::string read_error(const std::string& text) {
  // The file is read under the label "bad.toml", so each error begins "bad.toml:LINE:COLUMN: ", as
  // the tables below expect.
  auto result = read_line_file(text, "bad.toml");
  if (std::holds_alternative<LineDescription>(result)) {
    // This marker lets a file that was wrongly accepted show up in a failure message or a
    // comparison.
    return "<accepted>";
  }
  return error_text(std::get<ReadError>(result));
}

TEST(LineFileReader, ReadsTheBaseFile) {
  // Replacing no line gives the base file exactly as listed.
  auto result = read_line_file(file_with(0, ""), "good.toml");
  // On failure the reader's own error text is printed.
  ASSERT_TRUE(std::holds_alternative<LineDescription>(result)) << read_error(file_with(0, ""));
  const LineDescription& line = std::get<LineDescription>(result);
  EXPECT_EQ(line.units, Units::us);
  // The file names no earth model, so this is the reader's default.
  EXPECT_EQ(line.earth_model, EarthModel::carson_modified);
  ASSERT_EQ(line.wires.size(), 4U);
  EXPECT_EQ(line.wires[0].circuit, "1");  // the default circuit
  EXPECT_EQ(line.wires[0].phase, 'b');
  // The phase wires were given circuit "1" without naming one; the neutral gets none.
  EXPECT_EQ(line.wires[3].circuit, "");
  // A wire holds its conductor as an index into conductors.
  EXPECT_EQ(line.conductors[static_cast<std::size_t>(line.wires[3].conductor)].name, "neutral");
  EXPECT_DOUBLE_EQ(line.wires[2].x, 7.0);
}

TEST(LineFileReader, ReadsBundlesCircuitsAndReactances) {
  std::string text = file_with(7, "reactance_1ft = 0.4");
  text +=
      "\n[[wires]]\ncircuit = \"north\"\nphase = \"a\"\nconductor = \"acsr\"\nx = 20.0\ny = 40.0\n"
      "bundle = { count = 3, spacing = 18.0 }\n";
  auto result = read_line_file(text, "good.toml");
  ASSERT_TRUE(std::holds_alternative<LineDescription>(result)) << read_error(text);
  const LineDescription& line = std::get<LineDescription>(result);
  EXPECT_EQ(line.wires[4].circuit, "north");
  EXPECT_EQ(line.wires[4].bundle.count, 3);
  EXPECT_DOUBLE_EQ(line.wires[4].bundle.spacing, 18.0);
  // 0.4 ohm/mile at 1 ft and 60 Hz: GMR = exp(-0.4 / 0.121336) ft.
  EXPECT_NEAR(line.conductors[0].gmr, std::exp(-0.4 / (2 * 3.14159265358979 * 60 * 2e-7 * 1609.344)), 1e-12);
}

TEST(LineFileReader, ReadsTheWholeLinesKeys) {
  const std::string text =
      file_with(3, "earth_resistivity = 100\nlength = 0.5\nvoltage = 4.16\ntransposition = \"ideal\"");
  auto result = read_line_file(text, "good.toml");
  ASSERT_TRUE(std::holds_alternative<LineDescription>(result)) << read_error(text);
  const LineDescription& line = std::get<LineDescription>(result);
  // These values are compared exactly, as read from the file, with no conversion.
  EXPECT_EQ(line.length, 0.5);
  EXPECT_EQ(line.voltage, 4.16);
  EXPECT_EQ(line.transposition, Transposition::ideal);
  // Without those keys, length and voltage stay empty and transposition is none.
  const LineDescription plain = std::get<LineDescription>(read_line_file(file_with(0, ""), "good.toml"));
  EXPECT_FALSE(plain.length || plain.voltage);
  EXPECT_EQ(plain.transposition, Transposition::none);
}

struct BadFile {
  // This also selects the two cases that the test builds by hand.
  const char* what;
  int line_number;       // line of the base file replaced (0: appended)
  const char* text;      // its replacement
  const char* position;  // "LINE:COLUMN"
  const char* message;   // a part of the message
};

// The ways a file goes wrong, each with the place it is reported at.
const BadFile kBadFiles[] = {
    {"TOML syntax", 2, "frequency = = 60", "2:13", "not valid TOML"},
    {"table defined twice, quoted", 10, "[ conductors.\"acsr\" ]", "10:1",
     "cannot redefine existing table 'conductors.\"acsr\"'"},
    {"unknown key", 2, "frequncy = 60", "2:1", "did you mean `frequency`"},
    {"misspelt wire key", 16, "phse = \"b\"", "16:1", "unknown key `phse` in wire 1"},
    {"misspelt conductor key", 7, "gmrr = 0.0313", "7:1", "unknown key `gmrr`"},
    {"missing key", 19, "", "15:1", "wire 1 has no `y`"},
    {"missing diameter", 8, "", "5:1", "has no `diameter`"},
    {"wrong type", 2, "frequency = \"60\"", "2:13", "must be a number, not a string"},
    {"wrong type of phase", 16, "phase = 1", "16:9", "must be a string"},
    {"nan", 2, "frequency = nan", "2:13", "must be a finite number"},
    {"inf", 3, "earth_resistivity = inf", "3:21", "must be a finite number"},
    {"gmr zero", 7, "gmr = 0.0", "7:7", "gmr must be a positive length"},
    {"diameter negative", 8, "diameter = -0.927", "8:12", "diameter must be a positive length"},
    {"frequency zero", 2, "frequency = 0", "2:13", "frequency must be from 1e-3 to 1e9 Hz, not 0"},
    {"frequency too low", 2, "frequency = 1e-4", "2:13", "frequency must be from 1e-3 to 1e9 Hz, not 1e-04"},
    {"frequency too high", 2, "frequency = 2e9", "2:13", "frequency must be from 1e-3 to 1e9 Hz, not 2e+09"},
    {"resistivity negative", 3, "earth_resistivity = -100", "3:21", "earth_resistivity must be a positive"},
    {"negative resistance", 6, "resistance = -0.1859", "6:14", "resistance must be zero or positive"},
    {"wire at ground", 19, "y = 0.0", "19:5", "must be positive for an overhead wire"},
    {"wire below ground", 37, "y = -4.0", "37:5", "must be positive for an overhead wire"},
    {"wire touching the ground", 19, "y = 0.01", "19:5", "reaches the ground"},
    {"wires touching", 24, "x = 0.05", "24:5", "closer than their radii"},
    {"phase twice", 28, "phase = \"a\"", "28:9", "has phase a twice"},
    {"unknown phase", 28, "phase = \"d\"", "28:9", "phase must be \"a\", \"b\", \"c\" or \"n\""},
    {"unknown conductor", 29, "conductor = \"acrs\"", "29:13", "unknown conductor \"acrs\""},
    {"no phase wire", 0, "", "0:0", "no phase wire"},
    {"bundle count zero", 18, "x = 0.0\nbundle = { count = 0, spacing = 18.0 }", "19:20", "from 1 to 12"},
    {"bundle count 13", 18, "x = 0.0\nbundle = { count = 13, spacing = 18.0 }", "19:20", "from 1 to 12"},
    {"bundle spacing too small", 18, "x = 0.0\nbundle = { count = 2, spacing = 0.5 }", "19:33",
     "sub-conductors would touch"},
    {"units", 1, "units = \"metric\"", "1:9", "units must be \"us\""},
    {"earth model", 1, "earth_model = \"carson\"", "1:15", "earth_model must be one of carson-modified"},
    {"neutral in a circuit", 34, "phase = \"n\"\ncircuit = \"1\"", "35:11", "belongs to no circuit"},
    {"gmr and reactance", 7, "gmr = 0.0313\nreactance_1ft = 0.4", "8:17", "give one of them"},
    {"wires not an array", 0, "", "0:0", ""},
    {"length zero", 3, "earth_resistivity = 100\nlength = 0", "4:10", "length must be a positive number of miles"},
    {"length a string", 3, "earth_resistivity = 100\nlength = \"5 mi\"", "4:10", "must be a number, not a string"},
    {"voltage negative", 3, "earth_resistivity = 100\nvoltage = -4.16", "4:11",
     "voltage must be the line-to-line voltage in kV"},
    {"transposition", 3, "earth_resistivity = 100\ntransposition = \"full\"", "4:17",
     "transposition must be \"none\" or \"ideal\""},
    {"line-level key after a table", 37, "y = 24.0\nlength = 2", "38:1",
     "unknown key `length` in wire 4 (`length` is a line-level key, and a key written after a table's header "
     "belongs to that table: line-level keys go before the first table)"},
    {"resistance beyond its range", 6, "resistance = 1e308", "6:14",
     "resistance must be below 1e+06 ohm per mile (us) or per km (si), not 1e+308"},
};

TEST(LineFileReader, RefusesBadFilesWhereTheFaultIs) {
  // Most cases replace one line of the base file; two build their text by hand.
  for (const BadFile& bad : kBadFiles) {
    std::string text;
    if (std::string(bad.what) == "no phase wire") {
      // Only the neutral left.
      for (std::size_t i = 0; i < kBaseLines.size(); ++i) {
        if (i < 14 || i >= 32) {
          text += kBaseLines[i] + "\n";
        }
      }
    } else if (std::string(bad.what) == "wires not an array") {
      // This file has one key, whose value is not an array. Its expected message is empty, so only
      // the refusal is checked.
      text = "wires = 3\n";
    } else {
      text = file_with(bad.line_number, bad.text);
    }
    // Reading comes before SCOPED_TRACE, but the trace still labels every check that follows.
    const std::string error = read_error(text);
    SCOPED_TRACE(bad.what);
    // "0:0" marks a case with no place to check.
    if (std::string(bad.position) != "0:0") {
      // rfind at 0 requires the error to start with the label, the place and ": ".
      EXPECT_EQ(error.rfind(std::string("bad.toml:") + bad.position + ": ", 0), 0U) << error;
    }
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
    // This check is needed because finding an empty message succeeds on any text, "<accepted>"
    // included.
    EXPECT_NE(error, "<accepted>");
  }
}

// "a.a.a..." of `parts` parts.
std::string dotted(int parts) {
  // dotted(3) is "a.a.a". n parts take 2n - 1 characters, so 200,000 parts are about 400 kB.
  std::string key = "a";
  for (int i = 1; i < parts; ++i) {
    key += ".a";
  }
  return key;
}

// A key or header of 200,000 parts (400 kB) is refused where it starts, before
// the parser makes as many nested tables; what real files nest is read as
// TOML reads it (dots in strings, values and comments are no keys).
TEST(LineFileReader, BoundsHowDeepTablesNest) {
  const struct {
    const char* what;
    std::string text;
    const char* position;  // "" when the nesting is allowed
  } kCases[] = {
      {"table header", "[" + dotted(200000) + "]\n", "1:1"},
      {"array of tables header", "x = 1\n[[" + dotted(200000) + "]]\n", "2:1"},
      {"dotted key", "x = 1\n  " + dotted(200000) + " = 1\n", "2:3"},
      {"dotted key in an inline table", "x = {y = 1, " + dotted(600) + " = 2}\n", "1:13"},
      {"header and key added up", "[" + dotted(300) + "]\n" + dotted(300) + " = 1\n", "2:1"},
      {"values inside a deep key", dotted(500) + " = [[[[[[[[[[[[[[1]]]]]]]]]]]]]]\n", "1:"},
      {"512 parts", "[" + dotted(512) + "]\n", ""},
      {"256 nested arrays", "x = " + std::string(256, '[') + std::string(256, ']') + "\n", ""},
      {"dots in strings, numbers, comments",
       "[\"" + dotted(1000) + "\"]\nx = '" + dotted(1000) + "' # " + dotted(1000) + "\ny = 1.5\nz = \"\"\"\n[" +
           dotted(1000) + "]\n\"\"\"\nw = '''\n" + dotted(1000) + " = 1'''\n",
       ""},
      // A multi-line string closes at three to five quotes, the first one or
      // two of them its own: the key after it is a key, and what is within it
      // is text.
      {"key after a string closed by four quotes", "a = [\"\"\"x\"\"\"\", {" + dotted(600) + " = 1}]\n", "1:17"},
      {"key after a string closed by five quotes", "a = ['''x''''', {" + dotted(600) + " = 1}]\n", "1:18"},
      {"key after a string of quoted quotes", "a = [\"\"\"\"\"x\"\"\"\"\", {" + dotted(600) + " = 1}]\n", "1:20"},
      {"brackets in strings after ones closed by four quotes",
       "x = [\"\"\"a\"\"\"\", \"\"\"\n" + std::string(600, '[') + "\n\"\"\"]\ny = ['''a'''', '''\n" +
           std::string(600, '{') + "\n''']\n",
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // None of these texts is a whole line file, so every one is refused for some reason; what
    // differs is whether the depth is that reason.
    const std::string error = read_error(c.text);
    if (std::string(c.position).empty()) {
      // A case allowed to nest may still be refused for other reasons, such as having no wires;
      // only the depth message must be absent.
      EXPECT_EQ(error.find("nests tables more than 512 deep"), std::string::npos) << error;
    } else {
      // A refused case must be refused at the place given, and its error must name the depth
      // limit.
      EXPECT_EQ(error.rfind(std::string("bad.toml:") + c.position, 0), 0U) << error;
      EXPECT_NE(error.find("nests tables more than 512 deep"), std::string::npos) << error;
    }
  }
}

// A concentric-neutral cable and a tape-shielded one, each with a wire;
// line numbers matter below.
const std::vector<std::string> kCableLines = {
    R"([conductors.cn])",              //  1
    R"(resistance = 0.41)",            //  2
    R"(gmr = 0.0171)",                 //  3
    R"(diameter = 0.567)",             //  4
    R"([conductors.cn.cable])",        //  5
    R"(kind = "concentric-neutral")",  //  6
    R"(outside_diameter = 1.29)",      //  7
    R"(strands = 13)",                 //  8
    R"(strand_resistance = 14.8722)",  //  9
    R"(strand_gmr = 0.00208)",         // 10
    R"(strand_diameter = 0.0641)",     // 11
    R"(permittivity = 2.3)",           // 12
    R"([conductors.ts])",              // 13
    R"(resistance = 0.97)",            // 14
    R"(gmr = 0.0111)",                 // 15
    R"(diameter = 0.368)",             // 16
    R"([conductors.ts.cable])",        // 17
    R"(kind = "tape-shield")",         // 18
    R"(shield_diameter = 0.88)",       // 19
    R"(shield_thickness = 5.0)",       // 20
    R"(outside_diameter = 1.06)",      // 21
    R"(permittivity = 2.3)",           // 22
    R"([[wires]])",                    // 23
    R"(phase = "a")",                  // 24
    R"(conductor = "cn")",             // 25
    R"(x = 0.0)",                      // 26
    R"(y = -4.0)",                     // 27
    R"([[wires]])",                    // 28
    R"(phase = "b")",                  // 29
    R"(conductor = "ts")",             // 30
    R"(x = 1.0)",                      // 31
    R"(y = -4.0)",                     // 32
};

// The same rule as file_with, applied to the cable lines.
std::string cable_file_with(int number, const std::string& text) {
  std::string file;
  for (std::size_t i = 0; i < kCableLines.size(); ++i) {
    file += (static_cast<int>(i) + 1 == number ? text : kCableLines[i]) + "\n";
  }
  return file;
}

TEST(LineFileReader, ReadsBothKindsOfCable) {
  const std::string text = cable_file_with(0, "");
  auto result = read_line_file(text, "cables.toml");
  // The file has no line-level keys at all, yet must read.
  ASSERT_TRUE(std::holds_alternative<LineDescription>(result)) << read_error(text);
  const LineDescription& line = std::get<LineDescription>(result);
  ASSERT_EQ(line.conductors.size(), 2U);
  // Both conductors must carry a cable table; the two dereferences below rely on it.
  ASSERT_TRUE(line.conductors[0].cable && line.conductors[1].cable);
  const Cable& strands = *line.conductors[0].cable;
  EXPECT_EQ(strands.kind, CableKind::concentric_neutral);
  EXPECT_EQ(strands.strands, 13);
  EXPECT_DOUBLE_EQ(strands.strand_gmr, 0.00208);
  const Cable& tape = *line.conductors[1].cable;
  EXPECT_EQ(tape.kind, CableKind::tape_shield);
  EXPECT_DOUBLE_EQ(tape.shield_thickness, 5.0);
  EXPECT_DOUBLE_EQ(tape.shield_resistivity, 2.3715e-8);  // copper at 50 degrees C when not given
  // A cable's y is kept as written, negative, minus its depth.
  EXPECT_DOUBLE_EQ(line.wires[1].y, -4.0);
}

// The ways a cable goes wrong, each reported at its key.
const BadFile kBadCables[] = {
    {"unknown kind", 6, "kind = \"coaxial\"", "6:8", "\"concentric-neutral\" or \"tape-shield\""},
    {"key of the other kind", 12, "permittivity = 2.3\nshield_thickness = 5.0", "13:1",
     "unknown key `shield_thickness` in a concentric-neutral cable"},
    {"misspelt strand key", 8, "strans = 13", "8:1", "did you mean `strands`"},
    {"missing strands", 8, "", "5:1", "has no `strands`"},
    {"strands not whole", 8, "strands = 13.5", "8:11", "must be a whole number"},
    {"strands zero", 8, "strands = 0", "8:11", "from 1 to 1000"},
    {"strands overlap", 8, "strands = 100", "8:11", "do not fit side by side"},
    {"strand gmr zero", 10, "strand_gmr = 0.0", "10:14", "strand_gmr must be a positive length"},
    {"strand resistance negative", 9, "strand_resistance = -1.0", "9:21", "zero or positive"},
    {"strands on the conductor", 7, "outside_diameter = 0.6", "7:20", "would touch the phase conductor"},
    {"permittivity below 1", 12, "permittivity = 0.9", "12:16", "at least 1"},
    {"tape thicker than its radius", 20, "shield_thickness = 440.0", "20:20", "not smaller than the tape's radius"},
    {"tape on the conductor", 19, "shield_diameter = 0.37", "19:19", "would touch the phase conductor"},
    {"tape outside the cable", 21, "outside_diameter = 0.8", "21:20", "smaller than the tape"},
    {"tape resistivity negative", 20, "shield_thickness = 5.0\nshield_resistivity = -1e-8", "21:22",
     "zero or a positive"},
    {"cable above ground", 27, "y = 4.0", "27:5", "is a cable: y is minus its depth"},
    {"cable through the surface", 27, "y = -0.04", "27:5", "reaches the surface"},
    {"cables touching", 31, "x = 0.05", "31:5", "closer than their radii"},
    {"bundled cable", 27, "y = -4.0\nbundle = { count = 2, spacing = 2.0 }", "28:10", "cannot be bundled"},
};

TEST(LineFileReader, RefusesBadCablesWhereTheFaultIs) {
  // Every case here replaces one line of the cable file, and each must report its place.
  for (const BadFile& bad : kBadCables) {
    SCOPED_TRACE(bad.what);
    const std::string error = read_error(cable_file_with(bad.line_number, bad.text));
    EXPECT_EQ(error.rfind(std::string("bad.toml:") + bad.position + ": ", 0), 0U) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
  }
}

// Every example in the repository reads.
TEST(LineFileReader, ReadsEveryExample) {
  int examples = 0;
  // Only .toml files count, and each is read under its bare file name.
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != ".toml") {
      continue;
    }
    ++examples;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto result = read_line_file(text.str(), entry.path().filename().string());
    // A failing example's path and its reader error are shown together.
    EXPECT_TRUE(std::holds_alternative<LineDescription>(result)) << entry.path() << ": " << read_error(text.str());
  }
  // Requiring at least six examples makes a wrong directory with no examples in it fail instead of
  // passing with nothing checked.
  EXPECT_GE(examples, 6);
}

}  // namespace
}  // namespace line_constants
