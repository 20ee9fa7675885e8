// The dating method against closed forms: straight-line curves with constant errors
// give Gaussian densities in time; a curve crossed twice gives two intervals holding
// their modes' shares; declinations are invariant under whole turns and wrap at +-180;
// the no-match rule needs one date where every element matches; far samples keep
// finite, normalised densities; the highest-density set on constructed densities.
#include "dating.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace ormeda::dating {
namespace {

// Moments of the discrete densities: the grid sums of a Gaussian with a spread of tens
// of steps equal its integrals to far below these (Poisson summation), so only rounding
// over some 2000 terms remains.
constexpr double kMeanTolerance = 1e-6;   // years
constexpr double kSpreadTolerance = 1e-8; // relative
constexpr double kPointTolerance = 1e-9;  // relative to the peak density
// The probability of a grid interval against the Gaussian integral over the interval
// widened by half a step at each end (the midpoint rule: error ~ step^2 / (24 sd^2)).
constexpr double kIntervalProbabilityTolerance = 1e-5;
constexpr double kNormalisationTolerance = 1e-12;
constexpr double kInvarianceTolerance = 1e-12; // relative to the peak density
constexpr double kWrapTolerance = 1e-9;        // relative to the peak density
constexpr double kFarRatioTolerance = 1e-9;    // relative
// Two modes cut at one density: each interval's probability against 95% of its mode's
// share, up to the density of the dates at the edges (under 1e-3 here).
constexpr double kModeShareTolerance = 2e-3;
constexpr double kZ95 = 1.959963984540054; // the two-sided 95% point of the normal law

DateGrid yearsGrid(int from, int to, int stepTenths = 10) {
    return {from * 10, to * 10, stepTenths};
}

// One element of a curve: value(t) = at0 + perYear * t, with a constant 95% error.
struct Line {
    double at0 = 0.0;
    double perYear = 0.0;
    double error95 = 0.0;
    double at(double t) const { return at0 + perYear * t; }
};

std::vector<CurvePoint> lineCurve(const DateGrid& grid, Line D, Line I, Line F) {
    std::vector<CurvePoint> curve;
    for (int k = 0; k < grid.count(); ++k) {
        const double t = grid.year(k);
        curve.push_back({t, D.at(t), I.at(t), F.at(t), D.error95, I.error95, F.error95});
    }
    return curve;
}

double normalDensity(double t, double mean, double sd) {
    const double z = (t - mean) / sd;
    return std::exp(-0.5 * z * z) / (sd * std::sqrt(2.0 * std::numbers::pi));
}

double normalProbability(double a, double b, double mean, double sd) {
    const auto cdf = [&](double x) { return 0.5 * std::erfc(-(x - mean) / (sd * std::sqrt(2.0))); };
    return cdf(b) - cdf(a);
}

struct Gaussian {
    double mean = 0.0;
    double sd = 0.0;
};

// The density of a date from one element on a straight curve: the date where the curve
// meets the sample's value, spread by the combined standard deviation over the slope.
Gaussian fromLine(const Line& line, double value, double sampleSd) {
    const double sigma = std::hypot(sampleSd, line.error95 / 1.96);
    return {(value - line.at0) / line.perYear, sigma / std::fabs(line.perYear)};
}

// The product of Gaussians: precisions add, means are weighted by them.
Gaussian product(const std::vector<Gaussian>& parts) {
    double precision = 0.0, weighted = 0.0;
    for (const Gaussian& g : parts) {
        precision += 1.0 / (g.sd * g.sd);
        weighted += g.mean / (g.sd * g.sd);
    }
    return {weighted / precision, 1.0 / std::sqrt(precision)};
}

void expectGaussian(const std::vector<double>& p, const DateGrid& grid, const Gaussian& g,
                    const std::string& what) {
    ASSERT_EQ(p.size(), static_cast<std::size_t>(grid.count())) << what;
    double mass = 0.0, mean = 0.0, worst = 0.0;
    for (int k = 0; k < grid.count(); ++k) {
        const double t = grid.year(k);
        mass += p[k] * grid.step();
        mean += t * p[k] * grid.step();
        worst = std::max(worst, std::fabs(p[k] - normalDensity(t, g.mean, g.sd)));
    }
    double variance = 0.0;
    for (int k = 0; k < grid.count(); ++k) {
        const double d = grid.year(k) - mean;
        variance += d * d * p[k] * grid.step();
    }
    EXPECT_NEAR(mass, 1.0, kNormalisationTolerance) << what;
    EXPECT_NEAR(mean, g.mean, kMeanTolerance) << what;
    EXPECT_NEAR(std::sqrt(variance) / g.sd, 1.0, kSpreadTolerance) << what;
    EXPECT_LE(worst, kPointTolerance * normalDensity(g.mean, g.mean, g.sd)) << what;
}

Sample direction(std::optional<double> dec, double inc, double a95) {
    Sample s;
    s.dec = dec;
    s.inc = inc;
    s.a95 = a95;
    return s;
}

Sample intensity(double F, double sigma) {
    Sample s;
    s.intensity = F;
    s.sigmaInt = sigma;
    return s;
}

TEST(DateSample, StraightCurvesGiveGaussianDensitiesAndIntervals) {
    const DateGrid grid = yearsGrid(0, 1900);
    // Sample standard deviations of 0.6 (F), 0.8 and 1 (I, from alpha95 = 2.448 sigma_I),
    // and 2 for D at I = 60 (cos I = 1/2).
    const Line D{-10.0, 0.03, 1.96 * 0.7};
    const Line I{50.0, 0.02, 1.96 * 0.3};
    const Line F{40.0, 0.02, 1.96 * 1.0};
    struct Case {
        std::string what;
        Sample sample;
        std::vector<std::pair<Element, Gaussian>> elements;
    };
    Sample all = direction(18.5, 60.0, 2.448);
    all.intensity = 59.0;
    all.sigmaInt = 0.6;
    const std::vector<Case> cases = {
        {"F alone", intensity(59.0, 0.6), {{Element::F, fromLine(F, 59.0, 0.6)}}},
        {"I alone",
         direction(std::nullopt, 66.0, 2.448 * 0.8),
         {{Element::I, fromLine(I, 66.0, 0.8)}}},
        {"D and I",
         direction(18.5, 60.0, 2.448),
         {{Element::D, fromLine(D, 18.5, 2.0)}, {Element::I, fromLine(I, 60.0, 1.0)}}},
        {"D, I and F",
         all,
         {{Element::D, fromLine(D, 18.5, 2.0)},
          {Element::I, fromLine(I, 60.0, 1.0)},
          {Element::F, fromLine(F, 59.0, 0.6)}}},
    };
    const std::vector<CurvePoint> curve = lineCurve(grid, D, I, F);
    for (const Case& c : cases) {
        const DatingResult result = dateSample(c.sample, curve, grid, 95.0);
        std::vector<Gaussian> parts;
        for (const auto& [element, g] : c.elements) {
            expectGaussian(result.density.of(element), grid, g, c.what);
            parts.push_back(g);
        }
        for (const Element e : kElements) {
            EXPECT_EQ(result.density.of(e).empty(), !c.sample.has(e)) << c.what;
        }
        const Gaussian combined = product(parts);
        expectGaussian(result.density.combined, grid, combined, c.what + ", combined");

        ASSERT_TRUE(result.matched) << c.what;
        ASSERT_EQ(result.intervals.size(), 1u) << c.what;
        const Interval& interval = result.intervals[0];
        EXPECT_NEAR(interval.from, combined.mean - kZ95 * combined.sd, grid.step()) << c.what;
        EXPECT_NEAR(interval.to, combined.mean + kZ95 * combined.sd, grid.step()) << c.what;
        const double half = grid.step() / 2.0;
        EXPECT_NEAR(
            interval.probability,
            normalProbability(interval.from - half, interval.to + half, combined.mean, combined.sd),
            kIntervalProbabilityTolerance)
            << c.what;
        // The set stops at the first date that brings it to 95%.
        const double edge = normalDensity(interval.from, combined.mean, combined.sd);
        EXPECT_GE(interval.probability, 0.95) << c.what;
        EXPECT_LE(interval.probability, 0.95 + 2.0 * edge * grid.step()) << c.what;
    }
}

TEST(DateSample, ACurveCrossedTwiceGivesTwoIntervalsWithTheirModesShares) {
    // F falls by 0.02 a year to 50 at 950 AD and rises by 0.04 a year after: F = 60 is
    // met at 450 AD (spread 50 years) and at 1200 AD (25 years). Both peaks are equally
    // high, so the modes hold 2/3 and 1/3 and a cut at one density keeps 95% of each.
    const DateGrid grid = yearsGrid(0, 1900);
    std::vector<CurvePoint> curve;
    for (int k = 0; k < grid.count(); ++k) {
        const double t = grid.year(k);
        const double F = t < 950.0 ? 50.0 + 0.02 * (950.0 - t) : 50.0 + 0.04 * (t - 950.0);
        curve.push_back({t, 0.0, 60.0, F, 1.0, 1.0, 0.0});
    }
    const DatingResult result = dateSample(intensity(60.0, 1.0), curve, grid, 95.0);
    ASSERT_TRUE(result.matched);
    ASSERT_EQ(result.intervals.size(), 2u);
    const Gaussian modes[2] = {{450.0, 50.0}, {1200.0, 25.0}};
    const double shares[2] = {2.0 / 3.0, 1.0 / 3.0};
    for (int m = 0; m < 2; ++m) {
        const Interval& interval = result.intervals[m];
        EXPECT_NEAR(interval.from, modes[m].mean - kZ95 * modes[m].sd, grid.step()) << m;
        EXPECT_NEAR(interval.to, modes[m].mean + kZ95 * modes[m].sd, grid.step()) << m;
        EXPECT_NEAR(interval.probability, 0.95 * shares[m], kModeShareTolerance) << m;
    }
}

TEST(DateSample, AWiderModelErrorLowersTheDensity) {
    // The curve meets the sample at every date, so only the factor
    // (sigma_F^2 + sigma_c^2)^(-1/2) is left: with sigma_F = 1 and sigma_c = 1 before
    // 1000 AD and 3 from then on, the early dates are sqrt(5) times as likely.
    const DateGrid grid = yearsGrid(0, 1900);
    std::vector<CurvePoint> curve =
        lineCurve(grid, {0.0, 0.0, 1.0}, {60.0, 0.0, 1.0}, {50.0, 0.0, 1.96});
    for (CurvePoint& p : curve) {
        if (p.year >= 1000.0) {
            p.eF = 1.96 * 3.0;
        }
    }
    const DatingResult result = dateSample(intensity(50.0, 1.0), curve, grid, 95.0);
    const std::vector<double>& p = result.density.of(Element::F);
    const double early = std::sqrt(5.0) / (1000.0 * std::sqrt(5.0) + 901.0);
    const double late = 1.0 / (1000.0 * std::sqrt(5.0) + 901.0);
    for (int k = 0; k < grid.count(); ++k) {
        ASSERT_NEAR(p[k], grid.year(k) < 1000.0 ? early : late, kPointTolerance * early) << k;
    }
    // The set takes the early dates first: all of them hold 0.713, so 95% reaches into the
    // late ones, which then tie and are all taken.
    ASSERT_EQ(result.intervals.size(), 1u);
    EXPECT_EQ(result.intervals[0].from, 0.0);
    EXPECT_EQ(result.intervals[0].to, 1900.0);
}

// The whole density, compared date by date relative to its peak.
void expectSameDensity(const std::vector<double>& a, const std::vector<double>& b, double tolerance,
                       const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    const double peak = *std::max_element(a.begin(), a.end());
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_NEAR(a[k], b[k], tolerance * peak) << what << " at date " << k;
    }
}

TEST(DateSample, WholeTurnsOfDeclinationChangeNothing) {
    const DateGrid grid = yearsGrid(0, 1900);
    const std::vector<CurvePoint> curve =
        lineCurve(grid, {-10.0, 0.03, 2.0}, {50.0, 0.02, 1.0}, {40.0, 0.0, 1.0});
    const DatingResult base = dateSample(direction(12.3, 61.7, 3.1), curve, grid, 95.0);
    for (const double turns : {1.0, -1.0, 2.0, -3.0}) {
        const double dec = 12.3 + 360.0 * turns;
        const DatingResult turned = dateSample(direction(dec, 61.7, 3.1), curve, grid, 95.0);
        const std::string what = "D = " + std::to_string(dec);
        expectSameDensity(turned.density.of(Element::D), base.density.of(Element::D),
                          kInvarianceTolerance, what);
        expectSameDensity(turned.density.combined, base.density.combined, kInvarianceTolerance,
                          what);
        ASSERT_EQ(turned.intervals.size(), base.intervals.size()) << what;
        for (std::size_t i = 0; i < base.intervals.size(); ++i) {
            EXPECT_EQ(turned.intervals[i].from, base.intervals[i].from) << what;
            EXPECT_EQ(turned.intervals[i].to, base.intervals[i].to) << what;
        }
    }
}

TEST(DateSample, DeclinationsAcrossTheTurnAtPlusMinus180) {
    // A curve turning from 170 through 180 to -170 degrees, written in [-180, 180), and
    // samples on either side of the turn, against the same curve and samples 20 degrees
    // lower where nothing wraps.
    const DateGrid grid = yearsGrid(0, 1900);
    const Line I{60.0, 0.0, 1.0};
    const Line F{50.0, 0.0, 1.0};
    const std::vector<CurvePoint> plain = lineCurve(grid, {150.0, 0.01, 2.0}, I, F);
    std::vector<CurvePoint> wrapped = plain;
    for (CurvePoint& p : wrapped) {
        p.D += 20.0;
        if (p.D >= 180.0) {
            p.D -= 360.0;
        }
    }
    struct Case {
        double plainDec;
        std::vector<double> wrappedDecs; // the same direction written several ways
    };
    const std::vector<Case> cases = {
        {165.0, {-175.0, 185.0, -535.0}}, // just past the turn: 1500 AD
        {158.0, {178.0, -182.0}},         // just before it: 800 AD
        {160.0, {180.0, -180.0}},         // on it: 1000 AD
    };
    for (const Case& c : cases) {
        const DatingResult expected =
            dateSample(direction(c.plainDec, 60.0, 2.0), plain, grid, 95.0);
        for (const double dec : c.wrappedDecs) {
            const DatingResult got = dateSample(direction(dec, 60.0, 2.0), wrapped, grid, 95.0);
            const std::string what = "D = " + std::to_string(dec);
            expectSameDensity(got.density.of(Element::D), expected.density.of(Element::D),
                              kWrapTolerance, what);
            // Symmetric dates around a mean on the grid have equal densities up to rounding,
            // so the cut may differ by one date.
            ASSERT_EQ(got.intervals.size(), 1u) << what;
            EXPECT_NEAR(got.intervals[0].from, expected.intervals[0].from, grid.step()) << what;
            EXPECT_NEAR(got.intervals[0].to, expected.intervals[0].to, grid.step()) << what;
        }
    }
    EXPECT_EQ(declinationDifference(180.0, 0.0), -180.0);
    EXPECT_EQ(declinationDifference(-180.0, 0.0), -180.0);
}

void expectFiniteAndNormalised(const std::vector<double>& p, const DateGrid& grid,
                               const std::string& what) {
    double mass = 0.0;
    for (const double v : p) {
        ASSERT_TRUE(std::isfinite(v) && v >= 0.0) << what;
        mass += v * grid.step();
    }
    EXPECT_NEAR(mass, 1.0, kNormalisationTolerance) << what;
}

TEST(DateSample, NoMatchNeedsOneDateWhereEveryElementMatches) {
    const DateGrid grid = yearsGrid(0, 1900);
    // I rises from 50 to 69 and F from 40 to 59, errors 0, sample sigmas 1: I = 51
    // matches up to 600 AD, F = 58 from 1300 AD. D stays at 0.
    const std::vector<CurvePoint> rising =
        lineCurve(grid, {0.0, 0.0, 0.0}, {50.0, 0.01, 0.0}, {40.0, 0.01, 0.0});
    const std::vector<CurvePoint> flat =
        lineCurve(grid, {0.0, 0.0, 0.0}, {60.0, 0.0, 0.0}, {50.0, 0.0, 0.0});
    Sample early = direction(std::nullopt, 51.0, 2.448);
    Sample late = intensity(58.0, 1.0);
    Sample both = early;
    both.intensity = 58.0;
    both.sigmaInt = 1.0;
    struct Case {
        std::string what;
        Sample sample;
        const std::vector<CurvePoint>* curve;
        bool matched;
    };
    const std::vector<Case> cases = {
        {"I alone, early dates", early, &rising, true},
        {"F alone, late dates", late, &rising, true},
        {"I and F, no date in common", both, &rising, false},
        {"F 4.99 standard deviations off", intensity(54.99, 1.0), &flat, true},
        {"F 5.01 standard deviations off", intensity(55.01, 1.0), &flat, false},
        {"D opposite to the curve", direction(180.0, 60.0, 2.448), &flat, false},
        {"I 20 degrees off", direction(10.0, 40.0, 2.448), &flat, false},
    };
    for (const Case& c : cases) {
        const DatingResult result = dateSample(c.sample, *c.curve, grid, 95.0);
        EXPECT_EQ(result.matched, c.matched) << c.what;
        EXPECT_EQ(result.intervals.empty(), !c.matched) << c.what;
        expectFiniteAndNormalised(result.density.combined, grid, c.what);
    }
}

TEST(DateSample, FarSamplesKeepFiniteNormalisedDensities) {
    const DateGrid grid = yearsGrid(0, 1900);
    // F rises from 50 to 69 with no error; a sample F of 219, sigma 0.5, lies 300 to 338
    // standard deviations above every date.
    const Line F{50.0, 0.01, 0.0};
    const std::vector<CurvePoint> curve = lineCurve(grid, {0.0, 0.0, 0.0}, {60.0, 0.0, 0.0}, F);
    const double sigma = 0.5;
    const DatingResult far = dateSample(intensity(219.0, sigma), curve, grid, 95.0);
    EXPECT_FALSE(far.matched);
    expectFiniteAndNormalised(far.density.of(Element::F), grid, "F 300 sd away");
    expectFiniteAndNormalised(far.density.combined, grid, "F 300 sd away, combined");
    // Closed form relative to the nearest date, 1900 AD: the exponent's difference
    // (d_k^2 - d_0^2) / (2 sigma^2) taken as (d_k - d_0)(d_k + d_0), free of the large
    // squares.
    const double d0 = 219.0 - F.at(1900.0);
    double sum = 0.0;
    for (int k = grid.count() - 1; k >= 0; --k) {
        const double dk = 219.0 - F.at(grid.year(k));
        sum += std::exp(-(dk - d0) * (dk + d0) / (2.0 * sigma * sigma));
    }
    const std::vector<double>& p = far.density.of(Element::F);
    const int last = grid.count() - 1;
    EXPECT_NEAR(p[last] * grid.step() * sum, 1.0, kFarRatioTolerance);
    const double d1 = 219.0 - F.at(1899.0);
    EXPECT_NEAR(p[last - 1] / p[last], std::exp(-(d1 - d0) * (d1 + d0) / (2.0 * sigma * sigma)),
                kFarRatioTolerance * std::exp(-6.0));

    // Beyond every representable square, and one far element beside a near one.
    Sample beyond = intensity(1e200, 1e-100);
    Sample farWithNear = direction(std::nullopt, 60.0, 2.448);
    farWithNear.intensity = 219.0;
    farWithNear.sigmaInt = sigma;
    for (const auto& [what, sample] :
         {std::pair{"F beyond every square", beyond}, std::pair{"F far, I near", farWithNear}}) {
        const DatingResult result = dateSample(sample, curve, grid, 95.0);
        EXPECT_FALSE(result.matched) << what;
        for (const Element e : kElements) {
            if (sample.has(e)) {
                expectFiniteAndNormalised(result.density.of(e), grid, what);
            }
        }
        expectFiniteAndNormalised(result.density.combined, grid, what);
    }
}

TEST(HighestDensityIntervals, ConstructedDensities) {
    // Ten dates half a year apart from 10 AD; densities in 1/16 per year, so that every
    // probability (density times 0.5) is a multiple of 1/32 and every sum is exact.
    const DateGrid grid{100, 145, 5};
    struct Case {
        std::string what;
        std::vector<double> sixteenths;
        double level;
        std::vector<Interval> expected;
    };
    const std::vector<Case> cases = {
        {"two modes, each with its own probability",
         {1, 4, 6, 4, 1, 0, 2, 10, 3, 1},
         80.0,
         {{10.5, 11.5, 14.0 / 32.0}, {13.5, 14.0, 13.0 / 32.0}}},
        {"a tie at the cut is taken whole",
         {1, 4, 6, 4, 1, 0, 2, 10, 3, 1},
         60.0,
         {{10.5, 11.5, 14.0 / 32.0}, {13.5, 13.5, 10.0 / 32.0}}},
        {"the level reached exactly stops the set",
         {0, 0, 16, 8, 8, 0, 0, 0, 0, 0},
         50.0,
         {{11.0, 11.0, 0.5}}},
        {"a flat density is taken whole",
         {3.2, 3.2, 3.2, 3.2, 3.2, 3.2, 3.2, 3.2, 3.2, 3.2},
         95.0,
         {{10.0, 14.5, 1.0}}},
        {"both ends of the grid",
         {10, 4, 0, 0, 0, 0, 0, 0, 4, 14},
         90.0,
         {{10.0, 10.5, 14.0 / 32.0}, {14.0, 14.5, 18.0 / 32.0}}},
    };
    for (const Case& c : cases) {
        std::vector<double> density;
        for (const double s : c.sixteenths) {
            density.push_back(s / 16.0);
        }
        const std::vector<Interval> got = highestDensityIntervals(density, grid, c.level);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].from, c.expected[i].from) << c.what;
            EXPECT_EQ(got[i].to, c.expected[i].to) << c.what;
            EXPECT_NEAR(got[i].probability, c.expected[i].probability, 1e-15) << c.what;
        }
    }
}

TEST(DateSamples, EachSampleAsIfAloneWithOneCurvePerSite) {
    const DateGrid grid = yearsGrid(0, 1900, 50);
    // Each site's curve differs, so a curve handed to the wrong site would show.
    int calls = 0;
    const CurveAtSite curveAt = [&](double lat, double lon, const DateGrid& g) {
        ++calls;
        return lineCurve(g, {lon, 0.01, 2.0}, {lat, 0.01, 1.0}, {40.0 + lat / 10.0, 0.01, 1.0});
    };
    std::vector<Sample> samples;
    for (const auto& [lat, lon, F] : {std::tuple{45.0, 10.0, 50.0}, std::tuple{50.0, -2.0, 48.0},
                                      std::tuple{45.0, 10.0, 55.0}}) {
        Sample s = intensity(F, 1.5);
        s.name = "s" + std::to_string(samples.size());
        s.lat = lat;
        s.lon = lon;
        s.inc = lat + 8.0;
        s.a95 = 3.0;
        samples.push_back(s);
    }
    const std::vector<DatedSample> dated = dateSamples(samples, grid, 90.0, curveAt);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(dated.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(dated[i].sample.name, samples[i].name);
        const DatingResult alone =
            dateSample(samples[i], curveAt(samples[i].lat, samples[i].lon, grid), grid, 90.0);
        EXPECT_EQ(dated[i].result.density.combined, alone.density.combined) << i;
        ASSERT_EQ(dated[i].result.intervals.size(), alone.intervals.size()) << i;
        for (std::size_t j = 0; j < alone.intervals.size(); ++j) {
            EXPECT_EQ(dated[i].result.intervals[j].from, alone.intervals[j].from) << i;
            EXPECT_EQ(dated[i].result.intervals[j].to, alone.intervals[j].to) << i;
            EXPECT_EQ(dated[i].result.intervals[j].probability, alone.intervals[j].probability)
                << i;
        }
    }
}

} // namespace
} // namespace ormeda::dating
