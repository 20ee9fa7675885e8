// Calibration of the dating against the model itself: samples drawn from the
// demonstration table's curves at known dates must find their true date inside the
// highest-density set as often as its level says, within the binomial spread.
//
// How a sample is drawn (fixed seed, so every run sees the same samples):
//   - a site from the list below and a true date uniform over the grid's dates (the
//     uniform prior the method assumes);
//   - the true field: the model's curve at that date plus, for each element, a normal
//     draw with the model's one standard deviation (its 95% error / 1.96);
//   - the measurement: alpha95 uniform in [1.5, 4.5] degrees and sigma_F uniform in
//     [1, 4] microtesla; I = true I + N(0, alpha95 / 2.448), then D = true D +
//     N(0, alpha95 / (2.448 cos I)) with the I just drawn (the Gaussian form of a
//     Fisher direction error the method assumes), F = true F + N(0, sigma_F);
//   - the elements kept cycle through D I, I, F, I F and D I F.
// The normal draws are Box-Muller on 53-bit uniforms from mt19937_64, whose sequence the
// standard fixes, so the samples do not depend on the standard library.
#include "coefficient_table.hpp"
#include "dating.hpp"
#include "fresh_state.hpp"
#include "model_curve.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace ormeda::dating {
namespace {

constexpr std::uint64_t kSeed = 18;
constexpr int kSamplesPerSite = 200;
// The coverage may stray this many binomial standard deviations from the level.
constexpr double kBinomialDeviations = 3.0;
constexpr double kLowestA95 = 1.5, kHighestA95 = 4.5;       // degrees
constexpr double kLowestSigmaF = 1.0, kHighestSigmaF = 4.0; // microtesla
constexpr std::array<double, 2> kLevels = {95.0, 68.3};     // percent

struct Site {
    const char* name;
    double lat, lon;
};
// Across the map's region, and the cap pole's node (evaluated at 45.001, 8.001).
constexpr std::array<Site, 6> kSites = {{{"Paris", 49.0, 2.0},
                                         {"Madrid", 40.4, -3.7},
                                         {"Athens", 38.0, 23.7},
                                         {"Berlin", 52.5, 13.4},
                                         {"Edinburgh", 56.0, -3.2},
                                         {"Pole node", 45.0, 8.0}}};

struct Subset {
    const char* name;
    bool D, I, F;
};
constexpr std::array<Subset, 5> kSubsets = {{{"D I", true, true, false},
                                             {"I", false, true, false},
                                             {"F", false, false, true},
                                             {"I F", false, true, true},
                                             {"D I F", true, true, true}}};

class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    double normal(double sd) {
        if (spare_) {
            spare_ = false;
            return sd * next_;
        }
        double u = 0.0;
        while (u == 0.0) {
            u = uniform();
        }
        const double radius = std::sqrt(-2.0 * std::log(u));
        const double angle = 2.0 * std::numbers::pi * uniform();
        next_ = radius * std::sin(angle);
        spare_ = true;
        return sd * radius * std::cos(angle);
    }

private:
    std::mt19937_64 engine_;
    bool spare_ = false;
    double next_ = 0.0;
};

bool holds(const std::vector<Interval>& intervals, double year) {
    for (const Interval& interval : intervals) {
        if (interval.from <= year && year <= interval.to) {
            return true;
        }
    }
    return false;
}

struct Tally {
    int samples = 0;
    std::array<int, kLevels.size()> held{};
};

TEST(DatingCalibration, TrueDatesFallInTheHighestDensitySetAsOftenAsItsLevel) {
    testing::FreshState state;
    const auto table = std::make_unique<CoefficientTable>();
    loadCoefficientTable(*table, std::string(ORMEDA_SOURCE_DIR) + "/data/ORMEDA_coeff.inp");
    const DateGrid grid{0, 19000, 10}; // 0 to 1900 AD every year
    Draws draws(kSeed);

    Tally all;
    std::array<Tally, kSubsets.size()> bySubset{};
    int sampleIndex = 0;
    for (const Site& site : kSites) {
        const std::vector<CurvePoint> curve = modelCurve(*table, site.lat, site.lon, grid);
        for (int n = 0; n < kSamplesPerSite; ++n, ++sampleIndex) {
            const Subset& subset = kSubsets[sampleIndex % kSubsets.size()];
            const int k = static_cast<int>(draws.uniform() * grid.count());
            const CurvePoint& at = curve[static_cast<std::size_t>(k)];
            const double trueD = at.D + draws.normal(at.eD / kModelErrorFactor);
            const double trueI = at.I + draws.normal(at.eI / kModelErrorFactor);
            const double trueF = at.F + draws.normal(at.eF / kModelErrorFactor);
            const double a95 = draws.uniform(kLowestA95, kHighestA95);
            const double sigmaF = draws.uniform(kLowestSigmaF, kHighestSigmaF);
            const double inc = trueI + draws.normal(a95 / kAlpha95Factor);
            const double dec =
                trueD +
                draws.normal(a95 / (kAlpha95Factor * std::cos(inc * std::numbers::pi / 180.0)));
            const double intensity = trueF + draws.normal(sigmaF);

            Sample sample;
            sample.lat = site.lat;
            sample.lon = site.lon;
            if (subset.I) {
                sample.inc = inc;
                sample.a95 = a95;
            }
            if (subset.D) {
                sample.dec = dec;
            }
            if (subset.F) {
                sample.intensity = intensity;
                sample.sigmaInt = sigmaF;
            }
            const DatingResult result = dateSample(sample, curve, grid, kLevels[0]);
            Tally& tally = bySubset[static_cast<std::size_t>(sampleIndex) % kSubsets.size()];
            ++all.samples;
            ++tally.samples;
            for (std::size_t l = 0; l < kLevels.size(); ++l) {
                const std::vector<Interval> intervals =
                    !result.matched ? std::vector<Interval>{}
                    : l == 0        ? result.intervals
                             : highestDensityIntervals(result.density.combined, grid, kLevels[l]);
                if (holds(intervals, at.year)) {
                    ++all.held[l];
                    ++tally.held[l];
                }
            }
        }
    }

    for (std::size_t l = 0; l < kLevels.size(); ++l) {
        const double p = kLevels[l] / 100.0;
        const auto check = [&](const Tally& tally, const std::string& what) {
            const double coverage = static_cast<double>(tally.held[l]) / tally.samples;
            const double sd = std::sqrt(p * (1.0 - p) / tally.samples);
            std::cout << "level " << kLevels[l] << "%, " << what << ": " << tally.held[l] << " of "
                      << tally.samples << " (" << 100.0 * coverage << "%), bound +-"
                      << 100.0 * kBinomialDeviations * sd << "%\n";
            EXPECT_NEAR(coverage, p, kBinomialDeviations * sd) << what << " at " << kLevels[l];
        };
        check(all, "all samples");
        for (std::size_t s = 0; s < kSubsets.size(); ++s) {
            check(bySubset[s], std::string("elements ") + kSubsets[s].name);
        }
    }
}

} // namespace
} // namespace ormeda::dating
