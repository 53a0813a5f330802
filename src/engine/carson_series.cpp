#include "carson_series.h"

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "physical_constants.h"

namespace line_constants {

namespace {

// The precision the series is summed in, the cheapest that keeps the sum
// within 3e-15: up to k = 1 the terms never exceed the sum and double loses
// nothing; up to k = 8 they grow to 1e3 times it, which the 64-bit
// significand of an extended long double (x86; quadruple on Arm) absorbs;
// beyond, a 113-bit significand: at k = 45 the largest term is 1e17 times
// the sum, which leaves it some 18 correct digits.
using Quad = boost::multiprecision::cpp_bin_float_quad;
constexpr double kDoubleSeriesUpTo = 1.0;
constexpr double kLongDoubleSeriesUpTo = 8.0;
constexpr bool kLongDoubleIsExtended = std::numeric_limits<long double>::digits >= 64;

// Caps that no sensible input reaches (k <= 45 needs at most about 230
// terms, the expansion above k = 45 at most 25); they only bound the work
// for inputs that are not numbers.
constexpr int kMaxSeriesTerms = 1000;
constexpr int kMaxAsymptoticTerms = 200;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// pi, Euler's constant and ln 2 in Real. Boost's constants of a
// multiprecision type are computed by a static initialiser at every start of
// the program, whether the series is ever summed or not; these are read from
// their digits by the first sum that needs them.
template <typename Real>
struct SeriesConstants {
  Real pi;
  Real gamma;
  Real ln_2;
};

template <typename Real>
const SeriesConstants<Real>& series_constants() {
  if constexpr (std::is_floating_point_v<Real>) {
    static constexpr SeriesConstants<Real> constants{static_cast<Real>(3.141592653589793238462643383279502884L),
                                                     static_cast<Real>(0.577215664901532860606512090082402431L),
                                                     static_cast<Real>(0.693147180559945309417232121458176568L)};
    return constants;
  } else {
    static const SeriesConstants<Real> constants{Real("3.14159265358979323846264338327950288419716939937510"),
                                                 Real("0.57721566490153286060651209008240243104215933593992"),
                                                 Real("0.69314718055994530941723212145817656807550013436026")};
    return constants;
  }
}

// The series summed in Real arithmetic.
template <typename Real>
std::complex<double> sum_carson_series(double k_value, double theta_value) {
  using std::abs;
  using std::cos;
  using std::log;
  using std::sin;
  using std::sqrt;
  const Real k = k_value;
  const Real theta = theta_value;
  const Real ln_k = log(k);
  const auto& [pi, gamma, ln_2] = series_constants<Real>();
  const Real quarter_pi = pi / 4;

  Real p = pi / 8;
  Real q = Real(1) / 4 - gamma / 2 + (ln_2 - ln_k) / 2;
  Real b_odd = sqrt(Real(2)) / 6;  // b_i of the latest odd i
  Real b_even = Real(1) / 16;      // b_i of the latest even i
  Real c = Real(5) / 4 - gamma + ln_2;  // c_i of the latest even i
  const Real cos_theta = cos(theta);
  const Real sin_theta = sin(theta);
  Real cos_i = 1;  // cos(i theta), sin(i theta), k^i, advanced with i
  Real sin_i = 0;
  Real k_i = 1;
  int small_terms = 0;
  for (int i = 1; i <= kMaxSeriesTerms; ++i) {
    const Real cos_next = cos_i * cos_theta - sin_i * sin_theta;
    sin_i = sin_i * cos_theta + cos_i * sin_theta;
    cos_i = cos_next;
    k_i *= k;
    Real& b = i % 2 == 1 ? b_odd : b_even;
    if (i > 2) {
      b /= i * (i + 2);
      if (i % 2 == 0) {
        c += Real(1) / i + Real(1) / (i + 2);
      }
    }
    const int sign = (i - 1) / 4 % 2 == 0 ? 1 : -1;
    const Real term = sign * b * k_i;
    switch (i % 4) {
      case 1:
        p -= term * cos_i;
        q += term * cos_i;
        break;
      case 2:
        p += term * ((c - ln_k) * cos_i + theta * sin_i);
        q -= quarter_pi * term * cos_i;
        break;
      case 3:
        p += term * cos_i;
        q += term * cos_i;
        break;
      default:
        p -= quarter_pi * term * cos_i;
        q -= term * ((c - ln_k) * cos_i + theta * sin_i);
        break;
    }
    // Past i = k the terms shrink; stop once two in a row (one of each
    // parity) are too small to change either part.
    if (i > k) {
      const Real bound = b * k_i * (abs(c - ln_k) + theta + 1);
      small_terms = bound < kEpsilon * abs(p) && bound < kEpsilon * abs(q) ? small_terms + 1 : 0;
      if (small_terms == 2) {
        break;
      }
    }
  }
  return {static_cast<double>(p), static_cast<double>(q)};
}

}  // namespace

CarsonArguments carson_arguments(const ConductorPair& pair, double omega, double rho) {
  const double vertical = std::abs(pair.height_i) + std::abs(pair.height_j);
  const double horizontal = std::abs(pair.horizontal);
  return {std::hypot(horizontal, vertical) * std::sqrt(omega * kMu0 / rho), std::atan2(horizontal, vertical)};
}

std::complex<double> carson_series_pq(double k, double theta) {
  if (k <= kDoubleSeriesUpTo) {
    return sum_carson_series<double>(k, theta);
  }
  if (kLongDoubleIsExtended && k <= kLongDoubleSeriesUpTo) {
    return sum_carson_series<long double>(k, theta);
  }
  return sum_carson_series<Quad>(k, theta);
}

std::complex<double> carson_asymptotic_pq(double k, double theta) {
  // e^{j pi (1 - 2n)/4} for n = 0, 1, 2, 3 (mod 4).
  const double r = std::sqrt(0.5);
  const std::array<std::complex<double>, 4> phase{{{r, r}, {r, -r}, {-r, -r}, {-r, r}}};
  std::complex<double> pq(-std::cos(2.0 * theta) / (k * k), 0.0);
  double a = 1.0;          // a_n
  double power = 1.0 / k;  // k^-(2n+1)
  double previous = std::numeric_limits<double>::infinity();
  for (int n = 0; n < kMaxAsymptoticTerms; ++n) {
    const double size = std::abs(a) * power;
    if (!(size < previous)) {
      break;  // the terms have begun to grow: the expansion is spent
    }
    pq += a * power * std::cos((2 * n + 1) * theta) * phase[static_cast<std::size_t>(n % 4)];
    if (size < kEpsilon * std::abs(pq)) {
      break;
    }
    previous = size;
    a *= 1.0 - 4.0 * n * n;
    power /= k * k;
  }
  return pq;
}

std::complex<double> carson_series_correction(const ConductorPair& pair, double omega, double rho) {
  const CarsonArguments arguments = carson_arguments(pair, omega, rho);
  const std::complex<double> pq = arguments.k > kCarsonAsymptoticAbove
                                      ? carson_asymptotic_pq(arguments.k, arguments.theta)
                                      : carson_series_pq(arguments.k, arguments.theta);
  return omega * kMu0 / kPi * pq;
}

}  // namespace line_constants
