// The dipole source: the field history's dipole at the nodes, and uncertainty columns
// of the size real archaeomagnetic models give over Europe.
#include "dipole_source.hpp"

#include "angles.hpp"
#include "field_history.hpp"

#include <array>
#include <cmath>

namespace ormeda::table {

namespace {

// Uncertainty columns. Real archaeomagnetic models are less certain further back in
// time, where data are sparse: every uncertainty is scaled by
// w(t) = 1 + kOlderExtra (1 - t/1900), from 1 at 1900 to 1 + kOlderExtra at 0 AD.
// The scale's uncertainty is a fraction of the scale; each coefficient's is a fixed
// amount for its group of basis functions: the constant term (j = 1), the zonal k = 1
// term (j = 2), the k = 1, m = 1 pair (j = 3, 4) and the five k = 2 terms (j = 5 to 9).
// With these values the printed 95% errors over the grid and the two millennia run
// from about 0.9 to 5.5 degrees in D (the largest in the north-east, where the field
// is steepest), 0.7 to 2.5 degrees in I and 1.5 to 4 microtesla in F.
constexpr double kOlderExtra = 0.4;
constexpr double kLastYear = 1900.0;
constexpr double kScaleFraction = 0.02;
constexpr std::array<double, 4> kCoefficientSigma{0.010, 0.010, 0.0035, 0.0015};

int sigmaGroup(int j) {
    return j == 1 ? 0 : (j == 2 ? 1 : (j <= 4 ? 2 : 3));
}

} // namespace

std::vector<NodeField> DipoleSource::field(double year) const {
    const std::array<double, 3> axis = demo::dipoleAxis(year);
    const double b0 = demo::equatorialField(demo::dipoleAt(year).moment);
    auto along = [&](const std::array<double, 3>& v) {
        return axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
    };
    std::vector<NodeField> out;
    out.reserve(nodes_.size());
    for (const NodeBasis& node : nodes_) {
        const double psi = node.basis.geocentricLat * kDegToRad;
        const double lam = node.lon * kDegToRad;
        const std::array<double, 3> rhat{std::cos(psi) * std::cos(lam),
                                         std::cos(psi) * std::sin(lam), std::sin(psi)};
        const std::array<double, 3> north{-std::sin(psi) * std::cos(lam),
                                          -std::sin(psi) * std::sin(lam), std::cos(psi)};
        const std::array<double, 3> east{-std::sin(lam), std::cos(lam), 0.0};
        // B = b0 (a/r)^3 (m - 3 (m.rhat) rhat): down at the boreal pole, north at the
        // equator.
        const double q = kCapReferenceRadius / node.basis.radius;
        const double scale = b0 * q * q * q;
        out.push_back({scale * along(north), scale * along(east), 2.0 * scale * along(rhat)});
    }
    return out;
}

void DipoleSource::uncertainties(double year, const std::vector<NodeField>&, EpochRow& row) const {
    const double w = 1.0 + kOlderExtra * (1.0 - year / kLastYear);
    row(11) = kScaleFraction * w * row.g0();
    for (int j = 1; j <= kBasisTerms; ++j) {
        row(11 + j) = w * kCoefficientSigma[static_cast<std::size_t>(sigmaGroup(j))];
    }
}

} // namespace ormeda::table
