// ormeda-curve: the model's field through time at one site, D, I, F and their 95%
// errors from 0 to 1900 AD, with the same chain and the same digits as a map node.
#include "cap_model.hpp"
#include "output_file.hpp"
#include "program_stop.hpp"
#include "site_curve.hpp"
#include "tool_frame.hpp"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ormeda;
using namespace ormeda::curve;

using namespace ormeda::tools;

// One frame serves both run and main. Its name starts every message, and it gives each path its
// exit status.
const ToolFrame kTool("ormeda-curve");

constexpr std::string_view kHelp =
    R"(Usage: ormeda-curve LAT LON [--table FILE] [--step YEARS] [--csv] [--output FILE]

Writes the ORMEDA model's declination D, inclination I and intensity F, with their
errors at 95% of confidence, at the site LAT, LON (geodetic degrees, east positive,
height 0) for every date from 0 to 1900 AD, one line per date. The chain is the
map's own, so a site on a node of the map's grid gives the map's digits.

Options:
  --table FILE    coefficient table (default ORMEDA_coeff.inp in the current folder)
  --step YEARS    years between dates, a whole number of tenths from 0.1 to 1900
                  (default 5: the table's epochs); dates start at 0 and end at or
                  before 1900
  --csv           comma-separated values with a one-line header, instead of text
  -o, --output FILE
                  write to FILE (replaced only once the whole curve is written)
                  instead of standard output
  -h, --help      show this help and exit
  --version       show the version and exit

Output: text lines starting with '#' (the site, the table, the units and the column
names), then one line per date: the year (AD) and D, I, F, eD, eI, eF in the map's
fixed-point fields (two decimals; D, I and their errors in degrees; F and eF in the
unit of the table's scale column, microtesla for an archaeomagnetic table). With
--csv: a header year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT and the same digits.

Sites whose colatitude in the model's cap exceeds the cap's 40 degrees are refused;
sites inside the cap but outside the map's region (latitudes 35 to 60, longitudes
-15 to 30) are computed with a warning. Messages go to standard error.

Exit status: 0 curve written; 1 table unreadable or output not written; 2 wrong
command line; 3 site outside the model's cap; 4 the computation failed.
)";

int run(const std::vector<std::string_view>& args) {
    CurveOptions options;
    try {
        // A wrong command line ends with status 2, the reason and the pointer to --help.
        options = parseArguments(args);
    } catch (const UsageError& e) {
        return kTool.usageError(e.what());
    }
    // --help and --version are answered before any check of the site. parseArguments does not
    // demand LAT LON when either one is given.
    if (const auto status = kTool.answerHelpOrVersion(options.help, options.version, kHelp)) {
        return *status;
    }

    // The site is moved exactly as a map node would be. The cap test and the curve both use this
    // moved position, so a grid node matches the map.
    const Site site = grid::nudged(options.lat, options.lon);
    const double colatitude = capColatitude(site.lat, site.lon);
    // Messages quote the coordinates as they were typed, not the moved position.
    const std::string siteText = options.latText + ", " + options.lonText;
    // The test is written negated so that a NaN colatitude is refused too, because every
    // comparison with NaN is false.
    if (!(colatitude <= kCapHalfAngle)) {
        kTool.say(capRefusal(siteText, colatitude));
        return kExitRefused;
    }
    // Being outside the map's region only draws a warning; the curve is still computed.
    if (!grid::insideRegion(site.lat, site.lon)) {
        kTool.say("warning: " + outsideRegionWarning(siteText, "computed"));
    }

    CurveRequest request;
    request.site = site;
    request.stepTenths = options.stepTenths;
    request.csv = options.csv;
    request.tableName = options.table;
    std::string text;
    // The table is read only after the site has passed the cap test, so a refused site never opens
    // it.
    try {
        CoefficientTable table;
        loadCoefficientTable(table, options.table);
        text = curveText(table, request);
    } catch (const ProgramStop& stop) {
        return kTool.stopped(stop);
    } catch (const std::runtime_error& e) {
        kTool.say(e.what());
        return kExitComputation;
    }

    // The whole curve is built in memory before anything is written. The table's path is passed as
    // a protected input, so "-o" naming the table is refused rather than overwriting it.
    if (!options.output.empty()) {
        try {
            tools::writeOutputFile(options.output, text,
                                   {{options.table, "the coefficient table"}});
        } catch (const tools::OutputError& e) {
            kTool.say(e.what());
            return kExitFiles;
        }
        return kExitDone;
    }
    // Without -o the curve goes to standard output. A failed flush there gives status 1.
    return kTool.writeStandardOutput(text);
}

} // namespace

int main(int argc, char** argv) {
    // The frame skips the program's name, sends the library's console texts to standard error and
    // returns run's status.
    return kTool.main(argc, argv, run);
}
