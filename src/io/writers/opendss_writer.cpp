#include "opendss_writer.h"

#include <iterator>

#include <fmt/format.h>

#include "physical_constants.h"
#include "printed_number.h"
#include "text.h"

namespace line_constants {

namespace {

// `(a | b c | d e f)`: the lower triangle of `part(m)`, row by row, with 17
// significant digits (a double read back from them is the same double).
template <typename Part>
std::string lower_triangle(const Eigen::MatrixXcd& m, Part part) {
  std::string text = "(";
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    text += i == 0 ? "" : " | ";
    for (Eigen::Index j = 0; j <= i; ++j) {
      fmt::format_to(std::back_inserter(text), "{}{:.17g}", j == 0 ? "" : " ", printed(part(m(i, j))));
    }
  }
  return text + ")";
}

}  // namespace

std::variant<std::string, FormatError> write_opendss(const std::vector<LineReport>& reports) {
  if (auto clash = exchange_id_clash(reports)) {
    return *std::move(clash);
  }
  std::string out;
  for (const LineReport& report : reports) {
    const LineDescription line = with_computed_ampacity(report);
    const LineConstants& constants = report.constants;
    // The file's name and the line's on one line each, whatever they hold:
    // a line break would end the comment.
    fmt::format_to(std::back_inserter(out), "! {}: {}{}earth model {}, {} Hz, {} ohm-m\n", one_line(report.file),
                   one_line(line.name), line.name.empty() ? "" : ", ", earth_model_name(line.earth_model),
                   line.frequency, line.earth_resistivity);
    const auto amperes = phase_ampacity(line);
    if (amperes && exports_computed_ampacity(report)) {
      const ConductorRating& rating = report.rating->front();
      fmt::format_to(std::back_inserter(out),
                     "! normamps: the ampacity this run computed ({} at {} C), not the conductors' tabulated one\n",
                     rating_method_name(rating.method), rating.max_temperature);
    }
    // C = B / omega: uS per length unit to nF per length unit.
    const double nanofarad_per_microsiemens = 1e3 / (2.0 * kPi * line.frequency);
    fmt::format_to(std::back_inserter(out), "New LineCode.{} nphases={} basefreq={} units={}", exchange_id(report),
                   constants.z_phase.rows(), line.frequency, line.units == Units::us ? "mi" : "km");
    fmt::format_to(std::back_inserter(out), " rmatrix={} xmatrix={} cmatrix={}",
                   lower_triangle(constants.z_phase, [](Complex z) { return z.real(); }),
                   lower_triangle(constants.z_phase, [](Complex z) { return z.imag(); }),
                   lower_triangle(constants.y_phase, [&](Complex y) { return y.imag() * nanofarad_per_microsiemens; }));
    if (amperes) {
      fmt::format_to(std::back_inserter(out), " normamps={}", *amperes);
    }
    out += "\n";
  }
  return out;
}

}  // namespace line_constants
