// The node chain: CAPSET, CAPBAS and ELMERR on one node's frames.
#include "cap_model.hpp"

namespace ormeda {

CapModel::CapModel() {
    // Fills the degree table once; evaluate and basisAt both hand it to CAPBAS.
    CAPTAB(degrees_);
}

void CapModel::evaluate(double lat, double lon, const EpochRow& row, FieldElements& out) {
    frames_.cap.CAPSET(kCapPoleLat, kCapPoleLon);
    // frames_ and basis_ are reused from node to node, and ELMERR reads the rotations that this
    // node's CAPBAS has just left in frames_, so the order must stay CAPBAS and then ELMERR.
    CAPBAS(frames_, degrees_, lat, lon, basis_);
    ELMERR(frames_, basis_, row, lat, out);
}

NodeBasis CapModel::basisAt(double lat, double lon) const {
    NodeBasis node{lat, lon, {}, {}};
    // Fresh frames on each call keep basisAt const and leave evaluate's members untouched.
    node.frames.cap.CAPSET(kCapPoleLat, kCapPoleLon);
    CAPBAS(node.frames, degrees_, lat, lon, node.basis);
    return node;
}

double capColatitude(double lat, double lon) {
    NodeFrames frames;
    frames.cap.CAPSET(kCapPoleLat, kCapPoleLon);
    double psi = 0.0, r = 0.0, unusedX = 0.0, unusedZ = 0.0;
    // Gives GEOCAP the geocentric latitude it expects; the components are zero because only the
    // position is needed.
    frames.geodetic.GDGC(lat, kNodeHeight, 0.0, 0.0, psi, r, unusedX, unusedZ);
    double capLat = 0.0, capLon = 0.0, unusedU = 0.0, unusedV = 0.0;
    frames.cap.GEOCAP(psi, lon, 0.0, 0.0, capLat, capLon, unusedU, unusedV);
    // A cap latitude of 50 gives 40, the cap's edge.
    return 90.0 - capLat;
}

} // namespace ormeda
