// The tubular conductor's internal impedance against its limits (direct
// current, the thin wall, the vanishing core), against published AC
// resistances of ACSR, and over the whole band.
#include "tubular_conductor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "physical_constants.h"
#include "temperature_correction.h"

namespace line_constants {
namespace {

constexpr double kAluminium = 4.03e-3;  // per K, IEC 60287-1-1

// 556.5 kcmil 26/7 ACSR (Dove): 23.55 mm over a 8.66 mm steel core, DC
// 104.9 mohm/km at 25 C (Grigsby, Electric Power Generation, Transmission,
// and Distribution, Table 13.2b), in ohm/m and m.
constexpr double kDoveDc25 = 104.9e-6;
constexpr double kDoveRadius = 23.55e-3 / 2.0;
constexpr double kDoveCore = 8.66e-3 / 2.0;

// Internal inductance of a tube carrying a uniform current, over mu0/(2 pi),
// s = q/r:  s^4 ln(1/s) / (1 - s^2)^2 - (3 s^2 - 1) / (4 (1 - s^2)); 1/4 solid.
double uniform_current_inductance(double s) {
  if (s == 0.0) {
    return 0.25;
  }
  const double a = 1.0 - s * s;
  return std::pow(s, 4) * std::log(1.0 / s) / (a * a) - (3.0 * s * s - 1.0) / (4.0 * a);
}

TEST(TubularConductor, DirectCurrentIsTheDcResistanceAndTheUniformCurrentsInductance) {
  for (const double s : {0.0, 0.2, 0.3677, 0.6}) {
    const double inductance = kMu0 / (2.0 * kPi) * uniform_current_inductance(s);
    for (const double frequency : {0.0, 1e-9}) {
      const InternalImpedance z = tubular_internal_impedance(kDoveDc25, kDoveRadius, s * kDoveRadius, frequency);
      EXPECT_EQ(z.resistance, kDoveDc25) << "s = " << s << ", " << frequency << " Hz";
      EXPECT_NEAR(z.inductance / inductance, 1.0, 1e-13) << "s = " << s << ", " << frequency << " Hz";
    }
    // At the engine's lowest frequency the skin effect is some 1e-12.
    const InternalImpedance low = tubular_internal_impedance(kDoveDc25, kDoveRadius, s * kDoveRadius, 1e-3);
    EXPECT_GE(low.resistance, kDoveDc25);
    EXPECT_LT(low.resistance / kDoveDc25 - 1.0, 1e-10);
  }
}

// A wall of 1e-6 of its radius: its current is uniform across it until the
// skin depth delta nears its thickness t; beyond, it is the flat slab's,
// Z / R_dc = m t coth(m t), m t = (1 + j) t / delta, to within the wall's
// curvature, t / r.
TEST(TubularConductor, ThinWallIsTheFlatSlab) {
  const double radius = 0.01;
  const double tau = 1e-6;
  const double inner = radius * (1.0 - tau);
  const double thickness = radius - inner;
  const double dc = 1e-3;
  const double resistivity = dc * kPi * (radius * radius - inner * inner);
  const InternalImpedance uniform = tubular_internal_impedance(dc, radius, inner, 60.0);
  EXPECT_NEAR(uniform.resistance / dc, 1.0, 1e-15);
  EXPECT_NEAR(uniform.inductance / (kMu0 / (2.0 * kPi) * tau / 3.0), 1.0, 2.0 * tau);
  for (const double depths : {0.1, 0.3, 1.0, 3.0, 10.0, 30.0}) {
    const double delta = thickness / depths;
    const double omega = 2.0 * resistivity / (kMu0 * delta * delta);
    const InternalImpedance z = tubular_internal_impedance(dc, radius, inner, omega / (2.0 * kPi));
    const std::complex<double> mt(depths, depths);
    const std::complex<double> slab = mt * std::cosh(mt) / std::sinh(mt);
    EXPECT_NEAR(z.resistance / dc / slab.real(), 1.0, 3.0 * tau) << "t / delta = " << depths;
    EXPECT_NEAR(omega * z.inductance / dc / slab.imag(), 1.0, 3.0 * tau) << "t / delta = " << depths;
  }
}

// A core of 1e-7 of the radius changes the area by 1e-14: the tube is the
// solid conductor to that, at every frequency.
TEST(TubularConductor, TubeBecomesTheSolidConductorAsTheCoreVanishes) {
  for (double frequency = 1.0; frequency <= 1e9; frequency *= 10.0) {
    const InternalImpedance solid = tubular_internal_impedance(kDoveDc25, kDoveRadius, 0.0, frequency);
    const InternalImpedance tube = tubular_internal_impedance(kDoveDc25, kDoveRadius, 1e-7 * kDoveRadius, frequency);
    EXPECT_NEAR(tube.resistance / solid.resistance, 1.0, 1e-13) << frequency << " Hz";
    EXPECT_NEAR(tube.inductance / solid.inductance, 1.0, 1e-13) << frequency << " Hz";
  }
}

// The aluminium of ACSR as a tube over its steel core, its DC resistance at
// 25 C corrected to 75 C, against the published 60 Hz resistance at 75 C
// (Grigsby, Table 13.2b: DC 25 C and AC 75 C columns): Dove, where the skin
// effect adds 0.4 %, and Bluebird (2156 kcmil 84/19), where it adds 7.7 %.
TEST(TubularConductor, AcsrAt60HzMatchesThePublishedAcResistance) {
  struct Row {
    const char* name;
    double diameter, core;  // mm
    double dc25, ac75;      // mohm/km
  };
  const Row rows[] = {{"Dove", 23.55, 8.66, 104.9, 125.9}, {"Bluebird", 44.75, 12.19, 26.5, 33.8}};
  for (const Row& row : rows) {
    const double dc75 = resistance_at_temperature(row.dc25 * 1e-6, kAluminium, 25.0, 75.0);
    const InternalImpedance z = tubular_internal_impedance(dc75, row.diameter / 2e3, row.core / 2e3, 60.0);
    EXPECT_NEAR(z.resistance * 1e6 / row.ac75, 1.0, 0.02) << row.name;
    EXPECT_GT(z.resistance, dc75) << row.name;
  }
}

// From 1 mHz to 1 GHz the resistance rises and the internal inductance
// falls, step by step, and both stay finite and positive: a solid conductor, Dove, a wall
// of 1e-6 of its radius, and a copper bar whose x reaches 1e6.
TEST(TubularConductor, ResistanceRisesAndInductanceFallsOverTheWholeBand) {
  struct Tube {
    double dc, radius, inner;
  };
  const Tube tubes[] = {{kDoveDc25, kDoveRadius, 0.0},
                        {kDoveDc25, kDoveRadius, kDoveCore},
                        {1e-3, 0.01, 0.01 * (1.0 - 1e-6)},
                        {1.7241e-8 / (kPi * 0.05 * 0.05), 0.05, 0.0}};
  for (const Tube& tube : tubes) {
    InternalImpedance previous = tubular_internal_impedance(tube.dc, tube.radius, tube.inner, 0.0);
    for (int i = 0; i <= 1200; ++i) {
      const double frequency = 1e-3 * std::pow(10.0, i / 100.0);
      const InternalImpedance z = tubular_internal_impedance(tube.dc, tube.radius, tube.inner, frequency);
      ASSERT_TRUE(std::isfinite(z.resistance) && std::isfinite(z.inductance)) << frequency << " Hz";
      // Where the true step is below the rounding (the thin wall below some
      // 10 kHz), the rounding either way.
      EXPECT_GE(z.resistance, previous.resistance * (1.0 - 1e-14)) << frequency << " Hz, radius " << tube.radius;
      EXPECT_LE(z.inductance, previous.inductance * (1.0 + 1e-14)) << frequency << " Hz, radius " << tube.radius;
      EXPECT_GT(z.inductance, 0.0) << frequency << " Hz";
      previous = z;
    }
  }
}

}  // namespace
}  // namespace line_constants
