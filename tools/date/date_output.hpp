// What ormeda-date writes: the intervals as text or CSV, and the density file.
//
// Text: '#' lines naming the site, the table, the elements used with their values, the
// grid of dates and the level, then one line per highest-density interval
//   FROM TO PROBABILITY
// in columns of 10, 8 and 13 characters. With samples from a file, the table, dates and
// level come first, then each sample's block under '# Sample: NAME'. A sample that
// matches no date gets a '# No match: ...' line in place of its intervals.
//
// CSV: the header from_AD,to_AD,probability and a row per interval; with samples from a
// file, a first column name (a sample with no match has no row).
//
// Density file: the header year_AD,p_D,p_I,p_F,p_combined and a row per grid date, an
// empty cell for an element not given; with samples from a file a first column name.
//
// Curve file (one sample): '#' lines naming the site, the table, the dates and the
// level, then the sample's values, one line per element given,
//   # Sample D: value 352.4, standard deviation 1.98436 (degrees)
// and its intervals,
//   # Interval: FROM TO PROBABILITY
// (or the '# No match' line), then the header year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT
// (as ormeda-curve --csv writes it) and the model's curve at the site on every grid
// date, four decimals. It holds what a picture of the dating needs besides the densities.
//
// Numbers: years AD with no decimals when the first date and the step are whole years,
// else one decimal; probabilities as fractions with four decimals; densities (per year)
// with seven significant digits in exponent form, 1.234568e-03. Names are quoted in CSV
// as spreadsheets do when they hold a comma, a quote or blanks at either end.
#pragma once

#include "dating.hpp"

#include <span>
#include <string>

namespace ormeda::dating {

inline constexpr int kProbabilityPlaces = 4;
inline constexpr int kDensityDigits = 7;
inline constexpr int kCurvePlaces = 4;
inline constexpr int kSigmaDigits = 6;

struct ReportSettings {
    std::string tableName; // as given on the command line
    DateGrid grid;
    double level = kDefaultLevel; // percent
    bool batch = false;           // samples from a file: named blocks and name columns
};

std::string intervalsText(std::span<const DatedSample> dated, const ReportSettings& settings);
std::string intervalsCsv(std::span<const DatedSample> dated, const ReportSettings& settings);
std::string densityCsv(std::span<const DatedSample> dated, const ReportSettings& settings);
std::string curveCsv(const DatedSample& dated, std::span<const CurvePoint> curve,
                     const ReportSettings& settings);

// Years AD as the outputs write them for this grid.
std::string yearText(double year, const DateGrid& grid);

} // namespace ormeda::dating
