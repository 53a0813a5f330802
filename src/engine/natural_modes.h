// The natural modes of a multiconductor line: the patterns of voltages that
// travel along it unchanged in shape, each at its own speed and with its own
// loss. With V'' = Z Y V (the telegrapher's equations of n coupled wires),
//
//   Z Y = T diag(gamma_1^2, ..., gamma_n^2) T^-1,
//
// the columns of T being the modes' voltages and gamma_k their propagation
// constants (L. M. Wedepohl, "Application of matrix methods to the solution
// of travelling-wave phenomena in polyphase systems", Proc. IEE 110, 1963;
// H. W. Dommel, EMTP Theory Book, ch. 4). Z Y is neither symmetric nor
// Hermitian: Eigen's general complex eigensolver (Schur decomposition)
// finds them.
#ifndef LINE_CONSTANTS_ENGINE_NATURAL_MODES_H
#define LINE_CONSTANTS_ENGINE_NATURAL_MODES_H

#include <Eigen/Core>

namespace line_constants {

struct NaturalModes {
  // gamma_k = sqrt(lambda_k) = alpha_k + j beta_k (both >= 0), per length
  // unit, from the slowest mode (largest beta: the earth mode of an
  // overhead line) to the fastest.
  Eigen::VectorXcd gamma;
  // T: column k the voltages of mode k (unit length), in the same order.
  Eigen::MatrixXcd voltage_modes;
  Eigen::MatrixXcd voltage_modes_inverse;  // T^-1
  // The condition number of T in the Frobenius norm, |T|_F |T^-1|_F (at
  // least n, the number of wires, since T's columns have unit length). It
  // is small when the modes are distinct; it grows without bound as two modes merge into a
  // matrix that has no full set of eigenvectors (a defective Z Y), and then
  // a function of Z Y taken through T loses that many digits.
  double condition_number = 1.0;
};

// The modes of Z Y, z in ohm and y in S per length unit.
NaturalModes natural_modes(const Eigen::MatrixXcd& zy);

}  // namespace line_constants

#endif
