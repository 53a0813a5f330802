// The rating of bare overhead conductors: IEEE 738-2012's worked example,
// the identities of the heat balance and its solution, and the errors that
// name the key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "conductor_rating.h"
#include "convective_cooling.h"
#include "engine/line_fixtures.h"
#include "heat_balance.h"
#include "rating_conditions.h"
#include "resistance_curve.h"
#include "solar_position.h"

namespace line_constants {
namespace {

// IEEE Std 738-2012, Annex B: 795 kcmil 26/7 ACSR Drake, 28.14 mm, AC
// resistance 7.283e-5 ohm/m at 25 C and 8.688e-5 ohm/m at 75 C, emissivity
// and absorptivity 0.8; 40 C air, 0.61 m/s across the line, sea level, a
// line running east-west at 30 degrees north, 11:00 on 10 June, clear sky.
Conductor drake_si() {
  Conductor drake = fixtures::conductor("Drake", 0.0, 11.4, 28.14);
  drake.resistances = {{25.0, 7.283e-2}, {75.0, 8.688e-2}};  // ohm/km
  drake.emissivity = 0.8;
  drake.absorptivity = 0.8;
  drake.outer_strand_diameter = 4.44;
  return drake;
}

// The same conductor in us units: inches and ohm per mile.
Conductor drake_us() {
  Conductor drake = drake_si();
  drake.diameter = 28.14 / 25.4;
  drake.outer_strand_diameter = 4.44 / 25.4;
  for (ResistancePoint& point : drake.resistances) {
    point.resistance *= 1.609344;
  }
  return drake;
}

RatingConditions annex_b(RatingMethod method = RatingMethod::ieee738) {
  RatingConditions conditions;
  conditions.method = method;
  conditions.max_temperature = 100.0;
  return conditions;
}

LineDescription one_phase(const Conductor& conductor, Units units, int bundle_count = 1) {
  LineDescription line;
  line.units = units;
  line.conductors = {conductor};
  line.wires = {{"1", 'a', 0, 0.0, 10.0, {bundle_count, 400.0}}};
  return line;
}

ConductorRating rated(const LineDescription& line, const RatingConditions& conditions) {
  auto ratings = rate_line(line, conditions);
  if (auto* error = std::get_if<LineError>(&ratings)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  EXPECT_EQ(std::get<std::vector<ConductorRating>>(ratings).size(), 1u);
  return std::get<std::vector<ConductorRating>>(ratings).front();
}

LineError rating_error(const LineDescription& line, const RatingConditions& conditions) {
  auto ratings = rate_line(line, conditions);
  if (!std::holds_alternative<LineError>(ratings)) {
    ADD_FAILURE() << "rated without an error";
    return {};
  }
  return std::get<LineError>(ratings);
}

const RatingMethod kMethods[] = {RatingMethod::ieee738, RatingMethod::cigre601};

TEST(ConductorRating, IeeeAnnexBDrakeAt100C) {
  const SolarPosition sun = ieee738_solar_position(30.0, 161, 11.0);
  EXPECT_NEAR(sun.altitude, 74.9, 0.1);  // H_c
  EXPECT_NEAR(sun.azimuth, 114.0, 0.1);  // Z_c
  const ConductorRating drake = rated(one_phase(drake_si(), Units::si), annex_b());
  EXPECT_NEAR(drake.resistance, 9.390e-5, 0.001e-5);
  EXPECT_NEAR(drake.convection, 81.93, 0.25);
  EXPECT_NEAR(drake.radiation, 39.1, 0.1);
  EXPECT_NEAR(drake.solar, 22.45, 0.05);
  EXPECT_NEAR(drake.ampacity, 1025.0, 1.0);
}

// The forced-convection factor of the wind's direction: 1 across the line,
// 0.388 along it, and the same for the wind from either side.
TEST(ConductorRating, WindDirectionFactor) {
  EXPECT_NEAR(ieee738_wind_direction_factor(90.0), 1.0, 1e-12);
  EXPECT_NEAR(ieee738_wind_direction_factor(0.0), 0.388, 1e-12);
  EXPECT_NEAR(ieee738_wind_direction_factor(120.0), ieee738_wind_direction_factor(60.0), 1e-12);
  EXPECT_NEAR(ieee738_wind_direction_factor(-30.0), ieee738_wind_direction_factor(30.0), 1e-12);
}

// The sun stands as high at 13:00 as at 11:00, mirrored about the meridian,
// by either standard's formulas.
TEST(ConductorRating, SunIsSymmetricAboutSolarNoon) {
  for (auto position : {ieee738_solar_position, cigre601_solar_position}) {
    const SolarPosition morning = position(30.0, 161, 11.0);
    const SolarPosition afternoon = position(30.0, 161, 13.0);
    EXPECT_NEAR(morning.altitude, afternoon.altitude, 1e-9);
    EXPECT_NEAR(morning.azimuth, 360.0 - afternoon.azimuth, 1e-9);
  }
}

// Both standards put the sun in the same place, north of the east-west line
// too: on a summer morning or evening, and at noon south of the tropic,
// where CIGRE's arcsin alone would mirror it to the south.
TEST(ConductorRating, BothStandardsAgreeWhereTheSunStands) {
  struct Case {
    double latitude;
    int day;
    double solar_time;
  };
  const Case cases[] = {
      {45.0, 40, 9.5},   {30.0, 161, 7.0},   {30.0, 161, 17.5},  {60.0, 172, 4.0},
      {10.0, 172, 12.5}, {-30.0, 161, 12.5}, {-30.0, 161, 11.0}, {-40.0, 350, 8.0},
  };
  for (const Case& c : cases) {
    const SolarPosition ieee = ieee738_solar_position(c.latitude, c.day, c.solar_time);
    const SolarPosition cigre = cigre601_solar_position(c.latitude, c.day, c.solar_time);
    EXPECT_NEAR(ieee.altitude, cigre.altitude, 0.2) << c.latitude << " degrees, day " << c.day << ", " << c.solar_time;
    EXPECT_NEAR(ieee.azimuth, cigre.azimuth, 0.5) << c.latitude << " degrees, day " << c.day << ", " << c.solar_time;
  }
}

// Where the sun stands south of the place's east-west line, as at 11:00 on
// 10 June at 30 degrees north (the rating examples' sun), CIGRE's solar
// azimuth in its quadrant is the brochure's own arcsin,
// gamma_s = arcsin(cos(delta_s) sin(Z) / cos(H_s)): taking it in its
// quadrant changed no such rating.
TEST(ConductorRating, CigreAzimuthIsTheBrochuresArcsinSouthOfTheEastWestLine) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  for (const double solar_time : {10.0, 11.0, 12.5, 14.0}) {
    const double declination = 23.3 * std::sin(2.0 * 3.14159265358979323846 * (284.0 + 161.0) / 365.0) * kDegree;
    const double z = 15.0 * (solar_time - 12.0) * kDegree;
    const SolarPosition sun = cigre601_solar_position(30.0, 161, solar_time);
    const double arcsin = std::asin(std::cos(declination) * std::sin(z) / std::cos(sun.altitude * kDegree)) / kDegree;
    EXPECT_NEAR(sun.azimuth, 180.0 + arcsin, 1e-9) << solar_time;
  }
}

// At the temperature a current brings the conductor to, the heat balance
// closes; at its ampacity, it is at the highest temperature.
TEST(ConductorRating, BalanceClosesAtTheSolvedTemperature) {
  for (RatingMethod method : kMethods) {
    for (double wind : {0.0, 0.3, 0.61, 3.0}) {
      RatingConditions conditions = annex_b(method);
      conditions.wind_speed = wind;
      const ResistanceCurve resistance({{25.0, 7.283e-5}, {75.0, 8.688e-5}});
      const HeatBalance balance({0.02814, 0.00444, 0.8, 0.8}, conditions);
      for (double current : {0.0, 400.0, 800.0, 1200.0}) {
        const double temperature = conductor_temperature(balance, resistance, current).value();
        const HeatTerms terms = balance.at(temperature);
        const double heating = current * current * resistance.at(temperature) + terms.solar;
        EXPECT_NEAR(heating, terms.convection + terms.radiation, 1e-9 * heating) << wind << " m/s, " << current << " A";
      }
      const double ampacity = conductor_ampacity(balance, resistance, 100.0);
      EXPECT_NEAR(conductor_temperature(balance, resistance, ampacity).value(), 100.0, 0.01) << wind << " m/s";
    }
  }
}

TEST(ConductorRating, AmpacityBringsItToTheHighestTemperatureAndBundlesShareIt) {
  for (RatingMethod method : kMethods) {
    RatingConditions conditions = annex_b(method);
    const ConductorRating single = rated(one_phase(drake_si(), Units::si), conditions);
    conditions.current = single.ampacity;
    EXPECT_NEAR(rated(one_phase(drake_si(), Units::si), conditions).temperature.value(), 100.0, 0.01);
    conditions.current = 2.0 * single.ampacity;
    const ConductorRating twin = rated(one_phase(drake_si(), Units::si, 2), conditions);
    EXPECT_NEAR(twin.ampacity, 2.0 * single.ampacity, 1e-9 * single.ampacity);
    EXPECT_NEAR(twin.temperature.value(), 100.0, 0.01);
    EXPECT_EQ(twin.bundle_count, 2);
  }
}

TEST(ConductorRating, MoreWindMoreAmpacity) {
  for (RatingMethod method : kMethods) {
    for (double angle : {0.0, 20.0, 45.0, 90.0}) {
      double previous = 0.0;
      for (double wind : {0.0, 0.2, 0.49, 0.5, 0.61, 1.0, 2.0, 5.0, 10.0, 30.0}) {
        RatingConditions conditions = annex_b(method);
        conditions.wind_speed = wind;
        conditions.wind_angle = angle;
        const double ampacity = rated(one_phase(drake_si(), Units::si), conditions).ampacity;
        EXPECT_GE(ampacity, previous) << rating_method_name(method) << ", " << angle << " degrees, " << wind << " m/s";
        previous = ampacity;
      }
    }
  }
}

TEST(ConductorRating, NightGivesMoreThanNoon) {
  for (RatingMethod method : kMethods) {
    RatingConditions conditions = annex_b(method);
    conditions.solar_time = 12.0;
    const ConductorRating noon = rated(one_phase(drake_si(), Units::si), conditions);
    conditions.solar_time = 0.0;
    const ConductorRating night = rated(one_phase(drake_si(), Units::si), conditions);
    EXPECT_GT(noon.solar, 10.0);
    EXPECT_EQ(night.solar, 0.0);
    EXPECT_GT(night.ampacity, noon.ampacity + 50.0);
  }
}

TEST(ConductorRating, UsAndSiUnitsAgree) {
  for (RatingMethod method : kMethods) {
    RatingConditions conditions = annex_b(method);
    conditions.current = 700.0;
    const ConductorRating si = rated(one_phase(drake_si(), Units::si), conditions);
    const ConductorRating us = rated(one_phase(drake_us(), Units::us), conditions);
    EXPECT_NEAR(us.ampacity, si.ampacity, 1e-9 * si.ampacity);
    EXPECT_NEAR(us.resistance, si.resistance, 1e-12 * si.resistance);
    EXPECT_NEAR(us.convection, si.convection, 1e-9 * si.convection);
    EXPECT_NEAR(us.temperature.value(), si.temperature.value(), 1e-6);
  }
}

// Between the two nearest points, beyond them from the two nearest; or from
// one resistance and alpha.
TEST(ConductorRating, ResistanceAtTemperature) {
  const ResistanceCurve curve({{75.0, 2.0}, {25.0, 1.0}, {125.0, 4.0}});
  EXPECT_DOUBLE_EQ(curve.at(50.0), 1.5);
  EXPECT_DOUBLE_EQ(curve.at(100.0), 3.0);
  EXPECT_DOUBLE_EQ(curve.at(0.0), 0.5);
  EXPECT_DOUBLE_EQ(curve.at(150.0), 5.0);
  EXPECT_DOUBLE_EQ(curve.at(75.0), 2.0);

  Conductor copper = fixtures::conductor("copper", 0.2, 5.0, 12.0);
  copper.resistance_temperature = 50.0;
  copper.temperature_coefficient = 0.00393;
  const auto from_alpha = resistance_curve(copper, 0, Units::si);
  const double expected = 0.2e-3 * (1.0 + 0.00393 * 80.0) / (1.0 + 0.00393 * 30.0);
  EXPECT_NEAR(std::get<ResistanceCurve>(from_alpha).at(100.0), expected, 1e-15);
}

TEST(ConductorRating, BadConditionsNameTheKey) {
  struct Case {
    void (*change)(RatingConditions&);
    const char* key;
  };
  const Case cases[] = {
      {[](RatingConditions& c) { c.wind_speed = -0.1; }, "wind_speed"},
      {[](RatingConditions& c) { c.max_temperature = 30.0; }, "max_temperature"},
      {[](RatingConditions& c) { c.latitude = 90.5; }, "latitude"},
      {[](RatingConditions& c) { c.latitude = -91.0; }, "latitude"},
      {[](RatingConditions& c) { c.day = 0; }, "day"},
      {[](RatingConditions& c) { c.day = 367; }, "day"},
      {[](RatingConditions& c) { c.emissivity = 1.1; }, "emissivity"},
      {[](RatingConditions& c) { c.absorptivity = -0.1; }, "absorptivity"},
      {[](RatingConditions& c) { c.solar_time = 25.0; }, "solar_time"},
      {[](RatingConditions& c) { c.current = -1.0; }, "current"},
      {[](RatingConditions& c) { c.wind_speed = std::nan(""); }, "wind_speed"},
      // The weather within what the earth's surface has seen.
      {[](RatingConditions& c) { c.ambient = -273.0; }, "ambient"},
      {[](RatingConditions& c) { c.ambient = 61.0; }, "ambient"},
      {[](RatingConditions& c) { c.wind_speed = 1e308; }, "wind_speed"},
      {[](RatingConditions& c) { c.solar_irradiance = 1e308; }, "solar_irradiance"},
      {[](RatingConditions& c) { c.clearness = 1e308; }, "clearness"},
  };
  for (const Case& c : cases) {
    RatingConditions conditions = annex_b();
    c.change(conditions);
    const LineError error = rating_error(one_phase(drake_si(), Units::si), conditions);
    EXPECT_EQ(error.key, c.key) << error.message;
    EXPECT_EQ(error.conductor, -1);
  }
}

TEST(ConductorRating, ConductorsWithoutWhatTheRatingNeedsAreErrors) {
  struct Case {
    void (*change)(Conductor&);
    const char* key;
  };
  const Case cases[] = {
      {[](Conductor& c) { c.resistances.clear(); }, "resistances"},
      {[](Conductor& c) { c.resistances.resize(1); }, "resistances"},
      {[](Conductor& c) { c.resistances[1].temperature = 25.0; }, "resistances"},
      {[](Conductor& c) {
         c.resistances.clear();
         c.resistance = 0.09;
       },
       "resistance_temperature"},
      {[](Conductor& c) {
         c.resistances.clear();
         c.resistance = 0.09;
         c.resistance_temperature = 75.0;
       },
       "temperature_coefficient"},
      {[](Conductor& c) { c.emissivity = 1.5; }, "emissivity"},
      {[](Conductor& c) { c.absorptivity = -0.5; }, "absorptivity"},
      {[](Conductor& c) { c.cable = Cable{}; }, "cable"},
  };
  for (const Case& c : cases) {
    Conductor drake = drake_si();
    c.change(drake);
    const LineError error = rating_error(one_phase(drake, Units::si), annex_b());
    EXPECT_EQ(error.key, c.key) << error.message;
    EXPECT_EQ(error.conductor, 0) << error.message;
  }
}

// Tables that would give a resistance of zero or below, or not finite,
// somewhere the heat balance is solved (from the ambient to 1000 C) are
// refused before it is: a slope that overflows, a falling table, an alpha
// extrapolated below zero in the cold. No solver's text ever reaches a user.
TEST(ConductorRating, ResistanceStaysPositiveAndFiniteWhereTheBalanceIsSolved) {
  struct Case {
    void (*change)(Conductor&, RatingConditions&);
    const char* key;
  };
  const Case cases[] = {
      {[](Conductor& c, RatingConditions&) {
         c.resistances = {{25.0, 0.1}, {25.0000000001, 1e300}};
       },
       "resistances"},
      {[](Conductor& c, RatingConditions&) {
         c.resistances = {{25.0, 0.1}, {75.0, 0.05}};
       },
       "resistances"},
      {[](Conductor& c, RatingConditions& conditions) {
         c.resistances.clear();
         c.resistance = 0.09;
         c.resistance_temperature = 20.0;
         c.temperature_coefficient = 0.05;  // 1 + 0.05 (T - 20) < 0 below 0 C
         conditions.ambient = -30.0;
       },
       "temperature_coefficient"},
  };
  for (const Case& c : cases) {
    Conductor drake = drake_si();
    RatingConditions conditions = annex_b();
    conditions.current = 1000.0;
    c.change(drake, conditions);
    LineError error;
    EXPECT_NO_THROW(error = rating_error(one_phase(drake, Units::si), conditions));
    EXPECT_EQ(error.key, c.key) << error.message;
    EXPECT_EQ(error.conductor, 0) << error.message;
    EXPECT_EQ(error.message.find("boost"), std::string::npos) << error.message;
  }
  // A steep table within range is rated, or said to melt, in plain words.
  Conductor steep = drake_si();
  steep.resistances = {{25.0, 0.07}, {25.0000000001, 9e5}};
  RatingConditions conditions = annex_b();
  conditions.current = 1000.0;
  std::variant<std::vector<ConductorRating>, LineError> rated;
  EXPECT_NO_THROW(rated = rate_line(one_phase(steep, Units::si), conditions));
  if (const auto* error = std::get_if<LineError>(&rated)) {
    EXPECT_EQ(error->key, "current") << error->message;
  }
}

TEST(ConductorRating, CurrentThatMeltsTheConductorIsAnError) {
  RatingConditions conditions = annex_b();
  conditions.current = 20000.0;
  const LineError error = rating_error(one_phase(drake_si(), Units::si), conditions);
  EXPECT_EQ(error.key, "current");
  EXPECT_EQ(error.conductor, -1);
  EXPECT_NE(error.message.find("1000 C"), std::string::npos) << error.message;
}

// Neutral wires are not rated; a conductor two phases use is rated once.
TEST(ConductorRating, EveryPhaseConductorOnce) {
  LineDescription line = one_phase(drake_si(), Units::si);
  Conductor neutral = fixtures::conductor("neutral", 0.3, 3.0, 10.0);
  line.conductors.push_back(neutral);
  line.wires.push_back({"1", 'b', 0, 1.0, 10.0, {}});
  line.wires.push_back({"", 'n', 1, 2.0, 10.0, {}});
  auto ratings = rate_line(line, annex_b());
  ASSERT_TRUE(std::holds_alternative<std::vector<ConductorRating>>(ratings));
  ASSERT_EQ(std::get<std::vector<ConductorRating>>(ratings).size(), 1u);
  EXPECT_EQ(std::get<std::vector<ConductorRating>>(ratings)[0].conductor, "Drake");
}

}  // namespace
}  // namespace line_constants
