// Line files at the edges of what is accepted, and every input that once
// crashed the reader (tests/fuzz/corpus): each either gives finite numbers
// in every output, with every earth model, or is refused with one line that
// says why. Then a few edges where finite is not enough: the numbers there
// are checked against the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "csv_writer.h"
#include "engine/line_fixtures.h"
#include "evaluation.h"
#include "fuzz/output_checks.h"
#include "json_writer.h"
#include "line_constants.h"
#include "line_file_reader.h"
#include "text_writer.h"

namespace line_constants {
namespace {

std::string corpus_file(const std::string& name) {
  std::ifstream file(std::string(CORPUS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every number of every matrix in the JSON document is a finite number: the
// writer turns one that is not into null.
void expect_finite_numbers(const nlohmann::json& value, const std::string& where) {
  if (value.is_array()) {
    for (const auto& element : value) {
      expect_finite_numbers(element, where);
    }
  } else if (value.is_object()) {
    for (const auto& [key, element] : value.items()) {
      // The nulls of wires and phase_order are circuits of neutrals; those of
      // the others are values the file did not give.
      const bool may_be_null =
          key == "length" || key == "voltage" || key == "temperature" || key == "sil" || key == "surge_impedance";
      if (key != "wires" && key != "phase_order" && !(may_be_null && element.is_null())) {
        expect_finite_numbers(element, where + "." + key);
      }
    }
  } else if (!value.is_string()) {
    EXPECT_TRUE(value.is_number() && std::isfinite(value.get<double>())) << where << " holds " << value.dump();
  }
}

struct EdgeCase {
  const char* file;
  const char* refusal;  // part of the one-line error; nullptr: every model computes the line
};

const EdgeCase kEdgeCases[] = {
    {"edge-128-wires.toml", nullptr},
    {"edge-129-wires.toml", "more than 128 wires"},
    {"edge-1km-high-si.toml", nullptr},
    {"edge-1km-high-us.toml", nullptr},
    {"edge-1mm-apart.toml", nullptr},
    {"edge-1mm-gap.toml", nullptr},
    {"edge-big-integers.toml", nullptr},
    {"edge-bundle-12.toml", "the sub-conductors would touch"},
    {"edge-bundle-clear.toml", nullptr},
    {"edge-double-circuit-names.toml", nullptr},
    {"edge-extremes-high.toml", nullptr},
    {"edge-extremes-low.toml", nullptr},
    {"edge-frequency-1e-3.toml", nullptr},
    {"edge-frequency-1e9.toml", nullptr},
    {"edge-gmr-1e-6-ft.toml", nullptr},
    {"edge-gmr-beyond-spacing.toml", nullptr},  // X1 < 0: no surge impedance, written as null
    {"edge-huge-si.toml", "resistance must be below 1e+06"},
    {"edge-huge-us.toml", "resistance must be below 1e+06"},
    {"edge-key-with-newline.toml", "unknown key `fre\\nquency`"},
    {"edge-length-1e-300.toml", nullptr},
    {"edge-length-1e300.toml", "length must be a positive number of miles up to 1e+06"},
    {"edge-max-double.toml", "frequency must be from 1e-3 to 1e9 Hz"},
    {"edge-reactance-huge.toml", "gives a GMR of 0 ft"},
    {"edge-reactance-negative.toml", "gives a GMR of inf ft"},
    {"edge-resistivity-1e-2.toml", nullptr},
    {"edge-resistivity-1e5.toml", nullptr},
    {"edge-singular-neutrals.toml", "closer than their radii"},
    {"edge-subnormal.toml", "numerically singular"},
    {"edge-tiny-si.toml", nullptr},
    {"edge-tiny-us.toml", nullptr},
    {"edge-unicode-names.toml", nullptr},
    {"crash-carson-integral-at-huge-k.toml", "resistance must be below 1e+06"},
    {"crash-non-ascii-where-whitespace-may-stand.toml", "not valid TOML"},
    {"crash-subnormal-frequency.toml", "frequency must be from 1e-3 to 1e9 Hz, not 1e-320"},
    {"crash-table-header-without-key.toml", "not valid TOML"},
    {"crash-dotted-header-600-parts.toml", "this table header nests tables more than 512 deep"},
    {"crash-dotted-key-600-parts.toml", "this key nests tables more than 512 deep"},
};

TEST(LineFilesAtTheEdges, GiveFiniteNumbersOrOneLineSayingWhyNot) {
  for (const EdgeCase& edge : kEdgeCases) {
    SCOPED_TRACE(edge.file);
    auto read = read_line_file(corpus_file(edge.file), edge.file);
    std::string refusal;
    if (const auto* error = std::get_if<ReadError>(&read)) {
      refusal = error_text(*error);
    } else {
      for (const EarthModel model : kEarthModels) {
        LineDescription line = std::get<LineDescription>(read);
        line.earth_model = model;
        auto evaluated = evaluate_line(edge.file, line);
        if (const auto* error = std::get_if<LineError>(&evaluated)) {
          refusal = error->message;
          break;
        }
        const std::vector<LineReport> reports = {std::get<LineReport>(std::move(evaluated))};
        expect_finite_numbers(nlohmann::json::parse(write_json(reports, false)), std::string(earth_model_name(model)));
        EXPECT_FALSE(write_text(reports).empty());
        EXPECT_FALSE(write_csv(reports).empty());
      }
    }
    if (edge.refusal == nullptr) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal.find(edge.refusal), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
    }
  }
}

// A circuit whose positive sequence has no phase constant (a conductor of
// no physical size, found by the fuzzer): its wave has no velocity, which
// the text shows as "-", the CSV as an empty cell and the JSON as null.
TEST(LineFilesAtTheEdges, AWaveWithoutPhaseConstantHasNoVelocityInAnyFormat) {
  const char* name = "crash-wave-without-phase-constant.toml";
  auto read = read_line_file(corpus_file(name), name);
  ASSERT_TRUE(std::holds_alternative<LineDescription>(read));
  auto evaluated = evaluate_line(name, std::get<LineDescription>(read));
  ASSERT_TRUE(std::holds_alternative<LineReport>(evaluated));
  const std::vector<LineReport> reports = {std::get<LineReport>(std::move(evaluated))};
  ASSERT_FALSE(std::isfinite(reports[0].model.circuits.at(0).velocity));
  for (const std::string& text : {write_text(reports), write_csv(reports)}) {
    EXPECT_FALSE(fuzz::has_non_finite_word(text)) << text;
  }
  EXPECT_TRUE(nlohmann::json::parse(write_json(reports, false))["circuits"][0]["velocity"].is_null());
}

// Carson's modified equations leave the heights out of the series impedance:
// the same line 1 km up has the same phase impedance matrix. Its shunt
// admittance falls as the logarithms of the heights grow.
TEST(LineFilesAtTheEdges, OneKilometreHighIsTheSameSeriesImpedance) {
  LineDescription low = fixtures::configuration_601();
  LineDescription high = low;
  for (Wire& wire : high.wires) {
    wire.y += 3280.84 - 28.0;
  }
  const LineConstants near_ground = fixtures::computed(low);
  const LineConstants up_high = fixtures::computed(high);
  EXPECT_LT((up_high.z_phase - near_ground.z_phase).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_LT(up_high.y_phase(0, 0).imag(), near_ground.y_phase(0, 0).imag());
  EXPECT_GT(up_high.y_phase(0, 0).imag(), 0.0);
}

// A GMR of 1e-6 ft: the textbook self impedance in ohm/mile at 60 Hz and
// 100 ohm-m, r + 0.09530 + j0.12134 (ln(1/GMR) + 7.93402), still holds.
TEST(LineFilesAtTheEdges, TinyGmrFollowsTheSelfImpedanceFormula) {
  auto read = read_line_file(corpus_file("edge-gmr-1e-6-ft.toml"), "edge-gmr-1e-6-ft.toml");
  ASSERT_TRUE(std::holds_alternative<LineDescription>(read));
  const LineConstants line = fixtures::computed(std::get<LineDescription>(read));
  EXPECT_NEAR(line.z_primitive(0, 0).real(), 0.1859 + 0.09530, 1e-4);
  EXPECT_NEAR(line.z_primitive(0, 0).imag(), 0.12134 * (std::log(1e6) + 7.93402), 1e-3);
}

}  // namespace
}  // namespace line_constants
