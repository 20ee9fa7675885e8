// ormeda-date as a user runs it: every refusal with its status and message and no file
// left behind; the text, CSV, density and curve outputs of a sample taken from
// ormeda-curve's digits at a known date; a sample file dated sample by sample exactly
// as the single runs date each sample.
#include "coefficient_table.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ormeda {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoTable = fs::path(ORMEDA_SOURCE_DIR) / "data" / kCoefficientFile;

// The curve file's four decimals against ormeda-curve's two: half a unit of the second
// decimal, and half of the fourth for the double rounding.
constexpr double kTwoDecimals = 0.005 + 0.00005 + 1e-9;
// A probability printed with four decimals against the sum of densities printed with
// seven significant digits over the interval's dates.
constexpr double kProbabilityDigits = 0.5e-4 + 1e-6;
// The density file's p_combined times STEP summed over the grid: 1 up to its digits.
// How far the density's peak may lie from a sample's own date, and how close to the
// peak the density at that date must be, when the sample is the curve rounded to two
// decimals.
constexpr double kPeakYears = 20.0;
constexpr double kNearPeak = 0.8;
constexpr double kNormalisation = 1e-5;

// ---- Running the program: the test support's runner, without a shell. ---------------

using testing::readFile;
using testing::writeFile;

struct Outcome {
    int status = -1; // exit status; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `folder`, no standard input, standard output captured
// or on the full device.
Outcome runIn(const std::string& program, const fs::path& folder,
              const std::vector<std::string>& args, bool fullDisk = false) {
    const testing::RunResult run = testing::runProgram(
        program, {.arguments = args,
                  .folder = folder,
                  .output = fullDisk ? testing::Output::FullDevice : testing::Output::Captured});
    return {run.exited ? run.status : -1, run.out, run.err};
}

// ---- Text helpers. ---------------------------------------------------------------------

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) {
        out.push_back(cell);
    }
    if (!line.empty() && line.back() == ',') {
        out.emplace_back();
    }
    return out;
}

// A printed number; a subnormal density reads as itself (std::stod refuses it).
double number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The lines of `text` that begin with `prefix`, with the prefix removed.
std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines(text)) {
        if (line.starts_with(prefix)) {
            out.push_back(line.substr(prefix.size()));
        }
    }
    return out;
}

std::set<std::string> folderContent(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A work folder holding a copy of the demonstration table, removed afterwards.
class DateProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kDemoTable)) << kDemoTable;
        fs::copy_file(kDemoTable, folder() / kCoefficientFile);
    }
    const fs::path& folder() const { return scratch_.path(); }
    Outcome date(const std::vector<std::string>& args, bool fullDisk = false) const {
        return runIn(ORMEDA_DATE_EXE, folder(), args, fullDisk);
    }
    Outcome curve(const std::vector<std::string>& args) const {
        return runIn(ORMEDA_CURVE_EXE, folder(), args);
    }

private:
    testing::ScratchFolder scratch_;
};

const std::string kSampleHeader = "name,lat,lon,dec,inc,a95,int,sigma_int\n";

TEST_F(DateProgram, RefusalsGiveTheirStatusAndMessageAndWriteNothing) {
    writeFile(folder() / "bad.csv", kSampleHeader + "K1,47,3,,61,abc,,\n");
    writeFile(folder() / "good.csv", kSampleHeader + "Paris,49,2,,65,2,,\n");
    // On the cap pole's meridian a site's cap colatitude is 45 degrees minus its
    // geocentric latitude (GRS 80: tan psi = (1 - f)^2 tan phi): 45 at the equator,
    // 54.93 at 10 S.
    writeFile(folder() / "outside.csv",
              kSampleHeader + "Paris,49,2,,65,2,,\nGabon,0,8,,-20,2,,\nAngola,-10,8,,-30,3,,\n");
    fs::create_directory(folder() / "folder.csv");
    const std::set<std::string> before = folderContent(folder());
    const std::string tryHelp = "Try 'ormeda-date --help'.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err; // the whole of standard error
    };
    const std::vector<Case> cases = {
        {{}, 2, "ormeda-date: no site given (LAT LON)\n" + tryHelp},
        {{"47", "3", "--inc", "61", "-o", "out.txt"},
         2,
         "ormeda-date: --inc needs --a95 (the direction's alpha95)\n" + tryHelp},
        {{"47", "3", "--inc", "61", "--a95", "2", "--from", "1500", "--to", "1000"},
         2,
         "ormeda-date: --from 1500 is not before --to 1000\n" + tryHelp},
        {{"47", "3", "--inc", "61", "--a95", "2", "--from", "1800", "--step", "200"},
         2,
         "ormeda-date: --step 200 does not fit the range 1800 to 1900 AD: the range must hold at "
         "least two dates\n" +
             tryHelp},
        {{"--samples", "bad.csv", "-o", "out.txt"},
         2,
         "ormeda-date: bad.csv, line 2, column a95: 'abc' is not a number\n"},
        {{"--samples", "absent.csv", "-o", "out.txt"},
         1,
         "ormeda-date: cannot read sample file 'absent.csv': No such file or directory\n"},
        {{"--samples", "folder.csv"},
         1,
         "ormeda-date: cannot read sample file 'folder.csv': Is a directory\n"},
        {{"47", "3", "--inc", "61", "--a95", "2", "--table", "absent.inp", "-o", "out.txt",
          "--density", "d.csv"},
         1,
         "ormeda-date: cannot open absent.inp for reading: No such file or directory\n"},
        {{"47", "3", "--inc", "61", "--a95", "2", "-o", "ORMEDA_coeff.inp"},
         1,
         "ormeda-date: refusing to write ORMEDA_coeff.inp: it is the coefficient table "
         "ORMEDA_coeff.inp\n"},
        {{"--samples", "good.csv", "--density", "./good.csv"},
         1,
         "ormeda-date: refusing to write ./good.csv: it is the sample file good.csv\n"},
        {{"-10", "8", "--inc", "61", "--a95", "2", "-o", "out.txt"},
         3,
         "ormeda-date: site -10, 8 refused: its colatitude in the model's cap is 54.93 degrees, "
         "beyond the cap's half-angle of 40 degrees\n"},
        {{"--samples", "outside.csv", "--density", "d.csv"},
         3,
         "ormeda-date: sample 'Gabon': site 0, 8 refused: its colatitude in the model's cap is "
         "45.00 degrees, beyond the cap's half-angle of 40 degrees\n"
         "ormeda-date: sample 'Angola': site -10, 8 refused: its colatitude in the model's cap "
         "is 54.93 degrees, beyond the cap's half-angle of 40 degrees\n"
         "ormeda-date: nothing dated: 2 of 3 samples lie outside the model's cap\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        const Outcome run = date(c.args);
        EXPECT_EQ(run.status, c.status) << line;
        EXPECT_EQ(run.err, c.err) << line;
        EXPECT_EQ(run.out, "") << line;
        EXPECT_EQ(folderContent(folder()), before) << line;
    }
    EXPECT_EQ(readFile(folder() / "ORMEDA_coeff.inp"), readFile(kDemoTable));
}

TEST_F(DateProgram, HelpVersionAndAStandardOutputThatFails) {
    const Outcome help = date({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ormeda-date [OPTIONS] LAT LON --inc I --a95 A95"));
    EXPECT_NE(help.out.find("Lanos et al. 2005"), std::string::npos);
    EXPECT_NE(help.out.find("5 no sample matches the model"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = date({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("ormeda-date (ORMEDA) ") + ORMEDA_VERSION + "\n");

    const Outcome full = date({"47", "3", "--inc", "61", "--a95", "2"}, true);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "ormeda-date: cannot write to standard output: No space left on device\n");
}

// A direction pointing up over Europe lies far from every date of the model.
TEST_F(DateProgram, NoMatchIsStatus5WithNoInterval) {
    const Outcome text = date({"47", "3", "--inc", "-61", "--a95", "2", "--density", "d.csv"});
    EXPECT_EQ(text.status, 5);
    EXPECT_EQ(text.err, "ormeda-date: the sample matches the model at no date from 0 to 1900 AD: "
                        "at every date at least one element lies more than 5 combined standard "
                        "deviations from the curve\n");
    EXPECT_EQ(linesAfter(text.out, "# No match:").size(), 1u);
    EXPECT_TRUE(linesAfter(text.out, " ").empty()) << text.out;
    // The densities are written all the same, finite and normalised.
    const std::vector<std::string> rows = lines(readFile(folder() / "d.csv"));
    ASSERT_EQ(rows.size(), 1902u);
    double sum = 0.0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        sum += number(cells(rows[i]).at(4));
    }
    EXPECT_NEAR(sum, 1.0, kNormalisation);

    const Outcome csv = date({"47", "3", "--inc", "-61", "--a95", "2", "--csv"});
    EXPECT_EQ(csv.status, 5);
    EXPECT_EQ(csv.out, "from_AD,to_AD,probability\n");
}

// The field at 45 N, 8 E (a node evaluated at 45.001, 8.001) in 1000 AD as ormeda-curve
// prints it, dated on 900 to 1100 AD every 5 years.
TEST_F(DateProgram, ASampleFromTheCurveIsDatedToItsDate) {
    const Outcome site = curve({"45", "8", "--csv"});
    ASSERT_EQ(site.status, 0) << site.err;
    const std::vector<std::string> curveRows = lines(site.out);
    ASSERT_EQ(curveRows.size(), 382u);
    const std::vector<std::string> at1000 = cells(curveRows[1 + 200]);
    ASSERT_EQ(at1000[0], "1000.0");
    const std::vector<std::string> args = {"45",          "8",      "--dec",  at1000[1], "--inc",
                                           at1000[2],     "--a95",  "1.5",    "--int",   at1000[3],
                                           "--sigma-int", "1",      "--from", "900",     "--to",
                                           "1100",        "--step", "5"};

    std::vector<std::string> textArgs = args;
    textArgs.insert(textArgs.end(), {"--density", "d.csv", "--curve", "c.csv"});
    const Outcome text = date(textArgs);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> head = lines(text.out);
    ASSERT_GE(head.size(), 8u);
    EXPECT_EQ(head[0], "# ORMEDA archaeomagnetic dating at the sample's site");
    EXPECT_EQ(head[1], "# Site: latitude 45, longitude 8 (geodetic degrees, height 0 km)");
    EXPECT_EQ(head[3], "# Dates: 900 to 1100 AD every 5 years, each equally likely beforehand");
    EXPECT_EQ(head[6], "#     From      To  Probability");

    // Text and CSV give the same intervals.
    const Outcome csv = date([&] {
        std::vector<std::string> a = args;
        a.push_back("--csv");
        return a;
    }());
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> csvRows = lines(csv.out);
    ASSERT_EQ(csvRows[0], "from_AD,to_AD,probability");
    const std::vector<std::string> textRows(head.begin() + 7, head.end());
    ASSERT_EQ(textRows.size(), csvRows.size() - 1);

    // The density file: one row per date, each element's column and the combined one.
    const std::vector<std::string> density = lines(readFile(folder() / "d.csv"));
    ASSERT_EQ(density.size(), 42u);
    EXPECT_EQ(density[0], "year_AD,p_D,p_I,p_F,p_combined");
    std::vector<double> years, combined;
    for (std::size_t i = 1; i < density.size(); ++i) {
        const std::vector<std::string> row = cells(density[i]);
        ASSERT_EQ(row.size(), 5u) << density[i];
        years.push_back(number(row[0]));
        combined.push_back(number(row[4]));
    }
    EXPECT_EQ(years.front(), 900.0);
    EXPECT_EQ(years.back(), 1100.0);
    double whole = 0.0;
    for (const double p : combined) {
        whole += p * 5.0;
    }
    EXPECT_NEAR(whole, 1.0, kNormalisation);
    // The sample is the curve at 1000 AD to the printed two decimals; where the field
    // changes slowly the top of the density is flat, so its peak lies near that date and
    // the density there is close to the peak.
    const auto peak = std::max_element(combined.begin(), combined.end()) - combined.begin();
    EXPECT_NEAR(years[static_cast<std::size_t>(peak)], 1000.0, kPeakYears);
    const auto at1000Index =
        static_cast<std::size_t>(std::find(years.begin(), years.end(), 1000.0) - years.begin());
    ASSERT_LT(at1000Index, years.size());
    EXPECT_GE(combined[at1000Index], kNearPeak * combined[static_cast<std::size_t>(peak)]);

    // Each interval: the same in text and CSV, its probability the sum of its dates'
    // densities; one holds 1000 AD; together they hold at least the level.
    double held = 0.0;
    bool holds1000 = false;
    for (std::size_t i = 0; i < textRows.size(); ++i) {
        std::istringstream fields(textRows[i]);
        std::string from, to, probability;
        fields >> from >> to >> probability;
        EXPECT_EQ(csvRows[i + 1], from + "," + to + "," + probability);
        double sum = 0.0;
        for (std::size_t k = 0; k < years.size(); ++k) {
            if (years[k] >= number(from) && years[k] <= number(to)) {
                sum += combined[k] * 5.0;
            }
        }
        EXPECT_NEAR(number(probability), sum, kProbabilityDigits) << textRows[i];
        held += number(probability);
        holds1000 = holds1000 || (number(from) <= 1000.0 && number(to) >= 1000.0);
    }
    EXPECT_TRUE(holds1000) << text.out;
    EXPECT_GE(held, 0.95 - textRows.size() * kProbabilityDigits);

    // The curve file: the sample, its intervals and the model at every date, which
    // agrees with ormeda-curve's digits at the table's epochs.
    const std::string curveFile = readFile(folder() / "c.csv");
    EXPECT_EQ(linesAfter(curveFile, "# Sample D: value ").at(0).substr(0, at1000[1].size() + 1),
              at1000[1] + ",");
    EXPECT_EQ(linesAfter(curveFile, "# Interval: ").size(), textRows.size());
    const std::vector<std::string> dates = linesAfter(curveFile, "year_AD,");
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0], "D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT");
    std::vector<std::string> modelRows;
    for (const std::string& line : lines(curveFile)) {
        if (!line.empty() && line[0] != '#' && !line.starts_with("year_AD")) {
            modelRows.push_back(line);
        }
    }
    ASSERT_EQ(modelRows.size(), 41u);
    for (std::size_t k = 0; k < modelRows.size(); ++k) {
        const std::vector<std::string> mine = cells(modelRows[k]);
        const std::vector<std::string> theirs = cells(curveRows[1 + 180 + k]);
        ASSERT_EQ(number(mine[0]), number(theirs[0]));
        for (std::size_t c = 1; c < 7; ++c) {
            EXPECT_NEAR(number(mine[c]), number(theirs[c]), kTwoDecimals)
                << modelRows[k] << " against " << curveRows[1 + 180 + k];
        }
    }
}

TEST_F(DateProgram, ABatchDatesEachSampleAsItsSingleRunDoes) {
    struct Entry {
        std::string name, csvName;
        std::vector<std::string> single; // the same sample on a command line
        std::string row;                 // its line of the sample file, after the name
    };
    const std::vector<Entry> entries = {
        {"Hearth 1",
         "Hearth 1",
         {"47", "3", "--dec", "-8", "--inc", "64", "--a95", "2.5"},
         "47,3,-8,64,2.5,,"},
        {"Hearth 2",
         "Hearth 2",
         {"47", "3", "--int", "55", "--sigma-int", "2.5"},
         "47,3,,,,55,2.5"},
        {"Upward", "Upward", {"47", "3", "--inc", "-61", "--a95", "2"}, "47,3,,-61,2,,"},
        {"Kiln 3, west",
         "\"Kiln 3, west\"",
         {"38", "23.7", "--dec", "2", "--inc", "55", "--a95", "3", "--int", "60", "--sigma-int",
          "3"},
         "38,23.7,2,55,3,60,3"},
    };
    std::string file = kSampleHeader;
    for (const Entry& e : entries) {
        file += (e.name == e.csvName ? e.name : e.csvName) + "," + e.row + "\n";
    }
    writeFile(folder() / "samples.csv", file);
    const std::vector<std::string> range = {"--from", "200", "--to", "1800", "--step", "2"};
    const std::string noMatch = " matches the model at no date from 200 to 1800 AD: at every "
                                "date at least one element lies more than 5 combined standard "
                                "deviations from the curve\n";

    std::vector<std::string> batchArgs = {"--samples", "samples.csv", "--csv", "--density",
                                          "batch-density.csv"};
    batchArgs.insert(batchArgs.end(), range.begin(), range.end());
    const Outcome batch = date(batchArgs);
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, "ormeda-date: sample 'Upward'" + noMatch);
    const std::vector<std::string> batchRows = lines(batch.out);
    const std::vector<std::string> batchDensity = lines(readFile(folder() / "batch-density.csv"));
    ASSERT_FALSE(batchRows.empty());
    EXPECT_EQ(batchRows[0], "name,from_AD,to_AD,probability");
    EXPECT_EQ(batchDensity[0], "name,year_AD,p_D,p_I,p_F,p_combined");

    std::vector<std::string> expectedRows = {batchRows[0]}, expectedDensity = {batchDensity[0]};
    for (const Entry& e : entries) {
        std::vector<std::string> args = e.single;
        args.insert(args.end(), range.begin(), range.end());
        args.insert(args.end(), {"--csv", "--density", "single.csv"});
        const Outcome single = date(args);
        EXPECT_EQ(single.status, e.name == "Upward" ? 5 : 0) << e.name << ": " << single.err;
        const std::vector<std::string> rows = lines(single.out);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            expectedRows.push_back(e.csvName + "," + rows[i]);
        }
        const std::vector<std::string> density = lines(readFile(folder() / "single.csv"));
        ASSERT_EQ(density.size(), 802u) << e.name;
        for (std::size_t i = 1; i < density.size(); ++i) {
            expectedDensity.push_back(e.csvName + "," + density[i]);
        }
    }
    EXPECT_EQ(batchRows, expectedRows);
    EXPECT_EQ(batchDensity, expectedDensity);

    // The text names each sample and marks the one with no match.
    std::vector<std::string> textArgs = {"--samples", "samples.csv"};
    textArgs.insert(textArgs.end(), range.begin(), range.end());
    const Outcome text = date(textArgs);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(linesAfter(text.out, "# Sample: "),
              (std::vector<std::string>{"Hearth 1", "Hearth 2", "Upward", "Kiln 3, west"}));
    EXPECT_EQ(linesAfter(text.out, "# No match:").size(), 1u);

    // With no sample that matches, the status is 5.
    writeFile(folder() / "none.csv", kSampleHeader + "Upward," + entries[2].row + "\n");
    std::vector<std::string> noneArgs = {"--samples", "none.csv"};
    noneArgs.insert(noneArgs.end(), range.begin(), range.end());
    const Outcome none = date(noneArgs);
    EXPECT_EQ(none.status, 5);
    EXPECT_EQ(none.err, "ormeda-date: sample 'Upward'" + noMatch +
                            "ormeda-date: no sample matches the model at any date of the range\n");
}

} // namespace
} // namespace ormeda
