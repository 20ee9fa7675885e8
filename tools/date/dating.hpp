// Archaeomagnetic dating of one sample against the model's curve at the sample's own
// site: the sample's standard deviations, each element's density over a grid of dates,
// their combined density, the highest-density intervals and the no-match rule.
// The curve comes from outside (the model's chain evaluated at the site), so this
// unit needs nothing beyond the standard library.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ormeda::dating {

// A 95% error divided by this is one standard deviation (the model's errors).
inline constexpr double kModelErrorFactor = 1.96;
// alpha95 divided by this is the inclination's standard deviation, and divided by this
// and cos I the declination's (Lanos et al. 2005; Suttie and Nilsson 2019).
inline constexpr double kAlpha95Factor = 2.448;
// A date matches when every given element lies within this many combined standard
// deviations of the curve.
inline constexpr double kMatchDistance = 5.0;
// Distances beyond this many combined standard deviations all count as this many, so
// that their squares stay finite; such a sample matches no date anyway.
inline constexpr double kFarthestDistance = 1e150;

inline constexpr double kDefaultLevel = 95.0; // percent
inline constexpr int kDefaultStepTenths = 10; // one year

// The dates FROM, FROM+STEP, ... up to and not beyond TO, held in tenths of a year so
// that every date is the double nearest to its decimal spelling.
struct DateGrid {
    int fromTenths = 0;
    int toTenths = 0;
    int stepTenths = kDefaultStepTenths;

    int count() const { return (toTenths - fromTenths) / stepTenths + 1; }
    double year(int k) const { return (fromTenths + k * stepTenths) / 10.0; }
    double step() const { return stepTenths / 10.0; }
};

// The model at the site at one date: D, I (degrees) and F (the unit of the table's
// scale column), unrounded, with their errors at 95% of confidence.
struct CurvePoint {
    double year = 0.0;
    double D = 0.0;
    double I = 0.0;
    double F = 0.0;
    double eD = 0.0;
    double eI = 0.0;
    double eF = 0.0;
};

enum class Element { D, I, F };
inline constexpr int kElementCount = 3;
inline constexpr std::array<Element, kElementCount> kElements = {Element::D, Element::I,
                                                                 Element::F};

// One sample: its site and what was measured. A direction is I with its alpha95 and
// optionally D; an intensity is F with its standard deviation.
struct Sample {
    std::string name;                // empty for the sample of a command line
    double lat = 0.0;                // geodetic degrees north
    double lon = 0.0;                // degrees east
    std::optional<double> dec;       // degrees
    std::optional<double> inc;       // degrees
    std::optional<double> a95;       // degrees
    std::optional<double> intensity; // the unit of the table's scale column
    std::optional<double> sigmaInt;  // one standard deviation, same unit

    bool has(Element element) const;
    // The value measured for an element that the sample has.
    double value(Element element) const;
};

// The names a message gives the measured values: option names on a command line,
// column names in a sample file.
struct ValueNames {
    std::string_view dec, inc, a95, intensity, sigmaInt;
};

// Why the sample's set of values cannot be dated (a declination without its
// inclination and alpha95, an inclination without alpha95, an intensity without its
// standard deviation or the reverse, or no element at all); empty when it can.
std::string sampleProblem(const Sample& sample, const ValueNames& names);

// The sample's one standard deviation of a given element: sigma_I = alpha95 / 2.448,
// sigma_D = alpha95 / (2.448 cos I) with the sample's I, sigma_F as given.
double sampleSigma(const Sample& sample, Element element);

// The declination difference D - Dc, wrapped into [-180, 180).
double declinationDifference(double D, double Dc);

// One highest-density interval: its first and last grid dates (years AD) and the
// probability of its dates (the sum of density times STEP).
struct Interval {
    double from = 0.0;
    double to = 0.0;
    double probability = 0.0;
};

// Densities over the grid, in 1/year, each normalised so that the sum of p(t) times
// STEP is 1 (a uniform prior over the range). An element not given has no values.
struct Densities {
    std::array<std::vector<double>, kElementCount> element;
    std::vector<double> combined;

    const std::vector<double>& of(Element e) const { return element[static_cast<int>(e)]; }
};

struct DatingResult {
    Densities density;
    // False when at every grid date at least one given element lies more than
    // kMatchDistance combined standard deviations from the curve.
    bool matched = false;
    // The highest-density intervals at the level asked for, in date order; empty when
    // the sample matches no date.
    std::vector<Interval> intervals;
};

// Dates one sample against the curve at its site; curve[k] is the model at
// grid.year(k). Each element's density is formed in logarithms, so a sample far from
// the curve still gives finite, normalised values. Throws std::invalid_argument for a
// curve of the wrong length, at dates other than the grid's, or with values that are
// not finite or negative errors; for a sample that sampleProblem refuses or whose
// values are not finite; for standard deviations whose combination overflows; and for
// a level outside (0, 100).
DatingResult dateSample(const Sample& sample, std::span<const CurvePoint> curve,
                        const DateGrid& grid, double levelPercent);

// The highest-density set of a density over the grid at levelPercent: grid dates in
// order of decreasing density, the earlier date first among equal densities, until
// their probability reaches levelPercent/100 of the whole; every further date whose
// density equals the last one taken is taken too, so the set does not depend on the
// order of equal densities. Returned as the maximal runs of consecutive grid dates.
std::vector<Interval> highestDensityIntervals(std::span<const double> density, const DateGrid& grid,
                                              double levelPercent);

// The model's curve at a site for every date of the grid: what the program's model
// chain provides. It may throw; the exception passes through dateSamples.
using CurveAtSite =
    std::function<std::vector<CurvePoint>(double lat, double lon, const DateGrid& grid)>;

struct DatedSample {
    Sample sample;
    DatingResult result;
};

// Dates every sample as if it were given alone, in the order given; samples at the
// same site (equal lat and lon) share one evaluation of the curve.
std::vector<DatedSample> dateSamples(std::span<const Sample> samples, const DateGrid& grid,
                                     double levelPercent, const CurveAtSite& curveAt);

} // namespace ormeda::dating
