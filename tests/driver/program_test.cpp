// The built program with the real field model, run in a scratch folder with its
// standard streams redirected: exit status, console bytes, and the map's shape.
#include "coefficient_table.hpp"
#include "map_file.hpp"
#include "map_text.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace ormeda {
namespace {

using testing::dialogue;
using testing::DialogueEnd;
using testing::expectCompleteMap;
using testing::Input;
using testing::mapBanner;
using testing::plausibleTableText;
using testing::readFile;
using testing::RunResult;
using testing::ScratchFolder;
using testing::writeFile;

// Runs the built executable with `folder` as its working directory and `input` as its standard
// input, returning its status and captured output.
RunResult runIn(const ScratchFolder& folder, const std::string& input) {
    return testing::runProgram(ORMEDA_EXECUTABLE, {.folder = folder.path(), .inputText = input});
}

TEST(Program, CompleteRun) {
    ScratchFolder folder;
    // A plausible table lets the real field model run over the whole grid.
    writeFile(folder / kCoefficientFile, plausibleTableText());
    const RunResult first = runIn(folder, "1000\n");
    ASSERT_EQ(first.status, 0) << first.describe();
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, dialogue(0, DialogueEnd::Stopped));
    const std::string map = readFile(folder / kMapFile);
    expectCompleteMap(map);
    // The last record starts 85 bytes from the end: its 83 characters plus CR LF. It must be the
    // node at 60, 30.
    EXPECT_EQ(map.substr(map.size() - 85, 15), "  60.00   30.00");

    // A second run with the same date gives the same bytes.
    const RunResult second = runIn(folder, "1000\n");
    EXPECT_EQ(second.status, 0) << second.describe();
    // Same date, same table, same bytes: nothing in the map depends on the run itself.
    EXPECT_EQ(readFile(folder / kMapFile), map);
}

TEST(Program, MissingTable) {
    ScratchFolder folder;
    const RunResult r = runIn(folder, "1000\n");
    EXPECT_EQ(r.status, 1);
    // rfind at position 0 checks for a prefix, because the system's error text follows it.
    EXPECT_EQ(r.err.rfind("run-time error: cannot open ORMEDA_coeff.inp for reading: ", 0), 0u)
        << r.err;
    // The table is opened for reading only, so a missing one is not created.
    EXPECT_FALSE(std::filesystem::exists(folder / kCoefficientFile));
    // The map is opened and its banner written before the table is read.
    EXPECT_EQ(readFile(folder / kMapFile), mapBanner());
}

TEST(Program, StandardInputIsADirectory) {
    ScratchFolder folder;
    const RunResult r = testing::runProgram(ORMEDA_EXECUTABLE,
                                            {.folder = folder.path(), .input = Input::Directory});
    EXPECT_EQ(r.status, 1) << r.describe();
    EXPECT_EQ(r.err, std::string("run-time error: standard input: read failed: ") +
                         std::strerror(EISDIR) + "\n");
}

} // namespace
} // namespace ormeda
