// The site curve: one map node's chain (CAPSET, the nudges, CAPBAS, ELMERR with the
// epoch interpolation) repeated over the dates, and the command line that asks for it.
// The chain is the map driver's own node model, so a grid node cannot drift from the map.
#include "site_curve.hpp"

#include "cap_model.hpp"
#include "fixed_point.hpp"
#include "number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace ormeda::curve {

namespace {

constexpr double kNearPole = 0.01; // degrees of cap colatitude, for the failure message only

using tools::parseNumber;
using tools::shortest;
using tools::withPlaces;

// Four significant digits: enough to tell where a site lies in the cap.
std::string roughly(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

bool looksLikeNumber(std::string_view text) {
    double ignored = 0.0;
    return parseNumber(text, ignored);
}

// One line of fixed-point fields as the map edits them: the date as in the map's
// time line, then D, I, F, eD, eI, eF as in a map record.
using grid::kElementFields;
constexpr FieldFormat kDateField = grid::kTimeField;

// For CSV: the field without its blanks and with a 0 before a bare decimal point, so
// that every reader takes it; the digits stay the map's.
std::string csvField(double value, FieldFormat field) {
    std::string text = fixedField(value, field);
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    if (!text.empty() && text.front() == '.') {
        text.insert(0, "0");
    } else if (text.size() > 1 && text[0] == '-' && text[1] == '.') {
        text.insert(1, "0");
    }
    return text;
}

std::string header(const CurveRequest& request, double colatitude) {
    if (request.csv) {
        return "year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT\n";
    }
    std::string text = "# ORMEDA field through time at one site\n";
    text += "# Site: latitude " + shortest(request.site.lat) + ", longitude " +
            shortest(request.site.lon) + " (geodetic degrees, height 0 km); cap colatitude " +
            withPlaces(colatitude, 2) + " degrees\n";
    text += "# Table: " + request.tableName + "\n";
    text += "# D, I, eD, eI in degrees; F, eF in the unit of the table's scale column\n";
    text += "# (uT for an archaeomagnetic table); errors at 95% of confidence; a line every " +
            withPlaces(request.stepTenths / 10.0, 1) + " years\n";
    text += "#   Year    D(deg)     I(deg)      F(uT)     eD(deg)     eI(deg)      eF(uT)\n";
    return text;
}

} // namespace

CurveOptions parseArguments(std::span<const std::string_view> args) {
    CurveOptions options;
    int positional = 0;
    auto valueOf = [&](std::size_t& i, std::string_view name) {
        return tools::optionValue(args, i, name);
    };
    using tools::isOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (isOption(arg, "--table")) {
            options.table = std::string(valueOf(i, "--table"));
            if (options.table.empty()) {
                throw UsageError("--table needs a file name");
            }
        } else if (isOption(arg, "--output") || arg == "-o") {
            options.output = std::string(valueOf(i, arg == "-o" ? "-o" : "--output"));
            if (options.output.empty()) {
                throw UsageError("--output needs a file name");
            }
        } else if (isOption(arg, "--step")) {
            const std::string_view text = valueOf(i, "--step");
            double years = 0.0;
            if (!parseNumber(text, years)) {
                throw UsageError("--step wants a number of years, not '" + std::string(text) + "'");
            }
            const double tenths = std::round(years * 10.0);
            if (!(tenths >= 1.0 && tenths <= kLastDateTenths) ||
                std::fabs(years * 10.0 - tenths) > 1e-6) {
                throw UsageError("--step must be a whole number of tenths of a year from 0.1 "
                                 "to 1900, not '" +
                                 std::string(text) + "'");
            }
            options.stepTenths = static_cast<int>(tenths);
        } else if (arg.size() > 1 && arg.front() == '-' && !looksLikeNumber(arg)) {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        } else {
            double value = 0.0;
            if (!parseNumber(arg, value)) {
                throw UsageError("'" + std::string(arg) + "' is not a number of degrees");
            }
            if (positional == 0) {
                if (value < -90.0 || value > 90.0) {
                    throw UsageError("latitude " + std::string(arg) +
                                     " is not between -90 and 90 degrees");
                }
                options.lat = value;
                options.latText = std::string(arg);
            } else if (positional == 1) {
                if (value < -180.0 || value > 180.0) {
                    throw UsageError("longitude " + std::string(arg) +
                                     " is not between -180 and 180 degrees");
                }
                options.lon = value;
                options.lonText = std::string(arg);
            } else {
                throw UsageError("too many arguments: '" + std::string(arg) + "'");
            }
            ++positional;
        }
    }
    if (!options.help && !options.version && positional < 2) {
        throw UsageError(positional == 0 ? "no site given (LAT LON)" : "no longitude given");
    }
    return options;
}

double curveDate(int k, int stepTenths) {
    return (k * stepTenths) / 10.0;
}

int curveDateCount(int stepTenths) {
    return kLastDateTenths / stepTenths + 1;
}

std::string curveText(const CoefficientTable& table, const CurveRequest& request) {
    // The map's own node chain: at every date the node is evaluated exactly as the grid
    // walk does it.
    CapModel model;
    const double colatitude = capColatitude(request.site.lat, request.site.lon);
    std::string text = header(request, colatitude);
    const int count = curveDateCount(request.stepTenths);
    for (int k = 0; k < count; ++k) {
        const double T = curveDate(k, request.stepTenths);
        const EpochRow row = interpolateEpoch(table, T);
        FieldElements e;
        model.evaluate(request.site.lat, request.site.lon, row, e);
        const std::array<double, 6> values = e.values();
        if (!e.finite()) {
            // Next to the cap's pole the rotation between the frames is undefined.
            const bool atPole = colatitude < kNearPole;
            throw std::runtime_error("the model gives no finite value at this site at " +
                                     csvField(T, kDateField) + " AD (cap colatitude " +
                                     roughly(colatitude) + " degrees" +
                                     (atPole ? ": too close to the cap's pole)" : ")"));
        }
        if (request.csv) {
            text += csvField(T, kDateField);
            for (std::size_t c = 0; c < values.size(); ++c) {
                text += ',';
                text += csvField(values[c], kElementFields[c]);
            }
        } else {
            appendFixed(text, T, kDateField);
            for (std::size_t c = 0; c < values.size(); ++c) {
                appendFixed(text, values[c], kElementFields[c]);
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace ormeda::curve
