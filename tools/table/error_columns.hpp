// The uncertainty columns s0 to s9 of one epoch, chosen so that the map's own error
// propagation (ELMERR, which takes them as independent) prints errors of D, I and F
// close to given targets over the grid.
#pragma once

#include "cap_fit.hpp"

#include <array>
#include <vector>

namespace ormeda::table {

// The squares of the errors the map should print at every node (the grid's order):
// eD^2, eI^2 in degrees squared and eF^2 in microtesla squared.
using ErrorTargets = std::vector<std::array<double, 3>>;

// Fills s0 to s9 of `row` (scale and coefficients set). ELMERR's squared errors are
// linear in u_0 = s0^2 and u_j = s_j^2: eD^2 and eI^2 take s1 to s9 only, eF^2 all ten.
// The weight of each u at a node is found by running ELMERR on the node with that one
// uncertainty set to 1 and the others 0. Then
// - u_1 to u_9 >= 0 by non-negative least squares on the D and I targets, every
//   equation divided by its target (relative misfits, so that small errors count as
//   much as large ones);
// - u_0 >= 0 by least squares on the F targets in the same measure, on top of what
//   s1 to s9 already give F (s0 can only add to eF: where they give more than the
//   target, s0 is zero and eF errs on the safe side);
// and s = sqrt(u).
void fitErrorColumns(const std::vector<NodeBasis>& nodes, const ErrorTargets& targets,
                     EpochRow& row);

} // namespace ormeda::table
