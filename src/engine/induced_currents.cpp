#include "induced_currents.h"

#include "linear_algebra.h"

namespace line_constants {

std::optional<Eigen::VectorXcd> induced_currents(const Eigen::MatrixXcd& z, const std::vector<bool>& grounded,
                                                 const Eigen::VectorXcd& currents) {
  std::vector<Eigen::Index> phases;
  std::vector<Eigen::Index> neutrals;
  for (Eigen::Index i = 0; i < z.rows(); ++i) {
    (grounded[static_cast<std::size_t>(i)] ? neutrals : phases).push_back(i);
  }
  Eigen::VectorXcd result = currents;
  if (neutrals.empty()) {
    return result;
  }
  const auto n = static_cast<Eigen::Index>(neutrals.size());
  Eigen::MatrixXcd z_nn(n, n);
  Eigen::VectorXcd driving = Eigen::VectorXcd::Zero(n);  // Z_np I_p
  for (Eigen::Index r = 0; r < n; ++r) {
    const Eigen::Index row = neutrals[static_cast<std::size_t>(r)];
    for (Eigen::Index c = 0; c < n; ++c) {
      z_nn(r, c) = z(row, neutrals[static_cast<std::size_t>(c)]);
    }
    for (const Eigen::Index column : phases) {
      driving(r) += z(row, column) * currents(column);
    }
  }
  const std::optional<Eigen::VectorXcd> solved = solve_well_conditioned(z_nn, driving);
  if (!solved) {
    return std::nullopt;
  }
  const Eigen::VectorXcd induced = -*solved;
  for (Eigen::Index r = 0; r < n; ++r) {
    result(neutrals[static_cast<std::size_t>(r)]) = induced(r);
  }
  return result;
}

}  // namespace line_constants
