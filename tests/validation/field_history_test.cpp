// The dipole table against the field history it was fitted to: the program's map on
// tests/data/dipole_coeff.inp must follow the tilted dipole of the history, computed
// here from the dipole formula at the node's place on the GRS 80 ellipsoid and
// projected on the geodetic axes. Nine cap terms cannot follow a dipole exactly; the
// tolerances are what the least-squares fit supports over the whole grid and every
// epoch (largest misfits 4.03 degrees in D, 5.23 in I and 4.29 microtesla in F).
// A wrong sign of the elements or of a horizontal rotation moves I or D by tens of degrees.
#include "field_history.hpp"
#include "map_run.hpp"
#include "reference_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace ormeda::validation {
namespace {

constexpr double kToleranceD = 4.5; // degrees
constexpr double kToleranceI = 5.5; // degrees
constexpr double kToleranceF = 4.5; // microtesla
// Root-mean-square misfits over the grid stay well below the largest ones (at most
// 1.22 degrees in D, 0.99 in I and 0.91 microtesla in F at any epoch).
constexpr double kRmsToleranceD = 1.5;
constexpr double kRmsToleranceI = 1.2;
constexpr double kRmsToleranceF = 1.2;

class FieldHistory : public ::testing::TestWithParam<const char*> {};

TEST_P(FieldHistory, MapFollowsTheDipole) {
    const std::string date = GetParam();
    testing::ScratchFolder dir;
    std::filesystem::copy_file(std::filesystem::path(ORMEDA_TEST_DATA_DIR) / "dipole_coeff.inp",
                               dir / kCoefficientFile);
    const testing::RunResult run = runOrmedaIn(dir.path(), date);
    ASSERT_EQ(run.status, 0) << run.describe();
    const std::vector<GridRecord> map = readMap(dir / kMapFile);
    ASSERT_EQ(map.size(), static_cast<std::size_t>(grid::kNodes));

    const double year = std::stod(date);
    const std::array<double, 3> a = demo::dipoleAxis(year);
    const Vec3 axis{a[0], a[1], a[2]};
    const real b0 = demo::equatorialField(demo::dipoleAt(year).moment);

    double worst[3] = {0.0, 0.0, 0.0};
    double sum2[3] = {0.0, 0.0, 0.0};
    grid::forEachNode([&](int k, const grid::Position& at) {
        const auto [lat, lon] = at;
        const Elements dip = elementsAt(dipoleField(axis, b0, ellipsoidPoint(lat, lon)), lat, lon);
        const GridRecord& rec = map[static_cast<std::size_t>(k)];
        const double dev[3] = {std::fabs(rec.elements.D - static_cast<double>(dip.D)),
                               std::fabs(rec.elements.I - static_cast<double>(dip.I)),
                               std::fabs(rec.elements.F - static_cast<double>(dip.F))};
        for (int e = 0; e < 3; ++e) {
            worst[e] = std::max(worst[e], dev[e]);
            sum2[e] += dev[e] * dev[e];
        }
    });
    const double rms[3] = {std::sqrt(sum2[0] / grid::kNodes), std::sqrt(sum2[1] / grid::kNodes),
                           std::sqrt(sum2[2] / grid::kNodes)};
    std::printf("date %s: largest misfit D %.2f I %.2f F %.2f, rms D %.2f I %.2f F %.2f\n",
                date.c_str(), worst[0], worst[1], worst[2], rms[0], rms[1], rms[2]);
    EXPECT_LE(worst[0], kToleranceD);
    EXPECT_LE(worst[1], kToleranceI);
    EXPECT_LE(worst[2], kToleranceF);
    EXPECT_LE(rms[0], kRmsToleranceD);
    EXPECT_LE(rms[1], kRmsToleranceI);
    EXPECT_LE(rms[2], kRmsToleranceF);
}

INSTANTIATE_TEST_SUITE_P(Dates, FieldHistory, ::testing::Values("0", "1000", "1900", "1437.3"));

} // namespace
} // namespace ormeda::validation
