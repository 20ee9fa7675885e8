// Benchmarks of ormeda-date's work without the program around it: one sample over 0 to
// 1900 AD at one-year steps (the curve at its site from the node chain, then the
// dating), the dating alone against a curve already made, and a batch of 1000 samples
// at 20 sites (one curve per site).
#include "coefficient_table.hpp"
#include "dating.hpp"
#include "model_curve.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace ormeda;
using namespace ormeda::dating;

const DateGrid kEveryYear{0, 19000, 10}; // 0 to 1900 AD every year

const CoefficientTable& demonstrationTable() {
    static const std::unique_ptr<CoefficientTable> table = [] {
        auto loaded = std::make_unique<CoefficientTable>();
        loadCoefficientTable(*loaded, ORMEDA_COEFF_FILE);
        return loaded;
    }();
    return *table;
}

// A full sample (D, I and F) at 47 N, 3 E, near the demonstration table's field
// there in the 11th century.
Sample fullSample(double lat, double lon) {
    Sample sample;
    sample.lat = lat;
    sample.lon = lon;
    sample.dec = -8.0;
    sample.inc = 66.0;
    sample.a95 = 2.5;
    sample.intensity = 55.0;
    sample.sigmaInt = 2.0;
    return sample;
}

void BM_Date_OneSample(benchmark::State& state) {
    const CoefficientTable& table = demonstrationTable();
    const Sample sample = fullSample(47.0, 3.0);
    for (auto _ : state) {
        const std::vector<CurvePoint> curve = modelCurve(table, sample.lat, sample.lon, kEveryYear);
        DatingResult result = dateSample(sample, curve, kEveryYear, kDefaultLevel);
        benchmark::DoNotOptimize(result.intervals.data());
    }
}
BENCHMARK(BM_Date_OneSample)->Unit(benchmark::kMillisecond);

void BM_Date_OneSample_DatingOnly(benchmark::State& state) {
    const Sample sample = fullSample(47.0, 3.0);
    const std::vector<CurvePoint> curve =
        modelCurve(demonstrationTable(), sample.lat, sample.lon, kEveryYear);
    for (auto _ : state) {
        DatingResult result = dateSample(sample, curve, kEveryYear, kDefaultLevel);
        benchmark::DoNotOptimize(result.intervals.data());
    }
}
BENCHMARK(BM_Date_OneSample_DatingOnly)->Unit(benchmark::kMillisecond);

// 1000 samples, 50 at each of 20 sites on a 4 by 5 lattice over the map's region;
// a third with D and I, a third with F, a third with all three.
void BM_Date_Batch1000At20Sites(benchmark::State& state) {
    constexpr int kSites = 20;
    constexpr int kSamples = 1000;
    std::vector<Sample> samples;
    for (int n = 0; n < kSamples; ++n) {
        const int site = n % kSites;
        Sample sample = fullSample(37.0 + 6.0 * (site / 5), -10.0 + 9.0 * (site % 5));
        sample.name = "S" + std::to_string(n);
        sample.inc = *sample.inc + 0.01 * (n % 50);
        if (n % 3 == 1) {
            sample.intensity.reset();
            sample.sigmaInt.reset();
        } else if (n % 3 == 2) {
            sample.dec.reset();
            sample.inc.reset();
            sample.a95.reset();
        }
        samples.push_back(sample);
    }
    const CurveAtSite curves = curvesFrom(demonstrationTable());
    for (auto _ : state) {
        const std::vector<DatedSample> dated =
            dateSamples(samples, kEveryYear, kDefaultLevel, curves);
        benchmark::DoNotOptimize(dated.data());
    }
}
BENCHMARK(BM_Date_Batch1000At20Sites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
