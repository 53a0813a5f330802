// The ideally transposed line: the phase matrices of a line whose
// conductors change places along it so that, over its length, every phase
// of a circuit sees every position once.
#ifndef LINE_CONSTANTS_ENGINE_TRANSPOSITION_H
#define LINE_CONSTANTS_ENGINE_TRANSPOSITION_H

#include <vector>

#include <Eigen/Core>

namespace line_constants {

// M with its rows and columns in circuits of `circuit_sizes` consecutive
// rows each, averaged as an ideal transposition averages them:
//   in a circuit's own block, M_ii -> mean of its diagonal and M_ij (i != j)
//   -> mean of its off-diagonal elements; every block between two circuits
//   -> the mean of that block.
// The mean of a cycle of transpositions (W. D. Stevenson, Elements of Power
// System Analysis, ch. 4; H. W. Dommel, EMTP Theory Book, ch. 4). A
// three-phase circuit's M_012 becomes diagonal, with the diagonal that the
// untransposed M_012 has; a 3 x 3 block between two circuits couples only
// their zero sequences.
Eigen::MatrixXcd ideally_transposed(const Eigen::MatrixXcd& m, const std::vector<Eigen::Index>& circuit_sizes);

}  // namespace line_constants

#endif
