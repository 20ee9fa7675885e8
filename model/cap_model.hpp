// The model's node chain and the cap it lives on. For one node the chain sets the cap
// pole (CAPSET), builds the basis on that node's frames (CAPBAS) and turns it into the
// field elements with their 95% errors (ELMERR) on the same frames. The map, the site
// curve, the table maker, the dating tool and the benchmarks all evaluate a node
// through CapModel, so a site on a grid node shows the map's digits.
#pragma once

#include "cap_basis.hpp"
#include "elmerr.hpp"
#include "epoch_row.hpp"

namespace ormeda {

// The spherical cap of the model: its pole on the geocentric sphere and its half-angle,
// to which the real degrees of the basis belong.
inline constexpr double kCapPoleLat = 45.0;   // degrees north
inline constexpr double kCapPoleLon = 8.0;    // degrees east
inline constexpr double kCapHalfAngle = 40.0; // degrees
// Every node lies on the ellipsoid's surface.
inline constexpr double kNodeHeight = 0.0; // km

// The field model as the grid walk sees it. The program uses CapModel; tests of the
// walk put a stand-in in its place.
class NodeModel {
public:
    virtual ~NodeModel() = default;
    // The field elements at geodetic lat, lon (degrees, height 0, after the grid's
    // nudges) for the model's values `row` at the chosen date.
    virtual void evaluate(double lat, double lon, const EpochRow& row, FieldElements& out) = 0;
};

// One node's chain up to the basis: the frames and basis that CAPSET and CAPBAS left
// there, kept so that many rows can be weighted with them (the table maker's fit).
struct NodeBasis {
    double lat = 0.0; // geodetic degrees, after the grid's nudges
    double lon = 0.0;
    NodeFrames frames;
    CapBasis basis;

    // ELMERR on the node's own frames.
    void elements(const EpochRow& row, FieldElements& out) const {
        ELMERR(frames, basis, row, lat, out);
    }
};

class CapModel final : public NodeModel {
public:
    // Fills the degree table.
    CapModel();

    // CAPSET, CAPBAS and ELMERR for one node.
    void evaluate(double lat, double lon, const EpochRow& row, FieldElements& out) override;

    // CAPSET and CAPBAS for one node, kept.
    NodeBasis basisAt(double lat, double lon) const;

    const DegreeTable& degrees() const { return degrees_; }

private:
    DegreeTable degrees_{};
    NodeFrames frames_;
    CapBasis basis_;
};

// Colatitude of a site in the cap frame, degrees: its distance from the cap pole, from
// the same frame conversions the basis starts with. Beyond kCapHalfAngle the model
// does not hold.
double capColatitude(double lat, double lon);

} // namespace ormeda
