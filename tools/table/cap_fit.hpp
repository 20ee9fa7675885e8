// The table maker's shared fit: the grid's nodes with the map's chain, fields carried
// into the cap frame, the weighted least-squares fit of the nine cap coefficients at
// one epoch, and a field's elements on a node's geodetic axes. Every source of the
// table (the global model, the dipole of the physics tests) goes through it, so its
// table and the map agree on nodes, frames and signs.
#pragma once

#include "cap_model.hpp"
#include "epoch_row.hpp"

#include <array>
#include <vector>

namespace ormeda::table {

// A field vector at a node, microtesla: north, east and down, in geocentric axes or in
// cap axes (the cap frame lives on the geocentric sphere, so down is the same).
struct NodeField {
    double north = 0.0;
    double east = 0.0;
    double down = 0.0;
};

using CapCoefficients = std::array<double, kBasisTerms>; // g1 ... g9

// The grid in the map's order and with its nudges; each node's frames and basis as the
// map's chain leaves them.
std::vector<NodeBasis> gridNodes();

// A geocentric field at a node turned into cap axes, as GEOCAP turns it.
NodeField toCapAxes(const NodeBasis& node, const NodeField& geocentric);

// The scale g0: the mean intensity over the nodes.
double meanIntensity(const std::vector<NodeField>& field);

// How one node's field enters the fit: three equations, each the field's component
// along a direction in cap axes (north, east, down), the direction scaled by the
// equation's weight.
using NodeWeights = std::array<std::array<double, 3>, 3>;

// North, east and down, each with weight 1.
NodeWeights equalWeights();

// The misfit split along the field (it moves F), across it in the horizontal plane (D)
// and across it in its vertical plane (I), each weighted so that one unit of the
// equation is one tolerance of its element: 1/tolF, 1/(H tolD), 1/(F tolI) with the
// angles in radians. The fit then minimises the sum of the squared misfits of D, I and
// F, each counted in its tolerance, to first order. tolD, tolI in degrees, tolF in
// microtesla; `cap` is the field being fitted, in cap axes.
NodeWeights elementWeights(const NodeField& cap, double tolD, double tolI, double tolF);

// g1 to g9 by least squares (Householder QR) such that -g0 sum_j g_j basis_j follows
// the field in cap axes at every node, under the nodes' weights. The model's sign
// convention: the sum is minus the physical field divided by g0.
CapCoefficients fitCoefficients(const std::vector<NodeBasis>& nodes,
                                const std::vector<NodeField>& capField,
                                const std::vector<NodeWeights>& weights, double g0);

// The field of a table row at a node in cap axes, microtesla: -g0 sum_j g_j basis_j.
NodeField capModelField(const NodeBasis& node, const EpochRow& row);

// Declination and inclination (degrees) and intensity of a geocentric field at a node,
// on the node's geodetic axes.
struct Elements {
    double D = 0.0;
    double I = 0.0;
    double F = 0.0;
};
Elements elementsOf(const NodeBasis& node, const NodeField& geocentric);

} // namespace ormeda::table
