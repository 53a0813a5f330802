// The weather and limits a bare overhead conductor is rated under: the
// inputs of the steady-state heat balance of IEEE Std 738-2012 and CIGRE
// TB 601 (2014). Every value is in SI (m/s, m, C, W/m2); the defaults are
// IEEE 738-2012's Annex B example's weather (40 C, 0.61 m/s
// across the line, 30 degrees north, 10 June, 11:00, clear), with 0.5 for
// the emissivity and absorptivity of a conductor of unknown age.
#ifndef LINE_CONSTANTS_RATING_CONDITIONS_H
#define LINE_CONSTANTS_RATING_CONDITIONS_H

#include <optional>
#include <string_view>

namespace line_constants {

enum class RatingMethod {
  ieee738,   // IEEE Std 738-2012
  cigre601,  // CIGRE Technical Brochure 601 (2014)
};

// "ieee738" or "cigre601", and back.
std::string_view rating_method_name(RatingMethod method);
std::optional<RatingMethod> rating_method_from_name(std::string_view name);

// IEEE 738's two atmospheres of its solar heat flux (its Table 4).
enum class Atmosphere { clear, industrial };
std::string_view atmosphere_name(Atmosphere atmosphere);
std::optional<Atmosphere> atmosphere_from_name(std::string_view name);

struct RatingConditions {
  RatingMethod method = RatingMethod::ieee738;
  double max_temperature = 75;    // C: the ampacity is the current that brings the conductor to it
  std::optional<double> current;  // A per phase: the temperature it brings the conductor to
  double ambient = 40;            // C
  double wind_speed = 0.61;       // m/s
  double wind_angle = 90;         // degrees between the wind and the line's axis
  double elevation = 0;           // m above sea level
  double latitude = 30;           // degrees north
  double azimuth = 90;            // the line's direction, degrees clockwise from north
  int day = 161;                  // day of the year, 1..366
  double solar_time = 11;         // hours, 0..24
  Atmosphere atmosphere = Atmosphere::clear;
  std::optional<double> solar_irradiance;  // W/m2 on the conductor, instead of the computed sun
  double albedo = 0.1;                     // CIGRE: the ground's reflectance
  double clearness = 1.0;                  // CIGRE: the clearness ratio N_s of the direct beam
  double emissivity = 0.5;                 // of conductors without their own
  double absorptivity = 0.5;               // of conductors without their own
};

// The elevations a line may be rated at, m: from the Dead Sea's shore to
// above Everest, where IEEE 738's elevation factor of the sun stays positive.
inline constexpr double kLowestElevation = -500.0;
inline constexpr double kHighestElevation = 9000.0;

// The weather a line may be rated in, each the range the earth's surface
// has seen, rounded outward:
// - the air, C: from -90 to 60 (the coldest and hottest air measured,
//   -89.2 C at Vostok in 1983 and 56.7 C in Death Valley in 1913);
inline constexpr double kLowestAmbient = -90.0;
inline constexpr double kHighestAmbient = 60.0;
// - the wind, m/s: up to 120 (the strongest gust measured, 113 m/s on
//   Barrow Island in 1996);
inline constexpr double kHighestWindSpeed = 120.0;
// - the sun on the conductor, W/m2: up to 2000, the solar constant
//   (1361 W/m2 above the atmosphere) with what the ground may reflect;
inline constexpr double kHighestSolarIrradiance = 2000.0;
// - CIGRE's clearness ratio of the direct beam: up to 2, twice the clear
//   sky's 1.
inline constexpr double kHighestClearness = 2.0;

}  // namespace line_constants

#endif
