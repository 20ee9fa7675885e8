// ormeda-curve as a user runs it: a site on a grid node gives, at every date, the very
// digits the map prints for that node; wrong command lines, a missing table and sites
// outside the model's cap are refused with their documented statuses.
#include "cap_model.hpp"
#include "coefficient_table.hpp"
#include "fixed_point.hpp"
#include "map_file.hpp"
#include "map_grid.hpp"
#include "map_text.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ormeda::testing::readFile;
using ormeda::testing::runProgram;
using ormeda::testing::ScratchFolder;
using ormeda::testing::words;

using namespace ormeda;
using ormeda::testing::kMapHeadLines;
using ormeda::testing::kMapLines;
using ormeda::testing::kPositionWidth;

// Each CurveWithTable test copies this table into its own scratch folder, while the plain Curve
// tests run without it to see the missing-table path.
const fs::path kDemoTable = fs::path(ORMEDA_SOURCE_DIR) / "data" / kCoefficientFile;

// Splits on newlines and drops a trailing carriage return, so output ending lines with CRLF
// compares like LF output; "a\r\nb\n" gives {"a", "b"}, and a final newline adds no empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out.push_back(line);
    }
    return out;
}

// Drops blank lines and '#' header lines, so the count left is the number of dates printed.
std::vector<std::string> dataLines(const std::string& text) {
    std::vector<std::string> out;
    for (auto& line : lines(text)) {
        if (!line.empty() && line.front() != '#') {
            out.push_back(line);
        }
    }
    return out;
}

using Outcome = ormeda::testing::RunResult;

// Runs ormeda-curve in `folder` with the arguments in `args`, separated by blanks.
Outcome curve(const fs::path& folder, const std::string& args) {
    // Working in `folder` is what lets the default table copied there, and relative --output
    // paths, be found without a path.
    return runProgram(ORMEDA_CURVE_EXE, {.arguments = words(args), .folder = folder});
}

class CurveWithTable : public ::testing::Test {
protected:
    // A fatal assertion here stops the test body from running, so a missing table is reported once
    // rather than as a string of failed runs.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kDemoTable)) << "the demonstration table is missing: " << kDemoTable;
        // Copied under the default name so that ormeda-curve finds it without --table.
        fs::copy_file(kDemoTable, folder_ / kCoefficientFile);
    }
    const fs::path& folder() const { return folder_.path(); }

private:
    ScratchFolder folder_;
};

// A map record's element fields (D to eF) against the curve line after its year: the
// same six fields, character for character.
TEST_F(CurveWithTable, GridNodesGiveTheMapDigitsAtEveryDate) {
    struct Node {
        int lat, lon;
    };
    // static_cast truncates toward zero, so these are whole-degree node coordinates, not the
    // pole's exact position.
    constexpr int poleLat = static_cast<int>(kCapPoleLat);
    constexpr int poleLon = static_cast<int>(kCapPoleLon);
    // The grid's corners, both nudged positions and their crossing, and inner nodes.
    const std::vector<Node> nodes = {{grid::kFirstLat, grid::kFirstLon},
                                     {grid::kLastLat, grid::kFirstLon},
                                     {grid::kFirstLat, grid::kLastLon},
                                     {grid::kLastLat, grid::kLastLon},
                                     {poleLat, poleLon},
                                     {poleLat, grid::kFirstLon},
                                     {52, poleLon},
                                     {38, 22},
                                     {57, -4}};
    // The first and last epochs, one inside, and dates between epochs at both ends.
    const std::vector<double> dates = {0.0, 2.5, 12.5, 1000.0, 1337.5, 1897.5, 1900.0};

    // One list of data lines per node, in the order of `nodes`; index n below pairs each list with
    // its node.
    std::vector<std::vector<std::string>> curves;
    for (const Node& node : nodes) {
        // A 2.5-year step from 0 to 1900 gives 1900 / 2.5 + 1 = 761 lines, and every date in
        // `dates` is a multiple of 2.5, so each has its own line.
        const Outcome run = curve(folder(), std::to_string(node.lat) + " " +
                                                std::to_string(node.lon) + " --step 2.5");
        ASSERT_EQ(run.status, 0) << run.err;
        curves.push_back(dataLines(run.out));
        ASSERT_EQ(curves.back().size(), 761u);
    }
    // ormeda-map reads the date from standard input and rewrites kMapFile in the folder, so the
    // file is read back before the next date replaces it.
    for (const double date : dates) {
        std::ostringstream typed;
        typed << date << "\n";
        const Outcome map =
            runProgram(ORMEDA_MAP_EXE, {.folder = folder(), .inputText = typed.str()});
        ASSERT_EQ(map.status, 0) << map.err;
        const auto records = lines(readFile(folder() / kMapFile));
        ASSERT_EQ(records.size(), kMapLines);
        // The year as the map would print it; the curve line must start with exactly these
        // characters for the rest of the comparison to line up.
        const std::string year = fixedField(date, grid::kTimeField);
        const auto yearWidth = static_cast<std::size_t>(grid::kTimeField.width);
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            // Records run through latitudes first, one per whole degree, then longitudes: the
            // first corner is record 0, and a node two degrees north and one east of it is
            // kLatitudes + 2.
            const auto k =
                static_cast<std::size_t>(grid::kLatitudes * (nodes[n].lon - grid::kFirstLon) +
                                         nodes[n].lat - grid::kFirstLat);
            const std::string& record = records[kMapHeadLines + k];
            // Exact for these dates: 1337.5 / 2.5 = 535, and 1900 / 2.5 = 760, the last of the 761
            // lines.
            const auto& lineAt = curves[n][static_cast<std::size_t>(date / 2.5)];
            ASSERT_EQ(lineAt.substr(0, yearWidth), year);
            // The map record's position columns are skipped, so only the element fields are
            // compared, including their rounding and widths.
            EXPECT_EQ(lineAt.substr(yearWidth), record.substr(kPositionWidth))
                << "node " << nodes[n].lat << ", " << nodes[n].lon << " at " << date << " AD";
        }
    }
}

TEST_F(CurveWithTable, CsvCarriesTheTextDigits) {
    const Outcome text = curve(folder(), "47 3");
    const Outcome csv = curve(folder(), "47 3 --csv");
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(csv.status, 0);
    const auto rows = lines(csv.out);
    // The CSV has exactly one header row and no '#' lines, so data row i of the text output is CSV
    // row i + 1.
    ASSERT_EQ(rows.front(), "year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT");
    const auto textRows = dataLines(text.out);
    ASSERT_EQ(rows.size(), textRows.size() + 1);
    for (std::size_t i = 0; i < textRows.size(); ++i) {
        std::istringstream fields(textRows[i]);
        std::string expected, field;
        // Text fields are split on blanks and joined with commas, with a zero put before a bare
        // point: ".0" becomes "0.0" and "-.5" becomes "-0.5".
        while (fields >> field) {
            if (field.front() == '.') {
                field.insert(0, "0");
            } else if (field.starts_with("-.")) {
                field.insert(1, "0");
            }
            expected += (expected.empty() ? "" : ",") + field;
        }
        EXPECT_EQ(rows[i + 1], expected);
    }
}

TEST_F(CurveWithTable, DatesFollowTheStep) {
    struct Case {
        std::string args;
        std::size_t count;
        std::string first, last;
    };
    // A step that divides 1900 gives 1900 / step + 1 dates, so 381 implies a five-year default. A
    // step of 7 gives 271 whole steps ending at 1897, since one more would pass 1900.
    const std::vector<Case> cases = {
        {"50 10", 381, "      .0", "  1900.0"},              // the table's epochs
        {"50 10 --step 7", 272, "      .0", "  1897.0"},     // ends before 1900
        {"50 10 --step=0.1", 19001, "      .0", "  1900.0"}, // the finest step
        {"50 10 --step 1900", 2, "      .0", "  1900.0"},    // the two ends only
    };
    for (const Case& c : cases) {
        const Outcome run = curve(folder(), c.args);
        ASSERT_EQ(run.status, 0) << c.args << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.args;
        const auto rows = dataLines(run.out);
        ASSERT_EQ(rows.size(), c.count) << c.args;
        // The year field is eight characters wide, and zero is printed as ".0" without a leading
        // digit.
        EXPECT_EQ(rows.front().substr(0, 8), c.first) << c.args;
        EXPECT_EQ(rows.back().substr(0, 8), c.last) << c.args;
    }
}

TEST_F(CurveWithTable, HeaderNamesSiteUnitsAndColumns) {
    const Outcome run = curve(folder(), "45 8");
    ASSERT_EQ(run.status, 0);
    const auto all = lines(run.out);
    ASSERT_GE(all.size(), 6u);
    // The site 45 8 is the cap pole's node, which the header prints nudged by 0.001 degree.
    EXPECT_NE(all[1].find("latitude 45.001, longitude 8.001"), std::string::npos) << all[1];
    EXPECT_NE(run.out.find("errors at 95% of confidence"), std::string::npos);
    EXPECT_EQ(all[5],
              "#   Year    D(deg)     I(deg)      F(uT)     eD(deg)     eI(deg)      eF(uT)");
    // The column line is the sixth, so every later line is data and must be exactly 76 characters
    // wide.
    for (std::size_t i = 6; i < all.size(); ++i) {
        ASSERT_EQ(all[i].size(), 76u) << all[i];
    }
}

// Inside the cap but off the map: computed, with a warning on standard error only.
TEST_F(CurveWithTable, SiteOutsideTheMapIsComputedWithAWarning) {
    const Outcome run = curve(folder(), "30 8");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning"), std::string::npos);
    EXPECT_NE(run.err.find("outside the map's region"), std::string::npos);
    // A warning does not cut the output short: all 381 default dates are still printed.
    EXPECT_EQ(dataLines(run.out).size(), 381u);
}

TEST_F(CurveWithTable, SitesBeyondTheCapAreRefused) {
    // (0, 8) lies 45 degrees south of the pole, (45, 75) far to its east, (90, 0) at the
    // geographic pole 45 degrees from it.
    for (const std::string site : {"0 8", "45 75", "90 0", "-45 8"}) {
        const Outcome run = curve(folder(), site);
        // Status 3 is kept for sites beyond the cap and is distinct from argument errors (2) and
        // table or output faults (1).
        EXPECT_EQ(run.status, 3) << site;
        EXPECT_EQ(run.out, "") << site;
        EXPECT_NE(run.err.find("refused"), std::string::npos) << site << ": " << run.err;
        EXPECT_NE(run.err.find("40 degrees"), std::string::npos) << site << ": " << run.err;
    }
    // Just inside the cap's edge, south of the pole along its meridian.
    EXPECT_EQ(curve(folder(), "10 8").status, 0);
}

// A hair from the cap's pole the frame rotations break down: no NaN reaches the output.
TEST_F(CurveWithTable, NonFiniteResultsAreNeverPrinted) {
    const Outcome run = curve(folder(), "45.19 8.0000001");
    // Status 4 comes with empty standard output: no line is printed before the non-finite value is
    // found.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no finite value"), std::string::npos) << run.err;
}

TEST_F(CurveWithTable, OutputFileIsWrittenWhole) {
    const Outcome run = curve(folder(), "50 10 --output curve.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dataLines(readFile(folder() / "curve.txt")).size(), 381u);

    // A folder that does not exist: nothing is written anywhere, and the status says so.
    const Outcome missing = curve(folder(), "50 10 -o no-such-folder/curve.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(folder() / "no-such-folder"));
    // Only the table, the earlier curve and nothing half-written are left.
    std::vector<std::string> names;
    // Every entry is listed, so any temporary or partial file left in the folder would show up in
    // the comparison below.
    for (const auto& entry : fs::directory_iterator(folder())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{kCoefficientFile, "curve.txt"}));
}

TEST(Curve, TableFaultsEndWithStatusOneAndLeaveNoFile) {
    ScratchFolder folder;
    // With no table in the folder, the error must name the default table file, and running must
    // not create it.
    const Outcome missing = curve(folder.path(), "50 10");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find(kCoefficientFile), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(folder / kCoefficientFile)) << "the table was created";

    // A table of three numbers is too short; the error names the file given with --table rather
    // than the default.
    std::ofstream(folder.path() / "short.inp") << "1 2 3\n";
    const Outcome shortTable = curve(folder.path(), "50 10 --table short.inp");
    EXPECT_EQ(shortTable.status, 1);
    EXPECT_EQ(shortTable.out, "");
    EXPECT_NE(shortTable.err.find("short.inp"), std::string::npos) << shortTable.err;
}

TEST(Curve, WrongCommandLinesAreRefusedWithStatusTwo) {
    ScratchFolder folder;
    struct Case {
        std::string args;
        std::string says;
    };
    // The value "nan" and "inf" are refused although common number parsers accept them, and "8e"
    // is refused as only partly numeric. 2.55 is refused while 0.1 is accepted elsewhere, and 1901
    // exceeds the 1900-year span that a step of 1900 exactly fills.
    const std::vector<Case> cases = {
        {"", "no site"},
        {"45", "no longitude"},
        {"45 8 9", "too many"},
        {"north 8", "not a number"},
        {"45 8e", "not a number"},
        {"nan 8", "not a number"},
        {"inf 8", "not a number"},
        {"90.5 8", "latitude"},
        {"45 -180.5", "longitude"},
        {"45 8 --step 0", "--step"},
        {"45 8 --step -5", "--step"},
        {"45 8 --step 2.55", "--step"},
        {"45 8 --step 1901", "--step"},
        {"45 8 --step", "needs a value"},
        {"45 8 --table", "needs a value"},
        {"45 8 --table=", "--table"},
        {"45 8 --colour", "unknown option"},
    };
    for (const Case& c : cases) {
        const Outcome run = curve(folder.path(), c.args);
        // Every command-line error gives status 2, prints nothing to standard output and points to
        // --help.
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << c.args;
    }
}

TEST(Curve, HelpAndVersionNeedNoSite) {
    ScratchFolder folder;
    // The folder is empty, so help and version need neither a site nor a table.
    const Outcome help = curve(folder.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ormeda-curve LAT LON")) << help.out;
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = curve(folder.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("ormeda-curve (ORMEDA) ")) << version.out;
}

// A negative longitude is a number, not an option.
TEST_F(CurveWithTable, NegativeCoordinatesAreNumbers) {
    // "-10" must be read as a number, not an option. A step of 950 keeps the run to three dates.
    const Outcome west = curve(folder(), "40 -10 --step 950");
    ASSERT_EQ(west.status, 0) << west.err;
    // The trailing space shows the longitude printed without a nudge, unlike the pole node.
    EXPECT_NE(west.out.find("longitude -10 "), std::string::npos) << west.out;
}

} // namespace
