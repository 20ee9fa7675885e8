// Benchmarks of the map's hot path, from the innermost request outward: one XDLEGF
// value of kind 3 as CAPLEG asks for it, a run of degrees, CAPLEG, the node chain at
// one node, the whole grid of one date (1196 nodes) without the map file, and the
// reading of the coefficient table.
// The library remembers the last pair of starting series; the single-request
// benchmarks alternate between two neighbouring angles, so that every iteration forms
// its series as a map node does (a new angle each time) instead of repeating the last
// request. The Schmidt factors of CAPNRM stay remembered, as they do over a map after
// its first node.
#include "angles.hpp"
#include "cap_model.hpp"
#include "capleg.hpp"
#include "coefficient_table.hpp"
#include "map_grid.hpp"
#include "xdlegf.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

using namespace ormeda;

// A node well inside the cap: 50 N, 2 E lies about 7.7 degrees from the cap pole.
constexpr double kNodeLat = 50.0;
constexpr double kNodeLon = 2.0;
constexpr double kCapColat = 25.0; // degrees, a typical cap colatitude of the grid
constexpr double kDegree = 2.2753966f;
constexpr int kOrder = 1;

// Inputs are read through volatile variables on every iteration so that the compiler
// cannot fold them. DoNotOptimize on a local double is no substitute: with GCC at -O3
// it handed CAPLEG a garbage degree, and the figure measured the garbage.
volatile double degreeSource = kDegree;
volatile double latSource = kNodeLat;
volatile double lonSource = kNodeLon;

// Two cap colatitudes a hundredth of a degree apart, taken in turn.
class AlternatingAngle {
public:
    explicit AlternatingAngle(double degrees) : angles_{degrees, degrees + 0.01} {}
    double next() {
        turn_ = !turn_;
        return angles_[turn_ ? 1 : 0];
    }

private:
    std::array<double, 2> angles_;
    bool turn_ = false;
};

const EpochRow& demonstrationRow() {
    static const EpochRow row = [] {
        static CoefficientTable table; // too large for the stack of a lambda frame
        loadCoefficientTable(table, ORMEDA_COEFF_FILE);
        return interpolateEpoch(table, 1000.0);
    }();
    return row;
}

void BM_XDLEGF_Kind3_OneValue(benchmark::State& state) {
    std::array<double, 1> prin{};
    std::array<int, 1> iaux{};
    AlternatingAngle angle(kCapColat);
    for (auto _ : state) {
        const double theta = angle.next() * kDegToRad;
        XDLEGF(kDegree, 0, kOrder, kOrder, theta, kLegendrePPositiveOrder, prin, iaux);
        benchmark::DoNotOptimize(prin[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_XDLEGF_Kind3_OneValue);

// Degrees nu, nu + 1, ..., nu + NUDIFF at one order.
void BM_XDLEGF_Kind3_RunOfDegrees(benchmark::State& state) {
    const int nudiff = static_cast<int>(state.range(0));
    std::array<double, 64> prin{};
    std::array<int, 64> iaux{};
    AlternatingAngle angle(kCapColat);
    for (auto _ : state) {
        const double theta = angle.next() * kDegToRad;
        XDLEGF(kDegree, nudiff, kOrder, kOrder, theta, kLegendrePPositiveOrder, prin, iaux);
        benchmark::DoNotOptimize(prin[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (nudiff + 1));
}
BENCHMARK(BM_XDLEGF_Kind3_RunOfDegrees)->Arg(9)->Arg(49);

void BM_CAPLEG(benchmark::State& state) {
    AlternatingAngle angle(kCapColat);
    for (auto _ : state) {
        const double n = degreeSource;
        double P = 0.0;
        double dP = 0.0;
        double mPs = 0.0;
        CAPLEG(kOrder, n, angle.next(), P, dP, mPs);
        benchmark::DoNotOptimize(P);
        benchmark::DoNotOptimize(dP);
        benchmark::DoNotOptimize(mPs);
    }
}
BENCHMARK(BM_CAPLEG);

// CAPSET, CAPBAS and ELMERR at one node through the node chain.
void BM_CAPBAS_ELMERR_OneNode(benchmark::State& state) {
    const EpochRow& row = demonstrationRow();
    CapModel model;
    for (auto _ : state) {
        FieldElements out;
        model.evaluate(latSource, lonSource, row, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CAPBAS_ELMERR_OneNode);

// The demonstration table read from its file: open, 7620 values in free format, close.
void BM_LoadCoefficientTable(benchmark::State& state) {
    static CoefficientTable table;
    for (auto _ : state) {
        loadCoefficientTable(table, ORMEDA_COEFF_FILE);
        benchmark::DoNotOptimize(table.value[0]);
    }
}
BENCHMARK(BM_LoadCoefficientTable)->Unit(benchmark::kMicrosecond);

// The driver's walk of one date, nudges included, with the records kept in memory.
void BM_Grid_OneDate(benchmark::State& state) {
    const EpochRow& row = demonstrationRow();
    CapModel model;
    for (auto _ : state) {
        double checksum = 0.0;
        grid::forEachNode([&](int, const grid::Position& at) {
            FieldElements out;
            model.evaluate(at.lat, at.lon, row, out);
            checksum += out.D + out.I + out.F + out.eD + out.eI + out.eF;
        });
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * grid::kNodes);
}
BENCHMARK(BM_Grid_OneDate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
