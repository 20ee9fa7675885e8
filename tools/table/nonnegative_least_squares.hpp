// Least squares with every unknown kept non-negative, for the table's uncertainty
// columns: the squares of s1 to s9 are fitted to variances over the grid, and a
// variance cannot be negative.
#pragma once

#include <vector>

namespace ormeda::table {

// The design matrix, one row per equation; every row has the same length.
using DesignRows = std::vector<std::vector<double>>;

// Minimises |A x - b| over x >= 0 by Lawson and Hanson's active-set method: unknowns
// are freed one at a time, the one whose gradient most favours growth first, and the
// free ones are solved by unconstrained least squares (Householder QR), stepping back
// to the boundary whenever that solution would make one negative. A needs full column
// rank on the freed unknowns. Throws std::invalid_argument on mismatched sizes or a
// zero column, std::runtime_error if rounding keeps it from converging.
std::vector<double> nonnegativeLeastSquares(const DesignRows& a, const std::vector<double>& b);

} // namespace ormeda::table
