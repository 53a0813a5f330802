#include "earth_return.h"

#include "carson_modified.h"

namespace line_constants {

std::complex<double> earth_return_correction(EarthModel model, const ConductorPair& pair,
                                             double omega, double rho) {
  switch (model) {
    case EarthModel::carson_modified:
      return carson_modified_correction(pair, omega, rho);
    case EarthModel::carson_series:
    case EarthModel::deri:
    case EarthModel::carson_exact:
      break;
  }
  return carson_modified_correction(pair, omega, rho);
}

}  // namespace line_constants
