#include "rating_conditions.h"

#include <cmath>
#include <string>

#include "conductor_rating.h"
#include "number_text.h"
#include "temperature_correction.h"

namespace line_constants {

std::string_view rating_method_name(RatingMethod method) {
  return method == RatingMethod::ieee738 ? "ieee738" : "cigre601";
}

std::optional<RatingMethod> rating_method_from_name(std::string_view name) {
  if (name == "ieee738") {
    return RatingMethod::ieee738;
  }
  if (name == "cigre601") {
    return RatingMethod::cigre601;
  }
  return std::nullopt;
}

std::string_view atmosphere_name(Atmosphere atmosphere) {
  return atmosphere == Atmosphere::clear ? "clear" : "industrial";
}

std::optional<Atmosphere> atmosphere_from_name(std::string_view name) {
  if (name == "clear") {
    return Atmosphere::clear;
  }
  if (name == "industrial") {
    return Atmosphere::industrial;
  }
  return std::nullopt;
}

namespace {

// "KEY must be from LOW to HIGH UNIT[ WHY], not VALUE" when `value` is outside.
std::optional<LineError> outside(const char* key, double value, double low, double high, const char* unit,
                                 const char* why = "") {
  if (value >= low && value <= high) {
    return std::nullopt;
  }
  return LineError{std::string(key) + " must be from " + number_text(low) + " to " + number_text(high) + unit + why +
                       ", not " + number_text(value),
                   -1, -1, key};
}

std::optional<LineError> negative(const char* key, double value, const char* unit) {
  if (value >= 0.0 && std::isfinite(value)) {
    return std::nullopt;
  }
  return LineError{std::string(key) + " must be zero or more" + unit + ", not " + number_text(value), -1, -1, key};
}

// A weather value with its physical range (rating_conditions.h).
std::optional<LineError> weather(const char* key, double value, double low, double high, const char* unit) {
  return outside(key, value, low, high, unit, " (the range the weather has at the earth's surface)");
}

}  // namespace

std::optional<LineError> rating_conditions_problem(const RatingConditions& c) {
  const std::optional<LineError> problems[] = {
      weather("ambient", c.ambient, kLowestAmbient, kHighestAmbient, " C"),
      outside("max_temperature", c.max_temperature, kAbsoluteZero, kHighestTemperature, " C"),
      weather("wind_speed", c.wind_speed, 0.0, kHighestWindSpeed, " m/s"),
      outside("wind_angle", c.wind_angle, -360.0, 360.0, " degrees"),
      outside("elevation", c.elevation, kLowestElevation, kHighestElevation, " m"),
      outside("latitude", c.latitude, -90.0, 90.0, " degrees"),
      outside("azimuth", c.azimuth, -360.0, 360.0, " degrees"),
      outside("day", c.day, 1.0, 366.0, ""),
      outside("solar_time", c.solar_time, 0.0, 24.0, " h"),
      outside("emissivity", c.emissivity, 0.0, 1.0, ""),
      outside("absorptivity", c.absorptivity, 0.0, 1.0, ""),
      outside("albedo", c.albedo, 0.0, 1.0, ""),
      weather("clearness", c.clearness, 0.0, kHighestClearness, ""),
      c.solar_irradiance ? weather("solar_irradiance", *c.solar_irradiance, 0.0, kHighestSolarIrradiance, " W/m2")
                         : std::nullopt,
      c.current ? negative("current", *c.current, " A") : std::nullopt,
  };
  for (const auto& problem : problems) {
    if (problem) {
      return problem;
    }
  }
  if (c.max_temperature < c.ambient) {
    return LineError{"max_temperature " + number_text(c.max_temperature) + " C is below the ambient " +
                         number_text(c.ambient) + " C: a conductor is rated at a temperature above the air's",
                     -1, -1, "max_temperature"};
  }
  return std::nullopt;
}

}  // namespace line_constants
