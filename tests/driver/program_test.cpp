// The built program with the real field model, run in a scratch folder with its
// standard streams redirected: exit status, console bytes, and the map's shape.
#include "coefficient_table.hpp"
#include "map_file.hpp"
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

using testing::Input;
using testing::plausibleTableText;
using testing::readFile;
using testing::RunResult;
using testing::ScratchFolder;
using testing::writeFile;

RunResult runIn(const ScratchFolder& folder, const std::string& input) {
    return testing::runProgram(ORMEDA_EXECUTABLE, {.folder = folder.path(), .inputText = input});
}

TEST(Program, CompleteRun) {
    ScratchFolder folder;
    writeFile(folder / kCoefficientFile, plausibleTableText());
    const RunResult first = runIn(folder, "1000\n");
    ASSERT_EQ(first.status, 0) << first.describe();
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, "            ** ORMEDA **\r\n"
                         "Palaeointensity & Directional Archaeomagnetic\r\n"
                         "         Prediction for Europe            \r\n"
                         "         for the last 2000 years\r\n"
                         " \r\n"
                         " ** Declination, Inclination and Intensity Maps **\r\n"
                         "      Time : 0 to 1900 AD (years)\r\n"
                         " \r\n"
                         "Give Time (0 to 1900 AD):\r\n"
                         " \r\n"
                         "Stop - Program terminated.\r\n");
    const std::string map = readFile(folder / kMapFile);
    std::size_t lines = 0;
    std::size_t at = 0;
    for (std::size_t end; (end = map.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = map.substr(at, end - at);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (++lines > 16) {
            EXPECT_EQ(line.size(), 83u) << "line " << lines;
        }
    }
    EXPECT_EQ(at, map.size()); // the last line is ended too
    EXPECT_EQ(lines, 1212u);
    EXPECT_EQ(map.substr(map.size() - 85, 15), "  60.00   30.00");

    // A second run with the same date gives the same bytes.
    const RunResult second = runIn(folder, "1000\n");
    EXPECT_EQ(second.status, 0) << second.describe();
    EXPECT_EQ(readFile(folder / kMapFile), map);
}

TEST(Program, MissingTable) {
    ScratchFolder folder;
    const RunResult r = runIn(folder, "1000\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("run-time error: cannot open ORMEDA_coeff.inp for reading: ", 0), 0u)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder / kCoefficientFile));
    EXPECT_EQ(readFile(folder / kMapFile).size(), 380u); // the eleven banner lines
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
