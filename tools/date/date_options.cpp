// Reading ormeda-date's command line: each value read where it is typed, then the
// checks that need the whole line (the sample's elements, the range and its step).
#include "date_options.hpp"

#include "number_text.hpp"
#include "sample_values.hpp"

#include <cmath>
#include <iterator>
#include <set>
#include <utility>

namespace ormeda::dating {

using tools::isOption;

using tools::parseNumber;
using tools::shortest;
using tools::withPlaces;

namespace {

// These spellings are handed to sampleProblem, so its messages name the options the user actually
// types.
constexpr ValueNames kOptionNames{"--dec", "--inc", "--a95", "--int", "--sigma-int"};

// Tenths of a year beyond this are no date of any table (and stay far inside an int).
constexpr double kMostTenths = 1e8;

// A year as a whole number of tenths; nothing when it has finer decimals.
std::optional<int> wholeTenths(double years) {
    // The year is rounded to tenths and then checked to lie within 1e-6 of that. For example,
    // 1912.5 gives 19125, while 0.05 is refused. The bound also keeps the cast inside the range of
    // an int.
    const double tenths = std::round(years * 10.0);
    if (std::fabs(tenths) > kMostTenths || std::fabs(years * 10.0 - tenths) > 1e-6) {
        return std::nullopt;
    }
    return static_cast<int>(tenths);
}

// A date typed for --from or --to, kept as typed for the messages.
struct TypedYear {
    std::string text;
    int tenths = 0;
};

} // namespace

DateOptions parseArguments(std::span<const std::string_view> args,
                           const CommandLineDefaults& defaults) {
    DateOptions options;
    options.table = defaults.table;
    // If a default date is not a whole number of tenths, it is taken as 0.
    const int firstTenths = wholeTenths(defaults.firstYear).value_or(0);
    const int lastTenths = wholeTenths(defaults.lastYear).value_or(0);
    // From and to start as the model's whole range, spelled with shortest for the messages.
    TypedYear from{shortest(defaults.firstYear), firstTenths};
    TypedYear to{shortest(defaults.lastYear), lastTenths};
    // This is the default step's spelling, used only in the message that the step does not fit.
    std::string stepText = shortest(kDefaultStepTenths / 10.0);
    Sample sample;
    int positional = 0;
    // This is set once any measured value has been accepted. The check for --samples uses it.
    bool elementOption = false;
    // It holds the names of the options that took values; flags such as --csv are not recorded. A
    // second use of any recorded name is refused.
    std::set<std::string> seen;

    auto valueOf = [&](std::size_t& i, std::string_view name) -> std::string_view {
        if (!seen.insert(std::string(name)).second) {
            throw UsageError(std::string(name) + " is given twice");
        }
        return tools::optionValue(args, i, name);
    };
    // An empty name, as in "--table=", is refused here.
    auto fileName = [&](std::size_t& i, std::string_view name) {
        const std::string_view text = valueOf(i, name);
        if (text.empty()) {
            throw UsageError(std::string(name) + " needs a file name");
        }
        return std::string(text);
    };
    auto year = [&](std::size_t& i, std::string_view name) {
        const std::string_view text = valueOf(i, name);
        double value = 0.0;
        if (!parseNumber(text, value)) {
            throw UsageError(std::string(name) + " wants a year, not '" + std::string(text) + "'");
        }
        // The year must parse as a number and be a whole number of tenths. For example, "1200.05"
        // parses but is refused.
        const std::optional<int> tenths = wholeTenths(value);
        if (!tenths) {
            throw UsageError(std::string(name) +
                             " must be a whole number of tenths of a year, not '" +
                             std::string(text) + "'");
        }
        return TypedYear{std::string(text), *tenths};
    };
    auto measured = [&](std::size_t& i, std::string_view name, SampleValue which) {
        const std::string_view text = valueOf(i, name);
        double value = 0.0;
        // An empty reason means the value was accepted. Otherwise the reason follows the option's
        // name in the message.
        const std::string reason = readSampleValue(which, text, value);
        if (!reason.empty()) {
            throw UsageError(std::string(name) + " " + reason);
        }
        // The flag is set only after the value has been accepted.
        elementOption = true;
        return value;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (isOption(arg, "--table")) {
            options.table = fileName(i, "--table");
        } else if (isOption(arg, "--samples")) {
            options.samplesFile = fileName(i, "--samples");
        } else if (isOption(arg, "--density")) {
            options.density = fileName(i, "--density");
        } else if (isOption(arg, "--curve")) {
            options.curve = fileName(i, "--curve");
        } else if (arg == "-o" || isOption(arg, "--output")) {
            // -o and --output are one option: given once between them.
            if (seen.contains("-o") || seen.contains("--output")) {
                throw UsageError(std::string(arg == "-o" ? "-o" : "--output") + " is given twice");
            }
            options.output = fileName(i, arg == "-o" ? "-o" : "--output");
        } else if (isOption(arg, "--from")) {
            from = year(i, "--from");
        } else if (isOption(arg, "--to")) {
            to = year(i, "--to");
        } else if (isOption(arg, "--step")) {
            const std::string_view text = valueOf(i, "--step");
            double years = 0.0;
            const bool number = parseNumber(text, years);
            const std::optional<int> tenths = number ? wholeTenths(years) : std::nullopt;
            // Only the lower bound is checked here. Whether the step fits is checked against the
            // range once the whole line is read.
            if (!tenths || *tenths < 1) {
                throw UsageError("--step must be a whole number of tenths of a year, at least "
                                 "0.1, not '" +
                                 std::string(text) + "'");
            }
            options.grid.stepTenths = *tenths;
            // The step is kept as typed for the message about a step that does not fit.
            stepText = std::string(text);
        } else if (isOption(arg, "--level")) {
            const std::string_view text = valueOf(i, "--level");
            double level = 0.0;
            // The test is written negated so that NaN is refused; 0 and 100 themselves are also
            // excluded.
            if (!parseNumber(text, level) || !(level > 0.0 && level < 100.0)) {
                throw UsageError("--level must be a percentage above 0 and below 100, not '" +
                                 std::string(text) + "'");
            }
            options.level = level;
        } else if (isOption(arg, "--dec")) {
            sample.dec = measured(i, "--dec", SampleValue::Dec);
        } else if (isOption(arg, "--inc")) {
            sample.inc = measured(i, "--inc", SampleValue::Inc);
        } else if (isOption(arg, "--a95")) {
            sample.a95 = measured(i, "--a95", SampleValue::A95);
        } else if (isOption(arg, "--int")) {
            sample.intensity = measured(i, "--int", SampleValue::Int);
        } else if (isOption(arg, "--sigma-int")) {
            sample.sigmaInt = measured(i, "--sigma-int", SampleValue::SigmaInt);
        } else if (double ignored = 0.0;
                   arg.size() > 1 && arg.front() == '-' && !parseNumber(arg, ignored)) {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        } else if (positional < 2) {
            // The first positional argument is the latitude and the second the longitude. Each is
            // checked by readSampleValue.
            const bool latitude = positional == 0;
            double& value = latitude ? sample.lat : sample.lon;
            const std::string reason =
                readSampleValue(latitude ? SampleValue::Lat : SampleValue::Lon, arg, value);
            if (!reason.empty()) {
                throw UsageError((latitude ? "latitude " : "longitude ") + reason);
            }
            ++positional;
        } else {
            throw UsageError("too many arguments: '" + std::string(arg) + "'");
        }
    }
    // With --help or --version, none of the whole-line checks apply.
    if (options.help || options.version) {
        return options;
    }

    if (options.batch()) {
        if (positional > 0 || elementOption) {
            throw UsageError("--samples takes the sites and values from its file: give no LAT "
                             "LON, --dec, --inc, --a95, --int or --sigma-int with it");
        }
        if (!options.curve.empty()) {
            throw UsageError("--curve writes the curve of one sample: not with --samples");
        }
    } else {
        if (positional < 2) {
            throw UsageError(positional == 0 ? "no site given (LAT LON)" : "no longitude given");
        }
        // An empty answer means the combination of elements given is acceptable.
        const std::string problem = sampleProblem(sample, kOptionNames);
        if (!problem.empty()) {
            throw UsageError(problem);
        }
        options.sample = sample;
    }

    const std::string modelDates =
        shortest(defaults.firstYear) + " to " + shortest(defaults.lastYear) + " AD";
    for (const auto& [name, typed] : {std::pair{"--from", &from}, std::pair{"--to", &to}}) {
        // Both dates must lie within the model's dates. The defaults pass this check when they are
        // whole numbers of tenths.
        if (typed->tenths < firstTenths || typed->tenths > lastTenths) {
            throw UsageError(std::string(name) + " " + typed->text +
                             " is outside the model's dates, " + modelDates);
        }
    }
    // --from must come strictly before --to; equal dates are refused.
    if (from.tenths >= to.tenths) {
        throw UsageError("--from " + from.text + " is not before --to " + to.text);
    }
    // The range must hold at least two dates. For example, --from 1000 --to 1000.5 is 5 tenths, so
    // a step of 1 (10 tenths) is refused.
    if (options.grid.stepTenths > to.tenths - from.tenths) {
        throw UsageError("--step " + stepText + " does not fit the range " + from.text + " to " +
                         to.text + " AD: the range must hold at least two dates");
    }
    options.grid.fromTenths = from.tenths;
    options.grid.toTenths = to.tenths;

    // The three output names are compared pairwise, which makes three pairs. Empty names stand for
    // outputs not asked for and are skipped. Only identical spellings are caught.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"-o", &options.output}, {"--density", &options.density}, {"--curve", &options.curve}};
    for (std::size_t a = 0; a < std::size(outputs); ++a) {
        for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
            const std::string& name = *outputs[a].second;
            if (!name.empty() && name == *outputs[b].second) {
                throw UsageError(std::string(outputs[a].first) + " and " + outputs[b].first +
                                 " name the same file '" + name + "'");
            }
        }
    }
    return options;
}

} // namespace ormeda::dating
