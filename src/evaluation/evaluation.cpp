#include "evaluation.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "frequency_sweep.h"

#include "script_name.h"

namespace line_constants {

namespace {

// The keys an error may ask for that an OpenDSS script has no property for:
// a line's voltage (the fields' operating point) and what a conductor's
// temperature correction and rating read.
constexpr std::string_view kKeysNoScriptGives[] = {
    "fields",     "resistance_temperature", "temperature_coefficient", "material", "resistances",
    "emissivity", "absorptivity",           "outer_strand_diameter"};

}  // namespace

std::string evaluation_error_text(const EvaluationError& error) {
  if (!is_opendss_script_name(error.file)) {
    return fmt::format("{}: {}", error.file, error.error.message);
  }
  const bool script_cannot_give = std::find(std::begin(kKeysNoScriptGives), std::end(kKeysNoScriptGives),
                                            error.error.key) != std::end(kKeysNoScriptGives);
  const std::string advice = !script_cannot_give ? std::string()
                             : error.error.key == "fields"
                                 ? std::string(
                                       " (an OpenDSS script gives no voltage or current: describe the line in "
                                       "a line file (TOML) to compute its fields)")
                                 : fmt::format(
                                       " (an OpenDSS script has no property for `{}`: describe the line in a "
                                       "line file (TOML), which can give it)",
                                       error.error.key);
  return fmt::format("{}: {}: {}{}", error.file, error.description.name, error.error.message, advice);
}

LineDescription evaluated_description(LineDescription line, const Evaluation& evaluation) {
  if (evaluation.earth_model) {
    line.earth_model = *evaluation.earth_model;
  }
  if (evaluation.frequency) {
    line.frequency = *evaluation.frequency;
  }
  if (evaluation.earth_resistivity) {
    line.earth_resistivity = *evaluation.earth_resistivity;
  }
  if (evaluation.length) {
    line.length = *evaluation.length;
  }
  if (evaluation.transposed) {
    line.transposition = Transposition::ideal;
  }
  if (evaluation.temperature) {
    line.temperature = evaluation.temperature;
  }
  line.skin_effect = line.skin_effect || evaluation.skin_effect;
  if (evaluation.ampacity_temperature) {
    RatingConditions rating = line.rating.value_or(RatingConditions{});
    rating.max_temperature = *evaluation.ampacity_temperature;
    line.rating = rating;
  }
  if (evaluation.fields && !line.fields) {
    line.fields = FieldStudy{};
  }
  return line;
}

std::vector<double> evaluated_frequencies(const LineDescription& line, const Evaluation& evaluation) {
  if (const auto& sweep = evaluation.sweep) {
    return sweep_frequencies(sweep->start, sweep->stop, sweep->points);
  }
  return {line.frequency};
}

std::variant<LineReport, LineError> evaluate_line(std::string file, LineDescription line) {
  auto constants = compute_line_constants(line);
  if (auto* error = std::get_if<LineError>(&constants)) {
    return std::move(*error);
  }
  auto model = compute_line_model(line, std::get<LineConstants>(constants));
  if (auto* error = std::get_if<LineError>(&model)) {
    return std::move(*error);
  }
  std::optional<std::vector<ConductorRating>> rating;
  if (line.rating) {
    auto rated = rate_line(line, *line.rating);
    if (auto* error = std::get_if<LineError>(&rated)) {
      return std::move(*error);
    }
    rating = std::get<std::vector<ConductorRating>>(std::move(rated));
  }
  std::optional<FieldProfile> fields;
  if (line.fields) {
    auto profile = compute_field_profile(line, *line.fields, std::get<LineConstants>(constants));
    if (auto* error = std::get_if<LineError>(&profile)) {
      return std::move(*error);
    }
    fields = std::get<FieldProfile>(std::move(profile));
  }
  // Taken before `line` is moved into the report.
  std::vector<std::string> warnings = description_warnings(line);
  return LineReport{std::move(file),
                    std::move(line),
                    std::get<LineConstants>(std::move(constants)),
                    std::get<LineModel>(std::move(model)),
                    std::move(fields),
                    std::move(warnings),
                    std::move(rating)};
}

std::optional<EvaluationError> for_each_report_while(const std::vector<SourcedLine>& lines,
                                                     const Evaluation& evaluation,
                                                     const std::function<bool(LineReport&&)>& report) {
  for (const SourcedLine& line : lines) {
    LineDescription description = evaluated_description(line.description, evaluation);
    for (const double frequency : evaluated_frequencies(description, evaluation)) {
      description.frequency = frequency;
      auto evaluated = evaluate_line(line.file, description);
      if (auto* error = std::get_if<LineError>(&evaluated)) {
        return EvaluationError{std::move(*error), line.file, std::move(description)};
      }
      if (!report(std::get<LineReport>(std::move(evaluated)))) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

std::optional<EvaluationError> for_each_report(const std::vector<SourcedLine>& lines, const Evaluation& evaluation,
                                               const std::function<void(LineReport&&)>& report) {
  return for_each_report_while(lines, evaluation, [&report](LineReport&& made) {
    report(std::move(made));
    return true;
  });
}

std::variant<std::vector<LineReport>, EvaluationError> evaluate(const std::vector<SourcedLine>& lines,
                                                                const Evaluation& evaluation) {
  std::vector<LineReport> reports;
  if (auto error = for_each_report(lines, evaluation, [&](LineReport&& made) { reports.push_back(std::move(made)); })) {
    return std::move(*error);
  }
  return reports;
}

LineReport named_for_csv(LineReport report) {
  if (is_opendss_script_name(report.file)) {
    report.file += ":" + report.description.name;
  }
  return report;
}

std::vector<LineReport> named_for_csv(std::vector<LineReport> reports) {
  for (LineReport& report : reports) {
    report = named_for_csv(std::move(report));
  }
  return reports;
}

}  // namespace line_constants
