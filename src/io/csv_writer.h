// CSV for spreadsheets: one row per matrix element.
//
//   file,matrix,row,column,real,imaginary
//
// Matrices are named as in the JSON (z_primitive, z_phase, y_phase,
// z012:CIRCUIT, y012:CIRCUIT, z012_line); rows and columns count from 1.
#ifndef LINE_CONSTANTS_IO_CSV_WRITER_H
#define LINE_CONSTANTS_IO_CSV_WRITER_H

#include <string>
#include <string_view>
#include <vector>

#include "line_report.h"

namespace line_constants {

std::string write_csv(const std::vector<LineReport>& reports);

// A frequency sweep, one row per evaluated line (file and frequency):
//   file,frequency,R1:C,X1:C,R0:C,X0:C,L1:C,L0:C,...,R0M:C-D,X0M:C-D
// for each three-phase circuit C (L in mH per length unit), then for each
// pair of them. Every report must have the same three-phase circuits.
std::string write_sweep_csv(const std::vector<LineReport>& reports);

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string csv_field(std::string_view text);

}  // namespace line_constants

#endif
