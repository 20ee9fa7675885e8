// The real programs in hostile surroundings: standard output closed, a map that is the
// coefficient table under another name, two runs writing one map, a table that is not a
// regular file, a decimal comma at the prompt, arguments to a program that takes none,
// and ormeda-curve writing onto a device, a FIFO, the table or a file with its own
// permissions. Each case runs the built executable in a scratch folder.
#include "coefficient_table.hpp"
#include "fixed_texts.hpp"
#include "map_file.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ormeda {
namespace {

namespace fs = std::filesystem;
using testing::Input;
using testing::Output;
using testing::readFile;
using testing::RunResult;
using testing::ScratchFolder;
using testing::writeFile;

// How long the FIFO's reader waits for data at a time.
constexpr int kPollMilliseconds = 20;

// A scratch folder holding a plausible coefficient table.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override { writeFile(table(), testing::plausibleTableText()); }

    fs::path table() const { return folder_ / kCoefficientFile; }
    fs::path map() const { return folder_ / kMapFile; }
    RunResult ormeda(const std::string& date, std::vector<std::string> arguments = {},
                     Output output = Output::Captured) const {
        return testing::runProgram(ORMEDA_EXECUTABLE, {.arguments = std::move(arguments),
                                                       .folder = folder_.path(),
                                                       .inputText = date,
                                                       .output = output});
    }
    RunResult curve(const std::string& arguments) const {
        return testing::runProgram(ORMEDA_CURVE_EXECUTABLE, {.arguments = testing::words(arguments),
                                                             .folder = folder_.path(),
                                                             .input = Input::Closed});
    }

    ScratchFolder folder_;
};

TEST_F(Hostile, ClosedStandardOutputIsNeverTakenByTheMap) {
    const RunResult run = ormeda("1000\n", {}, Output::Closed);
    ASSERT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.status, 1) << run.describe();
    EXPECT_TRUE(run.err.starts_with("run-time error: cannot write to standard output")) << run.err;
    // Only the map's own eleven banner lines: no console text inside it.
    EXPECT_EQ(readFile(map()), testing::mapBanner());
}

TEST_F(Hostile, AMapThatIsTheTableUnderAnotherNameIsRefusedAndTheTableKept) {
    const std::string tableBytes = readFile(table());
    for (const bool hardLink : {false, true}) {
        fs::remove(map());
        if (hardLink) {
            fs::create_hard_link(table(), map());
        } else {
            fs::create_symlink(kCoefficientFile, map());
        }
        const RunResult run = ormeda("1000\n");
        EXPECT_EQ(run.status, 1) << run.describe();
        EXPECT_EQ(run.err, std::string("run-time error: cannot create ") + kMapFile +
                               ": it is the coefficient table " + kCoefficientFile +
                               " under another name; the table is left as it is\n");
        EXPECT_EQ(readFile(table()), tableBytes) << (hardLink ? "hard link" : "symbolic link");
    }
}

TEST_F(Hostile, ASecondRunEndsAtOnceWhileTheMapIsBeingWritten) {
    writeFile(map(), "the first run's map so far\r\n");
    // The first run holds the lock the program takes on its map.
    const int fd = ::open(map().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const RunResult second = ormeda("1900\n");
    ::close(fd);
    EXPECT_EQ(second.status, 1) << second.describe();
    EXPECT_EQ(second.err,
              std::string("run-time error: ") + kMapFile + " is being written by another run\n");
    EXPECT_EQ(readFile(map()), "the first run's map so far\r\n");
    // With the lock released, a run goes through.
    EXPECT_EQ(ormeda("1900\n").status, 0);
}

TEST_F(Hostile, ATableThatIsNotARegularFileIsRefusedForWhatItIs) {
    const struct {
        const char* kind;
        void (*make)(const fs::path&);
    } kinds[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"a character device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& k : kinds) {
        fs::remove(table());
        k.make(table());
        // A FIFO without a writer used to hold the run for ever: the runner's time limit
        // would end it as a failure.
        const RunResult run = ormeda("1000\n");
        ASSERT_TRUE(run.exited) << k.kind << "\n" << run.describe();
        EXPECT_EQ(run.status, 1) << k.kind;
        EXPECT_EQ(run.err, std::string("run-time error: cannot read ") + kCoefficientFile +
                               ": it is " + k.kind + ", not a regular file\n");
        fs::remove_all(table());
    }
}

TEST_F(Hostile, TheRestOfTheDatesLineIsNotedWhenItHeldMoreThanBlanks) {
    const RunResult plain = ormeda("1437\n");
    ASSERT_EQ(plain.status, 0) << plain.describe();
    EXPECT_EQ(plain.err, "");
    const std::string plainMap = readFile(map());
    const struct {
        const char* line;
        const char* note;
    } cases[] = {
        {"1437,3\n", "note: \",3\" after the date 1437 was ignored\n"},
        {"1437 AD\r\n", "note: \"AD\" after the date 1437 was ignored\n"},
        {"1437   \t\n", ""},
    };
    for (const auto& c : cases) {
        const RunResult run = ormeda(c.line);
        EXPECT_EQ(run.status, 0) << run.describe();
        EXPECT_EQ(run.err, c.note) << c.line;
        // The console and the map are those of the date alone.
        EXPECT_EQ(run.out, plain.out) << c.line;
        EXPECT_EQ(readFile(map()), plainMap) << c.line;
    }
    EXPECT_EQ(ormeda("500 BC\n").err, "note: \"BC\" after the date 500 was ignored\n");
}

TEST_F(Hostile, ArgumentsAreAnsweredOrRefusedBeforeTheMapIsTouched) {
    const RunResult help = ormeda("", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ormeda\n")) << help.out;
    EXPECT_EQ(help.err, "");
    const RunResult version = ormeda("", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("ormeda (ORMEDA) ") + ORMEDA_VERSION + "\n");
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"-x"}, {"1000"}, {"--help", "--version"}}) {
        const RunResult run = ormeda("1000\n", wrong);
        EXPECT_EQ(run.status, 2) << wrong[0];
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("ormeda: the program takes no arguments")) << run.err;
    }
    EXPECT_FALSE(fs::exists(map()));
}

// ---- ormeda-curve's output file --------------------------------------------------------

TEST_F(Hostile, CurveOutputOntoADeviceOrAFifoIsWrittenInPlace) {
    // Through a link to a device: the link stays, the device is written.
    fs::create_symlink("/dev/null", folder_ / "device");
    const RunResult toDevice = curve("49 2 -o device");
    EXPECT_EQ(toDevice.status, 0) << toDevice.describe();
    EXPECT_TRUE(fs::is_symlink(folder_ / "device"));
    EXPECT_TRUE(fs::is_character_file(folder_ / "device"));

    // The FIFO's reader waits without blocking, so that a program that never opens the
    // FIFO fails the test instead of holding it.
    const fs::path fifo = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    std::atomic<bool> finished{false};
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            pollfd ready{readEnd, POLLIN, 0};
            if (::poll(&ready, 1, kPollMilliseconds) > 0) {
                const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
                if (got > 0) {
                    received.append(buffer, static_cast<std::size_t>(got));
                    continue;
                }
            }
            if (finished) {
                break;
            }
        }
    });
    const RunResult toFifo = curve("49 2 -o pipe");
    finished = true;
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(toFifo.status, 0) << toFifo.describe();
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(received.starts_with("# ORMEDA field through time at one site\n")) << received;
    EXPECT_EQ(received, curve("49 2").out);
}

TEST_F(Hostile, CurveOutputKeepsAFilesPermissionsAndRefusesTheTable) {
    const fs::path out = folder_ / "curve.txt";
    writeFile(out, "old\n");
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(curve("49 2 -o curve.txt").status, 0);
    EXPECT_EQ(fs::status(out).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(readFile(out).starts_with("# ORMEDA field"));

    const std::string tableBytes = readFile(table());
    fs::create_symlink(kCoefficientFile, folder_ / "alias.inp");
    for (const char* target : {kCoefficientFile, "alias.inp"}) {
        const RunResult run = curve(std::string("49 2 -o ") + target);
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_EQ(run.err, std::string("ormeda-curve: refusing to write ") + target +
                               ": it is the coefficient table " + kCoefficientFile + "\n");
        EXPECT_EQ(readFile(table()), tableBytes);
    }
}

TEST_F(Hostile, CurveMessagesShowNumbersAsTypedAndFileErrorsTheirReason) {
    const RunResult far = curve("85.2 10");
    EXPECT_EQ(far.status, 3);
    EXPECT_EQ(far.err, "ormeda-curve: site 85.2, 10 refused: its colatitude in the model's cap "
                       "is 40.17 degrees, beyond the cap's half-angle of 40 degrees\n");
    const RunResult noFolder = curve("49 2 -o missing/curve.txt");
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err, "ormeda-curve: cannot write missing/curve.txt: cannot create a file "
                            "beside it: No such file or directory\n");
}

} // namespace
} // namespace ormeda
