// A source of the coefficient table: the field that the nine cap coefficients are fitted
// to at each epoch, how its nodes are weighted in the fit, and how the uncertainty
// columns follow. The table maker runs the same epoch loop for every source.
#pragma once

#include "cap_fit.hpp"

#include <string>
#include <vector>

namespace ormeda::table {

class TableSource {
public:
    virtual ~TableSource() = default;

    // What the summary calls the source ("the global model").
    virtual std::string name() const = 0;

    // The source's field at every grid node (the grid's order), geocentric axes,
    // microtesla, at a date in years AD.
    virtual std::vector<NodeField> field(double year) const = 0;

    // The weights of one node in the fit, given the source's field there in cap axes.
    virtual NodeWeights fitWeights(const NodeField& capField) const = 0;

    // Fills the uncertainty columns s0 to s9 of `row`, whose scale and coefficients are
    // already fitted to `field` (the source's field at every node, geocentric axes).
    virtual void uncertainties(double year, const std::vector<NodeField>& field,
                               EpochRow& row) const = 0;
};

} // namespace ormeda::table
