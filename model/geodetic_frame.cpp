// Geodetic <-> geocentric conversion on the GRS 80 ellipsoid, with the angle between
// the two verticals remembered for the later back-rotation of a north/down pair.
#include "geodetic_frame.hpp"

#include "angles.hpp"
#include "frame_memo.hpp"

#include <cmath>

namespace ormeda {

namespace {

constexpr double kSemiMajorAxis = 6378.137;         // km, GRS 80
constexpr double kEccentricitySq = 0.0066943800229; // first eccentricity squared, GRS 80

// The part of GDGC that depends on the position alone.
FrameMemo::Geocentric geocentricAt(double phi, double h) {
    const double phiR = phi * kDegToRad;
    const double s = std::sin(phiR);
    const double c = std::cos(phiR);
    // N is the prime-vertical radius of curvature at phi.
    const double N = kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySq * std::pow(s, 2.0));
    const double p = (N + h) * c;
    const double z = ((N + h) - kEccentricitySq * N) * s;
    const double r = std::sqrt(std::pow(z, 2.0) + std::pow(p, 2.0));

    // The arcsine loses accuracy near the poles, so the steeper half uses the arccosine.
    double psiR = 0.0;
    if (std::fabs(z) <= p) {
        psiR = std::asin(z / r);
    } else {
        psiR = std::acos(p / r);
        if (z < 0.0) {
            psiR = -psiR;
        }
    }
    const double delta = phiR - psiR;
    return {psiR / kDegToRad, r, std::sin(delta), std::cos(delta)};
}

} // namespace

void GeodeticFrame::GDGC(double phi, double h, double X, double Z, double& psi, double& r,
                         double& Xc, double& Zc) {
    KeyedValues<2, FrameMemo::Geocentric, 64>& memo = FrameMemo::current().geocentric;
    FrameMemo::Geocentric g{};
    if (const FrameMemo::Geocentric* held = memo.find({phi, h})) {
        g = *held;
    } else {
        g = geocentricAt(phi, h);
        memo.remember({phi, h}, g);
    }
    psi = g.psi;
    r = g.r;
    angle_.sinDelta = g.sinDelta;
    angle_.cosDelta = g.cosDelta;

    Xc = X * angle_.cosDelta - Z * angle_.sinDelta;
    Zc = X * angle_.sinDelta + Z * angle_.cosDelta;
}

void GeodeticFrame::GCGDV(double Xc, double Zc, double& X, double& Z) const {
    X = Xc * angle_.cosDelta + Zc * angle_.sinDelta;
    Z = Zc * angle_.cosDelta - Xc * angle_.sinDelta;
}

} // namespace ormeda
