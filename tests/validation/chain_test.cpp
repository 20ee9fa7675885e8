// The whole chain, exactly: for a table of our own with every coefficient non-zero,
// the printed map must equal, to the printed digit, the field computed independently
// in long double (see reference_field.hpp): the cap potential through an explicit
// rotation to the cap pole at 45 N, 8 E on the geocentric sphere, its gradient by
// finite differences in Cartesian coordinates, the table's sign convention (the
// physical field is g0 times the gradient of the potential), and the projection on the
// geodetic north, east and down axes of the GRS 80 ellipsoid.
#include "map_run.hpp"
#include "reference_field.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace ormeda::validation {
namespace {

// g0 and g1..g9 at a date, interpolated in long double between the two rows of the
// straight-line table around it.
std::array<real, 10> coefficientsAt(double date) {
    const real x = static_cast<real>(date) / static_cast<real>(kEpochStep) + 1.0L;
    const int i0 = std::min(static_cast<int>(std::floor(x)), kTableRows);
    const real weight = x - i0;
    const auto lower = testing::straightLineRow(i0);
    const auto upper = testing::straightLineRow(std::min(i0 + 1, kTableRows));
    std::array<real, 10> g{};
    for (std::size_t c = 0; c < 10; ++c) {
        g[c] = lower[c] + weight * (static_cast<real>(upper[c]) - lower[c]);
    }
    return g;
}

// Two decimals are printed, rounded half away from zero: half a hundredth; a value
// within a millionth of a half-point may print either way.
constexpr double kHalfHundredth = 0.005;
constexpr double kHalfPointSlack = 1e-6;
constexpr double kPrintTolerance = kHalfHundredth + kHalfPointSlack;

class ExactChain : public ::testing::TestWithParam<const char*> {};

TEST_P(ExactChain, MapEqualsIndependentFieldToThePrintedDigit) {
    const std::string date = GetParam();
    testing::ScratchFolder dir;
    testing::writeFile(dir / kCoefficientFile, testing::straightLineTableText());
    const testing::RunResult run = runOrmedaIn(dir.path(), date);
    ASSERT_EQ(run.status, 0) << run.describe();
    const std::vector<GridRecord> map = readMap(dir / kMapFile);
    ASSERT_EQ(map.size(), static_cast<std::size_t>(grid::kNodes));

    const std::array<real, 10> g = coefficientsAt(std::stod(date));
    const std::array<real, 9> coefficients{g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]};
    // The documented pole, 45 N 8 E, given here on its own: the reference does not take
    // the model's constants.
    const CapRotation rot = capRotation(45.0L, 8.0L);
    auto potential = [&](Vec3 p) { return capPotential(coefficients, rot, p); };

    int failures = 0;
    int halfPoints = 0; // printed the other way, within the slack of a half-point
    double largest = 0.0;
    real minD = 1e9L, maxD = -1e9L, minI = 1e9L, maxI = -1e9L;
    grid::forEachNode([&](int k, const grid::Position& at) {
        const auto [lat, lon] = at;
        const Vec3 p = ellipsoidPoint(lat, lon);
        const Vec3 field = g[0] * gradient(potential, p);
        const Elements ref = elementsAt(field, lat, lon);
        minD = std::min(minD, ref.D);
        maxD = std::max(maxD, ref.D);
        minI = std::min(minI, ref.I);
        maxI = std::max(maxI, ref.I);

        const GridRecord& rec = map[static_cast<std::size_t>(k)];
        const std::array<double, 5> printed{rec.at.lat, rec.at.lon, rec.elements.D, rec.elements.I,
                                            rec.elements.F};
        const std::array<real, 5> expected{lat, lon, ref.D, ref.I, ref.F};
        for (std::size_t f = 0; f < 5; ++f) {
            const double deviation = static_cast<double>(std::fabs(printed[f] - expected[f]));
            largest = std::max(largest, deviation);
            if (deviation > kHalfHundredth && deviation <= kPrintTolerance) {
                ++halfPoints;
            }
            if (!(deviation <= kPrintTolerance) && ++failures <= 5) {
                ADD_FAILURE() << "node " << lat << " " << lon << " field " << f + 1 << ": printed "
                              << printed[f] << ", reference " << static_cast<double>(expected[f]);
            }
        }
    });
    EXPECT_EQ(failures, 0) << "fields off by more than the printed digit";
    std::printf("date %s: D %.2Lf to %.2Lf, I %.2Lf to %.2Lf; largest |printed - reference| "
                "%.6f, %d printed the other way at a half-point\n",
                date.c_str(), minD, maxD, minI, maxI, largest, halfPoints);
}

INSTANTIATE_TEST_SUITE_P(Dates, ExactChain, ::testing::Values("0", "1234.5", "1900"));

} // namespace
} // namespace ormeda::validation
