// The field through time at one site: the model's D, I, F and their 95% errors at a
// run of dates from 0 to 1900 AD, computed with the very chain of a map node, and
// the command line of ormeda-curve that asks for it.
#pragma once

#include "coefficient_table.hpp"
#include "tool_options.hpp"
#include "map_grid.hpp"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ormeda::curve {

inline constexpr int kDefaultStepTenths = 50; // the table's own epochs, every 5 years
inline constexpr int kLastDateTenths = 19000; // 1900 AD

// A command line that cannot be carried out; the message says why.
using UsageError = tools::UsageError;

struct CurveOptions {
    double lat = 0.0;    // geodetic degrees north, as given
    double lon = 0.0;    // degrees east, as given
    std::string latText; // the two as the user typed them, for messages
    std::string lonText;
    std::string table = kCoefficientFile;
    int stepTenths = kDefaultStepTenths; // step between dates, in tenths of a year
    bool csv = false;
    std::string output; // empty: standard output
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Throws UsageError.
CurveOptions parseArguments(std::span<const std::string_view> args);

// A site is computed at the position a map node there is computed at (grid::nudged).
using Site = grid::Position;

// The dates of the curve, stepTenths apart from 0 up to 1900 AD: date k is
// (k * stepTenths) / 10, so it is the double nearest to its decimal spelling.
double curveDate(int k, int stepTenths);
int curveDateCount(int stepTenths);

struct CurveRequest {
    Site site;
    int stepTenths = kDefaultStepTenths;
    bool csv = false;
    std::string tableName; // shown in the text header
};

// The whole curve as text: header and one line per date. Every value is edited in
// the map's fixed-point fields, so a grid node shows the map's digits. Throws
// std::runtime_error if the model gives a value that is not finite.
std::string curveText(const CoefficientTable& table, const CurveRequest& request);

} // namespace ormeda::curve
