// The global source: the published global field model (global_field.hpp) at the grid's
// nodes, fitted so that the misfits of D, I and F are balanced, with uncertainty columns
// that carry the model's own 1-sigma coefficient errors and the fit's misfit. It makes
// the demonstration table.
#pragma once

#include "global_field.hpp"
#include "table_source.hpp"

namespace ormeda::table {

// The elements' misfits the fit balances: a misfit of kFitToleranceD degrees in D costs
// as much as kFitToleranceI degrees in I or kFitToleranceF microtesla in F. They are the
// root-mean-square misfits over the grid that a nine-term reduction of the global model
// is expected to reach.
inline constexpr double kFitToleranceD = 1.3; // degrees
inline constexpr double kFitToleranceI = 1.0; // degrees
inline constexpr double kFitToleranceF = 0.7; // microtesla

// The printed errors are at 95% confidence: 1.96 times a normal 1-sigma.
inline constexpr double kSigmaTo95 = 1.96;

class GlobalSource final : public TableSource {
public:
    // Forms every node's partial derivatives once. `model` and `nodes` must outlive the
    // source.
    GlobalSource(const GlobalModel& model, const std::vector<NodeBasis>& nodes);

    std::string name() const override { return "the global model"; }
    std::vector<NodeField> field(double year) const override;
    NodeWeights fitWeights(const NodeField& capField) const override;

    // The errors the map should print at each node: for D, I and F, 1.96 times the
    // model's 1-sigma propagated from its coefficient errors (taken as independent, the
    // file has no covariances), and in quadrature the fit's root-mean-square misfit in
    // that element over the grid at the epoch. Then fitErrorColumns.
    void uncertainties(double year, const std::vector<NodeField>& field,
                       EpochRow& row) const override;

private:
    const GlobalModel& model_;
    const std::vector<NodeBasis>& nodes_;
    std::vector<FieldPartials> partials_;         // geocentric axes
    std::vector<FieldPartials> geodeticPartials_; // north and down on the geodetic axes
};

} // namespace ormeda::table
