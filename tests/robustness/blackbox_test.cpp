// Black-box robustness cases: the real ormeda executable in a fresh folder per case,
// fed bad console input, damaged coefficient files, unwritable map files and a
// failing standard output. Every case checks the exit status, the report on standard
// error, the console transcript and what the folder holds afterwards: the
// coefficient file is never changed, and the map file holds exactly what was written
// before the run ended.
#include "coefficient_table.hpp"
#include "map_file.hpp"
#include "map_text.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace ormeda::testing;

using ormeda::kCoefficientFile;
using ormeda::kMapFile;
using ormeda::kTableColumns;

// Every run starts this executable, including the one that makes the baseline map; its path comes
// from the compile-time definition ORMEDA_EXECUTABLE.
const fs::path kExecutable = ORMEDA_EXECUTABLE;
// Checked against the size of standard error in every case. Inputs reach ten megabytes
// (TenMegabyteNumber, TableBinary), so a report that copied its input whole would fail this bound.
constexpr std::size_t kReportLimit = 4096; // a report names the fault, it does not echo it

// ---- Folder preparations ----------------------------------------------------------

using Prepare = std::function<void(const fs::path&)>;

// The text is moved into the closure, so the returned preparation owns its copy and can run after
// the argument is gone.
Prepare table(std::string text) {
    return [text = std::move(text)](const fs::path& folder) {
        writeFile(folder / kCoefficientFile, text);
    };
}

// This is the default preparation of a Case and also the table of the baseline run. A
// SameAsBaseline case therefore compares against a run on the same table text.
Prepare standardTable() {
    return table(plausibleTableText());
}

// Leaves the folder empty, so the program finds no coefficient file (TableMissing).
Prepare nothing() {
    return [](const fs::path&) {};
}

// Runs first and then second on the same folder. The map cases rely on this order: the table is
// written first, then the trap is set at the map file's name.
Prepare also(Prepare first, std::function<void(const fs::path&)> second) {
    return [first = std::move(first), second = std::move(second)](const fs::path& folder) {
        first(folder);
        second(folder);
    };
}

// ---- Snapshots of a folder --------------------------------------------------------

struct Entry {
    fs::file_type type = fs::file_type::none;
    // Holds the bytes of a regular file, the target of a link, or the names one level inside a
    // directory. Any other type leaves it empty.
    std::string content; // file bytes, link target or directory listing
    // The defaulted equality compares both type and content. A changed target, listing or byte all
    // count as a change.
    bool operator==(const Entry&) const = default;
};

// Keyed by file name alone, so the folder before and after a run can be matched entry by entry.
std::map<std::string, Entry> snapshot(const fs::path& folder) {
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::directory_iterator(folder)) {
        Entry entry;
        // symlink_status rather than status records a link as a link with its target. A link to
        // /dev/zero or /dev/full is never followed and read.
        entry.type = item.symlink_status().type();
        if (entry.type == fs::file_type::regular) {
            entry.content = readFile(item.path());
        } else if (entry.type == fs::file_type::symlink) {
            entry.content = fs::read_symlink(item.path()).string();
        } else if (entry.type == fs::file_type::directory) {
            // Only names are collected here; files inside a subdirectory are not read.
            for (const auto& inner : fs::directory_iterator(item.path())) {
                entry.content += inner.path().filename().string() + "\n";
            }
        }
        entries[item.path().filename().string()] = entry;
    }
    return entries;
}

// ---- Cases --------------------------------------------------------------------------

enum class MapExpect {
    BannerOnly,       // exactly the eleven banner lines
    SameAsBaseline,   // byte for byte the map of the standard run
    Complete,         // 1212 well-formed lines (values not compared)
    PrefixOfBaseline, // cut short: a proper prefix of the standard map, nothing else
    Untouched,        // the map file was not a writable file; only the folder check applies
};

// The defaults describe a clean run: date 1000, the standard table, captured output, status 0, no
// report, a map equal to the baseline, and a dialogue with no rejections that stops. Each case
// overrides only what differs.
struct Case {
    std::string name;
    std::string input = "1000\n";
    Prepare prepare = standardTable();
    Input inputFrom = Input::Text;
    Output output = Output::Captured;
    // Non-zero only in MapCutShortByFileSizeLimit. The PrefixOfBaseline check expects the map's
    // size to equal this value.
    long fileSizeLimit = 0;
    // 1 and 3 require a report starting "run-time error". Any other status requires standard error
    // to equal note exactly. The stop message is expected for 0, 2 and 3.
    int status = 0;
    std::vector<std::string> mentions{}; // texts the report on standard error names
    std::string note{};                  // standard error of a run that ends with status 0
    MapExpect map = MapExpect::SameAsBaseline;
    // An empty optional skips the transcript comparison (OutputOnFullDisk, MapOnFullDisk). An
    // empty string demands that nothing was printed (MapIsADirectory).
    std::optional<std::string> transcript = dialogue(0, DialogueEnd::Stopped);
};

// Google Test prints a parameter with this in failure messages. Only the name is printed, not a
// ten-megabyte input.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Blanks placed before the date, which the program must skip to accept the date that follows.
const std::string kTenMegabytes(10'000'000, ' ');

// Built once, when the suite is instantiated, before any test runs.
std::vector<Case> cases() {
    std::string manyRejections;
    // 3000 pairs of rejected entries give 6000 rejections in the transcript before input ends at
    // the prompt.
    for (int i = 0; i < 3000; ++i) {
        manyRejections += "2000\n-0.1\n";
    }
    // Three dialogue endings: ended at the prompt with nothing accepted, and stopped after a load
    // failure that followed an accepted date.
    const auto atPrompt = dialogue(0, DialogueEnd::AtPrompt);
    const auto loadFailed = dialogue(0, DialogueEnd::DateAccepted);
    const auto tokens = plausibleTokens();

    // Designated initializers must name the members in declaration order, so every case lists them
    // in Case's order.
    return {
        // Console input.
        {.name = "EndOfInputAtPrompt",
         .input = "",
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "OnlyBlankLinesThenEnd",
         .input = "\n   \n\t\n\r\n",
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "Letters",
         .input = "abc\n",
         .status = 1,
         .mentions = {"abc"},
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "NumberWithTrailingLetter",
         .input = "1x\n",
         .status = 1,
         .mentions = {"1x"},
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "DoubleSign",
         .input = "--1\n",
         .status = 1,
         .mentions = {"--1"},
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "BeyondDoubleRange",
         .input = "1e999\n",
         .status = 1,
         .mentions = {"1e999"},
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "BinaryBytes",
         .input = std::string("\x01\x7f\xfe\xff\x00\x80 7\n", 9),
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "EndlessZeroBytes",
         .inputFrom = Input::Zeros,
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "InputIsADirectory",
         .inputFrom = Input::Directory,
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "TenMegabyteNumber",
         .input = std::string(10'000'000, '9') + "\n",
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = atPrompt},
        {.name = "TenMegabytesOfBlanksThenDate", .input = kTenMegabytes + "1000\n"},
        {.name = "TenMegabytesOfJunkAfterDate",
         .input = "1000 " + std::string(10'000'000, 'x') + "\n",
         .note = "note: \"" + std::string(40, 'x') + "\"... after the date 1000 was ignored\n"},
        {.name = "NotANumberAndInfinitiesThenDate",
         .input = "NaN\nInf\n-Infinity\n1000\n",
         .transcript = dialogue(3, DialogueEnd::Stopped)},
        {.name = "NotANumberThenEnd",
         .input = "NaN\n",
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = dialogue(1, DialogueEnd::AtPrompt)},
        {.name = "ThousandsOutOfRangeThenEnd",
         .input = manyRejections,
         .status = 1,
         .map = MapExpect::BannerOnly,
         .transcript = dialogue(6000, DialogueEnd::AtPrompt)},
        {.name = "DateWithCarriageReturn", .input = "1000\r\n"},

        // Coefficient file.
        {.name = "TableMissing",
         .prepare = nothing(),
         .status = 1,
         .mentions = {kCoefficientFile},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableEmpty",
         .prepare = table(""),
         .status = 1,
         .mentions = {kCoefficientFile},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableShort",
         .prepare = table(tableText({tokens.begin(), tokens.end() - 1})),
         .status = 1,
         .mentions = {kCoefficientFile, "7619"},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableOverLong",
         .prepare = table(tableText(tokens) + tableText({tokens.begin(), tokens.begin() + 20}) +
                          "these words are never read\n")},
        {.name = "TableNonNumeric",
         .prepare = table(tableText(plausibleTokensWith(100, 5, "abc"))),
         .status = 1,
         .mentions = {kCoefficientFile, "abc", "100"},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableNotANumber",
         .prepare = table(tableText(plausibleTokensWith(200, 3, "NaN"))),
         .status = 1,
         .mentions = {kCoefficientFile, "200"},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableBeyondDoubleRange",
         .prepare = table(tableText(plausibleTokensWith(50, 1, "1e400"))),
         .status = 1,
         .mentions = {kCoefficientFile, "1e400"},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableBinary",
         .prepare = table(binaryBytes(4096)),
         .status = 1,
         .mentions = {kCoefficientFile},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableCarriageReturns",
         .prepare = table(tableText(tokens, kTableColumns, " ", "\r\n"))},
        {.name = "TableTabs", .prepare = table(tableText(tokens, kTableColumns, "\t"))},
        {.name = "TableCommas", .prepare = table(tableText(tokens, kTableColumns, ", "))},
        {.name = "TableSevenPerLine", .prepare = table(tableText(tokens, 7))},
        {.name = "TableIsADirectory",
         .prepare = [](const fs::path& folder) { fs::create_directory(folder / kCoefficientFile); },
         .status = 1,
         .mentions = {kCoefficientFile},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableEndlessZeroBytes",
         .prepare =
             [](const fs::path& folder) {
                 // Reading this file never ends, so the case passes only if the program stops with
                 // status 1 and a report naming the file.
                 fs::create_symlink("/dev/zero", folder / kCoefficientFile);
             },
         .status = 1,
         .mentions = {kCoefficientFile},
         .map = MapExpect::BannerOnly,
         .transcript = loadFailed},
        {.name = "TableHugeValues",
         .prepare = table(tableText(constantTokens("1.0e300"))),
         .status = 3,
         .mentions = {kMapFile, "not finite numbers"},
         .map = MapExpect::Complete},
        {.name = "TableHugeNegativeValues",
         .prepare = table(tableText(constantTokens("-1.7976931348623157e308"))),
         .status = 3,
         .mentions = {kMapFile, "not finite numbers"},
         .map = MapExpect::Complete},
        {.name = "TableZeros",
         .prepare = table(tableText(constantTokens("0"))),
         .status = 3,
         .mentions = {kMapFile, "not finite numbers"},
         .map = MapExpect::Complete},
        {.name = "TableSubnormals",
         .prepare = table(tableText(constantTokens("4.9e-324"))),
         .status = 3,
         .mentions = {kMapFile, "not finite numbers"},
         .map = MapExpect::Complete},

        // Map file.
        {.name = "MapOnFullDisk",
         .prepare = also(
             standardTable(),
             [](const fs::path& folder) { fs::create_symlink("/dev/full", folder / kMapFile); }),
         .status = 1,
         .mentions = {kMapFile},
         .map = MapExpect::Untouched,
         .transcript = std::nullopt},
        {.name = "MapIsADirectory",
         .prepare = also(standardTable(),
                         [](const fs::path& folder) { fs::create_directory(folder / kMapFile); }),
         .status = 1,
         .mentions = {kMapFile},
         .map = MapExpect::Untouched,
         .transcript = ""},
        {.name = "MapCutShortByFileSizeLimit",
         .fileSizeLimit = 20000,
         .status = 1,
         .mentions = {kMapFile},
         .map = MapExpect::PrefixOfBaseline,
         .transcript = loadFailed},
        {.name = "MapReplacesLongerOldFile",
         .prepare = also(standardTable(),
                         [](const fs::path& folder) {
                             // Longer than any complete map. The case matches the baseline only if
                             // the old file's tail is cut off rather than left after the new
                             // bytes.
                             writeFile(folder / kMapFile, std::string(3'000'000, 'z'));
                         })},

        // Standard output.
        {.name = "OutputOnFullDisk",
         .output = Output::FullDevice,
         .status = 1,
         .mentions = {"standard output"},
         .map = MapExpect::BannerOnly,
         .transcript = std::nullopt},
    };
}

// ---- Checks ---------------------------------------------------------------------------

// The map of the standard table for 1000 AD, made once per test process.
const std::string& baselineMap() {
    // A function-local static, made on the first call and shared by every later test in the
    // process. On failure it stays empty, so comparisons against it fail instead of passing.
    static const std::string map = [] {
        ScratchFolder scratch;
        const fs::path folder = scratch.path() / "run";
        fs::create_directory(folder);
        standardTable()(folder);
        // Same table and date as the Case defaults, so SameAsBaseline compares like with like.
        const RunResult result = runProgram(kExecutable, {.folder = folder, .inputText = "1000\n"});
        if (!result.exited || result.status != 0) {
            ADD_FAILURE() << "the standard run failed: " << result.describe();
            return std::string();
        }
        return readFile(folder / kMapFile);
    }();
    return map;
}

// Counts overlapping occurrences, because the next search starts one past the last hit. For
// example, "aa" in "aaa" counts 2.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Looks for sanitizer output. The program's own reports begin "run-time error", with a hyphen, so
// they do not match "runtime error:".
bool hasSanitizerReport(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error:") != std::string::npos;
}

class BlackBox : public ::testing::TestWithParam<Case> {};

// The steps run in order: prepare the folder, snapshot it, run the program, then check the exit,
// standard error, the console, the folder and the map.
TEST_P(BlackBox, EndsAsSpecified) {
    const Case& c = GetParam();
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "run";
    fs::create_directory(folder);
    c.prepare(folder);
    // Taken after preparation, so prepared entries such as a trap at the map's name count as
    // already present.
    const auto before = snapshot(folder);

    const RunResult result = runProgram(kExecutable, {.folder = folder,
                                                      .input = c.inputFrom,
                                                      .inputText = c.input,
                                                      .output = c.output,
                                                      .fileSizeLimit = c.fileSizeLimit});

    // The end of the run.
    ASSERT_TRUE(result.exited) << result.describe();
    // An assertion, so a run that a sanitizer reported ends the case before any further checks.
    ASSERT_FALSE(hasSanitizerReport(result.err)) << result.describe();
    EXPECT_EQ(result.status, c.status) << result.describe();
    EXPECT_LE(result.err.size(), kReportLimit) << result.describe();
    // Each text in mentions is searched anywhere in the report, not only at its start.
    if (c.status == 1 || c.status == 3) {
        EXPECT_TRUE(result.err.starts_with("run-time error")) << result.describe();
        for (const auto& part : c.mentions) {
            EXPECT_NE(result.err.find(part), std::string::npos)
                << "the report does not name \"" << part << "\": " << result.err;
        }
    } else {
        EXPECT_EQ(result.err, c.note);
    }

    // The console.
    if (c.output == Output::Captured) {
        // Every console line must end in CR LF, whatever line endings the input used.
        expectCrLfLines(result.out, "console");
        const std::size_t stops = count(result.out, consoleStop());
        // The stop message appears exactly once when the run reached the end of the dialogue,
        // including status 3, where the map was completed before the report. It never appears for
        // status 1.
        EXPECT_EQ(stops, (c.status == 0 || c.status == 2 || c.status == 3) ? 1u : 0u);
        if (c.transcript) {
            EXPECT_EQ(result.out, *c.transcript) << result.describe();
        }
    }

    // What the folder holds: the same entries as before plus the map file; every
    // prepared entry unchanged apart from a regular map file, which is replaced.
    const auto after = snapshot(folder);
    // Only a regular map file may be replaced. A directory or a link at the map's name must be
    // left exactly as it was, type and content.
    for (const auto& [name, entry] : before) {
        const bool replaceableMap = name == kMapFile && entry.type == fs::file_type::regular;
        ASSERT_TRUE(after.contains(name)) << name << " was removed";
        if (!replaceableMap) {
            EXPECT_TRUE(after.at(name) == entry) << name << " was changed";
        }
    }
    // Any entry new after the run, other than the map file, fails the case, for example a
    // temporary file left behind.
    for (const auto& [name, entry] : after) {
        EXPECT_TRUE(before.contains(name) || name == kMapFile) << name << " was left behind";
    }

    // The map file.
    const fs::path map = folder / kMapFile;
    switch (c.map) {
    case MapExpect::BannerOnly:
        ASSERT_TRUE(after.contains(kMapFile));
        EXPECT_EQ(readFile(map), mapBanner());
        break;
    case MapExpect::SameAsBaseline:
        ASSERT_TRUE(after.contains(kMapFile));
        EXPECT_TRUE(readFile(map) == baselineMap()) << "map differs from the standard run";
        break;
    case MapExpect::Complete:
        ASSERT_TRUE(after.contains(kMapFile));
        expectCompleteMap(readFile(map));
        break;
    case MapExpect::PrefixOfBaseline: {
        ASSERT_TRUE(after.contains(kMapFile));
        const std::string content = readFile(map);
        const std::string& full = baselineMap();
        // Worked example: with a limit of 20000 bytes, the map must hold exactly the baseline's
        // first 20000 bytes. A run that lost bytes still buffered when the write failed would come
        // out shorter.
        EXPECT_LT(content.size(), full.size());
        EXPECT_EQ(content.size(), static_cast<std::size_t>(c.fileSizeLimit))
            << "bytes the disk would take were lost";
        EXPECT_TRUE(full.starts_with(content)) << "the cut map is not what was written";
        break;
    }
    case MapExpect::Untouched:
        break;
    }
}

// Each case's name becomes the test's name. The names are plain words with no spaces, as Google
// Test requires.
INSTANTIATE_TEST_SUITE_P(Cases, BlackBox, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The standard run itself: a well-formed complete map.
TEST(BlackBoxStandardRun, WritesACompleteMap) {
    // Also catches a failed baseline run, since an empty map is not complete.
    expectCompleteMap(baselineMap());
}

// The demonstration table shipped with the program runs clean from end to end.
TEST(BlackBoxStandardRun, DemonstrationTableRunsClean) {
    // ORMEDA_SOURCE_DIR is a compile-time definition. When the table is absent, the test is
    // skipped rather than failed.
    const fs::path demo = fs::path(ORMEDA_SOURCE_DIR) / "data" / kCoefficientFile;
    if (!fs::exists(demo)) {
        GTEST_SKIP() << "no demonstration table in data/";
    }
    // Year 0, a fractional year and a later year each run in their own fresh folder.
    for (const char* date : {"0\n", "1234.5\n", "1900\n"}) {
        ScratchFolder scratch;
        const fs::path folder = scratch.path() / "run";
        fs::create_directory(folder);
        fs::copy_file(demo, folder / kCoefficientFile);
        const RunResult result = runProgram(kExecutable, {.folder = folder, .inputText = date});
        ASSERT_TRUE(result.exited) << result.describe();
        EXPECT_FALSE(hasSanitizerReport(result.err)) << result.describe();
        EXPECT_EQ(result.status, 0) << result.describe();
        EXPECT_EQ(result.out, dialogue(0, DialogueEnd::Stopped));
        expectCompleteMap(readFile(folder / kMapFile));
        // The copied table must be byte for byte the shipped one after the run.
        EXPECT_TRUE(readFile(folder / kCoefficientFile) == readFile(demo));
    }
}

} // namespace
