// The global model's Schmidt functions against closed forms and an mpmath fixture
// (tests/data/global_field_reference.txt), its field and propagated 1-sigma against the
// same fixture and against the closed forms of degree 1, and the field at Paris in 1900
// against the value published with the model.
#include "geodetic_frame.hpp"
#include "global_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace ormeda::table {
namespace {

// Schmidt functions, relative to the value or, where it passes through zero, to its
// natural size near a pole (sin^m theta for P, sin^|m-1| theta for the derivative,
// sin^(m-1) theta for P / sin theta).
constexpr double kSchmidtRelTol = 1e-13;
// Field and 1-sigma, microtesla, for values up to about 80 microtesla.
constexpr double kFieldTol = 1e-11;
// The published check value is given to the degree and the microtesla.
constexpr double kCheckAngleTolDeg = 1.0;
constexpr double kCheckIntensityTol = 1.0; // microtesla

constexpr double kPi = std::numbers::pi;

std::vector<std::vector<double>> fixtureLines(const std::string& tag) {
    std::ifstream in(std::string(ORMEDA_TEST_DATA_DIR) + "/global_field_reference.txt");
    EXPECT_TRUE(in) << "missing fixture global_field_reference.txt";
    std::vector<std::vector<double>> lines;
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        std::string first;
        fields >> first;
        if (first != tag) {
            continue;
        }
        std::vector<double> values;
        for (std::string value; fields >> value;) {
            values.push_back(std::stod(value));
        }
        lines.push_back(values);
    }
    return lines;
}

double power(double x, int k) {
    double p = 1.0;
    for (int i = 0; i < k; ++i) {
        p *= x;
    }
    return p;
}

TEST(SchmidtFunctions, MatchClosedFormsUpToDegreeThree) {
    for (double theta : {0.0, 1e-9, 0.3, kPi / 2, 2.4, kPi - 1e-7, kPi}) {
        SCOPED_TRACE(::testing::Message() << "theta=" << theta);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double r3 = std::sqrt(3.0);
        const double r38 = std::sqrt(3.0 / 8.0);
        const double r15 = std::sqrt(15.0);
        const double r58 = std::sqrt(5.0 / 8.0);
        struct Case {
            int n, m;
            double p, dp, overSin;
        };
        const Case cases[] = {
            {0, 0, 1.0, 0.0, 0.0},
            {1, 0, c, -s, 0.0},
            {1, 1, s, c, 1.0},
            {2, 0, (3 * c * c - 1) / 2, -3 * c * s, 0.0},
            {2, 1, r3 * s * c, r3 * (c * c - s * s), r3 * c},
            {2, 2, r3 / 2 * s * s, r3 * s * c, r3 / 2 * s},
            {3, 0, (5 * c * c * c - 3 * c) / 2, -1.5 * s * (5 * c * c - 1), 0.0},
            {3, 1, r38 * s * (5 * c * c - 1), r38 * (c * (5 * c * c - 1) - 10 * c * s * s),
             r38 * (5 * c * c - 1)},
            {3, 2, r15 / 2 * c * s * s, r15 / 2 * (2 * s * c * c - s * s * s), r15 / 2 * c * s},
            {3, 3, r58 * s * s * s, 3 * r58 * s * s * c, r58 * s * s},
        };
        const SchmidtFunctions f = schmidtFunctions(theta);
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << "n=" << k.n << " m=" << k.m);
            const auto n = static_cast<std::size_t>(k.n);
            const auto m = static_cast<std::size_t>(k.m);
            EXPECT_NEAR(f.p[n][m], k.p, kSchmidtRelTol);
            EXPECT_NEAR(f.dp[n][m], k.dp, kSchmidtRelTol);
            EXPECT_NEAR(f.overSin[n][m], k.overSin, kSchmidtRelTol);
        }
    }
}

TEST(SchmidtFunctions, MatchMpmathNearThePolesAndAtHighDegree) {
    const auto lines = fixtureLines("schmidt"); // n m theta P dP P/sin
    ASSERT_GT(lines.size(), 300u);
    for (const auto& v : lines) {
        const auto n = static_cast<std::size_t>(v[0]);
        const auto m = static_cast<std::size_t>(v[1]);
        const double theta = v[2];
        SCOPED_TRACE(::testing::Message() << "n=" << n << " m=" << m << " theta=" << theta);
        const double s = std::sin(theta);
        const int im = static_cast<int>(m);
        const SchmidtFunctions f = schmidtFunctions(theta);
        EXPECT_NEAR(f.p[n][m], v[3], kSchmidtRelTol * std::max(std::fabs(v[3]), power(s, im)));
        EXPECT_NEAR(f.dp[n][m], v[4],
                    kSchmidtRelTol * std::max(std::fabs(v[4]), power(s, std::abs(im - 1))));
        if (m > 0) {
            EXPECT_NEAR(f.overSin[n][m], v[5],
                        kSchmidtRelTol * std::max(std::fabs(v[5]), power(s, im - 1)));
        }
    }
}

TEST(GlobalField, GaussIndexFollowsTheFilesOrder) {
    struct Case {
        int n, m;
        bool sine;
        int index;
    };
    const Case cases[] = {{1, 0, false, 0},  {1, 1, false, 1},   {1, 1, true, 2},
                          {2, 0, false, 3},  {2, 2, true, 7},    {3, 0, false, 8},
                          {9, 0, false, 80}, {10, 0, false, 99}, {10, 10, true, 119}};
    for (const Case& c : cases) {
        EXPECT_EQ(gaussIndex(c.n, c.m, c.sine), c.index) << c.n << " " << c.m << " " << c.sine;
    }
}

// Degree 1 in closed form: the axial dipole g10 and the equatorial pair g11, h11.
TEST(GlobalField, DegreeOneMatchesTheDipoleInClosedForm) {
    struct Point {
        double lat, lon, r;
    };
    for (const Point p : {Point{48.0, 2.0, 6371.2}, Point{-30.0, 200.0, 7000.0},
                          Point{89.999, -40.0, 6356.8}, Point{0.0, 90.0, 6378.1}}) {
        SCOPED_TRACE(::testing::Message() << p.lat << " " << p.lon << " " << p.r);
        const double theta = (90.0 - p.lat) * kPi / 180.0;
        const double phi = p.lon * kPi / 180.0;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double q = power(kGlobalReferenceRadius / p.r, 3);
        const FieldPartials d = fieldPartials(p.lat, p.lon, p.r);

        GaussCoefficients g{};
        const double g10 = -30.0;
        const double g11 = -2.0;
        const double h11 = 5.5;
        g[0] = g10;
        g[1] = g11;
        g[2] = h11;
        const double a = g11 * std::cos(phi) + h11 * std::sin(phi);
        const GeocentricField b = field(d, g);
        EXPECT_NEAR(b.X, q * (-g10 * s + a * c), kFieldTol);
        EXPECT_NEAR(b.Y, q * (g11 * std::sin(phi) - h11 * std::cos(phi)), kFieldTol);
        EXPECT_NEAR(b.Z, q * (-2.0 * g10 * c - 2.0 * a * s), kFieldTol);

        // An error on g10 alone reaches X and Z with the dipole's own partials.
        GaussCoefficients sigma{};
        sigma[0] = 0.7;
        const GeocentricField e = fieldSigma(d, sigma);
        EXPECT_NEAR(e.X, 0.7 * q * s, kFieldTol);
        EXPECT_EQ(e.Y, 0.0);
        EXPECT_NEAR(e.Z, 1.4 * q * std::fabs(c), kFieldTol);
    }
}

TEST(GlobalField, FieldAndSigmaMatchMpmathAtSnapshots) {
    const GlobalModel model =
        GlobalModel::read(std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / "bigmudi4k1");
    const auto lines = fixtureLines("field"); // year lat lon r X Y Z sX sY sZ
    ASSERT_EQ(lines.size(), 7u);
    for (const auto& v : lines) {
        SCOPED_TRACE(::testing::Message()
                     << "year=" << v[0] << " at " << v[1] << " " << v[2] << " " << v[3]);
        const GaussState state = model.at(v[0]);
        const FieldPartials d = fieldPartials(v[1], v[2], v[3]);
        const GeocentricField b = field(d, state.g);
        const GeocentricField e = fieldSigma(d, state.sigma);
        EXPECT_NEAR(b.X, v[4], kFieldTol);
        EXPECT_NEAR(b.Y, v[5], kFieldTol);
        EXPECT_NEAR(b.Z, v[6], kFieldTol);
        EXPECT_NEAR(e.X, v[7], kFieldTol);
        EXPECT_NEAR(e.Y, v[8], kFieldTol);
        EXPECT_NEAR(e.Z, v[9], kFieldTol);
    }
}

// Paris, 48.9 N 2.3 E on the ellipsoid, in 1900: about D = -15, I = 65 degrees and
// F = 46 microtesla.
TEST(GlobalField, ParisIn1900GivesThePublishedCheckValue) {
    const GlobalModel model =
        GlobalModel::read(std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / "bigmudi4k1");
    GeodeticFrame frame;
    double psi = 0.0, r = 0.0, xc = 0.0, zc = 0.0;
    frame.GDGC(48.9, 0.0, 0.0, 0.0, psi, r, xc, zc);
    const GeocentricField b = field(fieldPartials(psi, 2.3, r), model.at(1900.0).g);
    double north = 0.0, down = 0.0;
    frame.GCGDV(b.X, b.Z, north, down);
    const double h = std::hypot(north, b.Y);
    EXPECT_NEAR(std::atan2(b.Y, north) * 180.0 / kPi, -15.0, kCheckAngleTolDeg);
    EXPECT_NEAR(std::atan2(down, h) * 180.0 / kPi, 65.0, kCheckAngleTolDeg);
    EXPECT_NEAR(std::hypot(h, down), 46.0, kCheckIntensityTol);
}

} // namespace
} // namespace ormeda::table
