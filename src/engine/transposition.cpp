#include "transposition.h"

#include <complex>

namespace line_constants {

Eigen::MatrixXcd ideally_transposed(const Eigen::MatrixXcd& m, const std::vector<Eigen::Index>& circuit_sizes) {
  Eigen::MatrixXcd result(m.rows(), m.cols());
  Eigen::Index first_row = 0;
  for (const Eigen::Index rows : circuit_sizes) {
    Eigen::Index first_column = 0;
    for (const Eigen::Index columns : circuit_sizes) {
      const auto block = m.block(first_row, first_column, rows, columns);
      if (first_row != first_column) {
        result.block(first_row, first_column, rows, columns).setConstant(block.mean());
      } else {
        const std::complex<double> diagonal = block.diagonal().mean();
        std::complex<double> off_diagonal = 0.0;
        for (Eigen::Index i = 0; i < rows; ++i) {
          for (Eigen::Index j = 0; j < rows; ++j) {
            off_diagonal += i != j ? block(i, j) : 0.0;
          }
        }
        off_diagonal /= rows > 1 ? static_cast<double>(rows * (rows - 1)) : 1.0;
        result.block(first_row, first_column, rows, columns).setConstant(off_diagonal);
        result.block(first_row, first_column, rows, columns).diagonal().setConstant(diagonal);
      }
      first_column += columns;
    }
    first_row += rows;
  }
  return result;
}

}  // namespace line_constants
