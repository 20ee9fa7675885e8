// ormeda-date's command line: what a correct line gives, and every wrong line refused
// with a message that shows the numbers as typed.
#include "date_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ormeda::dating {
namespace {

// The program's defaults stand outside this unit; any table name and range will do.
const CommandLineDefaults kDefaults{"model.inp", 0.0, 1900.0};

// Every parse in this file uses the same defaults: table "model.inp" and dates 0 to 1900 AD. The
// default-grid expectations and the "0 to 1900 AD" range messages below depend on them.
DateOptions parse(const std::vector<std::string_view>& args) {
    return parseArguments(args, kDefaults);
}

TEST(DateOptions, OneSampleWithEveryOption) {
    // Both "--opt value" and "--opt=value" forms appear here, and "-3.5" and "--dec=-12" are read
    // as values rather than options. Together they check that a leading minus on a number does not
    // start an option.
    const DateOptions o =
        parse({"45",      "-3.5",        "--inc", "60",      "--a95=2.5", "--dec=-12", "--int",
               "55",      "--sigma-int", "2",     "--from",  "500",       "--to=1500", "--step",
               "2.5",     "--level",     "68.3",  "--csv",   "--density", "d.csv",     "-o",
               "out.txt", "--table",     "t.inp", "--curve", "c.csv"});
    // Giving LAT LON with element options fills sample. batch() then stays false because no
    // --samples was given.
    ASSERT_TRUE(o.sample.has_value());
    EXPECT_FALSE(o.batch());
    EXPECT_EQ(o.sample->lat, 45.0);
    EXPECT_EQ(o.sample->lon, -3.5);
    EXPECT_EQ(o.sample->inc, 60.0);
    EXPECT_EQ(o.sample->a95, 2.5);
    EXPECT_EQ(o.sample->dec, -12.0);
    EXPECT_EQ(o.sample->intensity, 55.0);
    EXPECT_EQ(o.sample->sigmaInt, 2.0);
    // Years are stored as whole tenths: --from 500 becomes 5000, --to=1500 becomes 15000 and
    // --step 2.5 becomes 25.
    EXPECT_EQ(o.grid.fromTenths, 5000);
    EXPECT_EQ(o.grid.toTenths, 15000);
    EXPECT_EQ(o.grid.stepTenths, 25);
    // The exact comparison holds because "68.3" and the literal 68.3 give the same double.
    EXPECT_EQ(o.level, 68.3);
    EXPECT_TRUE(o.csv);
    // --density, -o, --table and --curve name four different files here, so the check that no two
    // outputs share a file lets this line through.
    EXPECT_EQ(o.density, "d.csv");
    EXPECT_EQ(o.output, "out.txt");
    EXPECT_EQ(o.table, "t.inp");
    EXPECT_EQ(o.curve, "c.csv");
}

// One sample dated with intensity only, then a batch, and then the two flags that need neither a
// site nor an element.
TEST(DateOptions, DefaultsAndBatch) {
    // An intensity pair alone is a complete element, so no --inc or --a95 is required.
    const DateOptions one = parse({"-45", "10", "--int", "55", "--sigma-int", "2"});
    ASSERT_TRUE(one.sample.has_value());
    EXPECT_EQ(one.sample->lat, -45.0);
    EXPECT_FALSE(one.sample->inc.has_value());
    // With no --from, --to or --step, the grid spans the defaults at one year: 0 to 19000 tenths
    // in steps of 10, so count() = 19000 / 10 + 1 = 1901 dates.
    EXPECT_EQ(one.grid.fromTenths, 0);
    EXPECT_EQ(one.grid.toTenths, 19000);
    EXPECT_EQ(one.grid.stepTenths, 10);
    EXPECT_EQ(one.grid.count(), 1901);
    EXPECT_EQ(one.level, 95.0);
    EXPECT_EQ(one.table, "model.inp");
    EXPECT_FALSE(one.csv);
    // Unset file options stay as empty strings rather than taking a name of their own.
    EXPECT_EQ(one.output, "");
    EXPECT_EQ(one.density, "");

    // The batch line gives no LAT LON, as --samples requires. Its half-year bounds become 0.5 → 5
    // and 1899.5 → 18995 tenths.
    const DateOptions batch =
        parse({"--samples", "s.csv", "--from=0.5", "--to", "1899.5", "--output=o"});
    EXPECT_TRUE(batch.batch());
    EXPECT_FALSE(batch.sample.has_value());
    EXPECT_EQ(batch.samplesFile, "s.csv");
    EXPECT_EQ(batch.grid.fromTenths, 5);
    EXPECT_EQ(batch.grid.toTenths, 18995);
    EXPECT_EQ(batch.output, "o");

    // Neither line has a site or an element, so --help and --version must be accepted before those
    // checks run.
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

// Every case must throw UsageError with exactly the expected text. Values are echoed as typed,
// e.g. '800.0' and '-1e1' rather than reformatted numbers, and a repeated option is named by its
// later spelling ("-o" then "--output" reports --output).
TEST(DateOptions, WrongCommandLinesAreRefused) {
    // A complete direction, to which each case adds its one fault.
    const std::vector<std::string_view> site = {"45", "10", "--inc", "60", "--a95", "2"};
    // Each Case is one wrong command line and the message it must produce.
    struct Case {
        std::vector<std::string_view> args;
        // When true, the complete direction in site is put first, so the case adds only its own
        // fault. This is why {"--inc", "61"} counts as a repeat.
        bool withSite;
        std::string message;
    };
    // Some cases rely on defaults. "--from 1850 --step 60" keeps the default end of 1900, and 50
    // years hold only one date at a 60-year step. "--samples s.csv" fails only because site
    // supplies LAT LON, and "--step 0.25" fails because 2.5 tenths is not whole.
    const std::vector<Case> cases = {
        {{}, false, "no site given (LAT LON)"},
        {{"45", "--int", "50", "--sigma-int", "1"}, false, "no longitude given"},
        {{"45", "10"},
         false,
         "no element given: a direction needs --inc and --a95, an intensity --int and "
         "--sigma-int"},
        {{"45", "10", "--inc", "60"}, false, "--inc needs --a95 (the direction's alpha95)"},
        {{"45", "10", "--inc", "60", "--dec", "5"},
         false,
         "--dec needs --inc and --a95 (the error of D depends on I)"},
        {{"45", "10", "--dec", "5", "--a95", "2"},
         false,
         "--dec needs --inc and --a95 (the error of D depends on I)"},
        {{"45", "10", "--a95", "2"}, false, "--a95 is given without --inc"},
        {{"--int", "60"}, true, "--int needs --sigma-int (its standard deviation)"},
        {{"--sigma-int", "2"}, true, "--sigma-int is given without --int"},
        {{"--from", "1500", "--to", "1000"}, true, "--from 1500 is not before --to 1000"},
        {{"--from", "800", "--to", "800.0"}, true, "--from 800 is not before --to 800.0"},
        {{"--from=100", "--to=300", "--step", "250"},
         true,
         "--step 250 does not fit the range 100 to 300 AD: the range must hold at least two "
         "dates"},
        {{"--from", "1850", "--step", "60"},
         true,
         "--step 60 does not fit the range 1850 to 1900 AD: the range must hold at least two "
         "dates"},
        {{"--step", "0.25"},
         true,
         "--step must be a whole number of tenths of a year, at least 0.1, not '0.25'"},
        {{"--step", "0"},
         true,
         "--step must be a whole number of tenths of a year, at least 0.1, not '0'"},
        {{"--step", "-1"},
         true,
         "--step must be a whole number of tenths of a year, at least 0.1, not '-1'"},
        {{"--from", "10.25"},
         true,
         "--from must be a whole number of tenths of a year, not '10.25'"},
        {{"--from", "2000"}, true, "--from 2000 is outside the model's dates, 0 to 1900 AD"},
        {{"--to", "-1e1"}, true, "--to -1e1 is outside the model's dates, 0 to 1900 AD"},
        {{"--to", "year"}, true, "--to wants a year, not 'year'"},
        {{"--level", "100"}, true, "--level must be a percentage above 0 and below 100, not '100'"},
        {{"--level", "0"}, true, "--level must be a percentage above 0 and below 100, not '0'"},
        {{"--level", "95%"}, true, "--level must be a percentage above 0 and below 100, not '95%'"},
        {{"--dec", "abc"}, true, "--dec 'abc' is not a number"},
        {{"--dec", "inf"}, true, "--dec 'inf' is not a number"},
        {{"--int", "nan", "--sigma-int", "1"}, true, "--int 'nan' is not a number"},
        {{"45", "10", "--inc", "95", "--a95", "2"},
         false,
         "--inc 95 is not between -90 and 90 degrees"},
        {{"45", "10", "--inc", "60", "--a95", "0"},
         false,
         "--a95 0 is not an alpha95 above 0 and at most 90 degrees"},
        {{"45", "10", "--inc", "60", "--a95", "90.5"},
         false,
         "--a95 90.5 is not an alpha95 above 0 and at most 90 degrees"},
        {{"--int", "-5", "--sigma-int", "1"}, true, "--int -5 is not an intensity above 0"},
        {{"--int", "50", "--sigma-int", "0"},
         true,
         "--sigma-int 0 is not a standard deviation above 0"},
        {{"91", "10", "--int", "50", "--sigma-int", "1"},
         false,
         "latitude 91 is not between -90 and 90 degrees"},
        {{"45", "180.5", "--int", "50", "--sigma-int", "1"},
         false,
         "longitude 180.5 is not between -180 and 180 degrees"},
        {{"north", "10"}, false, "latitude 'north' is not a number"},
        {{"7"}, true, "too many arguments: '7'"},
        {{"--frm", "100"}, true, "unknown option '--frm'"},
        {{"--inc", "61"}, true, "--inc is given twice"},
        {{"-o", "a", "--output", "b"}, true, "--output is given twice"},
        {{"-o", "a", "-o", "b"}, true, "-o is given twice"},
        {{"--table="}, true, "--table needs a file name"},
        {{"--step"}, true, "--step needs a value"},
        {{"-o", "x.txt", "--density", "x.txt"},
         true,
         "-o and --density name the same file 'x.txt'"},
        {{"--density=x", "--curve", "x"}, true, "--density and --curve name the same file 'x'"},
        {{"--curve", "x", "-o", "x"}, true, "-o and --curve name the same file 'x'"},
        {{"--samples", "s.csv", "--curve", "c.csv"},
         false,
         "--curve writes the curve of one sample: not with --samples"},
        {{"--samples", "s.csv"},
         true,
         "--samples takes the sites and values from its file: give no LAT LON, --dec, --inc, "
         "--a95, --int or --sigma-int with it"},
        {{"--samples", "s.csv", "--int", "50", "--sigma-int", "1"},
         false,
         "--samples takes the sites and values from its file: give no LAT LON, --dec, --inc, "
         "--a95, --int or --sigma-int with it"},
    };
    // All cases run in one test, so a failing case does not stop the rest from being checked.
    for (const Case& c : cases) {
        // The direction is copied rather than referenced, because the case's arguments are
        // appended to it.
        std::vector<std::string_view> args = c.withSite ? site : std::vector<std::string_view>{};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The joined line, with a trailing space after each argument, is streamed with any failure
        // to show which case went wrong.
        std::string line;
        for (const auto arg : args) {
            line += std::string(arg) + " ";
        }
        try {
            // If parse returns, the wrong line was accepted and the case fails. An exception of
            // any other type than UsageError is not caught here.
            parse(args);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const UsageError& e) {
            // The full message is compared, not just its presence, so changing any wording or
            // echoed number breaks the matching case.
            EXPECT_EQ(std::string(e.what()), c.message) << line;
        }
    }
}

} // namespace
} // namespace ormeda::dating
