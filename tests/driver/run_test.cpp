// The whole run in a scratch folder, with a stand-in field model: the console dialogue
// byte for byte, the map file's structure and walk order, and every way the run ends.
#include "cap_basis.hpp"
#include "cap_model.hpp"
#include "fixed_point.hpp"
#include "fresh_state.hpp"
#include "full_disk.hpp"
#include "map_file.hpp"
#include "map_grid.hpp"
#include "map_text.hpp"
#include "program_stop.hpp"
#include "run.hpp"
#include "scratch_folder.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ormeda {
namespace {

using testing::consolePrompt;
using testing::crLfLines;
using testing::dialogue;
using testing::DialogueEnd;
using testing::EnteredScratchFolder;
using testing::kMapHeadLines;
using testing::kMapLines;
using testing::kMapTimeLine;
using testing::kPositionWidth;
using testing::mapBanner;
using testing::mapHeader;
using testing::readFile;
using testing::sampleTableText;
using testing::sampleValue;
using testing::writeFile;

// Records every call and answers with values that show what it was given: D and I
// echo the position, F and the errors echo columns of the interpolated row.
class StandIn : public NodeModel {
public:
    // Fills `out` before calling onNode. A callback that throws therefore stops the walk inside
    // evaluate, and that node's record is never written.
    void evaluate(double lat, double lon, const EpochRow& row, FieldElements& out) override {
        calls.push_back({lat, lon});
        lastRow = row;
        out = {lat, lon, row(1), row(2), row(11), row(20)};
        if (onNode) {
            onNode(++nodes);
        }
    }

    // The positions in call order, checked against the expected walk order.
    std::vector<grid::Position> calls;
    // Only the row of the most recent call is kept.
    EpochRow lastRow;
    int nodes = 0;
    std::function<void(int)> onNode; // called with the node's number, from 1
};

// Not the same as testing::RunResult. Here `console` is the transcript of the in-process console,
// and `map` is empty when no regular file exists at the map's path.
struct RunResult {
    int status;
    std::string console;
    std::string err;
    std::string map;
};

// Each run gets a fresh process state. When `console` is given it replaces the state's console, as
// with a console whose writes fail.
RunResult runWith(const std::string& input, NodeModel& model, Console* console = nullptr) {
    testing::FreshState state;
    std::istringstream in(input);
    std::ostringstream err;
    const int status = runOrmeda(in, console ? *console : state.console(), err, model);
    // is_regular_file follows links and rejects directories, so a directory or a /dev/full link at
    // the map's path yields "" rather than a read attempt.
    return {status, state.transcript(), err.str(),
            std::filesystem::is_regular_file(kMapFile) ? readFile(kMapFile) : ""};
}

class Run : public ::testing::Test {
protected:
    // The fixture's members are built before SetUp runs, so the table is written inside the
    // scratch folder that folder_ has entered.
    void SetUp() override { writeFile(kCoefficientFile, sampleTableText()); }

    EnteredScratchFolder folder_;
    StandIn model_;
};

TEST_F(Run, WholeDialogueByteForByte) {
    // A rejected date, a blank line at the prompt, a slash (keeping the rejected date),
    // then an accepted date after another blank line.
    const RunResult r = runWith("2000\n\n/\n\n12.5\n", model_);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.console, dialogue(2, DialogueEnd::Stopped));
    // The time line takes 18 bytes: 16 characters plus CR LF.
    EXPECT_EQ(r.map.substr(0, mapBanner().size() + 18), mapBanner() + "Time:     12.5AD\r\n");
}

TEST_F(Run, MapStructureAndWalkOrder) {
    const RunResult r = runWith("12.5\n", model_);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = crLfLines(r.map);
    ASSERT_EQ(lines.size(), kMapLines);
    EXPECT_EQ(r.map.substr(0, mapBanner().size()), mapBanner());
    EXPECT_EQ(lines[kMapTimeLine], "Time:     12.5AD");
    EXPECT_EQ(r.map.substr(mapBanner().size() + 18, mapHeader().size()), mapHeader());
    // A stray CR or LF inside a line would mean the CR LF split above does not match the records.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }

    // Longitude outside, latitude inside, each node once; the nodes on the cap pole's
    // latitude and longitude are evaluated off it.
    ASSERT_EQ(model_.calls.size(), static_cast<std::size_t>(grid::kNodes));
    const auto [decField, incField, intField, eDecField, eIncField, eIntField] =
        grid::kElementFields;
    std::size_t k = 0;
    // k advances with the inner loop, so calls[k] and lines[kMapHeadLines + k] both belong to the
    // node at (lat, lon).
    for (int lon = grid::kFirstLon; lon <= grid::kLastLon; ++lon) {
        for (int lat = grid::kFirstLat; lat <= grid::kLastLat; ++lat, ++k) {
            const auto& node = model_.calls[k];
            EXPECT_EQ(node.lat, lat == kCapPoleLat ? grid::kNudgedLat : lat);
            EXPECT_EQ(node.lon, lon == kCapPoleLon ? grid::kNudgedLon : lon);
            // The record prints the nudged position, which shows as 45.00 and 8.00.
            const std::string& record = lines[kMapHeadLines + k];
            ASSERT_EQ(record.size(), static_cast<std::size_t>(grid::kRecordLength));
            // The position columns must agree with the grid's own latitude and longitude, even at
            // the cap pole node.
            EXPECT_EQ(record.substr(0, kPositionWidth),
                      fixedField(lat, grid::kLatField) + fixedField(lon, grid::kLonField));
            // The StandIn echoes the evaluated position into D and I, so these columns show the
            // nudged values where a nudge happened.
            EXPECT_EQ(record.substr(kPositionWidth, decField.width + incField.width),
                      fixedField(node.lat, decField) + fixedField(node.lon, incField));
        }
    }
    // Consecutive records 35.00 then 36.00 at -15.00 show latitude advancing first.
    EXPECT_EQ(lines[kMapHeadLines].substr(0, kPositionWidth), "  35.00  -15.00");
    EXPECT_EQ(lines[kMapHeadLines + 1].substr(0, kPositionWidth), "  36.00  -15.00");
    EXPECT_EQ(lines.back().substr(0, kPositionWidth), "  60.00   30.00");

    // The row interpolated to 12.5 AD reaches the model.
    for (int j = 1; j <= kTableColumns; ++j) {
        // The row given to the model must be the mean of sample rows 3 and 4 in every column.
        EXPECT_EQ(model_.lastRow(j), (sampleValue(3, j) + sampleValue(4, j)) / 2.0);
    }
    // The last record's F and error columns echo row columns 1, 2, 11 and 20, through each field's
    // own format.
    EXPECT_EQ(lines.back().substr(kPositionWidth + decField.width + incField.width),
              fixedField(model_.lastRow(1), intField) + fixedField(model_.lastRow(2), eDecField) +
                  fixedField(model_.lastRow(11), eIncField) +
                  fixedField(model_.lastRow(20), eIntField));
}

TEST_F(Run, SameDateGivesTheSameMap) {
    const RunResult first = runWith("1000\n", model_);
    // A new StandIn, so nothing recorded in the first run reaches the second.
    StandIn again;
    const RunResult second = runWith("1000\n", again);
    EXPECT_EQ(first.map, second.map);
}

// Dates at the prompt: how many range messages, then the time line or the end of input.
struct DateCase {
    const char* name;
    const char* input;
    // How many range messages the dialogue shows before it ends.
    int rejected;
    const char* timeLine; // null: the input ends at a prompt
};

// Lets the test output show each case by its name.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets the Run fixture: its own scratch folder and sample table.
class Dates : public Run, public ::testing::WithParamInterface<DateCase> {};

TEST_P(Dates, Dialogue) {
    const DateCase& c = GetParam();
    const RunResult r = runWith(c.input, model_);
    // A case without a time line ends at a prompt, so the run fails and the map holds the banner
    // alone.
    if (c.timeLine) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.console, dialogue(c.rejected, DialogueEnd::Stopped));
        EXPECT_EQ(crLfLines(r.map)[kMapTimeLine], c.timeLine);
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.console, dialogue(c.rejected, DialogueEnd::AtPrompt));
        EXPECT_EQ(r.err, "run-time error: standard input: end of input before a date was given\n");
        EXPECT_EQ(r.map, mapBanner());
    }
}

// Example cases: "-0.1" is refused once and then 0 is taken. "1.2D3" reads as 1200, with D as the
// exponent letter and the trailing words ignored. "\r\n5e2" is a blank line, then 500 with no
// final line end. NaN, Inf and -Infinity are refused one each, giving three range messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dates,
    ::testing::Values(
        DateCase{"Zero", "0\n", 0, "Time:       .0AD"},
        DateCase{"LastYear", "1900\n", 0, "Time:   1900.0AD"},
        DateCase{"Fraction", "12.5\n", 0, "Time:     12.5AD"},
        DateCase{"TenthBelowZero", "-0.1\n0\n", 1, "Time:       .0AD"},
        DateCase{"TenthAboveLastYear", "1900.1\n1900\n", 1, "Time:   1900.0AD"},
        DateCase{"SlashAtFirstPromptKeepsZero", "/\n", 0, "Time:       .0AD"},
        DateCase{"SlashKeepsRejectedDate", "2000\n/\n", 2, nullptr},
        DateCase{"NotANumberAndInfinities", "NaN\nInf\n-Infinity\n1000\n", 3, "Time:   1000.0AD"},
        DateCase{"ExponentAndTrailingText", "1.2D3 ignored words\n", 0, "Time:   1200.0AD"},
        DateCase{"CrLfAndNoLastLineEnd", "\r\n5e2", 0, "Time:    500.0AD"},
        DateCase{"EndOfInputAtFirstPrompt", "", 0, nullptr},
        DateCase{"BlankLinesThenEnd", "\n \n\t\n", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each failure: its exit status, its report, and what the map file and console hold.
TEST_F(Run, UnreadableDate) {
    for (const auto& [input, report] :
         {std::pair{"1x\n", "standard input, line 1: \"1x\" is not a number"},
          std::pair{"\n\n1e400\n", "standard input, line 3: \"1e400\" is beyond the range of "
                                   "double precision"},
          std::pair{"2000\n12;5\n", "standard input, line 2: \"12;5\" is not a number"}}) {
        const RunResult r = runWith(input, model_);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("run-time error: ") + report +
                             " (a date from 0 to 1900 AD was expected)\n");
        EXPECT_EQ(r.map, mapBanner());
        // The failure comes after a prompt has been shown, and nothing follows it.
        EXPECT_TRUE(r.console.ends_with(consolePrompt())) << r.console;
    }
}

TEST_F(Run, MissingTable) {
    // Removes the table that SetUp wrote.
    std::filesystem::remove(kCoefficientFile);
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("run-time error: cannot open ORMEDA_coeff.inp for reading: ") +
                         std::strerror(ENOENT) + "\n");
    // The date dialogue completes before the table is opened, and the model is never reached.
    EXPECT_EQ(r.console, dialogue(0, DialogueEnd::DateAccepted));
    EXPECT_EQ(r.map, mapBanner());
    EXPECT_FALSE(std::filesystem::exists(kCoefficientFile)); // nothing created
    EXPECT_TRUE(model_.calls.empty());
}

TEST_F(Run, ShortTable) {
    const std::string full = sampleTableText();
    // Cutting at the last space drops the final value and keeps the line end, giving 7619 of 7620
    // values.
    writeFile(kCoefficientFile, full.substr(0, full.rfind(' ')) + "\n");
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "run-time error: ORMEDA_coeff.inp: end of file after 7619 of the 7620 "
                     "values (381 lines)\n");
    EXPECT_EQ(r.map, mapBanner());
}

TEST_F(Run, MapCannotBeCreated) {
    std::filesystem::create_directory(kMapFile);
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("run-time error: cannot create grid_ormeda.dat: ") +
                         std::strerror(EISDIR) + "\n");
    // The map's path is a directory, so the run fails while creating the map, before any prompt is
    // written.
    EXPECT_EQ(r.console, ""); // the map is opened before anything reaches the console
}

// The disk fills up during the grid walk: the map keeps every byte written before.
TEST_F(Run, MapWriteFailsDuringTheWalk) {
    // A first run without a limit gives the full map that the cut-short one is compared against.
    const RunResult complete = runWith("1000\n", model_);
    ASSERT_EQ(complete.status, 0);
    std::filesystem::remove(kMapFile);

    constexpr rlim_t kLimit = 50000; // banner and header fit, the records do not
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the file-size limit fails with EFBIG instead of killing
    // the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    StandIn model;
    const RunResult r = runWith("1000\n", model);
    // Restored straight after the run, before any assertion can leave the test with the limit
    // still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("run-time error: cannot write grid_ormeda.dat: ") +
                         std::strerror(EFBIG) + "\n");
    // Exactly the first 50000 bytes of the complete map: everything up to the limit is kept.
    EXPECT_EQ(r.map, complete.map.substr(0, kLimit));
    EXPECT_EQ(r.console, dialogue(0, DialogueEnd::DateAccepted)); // no stop line
    // The walk stops at the failing write, before every node has been evaluated.
    EXPECT_LT(model.nodes, grid::kNodes);
}

TEST_F(Run, MapOnFullDevice) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no full device on this system";
    }
    // Writing the banner fails at once, so the console stays empty.
    std::filesystem::create_symlink("/dev/full", kMapFile);
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("run-time error: cannot write grid_ormeda.dat: ") +
                         std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.console, "");
}

TEST_F(Run, StandardOutputFails) {
    testing::FullDiskConsole full;
    // Every console write fails with ENOSPC. The map already holds its banner, because it is
    // opened before the first console output.
    const RunResult r = runWith("1000\n", model_, &full.console());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("run-time error: cannot write to standard output: ") +
                         std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.map, mapBanner());
}

// Stops from inside the field model close the map with the records written so far.
TEST_F(Run, ErrorPackageStopDuringTheWalk) {
    // The stop is thrown from the 100th evaluation, so 99 records are written. The map is closed
    // on a complete line, and the run ends with status 2 and the stop line.
    model_.onNode = [](int node) {
        if (node == 100) {
            stopAfterError();
        }
    };
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.console, dialogue(0, DialogueEnd::Stopped));
    EXPECT_EQ(crLfLines(r.map).size(), kMapHeadLines + 99u);
    EXPECT_EQ(r.map.substr(r.map.size() - 2), "\r\n");
}

TEST_F(Run, ReturnCodeStop) {
    // The stop comes at the first node, so the map holds its head lines only. The status and the
    // console line both carry 150.
    model_.onNode = [](int) { stopWithReturnCode(kBasisReturnCode); };
    const RunResult r = runWith("1000\n", model_);
    EXPECT_EQ(r.status, 150);
    EXPECT_EQ(r.console, dialogue(0, DialogueEnd::DateAccepted) + "Return code 150\r\n");
    EXPECT_EQ(crLfLines(r.map).size(), kMapHeadLines);
}

} // namespace
} // namespace ormeda
