// Conductor libraries: the built-in one against its published values, lookup
// by name and code word, `from`, user libraries before the built-in one, and
// faults at their place in the file they are in.
#include "conductor_library.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <variant>
#include <vector>

#include "built_in_library.h"
#include "conductor_listing.h"
#include "line_constants.h"
#include "line_file_reader.h"

namespace line_constants {
namespace {

// A line of one phase wire of `conductor` (and `more` of the file's keys).
std::string line_of(const std::string& conductor, const std::string& units = "us", const std::string& more = "") {
  return "units = \"" + units + "\"\n" + more + "\n[[wires]]\nphase = \"a\"\nconductor = \"" + conductor +
         "\"\nx = 0.0\ny = 30.0\n";
}

LineDescription read_good(const std::string& text, const ReadOptions& options = {}) {
  auto read = read_line_file(text, "line.toml", options);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    ADD_FAILURE() << error_text(*error) << "\n" << text;
    return {};
  }
  return std::get<LineDescription>(std::move(read));
}

std::string read_bad(const std::string& text, const ReadOptions& options = {}) {
  auto read = read_line_file(text, "line.toml", options);
  return std::holds_alternative<ReadError>(read) ? error_text(std::get<ReadError>(read)) : "<accepted>";
}

const Conductor& only_conductor(const LineDescription& line) {
  EXPECT_EQ(line.conductors.size(), 1U);
  return line.conductors.front();
}

constexpr double kMileKm = 1.609344;

// Three families, each by name or code word in any case, against the values
// their sources publish.
TEST(ConductorLibrary, GivesThePublishedValuesOfEachFamily) {
  // ACSR, IEEE 738 Annex B: AC 75 C 8.688e-5 ohm/m; D 1.107 in, GMR 0.0373 ft; 907 A.
  const LineDescription drake = read_good(line_of("DRAKE"));
  const Conductor& acsr = only_conductor(drake);
  EXPECT_EQ(acsr.name, "795 kcmil 26/7 ACSR");
  EXPECT_DOUBLE_EQ(acsr.resistance, 0.08688 * kMileKm);
  EXPECT_EQ(acsr.resistance_temperature, 75.0);
  EXPECT_EQ(acsr.gmr, 0.0373);
  EXPECT_EQ(acsr.diameter, 1.107);
  EXPECT_EQ(acsr.ampacity, 907.0);
  EXPECT_EQ(acsr.temperature_coefficient, 0.00403);  // aluminum, IEC 60287-1-1
  // Southwire's DC resistance at 20 C, 0.0214 ohm/kft, brought to the 75 C of its AC resistance.
  EXPECT_NEAR(*acsr.dc_resistance, 0.0214 * 5.28 * (1 + 0.00403 * 55), 1e-12);

  // AAC, Aluminum Electrical Conductor Handbook: AC 50 C 0.97 ohm/mile, DC 20 C
  // 0.8646 ohm/mile (here brought to 50 C), GMR 0.0111 ft.
  const LineDescription aac_line = read_good(line_of("poppy"));
  const Conductor& aac = only_conductor(aac_line);
  EXPECT_EQ(aac.resistance, 0.97);
  EXPECT_EQ(aac.resistance_temperature, 50.0);
  EXPECT_EQ(aac.gmr, 0.0111);
  ASSERT_TRUE(aac.dc_resistance);
  EXPECT_NEAR(*aac.dc_resistance, 0.8646 * (1 + 0.00403 * 30), 1e-12);
  EXPECT_EQ(aac.core_diameter, 0.0);

  // ACSR by EN 50182 in a metric line: DC 20 C 0.1188 ohm/km, D 21.8 mm, core
  // 8.04 mm, 645 A; no AC values, so no GMR.
  const LineDescription metric_line = read_good(line_of("Al/St 240/40", "si"));
  const Conductor& metric = only_conductor(metric_line);
  EXPECT_EQ(metric.name, "243-AL1/39-ST1A");
  ASSERT_TRUE(metric.dc_resistance);
  EXPECT_NEAR(*metric.dc_resistance, 0.1188, 1e-15);
  EXPECT_EQ(metric.resistance_temperature, 20.0);
  EXPECT_NEAR(metric.diameter, 21.8, 1e-13);
  EXPECT_NEAR(metric.core_diameter, 8.04, 1e-13);
  EXPECT_EQ(metric.gmr, 0.0);
  EXPECT_EQ(metric.ampacity, 645.0);
}

// The IEEE feeders' conductors are the feeders' own numbers, to the bit, and
// a cable comes with its sheath.
TEST(ConductorLibrary, IeeeFeederNamesGiveTheFeedersValues) {
  const LineDescription phase_line = read_good(line_of("556,500 26/7 ACSR"));
  const Conductor& phase = only_conductor(phase_line);
  EXPECT_EQ(phase.resistance, 0.1859);
  EXPECT_EQ(phase.gmr, 0.0313);
  EXPECT_EQ(phase.diameter, 0.927);
  EXPECT_FALSE(phase.resistance_temperature);  // the feeder files state none

  const std::string cable =
      "units = \"us\"\n[[wires]]\nphase = \"a\"\nconductor = \"250,000 AA, 1/3 CN\"\n"
      "x = 0.0\ny = -4.0\n";
  const LineDescription cn_line = read_good(cable);
  const Conductor& cn = only_conductor(cn_line);
  ASSERT_TRUE(cn.cable);
  EXPECT_EQ(cn.cable->kind, CableKind::concentric_neutral);
  EXPECT_EQ(cn.cable->outside_diameter, 1.29);
  EXPECT_EQ(cn.cable->strands, 13);
  EXPECT_EQ(cn.cable->strand_resistance, 14.8722);
  EXPECT_EQ(cn.cable->strand_gmr, 0.00208);
  EXPECT_EQ(cn.cable->strand_diameter, 0.0641);
  EXPECT_EQ(cn.resistance, 0.41);
}

TEST(ConductorLibrary, FromStartsFromTheLibraryConductorAndKeysOverrideIt) {
  const std::string text =
      line_of("mine", "si",
              "[conductors.mine]\nfrom = \"Drake\"\nresistance = 0.09\nresistance_temperature = 50\n"
              "material = \"copper\"\n");
  const LineDescription mine_line = read_good(text);
  const Conductor& mine = only_conductor(mine_line);
  EXPECT_EQ(mine.name, "mine");
  EXPECT_EQ(mine.resistance, 0.09);
  EXPECT_EQ(mine.resistance_temperature, 50.0);
  EXPECT_EQ(mine.temperature_coefficient, 0.00393);
  EXPECT_NEAR(mine.gmr, 0.0373 * 304.8, 1e-12);  // the library's, in mm
  EXPECT_NEAR(mine.diameter, 1.107 * 25.4, 1e-12);
  EXPECT_EQ(mine.ampacity, 907.0);
}

constexpr const char* kUserLibrary = R"(units = "si"
[conductors.ours]
code_word = "Drake"
family = "ACSR"
source = "our own measurement"
resistance = 0.1
resistance_temperature = 20
gmr = 10.0
diameter = 28.0
temperature_coefficient = 0.004
)";

// A user library, from the file's `library` or the run's, is searched before
// the built-in one: its "Drake" shadows the built-in Drake.
TEST(ConductorLibrary, UserLibrariesShadowTheBuiltInOne) {
  auto library = read_conductor_library(kUserLibrary, "ours.toml");
  ASSERT_TRUE(std::holds_alternative<ConductorLibrary>(library)) << error_text(std::get<ReadError>(library));
  ReadOptions options;
  options.libraries.push_back(&std::get<ConductorLibrary>(library));
  const LineDescription from_option_line = read_good(line_of("drake", "si"), options);
  const Conductor& from_option = only_conductor(from_option_line);
  EXPECT_EQ(from_option.name, "ours");
  EXPECT_EQ(from_option.resistance, 0.1);

  std::string asked_for;
  ReadOptions files;
  files.read_file = [&asked_for](const std::string& path) {
    asked_for = path;
    return InputText{kUserLibrary, {}};
  };
  auto read = read_line_file(line_of("Drake", "us", "library = [\"ours.toml\"]\n"), "lines/line.toml", files);
  ASSERT_TRUE(std::holds_alternative<LineDescription>(read)) << error_text(std::get<ReadError>(read));
  EXPECT_EQ(asked_for, "lines/ours.toml");                                       // relative to the line file
  const Conductor& from_file = only_conductor(std::get<LineDescription>(read));  // `read` lives on
  EXPECT_EQ(from_file.name, "ours");
  EXPECT_NEAR(from_file.resistance, 0.1 * kMileKm, 1e-15);  // ohm/km in a US line
  EXPECT_NEAR(from_file.gmr, 10.0 / 304.8, 1e-15);

  // Without a way to read files, a `library` is refused where it is named.
  EXPECT_EQ(read_bad(line_of("Drake", "us", "library = [\"ours.toml\"]\n")),
            "line.toml:2:12: cannot read the conductor library \"ours.toml\": this reader reads no files");
}

// Faults in a library are reported in the library, at their place.
TEST(ConductorLibrary, FaultsAreReportedWhereTheyAre) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"units = \"us\"\n[conductors.x]\nresistance = 0.1\ngmr = 0.01\ndiameter = -1.0\n",
       "lib.toml:5:12: diameter must be a positive length, not -1"},
      {"units = \"us\"\n[conductors.x]\nreactance_1ft = 0.5\ndiameter = 1.0\n",
       "lib.toml:3:1: unknown key `reactance_1ft` in conductor \"x\""},
      {"[conductors.x]\ndc_resistance = 0.1\ndiameter = 1.0\nmaterial = \"tin\"\n",
       "lib.toml:4:12: material must be \"aluminum\" or \"copper\", not \"tin\""},
      {"[materials.tin]\nresistivity = 1.1e-7\n", "lib.toml:1:1: material \"tin\" has no `temperature_coefficient`"},
  };
  for (const auto& c : cases) {
    auto read = read_conductor_library(c.text, "lib.toml");
    ASSERT_TRUE(std::holds_alternative<ReadError>(read)) << c.text;
    EXPECT_EQ(error_text(std::get<ReadError>(read)).rfind(c.error, 0), 0U) << error_text(std::get<ReadError>(read));
  }
  // A fault in a library a line file names is the library's, at its place.
  ReadOptions files;
  files.read_file = [](const std::string&) { return InputText{"units = \"metric\"\n", {}}; };
  auto read = read_line_file(line_of("Drake", "us", "library = [\"bad.toml\"]\n"), "line.toml", files);
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  EXPECT_EQ(error_text(std::get<ReadError>(read)).rfind("bad.toml:1:9: units must be", 0), 0U)
      << error_text(std::get<ReadError>(read));
}

// The new keys of a line file's conductor, each refused where it is wrong.
TEST(ConductorLibrary, NewConductorKeysAreCheckedWhereTheyAre) {
  const std::string table = "[conductors.c]\ndiameter = 1.0\n";  // lines 2 and 3 of line_of's file
  const struct {
    const char* keys;  // from line 4
    const char* error;
  } cases[] = {
      {"dc_resistance = 0.1\ngmr = 0.01\n", "line.toml:5:7: conductor \"c\" gives `dc_resistance` and `gmr`"},
      {"dc_resistance = 0\n", "line.toml:4:17: `dc_resistance` must be a positive resistance per length, not 0"},
      {"dc_resistance = 0.1\ncore_diameter = 1.0\n",
       "line.toml:5:17: core_diameter 1 is not smaller than the "
       "diameter 1"},
      {"resistance = 0.1\ngmr = 0.01\nresistance_temperature = -274\n",
       "line.toml:6:26: `resistance_temperature` must be a temperature in degrees C above -273.15"},
      {"resistance = 0.1\ngmr = 0.01\nmaterial = \"copper\"\ntemperature_coefficient = 0.004\n",
       "line.toml:7:27: conductor \"c\" gives both `material` and `temperature_coefficient`"},
      {"resistance = 0.1\ngmr = 0.01\ntemperature_coefficient = 0.5\n",
       "line.toml:6:27: `temperature_coefficient` must be from 0 to 0.1 per K, not 0.5"},
      {"gmr = 0.01\n", "line.toml:2:1: conductor \"c\" has no `resistance`: give `resistance`"},
      {"from = 7\n", "line.toml:4:8: `from` must be a string, not an integer"},
  };
  for (const auto& c : cases) {
    const std::string text = line_of("c", "us", table + c.keys);
    EXPECT_EQ(read_bad(text).rfind(c.error, 0), 0U) << read_bad(text);
  }
  EXPECT_EQ(read_bad(line_of("c", "us", "skin_effect = 1\n" + table + "dc_resistance = 0.1\n")),
            "line.toml:2:15: `skin_effect` must be true or false, not an integer");
  // A library conductor whose sources give no GMR needs one from the file.
  EXPECT_EQ(read_bad(line_of("Brant"))
                .rfind("line.toml:5:13: the library conductor \"397.5 kcmil 24/7 ACSR\" has "
                       "no GMR",
                       0),
            0U)
      << read_bad(line_of("Brant"));
}

TEST(ConductorLibrary, LineLevelKeysAndTheRunsOptions) {
  const std::string table = "[conductors.c]\ndc_resistance = 0.1\ndiameter = 1.0\nmaterial = \"aluminum\"\n";
  const LineDescription plain = read_good(line_of("c", "us", table));
  EXPECT_FALSE(plain.temperature);
  EXPECT_FALSE(plain.skin_effect);
  const LineDescription file = read_good(line_of("c", "us", "temperature = 75\nskin_effect = true\n" + table));
  EXPECT_EQ(file.temperature, 75.0);
  EXPECT_TRUE(file.skin_effect);
  ReadOptions options;
  options.temperature = 40.0;
  options.skin_effect = true;
  const LineDescription overridden = read_good(line_of("c", "us", "temperature = 75\n" + table), options);
  EXPECT_EQ(overridden.temperature, 40.0);
  EXPECT_TRUE(overridden.skin_effect);
  EXPECT_EQ(overridden.conductors[0].temperature_coefficient, 0.00403);
  EXPECT_EQ(overridden.conductors[0].gmr, 0.0);
}

// A ground wire whose sources give an AC resistance and DC data but no GMR
// (an OPGW, most steel): refused by name without skin effect, saying what
// is missing and the ways to give it; used by its DC data with skin
// effect; used as the line file completes it with `from`.
TEST(ConductorLibrary, ConductorWithoutGmrIsUsableWhereTheLineGivesWhatIsMissing) {
  constexpr const char* kGroundWires = R"(units = "si"
[conductors.gw]
family = "OPGW"
source = "a maker's sheet"
resistance = 0.3
dc_resistance = 0.25
diameter = 15.0
)";
  auto library = read_conductor_library(kGroundWires, "gw.toml");
  ASSERT_TRUE(std::holds_alternative<ConductorLibrary>(library)) << error_text(std::get<ReadError>(library));
  ReadOptions options;
  options.libraries.push_back(&std::get<ConductorLibrary>(library));

  const std::string refused = read_bad(line_of("gw", "si"), options);
  EXPECT_NE(refused.find("the library conductor \"gw\" has no GMR"), std::string::npos) << refused;
  EXPECT_NE(refused.find("with from = \"gw\" and its `gmr`, or ask for skin effect"), std::string::npos) << refused;

  const LineDescription skin = read_good(line_of("gw", "si", "skin_effect = true\n"), options);
  EXPECT_EQ(only_conductor(skin).dc_resistance, 0.25);
  EXPECT_EQ(only_conductor(skin).gmr, 0.0);
  EXPECT_TRUE(std::holds_alternative<LineConstants>(compute_line_constants(skin)));

  const LineDescription completed =
      read_good(line_of("mine", "si", "[conductors.mine]\nfrom = \"gw\"\ngmr = 5.0\n"), options);
  EXPECT_EQ(only_conductor(completed).resistance, 0.3);
  EXPECT_EQ(only_conductor(completed).gmr, 5.0);
}

// "795 ACSR" is a size and a family: the 795 kcmil ACSR conductors are
// suggested (Drake, 26/7, first), not names spelt alike; a misspelt code
// word is still found by its spelling.
TEST(ConductorLibrary, SuggestionsGoBySizeAndFamilyAsWellAsBySpelling) {
  const std::string by_size = read_bad(line_of("795 ACSR"));
  EXPECT_NE(by_size.find("; nearest: \"Drake\" (795 kcmil 26/7 ACSR), "), std::string::npos) << by_size;
  for (const char* other : {"Condor", "Tern", "Coot", "Mallard"}) {
    EXPECT_NE(by_size.find(other), std::string::npos) << by_size;
  }
  EXPECT_EQ(by_size.find("Pansy"), std::string::npos) << by_size;
  const std::string by_spelling = read_bad(line_of("Drak"));
  EXPECT_NE(by_spelling.find("; nearest: \"Drake\" (795 kcmil 26/7 ACSR)"), std::string::npos) << by_spelling;
}

// The built-in library read a conductor at a time is the library read
// whole: every conductor found by its name and by its code word as the
// whole library finds it, with the same values (a run reads it without its
// descriptions), and the listings of its parts byte for byte those of the
// whole, in every format.
TEST(BuiltInLibrary, ReadAConductorAtATimeIsTheWholeLibrary) {
  const ConductorLibrary& whole = built_in_conductor_library();
  ASSERT_EQ(whole.conductors.size(), kBuiltInConductorCount);
  for (const LibraryConductor& conductor : whole.conductors) {
    for (const std::string& name : {conductor.name, conductor.code_word}) {
      if (name.empty()) {
        continue;
      }
      const auto [found, library] = find_built_in_conductor(name);
      ASSERT_NE(found, nullptr) << name;
      const LibraryConductor& expected = *find_conductor(whole, name);
      EXPECT_EQ(found->name, expected.name) << name;
      EXPECT_EQ(found->code_word, expected.code_word) << name;
      EXPECT_EQ(found->family, expected.family) << name;
      EXPECT_TRUE(found->keys == expected.keys) << name;
      EXPECT_EQ(library->file, kBuiltInLibraryName);
      EXPECT_EQ(library->units, whole.units);
    }
  }
  EXPECT_EQ(find_built_in_conductor("no such conductor").first, nullptr);
  for (const std::string pattern : {"", "drake", "ACSR", "cn", "no such conductor"}) {
    for (const std::string format : {"text", "json", "csv"}) {
      EXPECT_EQ(write_conductor_listing(built_in_conductors_matching(pattern), pattern, format),
                write_conductor_listing({&whole}, pattern, format))
          << pattern << ", " << format;
    }
  }
  const ConductorLibrary& materials = built_in_materials();
  EXPECT_EQ(materials.units, whole.units);
  ASSERT_EQ(materials.materials.size(), whole.materials.size());
  for (std::size_t i = 0; i < whole.materials.size(); ++i) {
    EXPECT_EQ(materials.materials[i].name, whole.materials[i].name);
    EXPECT_EQ(materials.materials[i].temperature_coefficient, whole.materials[i].temperature_coefficient);
  }
}

// A did-you-mean costs the product of the two names' lengths: a name (or a
// key) of more than 100 characters gets none, and a file naming a conductor
// of megabytes is answered at once; one of 100 characters still gets one.
TEST(ConductorLibrary, NoSuggestionForANameBeyondAHundredCharacters) {
  const std::string near = read_bad(line_of("Drak" + std::string(96, 'e')));
  EXPECT_NE(near.find("; nearest: "), std::string::npos) << near.substr(0, 300);
  const std::string huge(2'000'000, 'e');
  const std::string far = read_bad(line_of("Drak" + huge));
  EXPECT_NE(far.find("unknown conductor \"Drake"), std::string::npos) << far.substr(0, 300);
  EXPECT_EQ(far.find("; nearest: "), std::string::npos) << far.substr(far.size() - 300);
  // The file's own names of that length are no candidates either.
  const std::string own =
      read_bad(line_of("Drak", "us", "[conductors.\"" + huge + "\"]\nresistance = 0.1\ngmr = 0.03\ndiameter = 1.0\n"));
  EXPECT_NE(own.find("; nearest: \"Drake\""), std::string::npos) << own.substr(own.size() - 300);
  const std::string key = read_bad(line_of("c", "us", "[conductors.c]\nresistanc" + huge + " = 1\n"));
  EXPECT_EQ(key.find("did you mean"), std::string::npos) << key.substr(0, 300);
}

// A `resistances` table refused where it goes wrong: a resistance beyond
// `resistance`'s range (whose slope would overflow the rating's heat
// balance), a temperature twice, a resistance that falls as it rises.
TEST(ConductorLibrary, ResistanceTablesAreCheckedWhereTheyAre) {
  const std::string table = "[conductors.c]\ngmr = 0.0373\ndiameter = 1.108\n";  // lines 2 to 4
  const struct {
    const char* resistances;  // line 5
    const char* error;
  } cases[] = {
      {"[[25, 0.1], [25.0000000001, 1e300]]",
       "line.toml:5:43: a resistance of `resistances` must be positive and below 1e+06 ohm per mile"},
      {"[[25, 0.1], [75, 0.12], [25, 0.1]]", "line.toml:5:40: resistances gives 25 C twice: each temperature once"},
      {"[[25, 0.12], [75, 0.1]]",
       "line.toml:5:29: resistances falls from 0.12 at 25 C to 0.1 at 75 C: a conductor's resistance rises"},
      {"[[75, 0.1], [50, 0.11], [25, 0.12]]", "line.toml:5:28: resistances falls from 0.11 at 50 C to 0.1 at 75 C"},
  };
  for (const auto& c : cases) {
    const std::string text = line_of("c", "us", table + "resistances = " + c.resistances + "\n");
    EXPECT_EQ(read_bad(text).rfind(c.error, 0), 0U) << read_bad(text);
  }
  // Thousands of points are compared in temperature order, not each with
  // every other: the duplicate is found at its place all the same.
  std::string points;
  for (int i = 0; i < 100000; ++i) {  // 0.00 to 999.99 C
    points.append("[").append(std::to_string(i / 100)).append(".").append(std::to_string(100 + i % 100), 1);
    points.append(", ").append(std::to_string(0.1 + i * 1e-6)).append("], ");
  }
  const std::string text = line_of("c", "us", table + "resistances = [" + points + "[3.5, 1.0]]\n");
  const std::string error = read_bad(text);
  EXPECT_EQ(error.rfind("line.toml:5:", 0), 0U) << error;
  EXPECT_NE(error.find("resistances gives 3.5 C twice"), std::string::npos) << error;
}

// A conductor that gives its AC resistance by its table alone is a
// conductor: its impedance takes R at the line's temperature from the table
// (as a `resistance` of that value would give), or at the table's first
// temperature without one, which the run says.
TEST(ConductorLibrary, ResistanceTableAloneGivesTheImpedancesResistance) {
  const std::string keys = "gmr = 0.0373\ndiameter = 1.108\n";
  const std::string by_table = "[conductors.c]\n" + keys + "resistances = [[25, 0.1172], [75, 0.1390]]\n";
  const auto z_of = [](const LineDescription& line) {
    const auto constants = compute_line_constants(line);
    EXPECT_TRUE(std::holds_alternative<LineConstants>(constants));
    return std::holds_alternative<LineConstants>(constants) ? std::get<LineConstants>(constants).z_phase(0, 0)
                                                            : std::complex<double>();
  };
  const LineDescription at_50 = read_good(line_of("c", "us", "temperature = 50\n" + by_table));
  const LineDescription given = read_good(line_of("c", "us", "[conductors.c]\n" + keys + "resistance = 0.1281\n"));
  EXPECT_NEAR(std::abs(z_of(at_50) - z_of(given)), 0.0, 1e-12);
  EXPECT_TRUE(description_warnings(at_50).empty());

  const LineDescription plain = read_good(line_of("c", "us", by_table));
  const LineDescription at_25 = read_good(line_of("c", "us", "[conductors.c]\n" + keys + "resistance = 0.1172\n"));
  EXPECT_NEAR(std::abs(z_of(plain) - z_of(at_25)), 0.0, 1e-12);
  const std::vector<std::string> warnings = description_warnings(plain);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0],
            "conductor \"c\" gives its resistance only by `resistances` and the line has no `temperature`: its "
            "impedance takes the table's resistance at its first temperature, 25 C");

  // A table extrapolated below zero at the line's temperature is refused.
  ReadOptions cold;
  cold.temperature = -250.0;
  const std::string refused = read_bad(line_of("c", "us", by_table), cold);
  EXPECT_NE(refused.find("its resistances extrapolated to -250 C give"), std::string::npos) << refused;
  // Still no GMR-less AC conductor.
  EXPECT_EQ(read_bad(line_of("c", "us", "[conductors.c]\ndiameter = 1.0\nresistances = [[25, 0.1], [75, 0.12]]\n"))
                .rfind("line.toml:2:1: conductor \"c\" has neither `gmr` nor `reactance_1ft`", 0),
            0U);
}

// What a rating needs of a phase conductor, all of it in one message at the
// conductor's place, also when the run asks for the rating (--ampacity);
// and the weather within the range the earth's surface has, at its key.
TEST(ConductorLibrary, WhatTheRatingNeedsIsSaidAtTheConductor) {
  const std::string table = "[conductors.c]\nresistance = 0.1\ngmr = 0.03\ndiameter = 1.0\n";  // lines 2 to 5
  ReadOptions ampacity;
  ampacity.ampacity_temperature = 75.0;
  const std::string missing = read_bad(line_of("c", "us", table), ampacity);
  EXPECT_EQ(missing,
            "line.toml:2:1: conductor \"c\": its rating needs its AC resistance at every temperature, and it has no "
            "resistance_temperature (the temperature it holds at) and material or temperature_coefficient (the "
            "resistance's change per K): give them, or resistances = [[T1, R1], [T2, R2]] (AC ohm per length unit "
            "at two temperatures)");
  EXPECT_EQ(read_bad(line_of("c", "us", "[rating]\n" + table)).rfind("line.toml:3:1: conductor \"c\": its rating", 0),
            0U);
  read_good(line_of("c", "us", table + "resistance_temperature = 50\nmaterial = \"aluminum\"\n"), ampacity);
  // A library conductor's, where the first wire names it.
  EXPECT_EQ(read_bad(line_of("556,500 26/7 ACSR"), ampacity).rfind("line.toml:5:13: conductor \"556,500", 0), 0U);
  // The options' own faults are the evaluation's to say, without a place.
  ampacity.ampacity_temperature = 10.0;
  read_good(line_of("c", "us", table + "resistance_temperature = 50\nmaterial = \"aluminum\"\n"), ampacity);

  const std::string rated = table + "resistance_temperature = 50\nmaterial = \"aluminum\"\n";
  const struct {
    const char* weather;  // line 3
    const char* units;
    const char* error;
  } cases[] = {
      {"ambient = -273", "us",
       "line.toml:3:11: ambient must be from -90 to 60 C (the range the weather has at the earth's surface), not "
       "-273"},
      {"wind_speed = 1e308", "us",
       "line.toml:3:14: wind_speed must be from 0 to 394 ft/s (the range the weather has at the earth's surface), "
       "not 1e+308"},
      {"wind_speed = 1e100", "si", "line.toml:3:14: wind_speed must be from 0 to 120 m/s"},
      {"solar_irradiance = 1e308", "us", "line.toml:3:20: solar_irradiance must be from 0 to 2000 W/m2"},
      {"clearness = 1e308", "us", "line.toml:3:13: clearness must be from 0 to 2"},
  };
  for (const auto& c : cases) {
    const std::string text = line_of("c", c.units, std::string("[rating]\n") + c.weather + "\n" + rated);
    EXPECT_EQ(read_bad(text).rfind(c.error, 0), 0U) << read_bad(text);
  }
}

}  // namespace
}  // namespace line_constants
