#pragma once

// The two functions of the engine whose last bit the C++ libraries round
// each their own way: the square root of a complex number and the
// hypotenuse. libstdc++ hands them to glibc (csqrt, hypot); libc++, the
// browser page's library, takes a complex root from a polar form and musl's
// hypot. Eigen's implementations use + - * / and the real square root alone
// (IEEE 754 rounds each exactly), so that a line computes to the same bits
// on every machine and in the page.
//
//   sqrt(x + iy) = w + i y / (2w), w = sqrt((|x| + |z|) / 2), for x >= 0
//                  (the other signs by symmetry);
//   hypot(a, b)  = p sqrt(1 + (q / p)^2), p = max(|a|, |b|), q = min(|a|, |b|).
// Source: Eigen 3.4, MathFunctionsImpl.h (complex_sqrt, positive_real_hypot).
// Defined in portable_math.cpp, so that a file that takes a root includes
// <complex> alone, not Eigen.

#include <complex>

namespace line_constants::portable {

std::complex<double> sqrt(std::complex<double> z);

double hypot(double a, double b);

}  // namespace line_constants::portable
