#include "portable_math.h"

#include <Eigen/Core>

namespace line_constants::portable {

std::complex<double> sqrt(std::complex<double> z) { return Eigen::numext::sqrt(z); }

double hypot(double a, double b) { return Eigen::numext::hypot(a, b); }

}  // namespace line_constants::portable
