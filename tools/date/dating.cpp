// Dating against the curve: each element's log density from its distance to the curve
// in combined standard deviations, normalised after subtracting the largest log so that
// no sample is too far to give a finite density; the product of the elements; the
// highest-density set and its runs; the no-match rule.
#include "dating.hpp"

#include "number_text.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace ormeda::dating {

using tools::parseNumber;
using tools::shortest;
using tools::withPlaces;

namespace {

double cosDegrees(double degrees) {
    return std::cos(degrees * (std::numbers::pi / 180.0));
}

// The element's measured value minus the curve's, and the combined standard deviation
// of that difference, at one date.
struct Offset {
    double difference = 0.0;
    double sigma = 0.0;
};

// Only the element's own measured value and curve columns are read. That value must be present,
// which checkSample and has() ensure in dateSample.
Offset offsetAt(const Sample& sample, Element element, double sampleSd, const CurvePoint& point) {
    double difference = 0.0;
    double error95 = 0.0;
    switch (element) {
    case Element::D:
        difference = declinationDifference(*sample.dec, point.D);
        error95 = point.eD;
        break;
    case Element::I:
        difference = *sample.inc - point.I;
        error95 = point.eI;
        break;
    case Element::F:
        difference = *sample.intensity - point.F;
        error95 = point.eF;
        break;
    }
    // The model's 95% error is turned into one standard deviation and combined with the sample's
    // in quadrature. For example, sampleSd 1 and eI 3.92 give sqrt(1 + 4) ≈ 2.236. std::hypot
    // avoids squaring overflow, but two huge inputs still give infinity, which is refused here.
    const double sigma = std::hypot(sampleSd, error95 / kModelErrorFactor);
    if (!std::isfinite(sigma)) {
        throw std::invalid_argument("the standard deviations at " + shortest(point.year) +
                                    " AD are too large to be represented");
    }
    return {difference, sigma};
}

// exp(logs - max) scaled so that the sum times STEP is 1. The largest term is exp(0),
// so the sum is at least 1 and every value is finite.
std::vector<double> normalised(const std::vector<double>& logs, double step) {
    // The logs are never empty here: checkCurve has already required a grid of at least one date.
    // Subtracting the top keeps values finite: logs {-1000, -1001} give 1 and 0.3679, then with
    // step 1 they become 0.731 and 0.269. Taken directly, exp(-1000) would underflow to 0 and the
    // sum would be 0.
    const double top = *std::max_element(logs.begin(), logs.end());
    std::vector<double> density(logs.size());
    double sum = 0.0;
    for (std::size_t k = 0; k < logs.size(); ++k) {
        density[k] = std::exp(logs[k] - top);
        sum += density[k];
    }
    const double scale = sum * step;
    for (double& p : density) {
        p /= scale;
    }
    return density;
}

void checkLevel(double levelPercent) {
    // The negated form also refuses NaN, which fails both comparisons.
    if (!(levelPercent > 0.0 && levelPercent < 100.0)) {
        throw std::invalid_argument("the level must lie between 0 and 100 percent");
    }
}

void checkCurve(std::span<const CurvePoint> curve, const DateGrid& grid) {
    // The step is tested before count() is called, since count() divides by stepTenths.
    if (grid.stepTenths <= 0 || grid.toTenths < grid.fromTenths) {
        throw std::invalid_argument("the grid of dates is empty");
    }
    if (curve.size() != static_cast<std::size_t>(grid.count())) {
        throw std::invalid_argument("the curve has " + std::to_string(curve.size()) +
                                    " dates, the grid " + std::to_string(grid.count()));
    }
    for (std::size_t k = 0; k < curve.size(); ++k) {
        const CurvePoint& p = curve[k];
        const bool finite = std::isfinite(p.D) && std::isfinite(p.I) && std::isfinite(p.F) &&
                            std::isfinite(p.eD) && std::isfinite(p.eI) && std::isfinite(p.eF);
        if (!finite || p.eD < 0.0 || p.eI < 0.0 || p.eF < 0.0) {
            throw std::invalid_argument("the curve at " + shortest(p.year) +
                                        " AD holds a value that is not finite or a negative "
                                        "error");
        }
        // The comparison is exact, so the curve's dates must be computed as grid.year(k) is.
        // Near-equal values are refused.
        if (p.year != grid.year(static_cast<int>(k))) {
            throw std::invalid_argument("curve date " + shortest(p.year) +
                                        " is not the grid's date " +
                                        shortest(grid.year(static_cast<int>(k))));
        }
    }
}

void checkSample(const Sample& sample) {
    // Messages use the sample file's column names, whichever way the sample was given.
    const std::string problem = sampleProblem(sample, {"dec", "inc", "a95", "int", "sigma_int"});
    if (!problem.empty()) {
        throw std::invalid_argument(problem);
    }
    for (const Element e : kElements) {
        if (!sample.has(e)) {
            continue;
        }
        const double value = sample.value(e);
        const double sigma = sampleSigma(sample, e);
        // Writing !(sigma > 0.0) also refuses NaN and zero. A positive sample deviation makes the
        // combined sigma in offsetAt positive, so distance / sigma never divides by zero.
        if (!std::isfinite(value) || !(sigma > 0.0) || !std::isfinite(sigma)) {
            throw std::invalid_argument("the sample's values must be finite and its standard "
                                        "deviations positive");
        }
    }
}

} // namespace

bool Sample::has(Element element) const {
    switch (element) {
    case Element::D:
        return dec.has_value();
    case Element::I:
        return inc.has_value();
    case Element::F:
        return intensity.has_value();
    }
    return false;
}

double Sample::value(Element element) const {
    // The precondition is has(element): the optional is dereferenced unchecked.
    return element == Element::D ? *dec : element == Element::I ? *inc : *intensity;
}

std::string sampleProblem(const Sample& sample, const ValueNames& names) {
    const auto name = [](std::string_view text) { return std::string(text); };
    if (sample.dec && !(sample.inc && sample.a95)) {
        return name(names.dec) + " needs " + name(names.inc) + " and " + name(names.a95) +
               " (the error of D depends on I)";
    }
    if (sample.inc && !sample.a95) {
        return name(names.inc) + " needs " + name(names.a95) + " (the direction's alpha95)";
    }
    if (sample.a95 && !sample.inc) {
        return name(names.a95) + " is given without " + name(names.inc);
    }
    if (sample.intensity && !sample.sigmaInt) {
        return name(names.intensity) + " needs " + name(names.sigmaInt) +
               " (its standard deviation)";
    }
    if (sample.sigmaInt && !sample.intensity) {
        return name(names.sigmaInt) + " is given without " + name(names.intensity);
    }
    // Reached only when the earlier pairs are consistent; a declination can't get here without I.
    if (!sample.inc && !sample.intensity) {
        return "no element given: a direction needs " + name(names.inc) + " and " +
               name(names.a95) + ", an intensity " + name(names.intensity) + " and " +
               name(names.sigmaInt);
    }
    return {};
}

double sampleSigma(const Sample& sample, Element element) {
    switch (element) {
    case Element::D:
        return *sample.a95 / (kAlpha95Factor * cosDegrees(*sample.inc));
    case Element::I:
        return *sample.a95 / kAlpha95Factor;
    case Element::F:
        return *sample.sigmaInt;
    }
    return 0.0;
}

double declinationDifference(double D, double Dc) {
    // Both reductions are exact, so D and D + 360 give the same difference.
    double difference = std::fmod(D, 360.0) - std::fmod(Dc, 360.0);
    while (difference >= 180.0) {
        difference -= 360.0;
    }
    while (difference < -180.0) {
        difference += 360.0;
    }
    return difference;
}

DatingResult dateSample(const Sample& sample, std::span<const CurvePoint> curve,
                        const DateGrid& grid, double levelPercent) {
    // The level, then the curve with its grid, then the sample are checked before any arithmetic,
    // so a bad input throws before any density is formed.
    checkLevel(levelPercent);
    checkCurve(curve, grid);
    checkSample(sample);
    const std::size_t n = curve.size();
    DatingResult result;
    // Adding logs across elements forms the product of their densities. The constant -0.5 log(2
    // pi) is left out because normalisation cancels it.
    std::vector<double> combinedLog(n, 0.0);
    std::vector<bool> dateMatches(n, true);
    for (const Element e : kElements) {
        if (!sample.has(e)) {
            continue;
        }
        const double sampleSd = sampleSigma(sample, e);
        std::vector<double> logs(n);
        for (std::size_t k = 0; k < n; ++k) {
            const Offset offset = offsetAt(sample, e, sampleSd, curve[k]);
            const double distance = std::fabs(offset.difference);
            if (distance > kMatchDistance * offset.sigma) {
                dateMatches[k] = false;
            }
            // log of (sigma^2)^(-1/2) exp(-z^2 / 2), with z kept where its square is finite.
            const double z = std::min(distance / offset.sigma, kFarthestDistance);
            logs[k] = -std::log(offset.sigma) - 0.5 * z * z;
            combinedLog[k] += logs[k];
        }
        result.density.element[static_cast<int>(e)] = normalised(logs, grid.step());
    }
    // The combined density is normalised from the summed raw logs, not from the already normalised
    // element densities.
    result.density.combined = normalised(combinedLog, grid.step());
    // A single grid date where every element lies within kMatchDistance is enough for a match.
    result.matched = std::find(dateMatches.begin(), dateMatches.end(), true) != dateMatches.end();
    if (result.matched) {
        result.intervals = highestDensityIntervals(result.density.combined, grid, levelPercent);
    }
    return result;
}

std::vector<Interval> highestDensityIntervals(std::span<const double> density, const DateGrid& grid,
                                              double levelPercent) {
    checkLevel(levelPercent);
    const std::size_t n = density.size();
    if (grid.stepTenths <= 0 || n != static_cast<std::size_t>(grid.count())) {
        throw std::invalid_argument("the density does not cover the grid");
    }
    for (const double p : density) {
        if (!std::isfinite(p) || p < 0.0) {
            throw std::invalid_argument("a density must be finite and not negative");
        }
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // stable_sort keeps equal densities in date order, so the earlier date comes first among ties.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return density[a] > density[b]; });
    const double step = grid.step();
    // The whole is summed in the order the set is taken in, so that the set's own sum
    // reaches it when every date of positive density is in.
    double whole = 0.0;
    for (const std::size_t k : order) {
        whole += density[k] * step;
    }
    const double target = levelPercent / 100.0 * whole;
    std::vector<bool> taken(n, false);
    double sum = 0.0;
    std::size_t i = 0;
    // Dates are taken in falling density until the running probability reaches the target. For
    // density {0.1, 0.4, 0.3, 0.2} with step 1 and level 50, the target is 0.5: taking indices 1
    // and 2 reaches 0.7, giving one interval from year(1) to year(2). An all-zero density gives a
    // target of 0 and takes nothing.
    while (i < n && sum < target) {
        taken[order[i]] = true;
        sum += density[order[i]] * step;
        ++i;
    }
    // Tied dates are added without adding to sum. The i > 0 guard keeps order[i - 1] valid.
    while (i > 0 && i < n && density[order[i]] == density[order[i - 1]]) {
        taken[order[i]] = true;
        ++i;
    }

    std::vector<Interval> intervals;
    for (std::size_t k = 0; k < n; ++k) {
        if (!taken[k]) {
            continue;
        }
        const std::size_t first = k;
        double probability = 0.0;
        // The inner loop leaves k on the first date not taken, or on n, so the run's last date is
        // k - 1. The outer ++k then skips a date already known not to be taken.
        for (; k < n && taken[k]; ++k) {
            probability += density[k] * step;
        }
        intervals.push_back(
            {grid.year(static_cast<int>(first)), grid.year(static_cast<int>(k - 1)), probability});
    }
    return intervals;
}

std::vector<DatedSample> dateSamples(std::span<const Sample> samples, const DateGrid& grid,
                                     double levelPercent, const CurveAtSite& curveAt) {
    // The cache is keyed by exact lat and lon doubles, so sites that differ only by rounding are
    // evaluated twice. curveAt runs once per distinct site. Any exception from it or from
    // dateSample leaves the function with no result.
    std::map<std::pair<double, double>, std::vector<CurvePoint>> curves;
    std::vector<DatedSample> dated;
    dated.reserve(samples.size());
    for (const Sample& sample : samples) {
        const auto site = std::make_pair(sample.lat, sample.lon);
        auto found = curves.find(site);
        if (found == curves.end()) {
            found = curves.emplace(site, curveAt(sample.lat, sample.lon, grid)).first;
        }
        dated.push_back({sample, dateSample(sample, found->second, grid, levelPercent)});
    }
    return dated;
}

} // namespace ormeda::dating
