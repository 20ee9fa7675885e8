// ormeda-date: archaeomagnetic dating of a sample, or of a file of samples, against the
// model's curve at each sample's own site: the densities over a grid of dates and the
// highest-density intervals.
#include "cap_model.hpp"
#include "coefficient_table.hpp"
#include "date_options.hpp"
#include "date_output.hpp"
#include "dating.hpp"
#include "map_grid.hpp"
#include "model_curve.hpp"
#include "number_text.hpp"
#include "output_file.hpp"
#include "program_stop.hpp"
#include "sample_file.hpp"
#include "tool_frame.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ormeda;
using namespace ormeda::dating;
using namespace ormeda::tools;

// Exit statuses, documented in --help: the companion programs' own (a sample file that
// cannot be read counts with the files, a malformed one with the command line), and
constexpr int kExitNoMatch = 5; // no sample matches the model at any date of the range

const tools::ToolFrame kTool("ormeda-date");

// The model's dates: the first and last epochs of the table.
constexpr double kFirstModelYear = 0.0;
constexpr double kLastModelYear = (kTableRows - 1) * kEpochStep;

constexpr std::string_view kHelp =
    R"(Usage: ormeda-date [OPTIONS] LAT LON --inc I --a95 A95 [--dec D]
                   [--int F --sigma-int S]
       ormeda-date [OPTIONS] --samples FILE

Dates an archaeomagnetic sample against the ORMEDA model's curve at the
sample's own site (geodetic degrees LAT, LON, east positive, height 0): the
probability density of each element given and of all of them together over
the dates, and the intervals of highest density that hold LEVEL percent of it.
The curve is the model's D, I, F and their 95% errors, unrounded, from the
map's own chain at every date of the grid FROM, FROM+STEP, ... (not beyond TO).

Sample:
  --inc I         inclination (degrees) and --a95 A95, the direction's alpha95
  --dec D         declination (degrees); needs --inc and --a95
  --int F         intensity and --sigma-int S, its standard deviation, in the
                  unit of the table's scale column (microtesla for
                  archaeomagnetic tables)
  Any of D, I, F may be given: a direction, an intensity or both.
  --samples FILE  date every sample of FILE as if given alone: CSV with the
                  header name,lat,lon,dec,inc,a95,int,sigma_int, an empty cell
                  for a value not measured

Options:
  --table FILE    coefficient table (default ORMEDA_coeff.inp in the current
                  folder; only read)
  --from YEAR     first date (default 0)
  --to YEAR       last date (default 1900)
  --step YEARS    years between dates (default 1); dates and steps are whole
                  numbers of tenths of a year, and the range holds two dates
                  at least
  --level PERCENT level of the highest-density intervals (default 95)
  --csv           the intervals as CSV: from_AD,to_AD,probability (with
                  --samples a first column name)
  --density FILE  write the densities, CSV: year_AD,p_D,p_I,p_F,p_combined (an
                  empty cell for an element not given; with --samples a first
                  column name)
  --curve FILE    write the model's curve at the site on the dates of the
                  dating, with the sample and its intervals, for plot-dating
                  (one sample only)
  -o, --output FILE
                  write the intervals to FILE instead of standard output
  -h, --help      show this help and exit
  --version       show the version and exit
Files are replaced only once their whole text is written; none of them may be
the table or the sample file.

Method: the sample's sigma_I = A95 / 2.448 and sigma_D = A95 / (2.448 cos I)
(Lanos et al. 2005; Suttie and Nilsson 2019); the model's standard deviation is
its 95% error divided by 1.96. Each element's density is a normal law of the
difference to the curve with the two variances added (declinations compared
within -180 to 180); the combined density is their product; each is normalised
to 1 over the dates, which are equally likely beforehand. The highest-density
set takes dates in order of decreasing combined density until it holds LEVEL
percent; its runs of consecutive dates are the intervals.

Output: '#' lines naming the site, the table, the dates, the level and the
elements used, then one line per interval: FROM TO PROBABILITY (years AD,
probability as a fraction). With --samples: each sample's lines under
'# Sample: NAME'.

A sample matches no date when at every date of the grid at least one element
given lies more than 5 combined standard deviations from the curve: its text
says '# No match' and it has no interval. With --samples the samples that
match no date are named on standard error; the others are dated all the same.

Sites whose colatitude in the model's cap exceeds 40 degrees are refused (with
--samples: the whole file, each such sample named); sites inside the cap but
outside the map's region are dated with a warning. Messages go to standard
error.

Exit status: 0 dated (with --samples: at least one sample matches); 1 table or
sample file unreadable, or an output not written; 2 wrong command line or
malformed sample file; 3 a site outside the model's cap; 4 the computation
failed; 5 no sample matches the model at any date of the range (the outputs
are written all the same).
)";

void message(const std::string& text) {
    kTool.say(text);
}

std::string siteText(const Sample& sample) {
    return shortest(sample.lat) + ", " + shortest(sample.lon);
}

// "the sample" on a command line, "sample 'K1'" from a file.
std::string sampleTitle(const Sample& sample, bool batch) {
    return batch ? "sample '" + sample.name + "'" : std::string("the sample");
}

// The whole of a file as text; false with the system's reason when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text, std::string& reason) {
    // errno is cleared first so that the reason given below is the one left by fopen or by the
    // reads. When ferror is set but errno stayed 0, the words "read error" are used instead.
    errno = 0;
    // fclose is the deleter, so the file is closed on each of the three returns, the failed read
    // included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    // The file is read in 64 KiB pieces, each appended to `text`. `text` is never cleared, so the
    // caller passes an empty string. fread returning 0 means either the end or an error, and the
    // ferror check after the loop tells the two apart.
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        reason = errno != 0 ? std::strerror(errno) : "read error";
        return false;
    }
    return true;
}

// Refuses every sample whose site lies outside the model's cap, and warns of those
// outside the map's region. Returns false when one was refused.
bool checkSites(const std::vector<Sample>& samples, bool batch) {
    // Every sample is checked, even after a refusal, so that each site outside the cap is named
    // before the run stops.
    int refused = 0;
    for (const Sample& sample : samples) {
        const double colatitude = siteCapColatitude(sample.lat, sample.lon);
        const std::string who = batch ? sampleTitle(sample, batch) + ": " : std::string();
        // The test is written negated so that a NaN colatitude is refused as well, because any
        // comparison with NaN is false.
        if (!(colatitude <= kCapHalfAngle)) {
            message(who + capRefusal(siteText(sample), colatitude));
            ++refused;
        } else if (!grid::insideRegion(sample.lat, sample.lon)) {
            message("warning: " + who + outsideRegionWarning(siteText(sample), "dated"));
        }
    }
    // The count of refusals is given only for a file. A single sample has already been named in
    // its own refusal.
    if (refused > 0 && batch) {
        message("nothing dated: " + std::to_string(refused) + " of " +
                std::to_string(samples.size()) + " samples lie outside the model's cap");
    }
    return refused == 0;
}

// Steps in order: parse, answer help or version, read the samples, check the sites, load the table
// and date, name the unmatched samples, build the report, write the files, then standard output.
// Each failure returns the status the help lists for it.
int run(const std::vector<std::string_view>& args) {
    DateOptions options;
    try {
        // The defaults handed to the parser: the table's file name and the model's first and last
        // epochs, which bound the grid of dates.
        options = parseArguments(args, {kCoefficientFile, kFirstModelYear, kLastModelYear});
    } catch (const UsageError& e) {
        return kTool.usageError(e.what());
    }
    // A status comes back only when help or version was asked for. run stops there, before any
    // file is read.
    if (const auto status = kTool.answerHelpOrVersion(options.help, options.version, kHelp)) {
        return *status;
    }

    const bool batch = options.batch();
    std::vector<Sample> samples;
    if (batch) {
        std::string text, reason;
        // An unreadable sample file is a file failure (status 1). A malformed one is treated like
        // a wrong command line (status 2).
        if (!readWholeFile(options.samplesFile, text, reason)) {
            message("cannot read sample file '" + options.samplesFile + "': " + reason);
            return kExitFiles;
        }
        try {
            samples = readSamples(text, options.samplesFile);
        } catch (const SampleFileError& e) {
            message(e.what());
            return kExitUsage;
        }
    } else {
        samples.push_back(*options.sample);
    }
    // The sites are checked before the table is loaded. One site outside the cap stops the whole
    // file, and nothing is dated.
    if (!checkSites(samples, batch)) {
        return kExitRefused;
    }

    // The curve of the last site asked for: the --curve file's, with one sample.
    std::vector<CurvePoint> lastCurve;
    std::vector<DatedSample> dated;
    try {
        // The table is owned by a unique_ptr, so it is freed however the try block is left.
        const auto table = std::make_unique<CoefficientTable>();
        loadCoefficientTable(*table, options.table);
        // Each call overwrites lastCurve, which is captured by reference, and returns a copy of
        // it. After dateSamples has run, lastCurve therefore holds the curve of the last site
        // asked for; with one sample that is the sample's own curve, which --curve writes.
        const CurveAtSite curveAt = [&](double lat, double lon, const DateGrid& grid) {
            lastCurve = modelCurve(*table, lat, lon, grid);
            return lastCurve;
        };
        // ProgramStop is caught before the standard exceptions. std::invalid_argument is a
        // logic_error and not a runtime_error, so it needs a handler of its own. modelCurve's
        // non-finite value arrives as a runtime_error.
        dated = dateSamples(samples, options.grid, options.level, curveAt);
    } catch (const ProgramStop& stop) {
        return kTool.stopped(stop);
    } catch (const std::invalid_argument& e) {
        message("the computation failed: " + std::string(e.what()));
        return kExitComputation;
    } catch (const std::runtime_error& e) {
        message(e.what());
        return kExitComputation;
    }

    // Every unmatched sample is named, and the loop never stops early. The count of matched
    // samples decides the final status.
    int matched = 0;
    for (const DatedSample& one : dated) {
        if (one.result.matched) {
            ++matched;
            continue;
        }
        // The range in the message is the grid's first date, year(0), and its last date,
        // year(count() - 1).
        message(sampleTitle(one.sample, batch) + " matches the model at no date from " +
                yearText(options.grid.year(0), options.grid) + " to " +
                yearText(options.grid.year(options.grid.count() - 1), options.grid) +
                " AD: at every date at least one element lies more than " +
                shortest(kMatchDistance) + " combined standard deviations from the curve");
    }

    const ReportSettings settings{options.table, options.grid, options.level, batch};
    // The report is built once, before any file is written, so the -o file and standard output
    // carry the same text.
    const std::string result =
        options.csv ? intervalsCsv(dated, settings) : intervalsText(dated, settings);
    // These are the files that no output may replace. The sample file is added only when one was
    // read.
    std::vector<tools::ProtectedInput> inputs = {{options.table, "the coefficient table"}};
    if (batch) {
        inputs.push_back({options.samplesFile, "the sample file"});
    }
    try {
        // The outputs are written as density, curve, then intervals. An OutputError stops the
        // rest, but files already written stay in place.
        if (!options.density.empty()) {
            tools::writeOutputFile(options.density, densityCsv(dated, settings), inputs);
        }
        if (!options.curve.empty()) {
            // The front sample and lastCurve belong together only when there is a single sample.
            tools::writeOutputFile(options.curve, curveCsv(dated.front(), lastCurve, settings),
                                   inputs);
        }
        if (!options.output.empty()) {
            tools::writeOutputFile(options.output, result, inputs);
        }
    } catch (const tools::OutputError& e) {
        message(e.what());
        return kExitFiles;
    }
    // Standard output is written only when no -o file was given.
    if (options.output.empty() && kTool.writeStandardOutput(result) != kExitDone) {
        return kExitFiles;
    }
    // Status 5 comes after every output has been written. A single unmatched sample was already
    // named in the loop above, so the summary is for files only.
    if (matched == 0) {
        if (batch) {
            message("no sample matches the model at any date of the range");
        }
        return kExitNoMatch;
    }
    return kExitDone;
}

} // namespace

int main(int argc, char** argv) {
    return kTool.main(argc, argv, run);
}
