#include "heat_balance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <boost/math/tools/toms748_solve.hpp>

#include "air_properties.h"
#include "cigre_convection.h"
#include "convective_cooling.h"
#include "radiative_cooling.h"
#include "solar_heating.h"
#include "solar_position.h"
#include "temperature_correction.h"

namespace line_constants {

namespace {

double irradiance(const RatingConditions& c) {
  if (c.solar_irradiance) {
    return *c.solar_irradiance;
  }
  if (c.method == RatingMethod::ieee738) {
    return ieee738_irradiance(ieee738_solar_position(c.latitude, c.day, c.solar_time), c.azimuth, c.elevation,
                              c.atmosphere);
  }
  return cigre601_irradiance(cigre601_solar_position(c.latitude, c.day, c.solar_time), c.azimuth, c.elevation,
                             c.clearness, c.albedo);
}

}  // namespace

HeatBalance::HeatBalance(const ThermalConductor& conductor, const RatingConditions& conditions)
    : conductor_(conductor),
      conditions_(conditions),
      solar_(solar_heating(conductor.diameter, conductor.absorptivity, irradiance(conditions))),
      wind_direction_factor_(ieee738_wind_direction_factor(conditions.wind_angle)),
      roughness_(cigre601_roughness(conductor.diameter, conductor.outer_strand_diameter)) {}

HeatTerms HeatBalance::at(double temperature) const {
  const RatingConditions& c = conditions_;
  const double film = 0.5 * (temperature + c.ambient);
  const double d = conductor_.diameter;
  if (c.method == RatingMethod::ieee738) {
    const AirProperties air = ieee738_air(film, c.elevation);
    return {ieee738_convective_cooling(d, temperature, c.ambient, c.wind_speed, wind_direction_factor_, air).largest(),
            ieee738_radiative_cooling(d, conductor_.emissivity, temperature, c.ambient), solar_};
  }
  const AirProperties air = cigre601_air(film, c.elevation);
  return {cigre601_convective_cooling(d, roughness_, temperature, c.ambient, c.wind_speed, c.wind_angle, air),
          cigre601_radiative_cooling(d, conductor_.emissivity, temperature, c.ambient), solar_};
}

double HeatBalance::net_cooling(double temperature) const {
  const HeatTerms terms = at(temperature);
  return terms.convection + terms.radiation - terms.solar;
}

double conductor_ampacity(const HeatBalance& balance, const ResistanceCurve& resistance, double max_temperature) {
  const double heat = balance.net_cooling(max_temperature);
  return heat > 0.0 ? std::sqrt(heat / resistance.at(max_temperature)) : 0.0;
}

std::optional<double> conductor_temperature(const HeatBalance& balance, const ResistanceCurve& resistance,
                                            double current) {
  const auto excess_cooling = [&](double t) { return balance.net_cooling(t) - current * current * resistance.at(t); };
  const double low = balance.ambient();
  const double at_low = excess_cooling(low);
  if (at_low >= 0.0) {
    return low;
  }
  // Widen the bracket upward until the cooling wins.
  double high = low + 50.0;
  double at_high = excess_cooling(high);
  while (at_high < 0.0) {
    if (high >= kHighestTemperature) {
      return std::nullopt;
    }
    high = std::min(kHighestTemperature, low + 2.0 * (high - low));
    at_high = excess_cooling(high);
  }
  if (!(std::isfinite(at_low) && std::isfinite(at_high))) {
    return std::nullopt;  // no finite balance: a current beyond any the conductor carries
  }
  // The bracket holds the root; should the solver still find fault, it says
  // so by a value that is not finite, never by an exception of its own.
  namespace policies = boost::math::policies;
  const policies::policy<policies::domain_error<policies::ignore_error>,
                         policies::evaluation_error<policies::ignore_error>>
      quiet;
  std::uintmax_t iterations = 100;
  const auto [a, b] = boost::math::tools::toms748_solve(
      excess_cooling, low, high, at_low, at_high, boost::math::tools::eps_tolerance<double>(40), iterations, quiet);
  const double root = 0.5 * (a + b);
  return std::isfinite(root) ? std::optional<double>(root) : std::nullopt;
}

}  // namespace line_constants
