// The demonstration table against the published global model it is reduced from. The
// model is evaluated here at each node on its own terms: the node's place on the GRS 80
// ellipsoid in Cartesian form (reference_field.hpp), the global model's field and
// partial derivatives at the geocentric latitude and radius of that place, turned onto
// the geodetic axes by explicit unit vectors, and D, I, F formed with atan2. Nothing
// here goes through the map program's frames or ELMERR.
// - The map follows the model at tabulated dates and between them, within what nine
//   cap terms support (the fit's largest misfits over all epochs: 3.50 degrees in D,
//   5.29 in I, 3.09 microtesla in F).
// - The printed 95% errors carry the model's own uncertainty: 1.96 times its propagated
//   1-sigma, with the fit's root-mean-square misfit over the grid added in quadrature,
//   as the table maker sets them.
// - The site curve has no jump at the 5-year epochs: from one epoch to the next, D, I
//   and F change as the model does, and the errors as the model's 1-sigma does.
#include "global_field.hpp"
#include "map_grid.hpp"
#include "map_run.hpp"
#include "reference_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ormeda::validation {
namespace {

using table::GaussState;
using table::GlobalModel;

// Largest and root-mean-square misfits over the grid allowed at any date: the fit's at
// the epochs (at most 3.50, 5.29, 3.09; root-mean-square at most 1.13, 1.12, 0.71), a
// little more between epochs, where the table is linear in time and the model cubic,
// and the printed rounding.
constexpr double kLargestD = 3.8; // degrees
constexpr double kLargestI = 5.5; // degrees
constexpr double kLargestF = 3.4; // microtesla
constexpr double kRmsD = 1.25;    // degrees
constexpr double kRmsI = 1.2;     // degrees
constexpr double kRmsF = 0.8;     // microtesla

// Printed error over its target sqrt((1.96 sigma)^2 + rms^2) at the nodes checked: ten
// non-negative numbers per epoch cannot follow every node. Where the fit's misfit
// dominates (the most recent centuries, where the model's own 1-sigma is small), the
// misfit of I can only be carried with a large vertical variance, which makes eF
// conservative; the errors are never far below their targets.
constexpr double kErrorBelowFactor = 0.5;
constexpr double kErrorAboveFactor = 3.0;
// Over the whole grid, the median of that ratio: close to 1 for D and I, at least close
// to 1 for F.
constexpr double kMedianLow = 0.8;
constexpr double kMedianHighDI = 1.25;

// From one epoch to the next, the map's D, I (degrees) and F (microtesla) may change by
// the model's own change plus this much: the change of the fit's misfit over 5 years
// (at most 0.16 degrees and 0.08 microtesla over the grid) and the printed rounding.
constexpr double kStepSlackAngle = 0.3;
constexpr double kStepSlackF = 0.2;
// The printed errors may change by the model's own 1-sigma's factor over the step, or
// by up to this factor more.
constexpr double kErrorStepFactor = 1.25;

constexpr double kSigmaTo95 = 1.96;

const GlobalModel& globalModel() {
    static const GlobalModel model =
        GlobalModel::read(std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / "bigmudi4k1");
    return model;
}

// The model's elements at a geodetic place and their propagated 1-sigma.
struct ModelElements {
    double D = 0.0, I = 0.0, F = 0.0;    // degrees, degrees, microtesla
    double sD = 0.0, sI = 0.0, sF = 0.0; // 1-sigma
};

ModelElements modelAt(const GaussState& state, double lat, double lon) {
    const Vec3 p = ellipsoidPoint(lat, lon);
    const double r = static_cast<double>(norm(p));
    const double psi = std::atan2(static_cast<double>(p.z),
                                  std::hypot(static_cast<double>(p.x), static_cast<double>(p.y)));
    const double lam = lon * static_cast<double>(kRad);
    // Geocentric north, east and down in Cartesian form, and the geodetic axes.
    const double northC[3] = {-std::sin(psi) * std::cos(lam), -std::sin(psi) * std::sin(lam),
                              std::cos(psi)};
    const double downC[3] = {-std::cos(psi) * std::cos(lam), -std::cos(psi) * std::sin(lam),
                             -std::sin(psi)};
    const LocalAxes axes = geodeticAxes(lat, lon);
    const double gn[3] = {static_cast<double>(axes.north.x), static_cast<double>(axes.north.y),
                          static_cast<double>(axes.north.z)};
    const double gd[3] = {static_cast<double>(axes.down.x), static_cast<double>(axes.down.y),
                          static_cast<double>(axes.down.z)};
    auto dot3 = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    // Geodetic north and down of a geocentric (north, down) pair; east is shared.
    const double nn = dot3(northC, gn), dn = dot3(downC, gn);
    const double nd = dot3(northC, gd), dd = dot3(downC, gd);

    const table::FieldPartials d = table::fieldPartials(psi / static_cast<double>(kRad), lon, r);
    const table::GeocentricField b = table::field(d, state.g);
    const double x = nn * b.X + dn * b.Z;
    const double y = b.Y;
    const double z = nd * b.X + dd * b.Z;
    const double h = std::hypot(x, y);
    const double f = std::hypot(h, z);
    double vD = 0.0, vI = 0.0, vF = 0.0;
    for (std::size_t k = 0; k < table::kGlobalCoefficients; ++k) {
        const double dx = nn * d.dX[k] + dn * d.dZ[k];
        const double dy = d.dY[k];
        const double dz = nd * d.dX[k] + dd * d.dZ[k];
        const double dh = (x * dx + y * dy) / h;
        const double s2 = state.sigma[k] * state.sigma[k];
        vD += std::pow((x * dy - y * dx) / (h * h), 2) * s2;
        vI += std::pow((h * dz - z * dh) / (f * f), 2) * s2;
        vF += std::pow((x * dx + y * dy + z * dz) / f, 2) * s2;
    }
    const double deg = 1.0 / static_cast<double>(kRad);
    return {std::atan2(y, x) * deg, std::atan2(z, h) * deg, f,
            std::sqrt(vD) * deg,    std::sqrt(vI) * deg,    std::sqrt(vF)};
}

// The demonstration table's map at a date, with the model at every node.
struct MapAndModel {
    std::vector<GridRecord> map;
    std::vector<ModelElements> model;
};

MapAndModel mapAndModel(const std::string& date) {
    testing::ScratchFolder dir;
    std::filesystem::copy_file(std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / kCoefficientFile,
                               dir / kCoefficientFile);
    MapAndModel out;
    const testing::RunResult run = runOrmedaIn(dir.path(), date);
    EXPECT_EQ(run.status, 0) << date << "\n" << run.describe();
    out.map = readMap(dir / kMapFile);
    const GaussState state = globalModel().at(std::stod(date));
    grid::forEachNode([&](int, const grid::Position& at) {
        out.model.push_back(modelAt(state, at.lat, at.lon));
    });
    return out;
}

struct Misfit {
    double largest[3] = {0.0, 0.0, 0.0}; // D, I, F
    double rms[3] = {0.0, 0.0, 0.0};
};

Misfit misfitOf(const MapAndModel& m) {
    Misfit out;
    for (std::size_t k = 0; k < m.map.size(); ++k) {
        const double dev[3] = {m.map[k].elements.D - m.model[k].D,
                               m.map[k].elements.I - m.model[k].I,
                               m.map[k].elements.F - m.model[k].F};
        for (int e = 0; e < 3; ++e) {
            out.largest[e] = std::max(out.largest[e], std::fabs(dev[e]));
            out.rms[e] += dev[e] * dev[e];
        }
    }
    for (double& r : out.rms) {
        r = std::sqrt(r / static_cast<double>(m.map.size()));
    }
    return out;
}

class GlobalTable : public ::testing::TestWithParam<const char*> {};

TEST_P(GlobalTable, MapFollowsTheGlobalModel) {
    const MapAndModel m = mapAndModel(GetParam());
    ASSERT_EQ(m.map.size(), static_cast<std::size_t>(grid::kNodes));
    const Misfit misfit = misfitOf(m);
    std::printf("date %s: largest misfit D %.2f I %.2f F %.2f, rms D %.2f I %.2f F %.2f\n",
                GetParam(), misfit.largest[0], misfit.largest[1], misfit.largest[2], misfit.rms[0],
                misfit.rms[1], misfit.rms[2]);
    EXPECT_LE(misfit.largest[0], kLargestD);
    EXPECT_LE(misfit.largest[1], kLargestI);
    EXPECT_LE(misfit.largest[2], kLargestF);
    EXPECT_LE(misfit.rms[0], kRmsD);
    EXPECT_LE(misfit.rms[1], kRmsI);
    EXPECT_LE(misfit.rms[2], kRmsF);
}

TEST_P(GlobalTable, PrintedErrorsCarryTheModelsUncertainty) {
    const MapAndModel m = mapAndModel(GetParam());
    ASSERT_EQ(m.map.size(), static_cast<std::size_t>(grid::kNodes));
    const Misfit misfit = misfitOf(m);
    std::vector<double> ratios[3];
    for (std::size_t k = 0; k < m.map.size(); ++k) {
        const double printed[3] = {m.map[k].elements.eD, m.map[k].elements.eI,
                                   m.map[k].elements.eF};
        const double sigma[3] = {m.model[k].sD, m.model[k].sI, m.model[k].sF};
        for (int e = 0; e < 3; ++e) {
            ratios[e].push_back(printed[e] / std::hypot(kSigmaTo95 * sigma[e], misfit.rms[e]));
        }
    }
    // The corners, the cap pole's nudged node, Paris and nodes in the south-east and
    // north-west: (lat, lon) in whole degrees.
    const int checked[][2] = {{35, -15}, {60, -15}, {35, 30}, {60, 30}, {45, 8},
                              {49, 2},   {38, 22},  {57, -4}, {41, 12}};
    const char* names[3] = {"eD", "eI", "eF"};
    for (const auto& node : checked) {
        const int k = grid::kLatitudes * (node[1] - grid::kFirstLon) + (node[0] - grid::kFirstLat);
        for (int e = 0; e < 3; ++e) {
            const double ratio = ratios[e][static_cast<std::size_t>(k)];
            EXPECT_GE(ratio, kErrorBelowFactor) << names[e] << " at " << node[0] << ", " << node[1];
            EXPECT_LE(ratio, kErrorAboveFactor) << names[e] << " at " << node[0] << ", " << node[1];
        }
    }
    for (int e = 0; e < 3; ++e) {
        std::vector<double> sorted = ratios[e];
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        std::printf("date %s: %s printed over target %.2f to %.2f, median %.3f\n", GetParam(),
                    names[e], sorted.front(), sorted.back(), median);
        EXPECT_GE(median, kMedianLow) << names[e];
        EXPECT_LE(median, e < 2 ? kMedianHighDI : kErrorAboveFactor) << names[e];
    }
}

// Tabulated dates, the first and last, and dates between epochs.
INSTANTIATE_TEST_SUITE_P(Dates, GlobalTable,
                         ::testing::Values("0", "2.5", "1000", "1437.3", "1720", "1900"));

// The site curve at 5-year steps (the table's epochs) at a node: year, D, I, F, eD, eI,
// eF per line.
std::vector<std::array<double, 7>> siteCurve(int lat, int lon) {
    testing::ScratchFolder dir;
    std::filesystem::copy_file(std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / kCoefficientFile,
                               dir / kCoefficientFile);
    const testing::RunResult run =
        testing::runProgram(ORMEDA_CURVE, {.arguments = {std::to_string(lat), std::to_string(lon)},
                                           .folder = dir.path()});
    EXPECT_EQ(run.status, 0) << run.describe();
    std::istringstream in(run.out);
    std::vector<std::array<double, 7>> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text.front() == '#') {
            continue;
        }
        std::istringstream fields(text);
        std::array<double, 7> values{};
        for (double& v : values) {
            fields >> v;
        }
        EXPECT_FALSE(fields.fail()) << text;
        lines.push_back(values);
    }
    return lines;
}

TEST(GlobalTableCurve, NoJumpAtTheEpochs) {
    // Paris, the cap pole's nudged node and three corners.
    const int sites[][2] = {{49, 2}, {45, 8}, {35, 30}, {60, -15}, {60, 30}};
    const char* names[6] = {"D", "I", "F", "eD", "eI", "eF"};
    for (const auto& site : sites) {
        const std::vector<std::array<double, 7>> curve = siteCurve(site[0], site[1]);
        ASSERT_EQ(curve.size(), 381u);
        const grid::Position at = grid::nudged(site[0], site[1]);
        ModelElements before = modelAt(globalModel().at(curve[0][0]), at.lat, at.lon);
        double worst[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (std::size_t i = 1; i < curve.size(); ++i) {
            const ModelElements after = modelAt(globalModel().at(curve[i][0]), at.lat, at.lon);
            const double modelStep[3] = {after.D - before.D, after.I - before.I,
                                         after.F - before.F};
            const double sigmaBefore[3] = {before.sD, before.sI, before.sF};
            const double sigmaAfter[3] = {after.sD, after.sI, after.sF};
            for (int e = 0; e < 3; ++e) {
                const std::string where = std::string(" at ") + std::to_string(site[0]) + ", " +
                                          std::to_string(site[1]) + " from " +
                                          std::to_string(curve[i - 1][0]) + " AD";
                // The element's change beyond the model's.
                const double excess =
                    std::fabs(curve[i][1 + e] - curve[i - 1][1 + e]) - std::fabs(modelStep[e]);
                EXPECT_LE(excess, e < 2 ? kStepSlackAngle : kStepSlackF) << names[e] << where;
                worst[e] = std::max(worst[e], excess);
                // The error's factor of change beyond the model's 1-sigma's.
                const double printed = std::fabs(std::log(curve[i][4 + e] / curve[i - 1][4 + e]));
                const double own = std::fabs(std::log(sigmaAfter[e] / sigmaBefore[e]));
                EXPECT_LE(printed - own, std::log(kErrorStepFactor)) << names[3 + e] << where;
                worst[3 + e] = std::max(worst[3 + e], printed - own);
            }
            before = after;
        }
        std::printf("site %d, %d: largest step beyond the model's D %.3f I %.3f F %.3f; error "
                    "factor beyond the model's eD %.3f eI %.3f eF %.3f\n",
                    site[0], site[1], worst[0], worst[1], worst[2], std::exp(worst[3]),
                    std::exp(worst[4]), std::exp(worst[5]));
    }
}

} // namespace
} // namespace ormeda::validation
