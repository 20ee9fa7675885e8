// The degree table and the cap basis at a node: the widened single-precision degrees,
// the basis against an independent reference (mpmath Ferrers functions, numerical
// gradient of the potential; tests/data/model_reference.txt) and its invariants.
#include "cap_basis.hpp"
#include "cap_model.hpp"
#include "close_to.hpp"
#include "fresh_state.hpp"
#include "map_grid.hpp"
#include "reference_lines.hpp"
#include "tolerances.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ormeda {
namespace {

using testing::readReferenceLines;
using testing::ReferenceLine;

TEST(CAPTAB, HoldsTheWidenedSinglePrecisionDegrees) {
    DegreeTable table;
    table.fill({-1.0, -1.0, -1.0});
    CAPTAB(table);
    const double expected[3][3] = {
        {0.0, 0.0, 0.0},
        {2.9322760105133057, 2.2753965854644775, 0.0},
        {5.012004852294922, 5.012004852294922, 4.090468883514404},
    };
    for (int k = 0; k < 3; ++k) {
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(table[k][m], expected[k][m]) << "k=" << k << " m=" << m;
        }
    }
    EXPECT_NE(table[1][0], 2.932276);
}

// One node of the fixture: its position, nine terms and elements.
struct ReferenceNode {
    ReferenceLine node;
    std::vector<ReferenceLine> terms;
    ReferenceLine elements;
};

std::vector<ReferenceNode> referenceNodes() {
    std::vector<ReferenceNode> nodes;
    for (const auto& line : readReferenceLines("model_reference.txt")) {
        if (line.tag == "node") {
            nodes.push_back({line, {}, {}});
        } else if (line.tag == "term") {
            nodes.back().terms.push_back(line);
        } else if (line.tag == "elements") {
            nodes.back().elements = line;
        }
    }
    return nodes;
}

CapBasis basisAt(double phi, double lambda, NodeFrames& frames) {
    DegreeTable degrees;
    CAPTAB(degrees);
    frames.cap.CAPSET(kCapPoleLat, kCapPoleLon);
    CapBasis basis;
    CAPBAS(frames, degrees, phi, lambda, basis);
    return basis;
}

TEST(CAPBAS, MatchesGradientOfThePotential) {
    const auto nodes = referenceNodes();
    ASSERT_EQ(nodes.size(), 7u);
    for (const auto& ref : nodes) {
        SCOPED_TRACE(::testing::Message()
                     << "node (" << ref.node.v[0] << ", " << ref.node.v[1] << ")");
        ormeda::testing::FreshState state;
        NodeFrames frames;
        const CapBasis basis = basisAt(ref.node.v[0], ref.node.v[1], frames);
        EXPECT_CLOSE(basis.geocentricLat, ref.node.v[2], testing::kAngleTolDeg);
        EXPECT_CLOSE(basis.radius, ref.node.v[3], testing::kRadiusTolKm);
        EXPECT_CLOSE(basis.capColat, ref.node.v[4], testing::kCapAngleTolDeg);
        EXPECT_CLOSE(basis.capLon, ref.node.v[5], testing::kCapAngleTolDeg);
        ASSERT_EQ(ref.terms.size(), 9u);
        // Components are of order 1 to 6; kBasisTol absolute allows for the Legendre
        // library's rounding and the cancellation in the derivative.
        for (int j = 1; j <= kBasisTerms; ++j) {
            const auto& t = ref.terms[static_cast<std::size_t>(j - 1)].v;
            EXPECT_CLOSE(basis.north(j), t[1], testing::kBasisTol) << "north j=" << j;
            EXPECT_CLOSE(basis.east(j), t[2], testing::kBasisTol) << "east j=" << j;
            EXPECT_CLOSE(basis.down(j), t[3], testing::kBasisTol) << "down j=" << j;
        }
        EXPECT_EQ(state.transcript(), "");
    }
}

TEST(CAPBAS, InvariantsOverTheWholeGrid) {
    ormeda::testing::FreshState state;
    double largestColat = 0.0;
    double smallestColat = 90.0;
    for (int k = 0; k < grid::kNodes; ++k) {
        const auto [phi, lambda] = grid::node(k);
        NodeFrames frames;
        const CapBasis basis = basisAt(phi, lambda, frames);
        // The constant term is purely radial; the zonal terms have no east component.
        ASSERT_EQ(basis.north(1), 0.0);
        ASSERT_EQ(basis.east(1), 0.0);
        ASSERT_EQ(basis.east(2), 0.0);
        ASSERT_EQ(basis.east(5), 0.0);
        ASSERT_EQ(basis.down(1), -std::pow(kCapReferenceRadius / basis.radius, 2.0));
        for (int j = 1; j <= kBasisTerms; ++j) {
            ASSERT_TRUE(std::isfinite(basis.north(j)) && std::isfinite(basis.east(j)) &&
                        std::isfinite(basis.down(j)))
                << phi << " " << lambda << " j=" << j;
        }
        largestColat = std::max(largestColat, basis.capColat);
        smallestColat = std::min(smallestColat, basis.capColat);
        const double q = kCapReferenceRadius / basis.radius;
        if (phi == grid::kFirstLat) {
            EXPECT_LT(q, 1.0);
            EXPECT_GT(q, 0.9999);
        }
        if (phi == grid::kLastLat) {
            EXPECT_GT(q, 1.0013);
            EXPECT_LT(q, 1.0015);
        }
    }
    // The grid stays well inside the 40-degree cap, and off its pole.
    EXPECT_LT(largestColat, 20.3);
    EXPECT_GT(largestColat, 20.2);
    EXPECT_GT(smallestColat, 0.185);
    EXPECT_LT(smallestColat, 0.195);
    EXPECT_EQ(state.transcript(), "");
}

// At the nudged longitude a node lies a thousandth of a degree off the pole's meridian,
// within 0.02 degrees of cap longitude 0 or 180: the sine terms are at most a few 1e-4 of
// their cosine terms there (2.2e-4 measured).
constexpr double kOffMeridianRatio = 1e-3;

TEST(CAPBAS, SineTermsVanishOnThePoleMeridian) {
    ormeda::testing::FreshState state;
    for (double phi : {35.0, 38.0, 52.0, 60.0}) {
        NodeFrames frames;
        const CapBasis basis = basisAt(phi, grid::kNudgedLon, frames);
        EXPECT_TRUE(std::fabs(basis.capLon) < 0.02 || std::fabs(basis.capLon) > 179.98)
            << basis.capLon;
        for (auto [sine, cosine] : {std::pair{4, 3}, {7, 6}, {9, 8}}) {
            EXPECT_CLOSE(basis.north(sine), 0.0, kOffMeridianRatio * std::fabs(basis.north(cosine)))
                << phi << " j=" << sine;
            EXPECT_CLOSE(basis.down(sine), 0.0,
                         kOffMeridianRatio * std::fabs(basis.down(cosine)) + testing::kTol4096Eps)
                << phi << " j=" << sine;
        }
    }
}

} // namespace
} // namespace ormeda
