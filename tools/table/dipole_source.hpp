// The dipole source: the made-up tilted dipole of the field history (field_history.hpp),
// fitted with equal weights, with uncertainty columns of a fixed size that grows back
// in time. Its table (tests/data/dipole_coeff.inp) serves the physics tests, which
// compare maps with the dipole itself.
#pragma once

#include "table_source.hpp"

namespace ormeda::table {

class DipoleSource final : public TableSource {
public:
    // `nodes` must outlive the source.
    explicit DipoleSource(const std::vector<NodeBasis>& nodes) : nodes_(nodes) {}

    std::string name() const override { return "the dipole"; }
    std::vector<NodeField> field(double year) const override;
    NodeWeights fitWeights(const NodeField&) const override { return equalWeights(); }
    void uncertainties(double year, const std::vector<NodeField>& field,
                       EpochRow& row) const override;

private:
    const std::vector<NodeBasis>& nodes_;
};

} // namespace ormeda::table
