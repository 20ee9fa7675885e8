// Benchmarks of the map's hot path, from the innermost request outward: one XDLEGF
// value of kind 3 as CAPLEG asks for it, a run of degrees, CAPLEG, a node's five CAPLEG
// requests with and without their series formed together, the node chain at one node,
// the whole grid of one date (1196 nodes) without the map file, and the reading of the
// coefficient table.
// The library remembers the last few pairs of starting series and the last angle's
// functions, and the node chain what a latitude or a longitude alone gives; the
// single-request and one-node benchmarks take a new angle or a new position at every
// iteration (from a cycle far longer than anything remembered), so that every
// iteration forms its series and values as a new map node does instead of repeating
// the last request. The Schmidt factors of CAPNRM stay remembered, as they do over a
// map after its first node.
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

// Values a millionth apart from a starting value, a new one at every call, in a cycle
// of 1024.
class NewValue {
public:
    explicit NewValue(double start) : start_(start) {}
    double next() {
        turn_ = (turn_ + 1) % kCycle;
        return start_ + turn_ * kStep;
    }

private:
    static constexpr int kCycle = 1024;
    static constexpr double kStep = 1e-6;
    double start_;
    int turn_ = 0;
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
    NewValue angle(kCapColat);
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
    NewValue angle(kCapColat);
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
    NewValue angle(kCapColat);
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

// A node's five CAPLEG requests, at a new cap colatitude each time: one after the
// other (Arg 0), or readied together first as CAPBAS does (Arg 1), which forms their
// ten starting series in lock-step.
void BM_CAPLEG_FiveRequests(benchmark::State& state) {
    const bool readied = state.range(0) != 0;
    CapModel model; // for its degree table
    std::array<CapLegendreRequest, 5> requests{};
    std::size_t count = 0;
    for (int k = 1; k <= 2; ++k) {
        for (int m = 0; m <= k; ++m) {
            requests[count++] = {
                m, model.degrees()[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)]};
        }
    }
    NewValue angle(kCapColat);
    for (auto _ : state) {
        const double theta = angle.next();
        if (readied) {
            prepareCAPLEG(requests, theta);
        }
        for (const CapLegendreRequest& r : requests) {
            double P = 0.0;
            double dP = 0.0;
            double mPs = 0.0;
            CAPLEG(r.m, r.n, theta, P, dP, mPs);
            benchmark::DoNotOptimize(P);
            benchmark::DoNotOptimize(dP);
            benchmark::DoNotOptimize(mPs);
        }
    }
}
BENCHMARK(BM_CAPLEG_FiveRequests)->Arg(0)->Arg(1);

// CAPSET, CAPBAS and ELMERR through the node chain at a node near 50 N, 2 E, new at
// every iteration.
void BM_CAPBAS_ELMERR_OneNode(benchmark::State& state) {
    const EpochRow& row = demonstrationRow();
    CapModel model;
    NewValue lat(latSource);
    NewValue lon(lonSource);
    for (auto _ : state) {
        FieldElements out;
        model.evaluate(lat.next(), lon.next(), row, out);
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
