// The map file's lines and records, byte for byte, and its write failures.
#include "fixed_texts.hpp"
#include "map_file.hpp"
#include "program_stop.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace ormeda {
namespace {

using testing::EnteredScratchFolder;
using testing::mapBanner;
using testing::mapHeader;
using testing::readFile;
using testing::writeFile;

// Values print with two decimals and no zero before the point, rounded half away from zero in the
// shown cases: -2.375 gives -2.38, 47.125 gives 47.13, 0.85 gives .85, and -0.004 keeps its sign
// as -.00. The zero in the last field prints as .00.
TEST(GridRecord, FieldsInTheirColumns) {
    const std::string line = formatGridRecord({35.0, -15.0, -2.375, 61.5, 47.125, 0.85, -0.004, 0});
    // Asserted first, so a record of the wrong length stops the test before the comparisons below.
    ASSERT_EQ(line.size(), static_cast<std::size_t>(grid::kRecordLength));
    EXPECT_EQ(line, "  35.00  -15.00     -2.38      61.50      47.13         .85        -.00"
                    "         .00");
    // The position takes the first 15 columns: latitude in 7 ("  35.00") and longitude in 8 ("
    // -15.00").
    EXPECT_EQ(line.substr(0, 15), "  35.00  -15.00");
    // A field too wide for its columns fills them with asterisks, the others stay.
    const std::string wide =
        formatGridRecord({{grid::kNudgedLat, grid::kNudgedLon}, {1e9, 0, 0, 0, 0, 0}});
    // The 25 columns are the 15 of the position plus the 10 of the first element field, which 1e9
    // cannot fit.
    EXPECT_EQ(wide.substr(0, 25), "  45.00    8.00**********");
    EXPECT_EQ(wide.size(), static_cast<std::size_t>(grid::kRecordLength));
}

TEST(TimeLine, SixteenCharacters) {
    // Each time line is "Time:" followed by the date with one decimal and "AD", 16 characters in
    // all. Zero shows as ".0", and 1234.25 rounds up to 1234.3.
    EXPECT_EQ(formatTimeLine(1900.0), "Time:   1900.0AD");
    EXPECT_EQ(formatTimeLine(0.0), "Time:       .0AD");
    EXPECT_EQ(formatTimeLine(12.5), "Time:     12.5AD");
    EXPECT_EQ(formatTimeLine(1234.25), "Time:   1234.3AD");
}

TEST(MapFile, LinesInOrderWithCrLf) {
    EnteredScratchFolder folder;
    // The old file is longer than a finished map, so any of its bytes left after the new map would
    // show in the comparison below.
    writeFile(kMapFile, std::string(100000, 'z')); // an old, longer map is replaced
    MapFile map;
    map.open();
    EXPECT_EQ(readFile(kMapFile), mapBanner()); // on disk before the dialogue starts
    map.writeHeader(1900.0);
    map.writeRecord({35.0, -15.0, 1, 2, 3, 4, 5, 6});
    map.close();
    EXPECT_FALSE(map.isOpen());
    // The bytes on disk are, in order, the banner, the time line, the header, then one record per
    // writeRecord, each line ending in CR LF.
    EXPECT_EQ(readFile(kMapFile),
              mapBanner() + "Time:   1900.0AD\r\n" + mapHeader() +
                  "  35.00  -15.00      1.00       2.00       3.00        4.00        5.00"
                  "        6.00\r\n");
}

// Runs `action` and expects it to throw a ProgramStop of kind IoFailure, returning that stop's
// report. If nothing is thrown, the test fails and the result is empty. Lambdas without captures
// convert to the function pointer.
std::string failureOf(void (*action)(MapFile&), MapFile& map) {
    try {
        action(map);
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.kind, ProgramStop::Kind::IoFailure);
        return stop.report;
    }
    ADD_FAILURE() << "no failure";
    return {};
}

TEST(MapFile, CannotCreate) {
    EnteredScratchFolder folder;
    // A directory already at the map's path makes creating the file fail with EISDIR.
    std::filesystem::create_directory(kMapFile);
    MapFile map;
    EXPECT_EQ(failureOf([](MapFile& m) { m.open(); }, map),
              std::string("cannot create grid_ormeda.dat: ") + std::strerror(EISDIR));
    // After a failed create there is nothing left to close, so there is nothing more to report.
    EXPECT_EQ(map.closeAfterStop(), "");
}

TEST(MapFile, DiskFull) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no full device on this system";
    }
    EnteredScratchFolder folder;
    // Through the link the file opens, but writing the banner fails with ENOSPC, so open itself
    // reports "cannot write" rather than "cannot create".
    std::filesystem::create_symlink("/dev/full", kMapFile);
    MapFile map;
    EXPECT_EQ(failureOf([](MapFile& m) { m.open(); }, map),
              std::string("cannot write grid_ormeda.dat: ") + std::strerror(ENOSPC));
    // Already reported: the close after the stop adds no second report.
    EXPECT_EQ(map.closeAfterStop(), "");
    EXPECT_FALSE(map.isOpen());
}

} // namespace
} // namespace ormeda
