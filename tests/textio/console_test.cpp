// Console records and the end of a run, compared byte for byte.
#include "console.hpp"
#include "full_disk.hpp"
#include "program_stop.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

namespace ormeda {
namespace {

// record reads its first character as carriage control: a blank gives a plain line, and '0' gives
// an empty line first. freeRecord writes its text unchanged. A line end is held until the next
// line, beforeRead or finish. So "0second" first writes the held end of "first", then an empty
// line, then "second". A second finish writes nothing and still returns true.
TEST(Console, CarriageControlAndHeldBackLineEnd) {
    std::ostringstream out;
    Console console(out);
    console.record(" first");
    EXPECT_EQ(out.str(), "first"); // the line end waits for the next line
    console.record("0second");
    console.freeRecord("third");
    console.freeRecord(" ");
    console.beforeRead();
    EXPECT_EQ(out.str(), "first\r\n\r\nsecond\r\nthird\r\n \r\n");
    console.beforeRead(); // nothing pending: nothing written
    console.freeRecord("last");
    EXPECT_TRUE(console.finish());
    EXPECT_TRUE(console.finish());
    EXPECT_EQ(out.str(), "first\r\n\r\nsecond\r\nthird\r\n \r\nlast\r\n");
}

// Even with nothing held before it, a '0' record puts its empty line first, so the output begins
// with a bare line end.
TEST(Console, FirstRecordWithZeroStartsWithAnEmptyLine) {
    std::ostringstream out;
    Console console(out);
    console.record("0text");
    console.finish();
    EXPECT_EQ(out.str(), "\r\ntext\r\n");
}

// Each case gives the stop passed to endRun, the status endRun must return, and the exact bytes
// expected on the console and on the error stream.
struct EndCase {
    ProgramStop stop;
    int status;
    const char* console;
    const char* err;
};

// Normal and ErrorAbort write the same stop line but return 0 and 2. ReturnCode prints its code
// and returns it. IoFailure writes no stop line, only the held line end. Its report goes to the
// error stream, ended by "\n" rather than "\r\n".
TEST(EndRun, EachKindOfEnd) {
    const EndCase cases[] = {
        {{ProgramStop::Kind::Normal, kExitNormal, {}},
         0,
         "text\r\nStop - Program terminated.\r\n",
         ""},
        {{ProgramStop::Kind::ErrorAbort, kExitErrorAbort, {}},
         2,
         "text\r\nStop - Program terminated.\r\n",
         ""},
        {{ProgramStop::Kind::ReturnCode, 150, {}}, 150, "text\r\nReturn code 150\r\n", ""},
        {{ProgramStop::Kind::IoFailure, kExitIoFailure, "standard input: end of input"},
         1,
         "text\r\n",
         "run-time error: standard input: end of input\n"},
    };
    for (const EndCase& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        Console console(out);
        console.freeRecord("text");
        EXPECT_EQ(endRun(c.stop, console, err), c.status);
        EXPECT_EQ(out.str(), c.console);
        EXPECT_EQ(err.str(), c.err);
    }
}

// caught returns the ProgramStop thrown by the function, or a default one if nothing is thrown.
// Each stop helper must throw and set its status.
TEST(EndRun, StopsCarryTheirStatus) {
    const auto caught = [](void (*stop)()) {
        try {
            stop();
        } catch (const ProgramStop& s) {
            return s;
        }
        return ProgramStop{};
    };
    EXPECT_EQ(caught([] { stopNormally(); }).status, 0);
    EXPECT_EQ(caught([] { stopAfterError(); }).status, 2);
    EXPECT_EQ(caught([] { stopWithReturnCode(150); }).status, 150);
    const ProgramStop io = caught([] { failTextIo("why"); });
    EXPECT_EQ(io.kind, ProgramStop::Kind::IoFailure);
    EXPECT_EQ(io.status, 1);
    EXPECT_EQ(io.report, "why");
}

using ormeda::testing::FullDiskConsole;

// Writes through this console fail with ENOSPC, as the expected report shows. The failure surfaces
// as a ProgramStop thrown from freeRecord. endRun then returns 1 and puts exactly that one report
// line on the error stream.
TEST(Console, FailedWriteIsReportedOnceWithItsReason) {
    FullDiskConsole full;
    Console& console = full.console();
    const std::string report =
        std::string("cannot write to standard output: ") + std::strerror(ENOSPC);
    try {
        console.freeRecord("banner");
        FAIL() << "the write failure went unnoticed";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.kind, ProgramStop::Kind::IoFailure);
        EXPECT_EQ(stop.report, report);
        std::ostringstream err;
        EXPECT_EQ(endRun(stop, console, err), 1);
        EXPECT_EQ(err.str(), "run-time error: " + report + "\n");
    }
}

// A normal end whose stop line cannot be written returns 1 and reports the write failure. An
// ErrorAbort end still returns 2, though its report also names standard output.
TEST(EndRun, FailedStopLineTurnsANormalEndIntoStatusOne) {
    FullDiskConsole first;
    std::ostringstream err;
    EXPECT_EQ(endRun({ProgramStop::Kind::Normal, kExitNormal, {}}, first.console(), err), 1);
    EXPECT_EQ(err.str(), std::string("run-time error: cannot write to standard output: ") +
                             std::strerror(ENOSPC) + "\n");
    // An error-package stop keeps its own failure status.
    FullDiskConsole second;
    std::ostringstream err2;
    EXPECT_EQ(endRun({ProgramStop::Kind::ErrorAbort, kExitErrorAbort, {}}, second.console(), err2),
              2);
    EXPECT_NE(err2.str().find("standard output"), std::string::npos);
}

} // namespace
} // namespace ormeda
