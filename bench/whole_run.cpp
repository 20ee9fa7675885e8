// Whole-run timing of the map program against its floor: the program and ormeda_floor
// (start-up, the same console text and map file, no computation) are started in turn,
// without a shell, each with standard input from the same date file, for N pairs. Each
// pair gives one ratio, program time over floor time, so that a drift of the machine's
// speed during the measurement moves both sides of a ratio alike; the order within a
// pair alternates from pair to pair. Prints each side's median and least time and the
// median of the pair ratios.
//
// Usage: ormeda_whole_run [--pairs N] [--warmup W] [--date D] PROGRAM FLOOR TABLE
// PROGRAM is the map program, FLOOR the floor program, TABLE the coefficient table to
// run on. The runs happen in a new temporary folder, which is removed at the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
    int pairs = 200;
    int warmup = 20;
    std::string date = "1000";
    fs::path program;
    fs::path floor;
    fs::path table;
};

[[noreturn]] void usage() {
    std::cerr << "usage: ormeda_whole_run [--pairs N] [--warmup W] [--date D] PROGRAM FLOOR "
                 "TABLE\n";
    std::exit(2);
}

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "ormeda_whole_run: " << what << "\n";
    std::exit(1);
}

int positive(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 0 || n > 1000000) {
        usage();
    }
    return static_cast<int>(n);
}

Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--pairs" || arg == "--warmup" || arg == "--date") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--pairs") {
                o.pairs = positive(value);
            } else if (arg == "--warmup") {
                o.warmup = positive(value);
            } else {
                o.date = value;
            }
        } else if (!arg.empty() && arg[0] != '-') {
            paths.push_back(arg);
        } else {
            usage();
        }
    }
    if (paths.size() != 3 || o.pairs < 1) {
        usage();
    }
    o.program = fs::absolute(paths[0]);
    o.floor = fs::absolute(paths[1]);
    o.table = fs::absolute(paths[2]);
    return o;
}

// One run of argv in the current folder, standard input from `input`, standard output
// to `output` and standard error to /dev/null; the wall time from the start of the
// spawn to the end of the wait, in seconds.
double timedRun(const std::vector<std::string>& args, const char* input, const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        fail("cannot start " + args[0] + ": " + std::strerror(spawned));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(args[0] + " did not end with status 0");
    }
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);

    std::string folder = (fs::temp_directory_path() / "ormeda-whole-run-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        fail("cannot make a temporary folder");
    }
    const fs::path work = folder;
    std::error_code ec;
    fs::copy_file(o.table, work / "ORMEDA_coeff.inp", ec);
    if (ec) {
        fail("cannot copy " + o.table.string() + ": " + ec.message());
    }
    fs::current_path(work);
    std::ofstream("date.txt") << o.date << "\n";

    // One real run gives the floor its console text and map file.
    const std::vector<std::string> program = {o.program.string()};
    const std::vector<std::string> floor = {o.floor.string(), "console.txt", "map.txt"};
    timedRun(program, "date.txt", "console.txt");
    fs::copy_file("grid_ormeda.dat", "map.txt");

    std::vector<double> programTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
    for (int k = -o.warmup; k < o.pairs; ++k) {
        double p = 0.0;
        double f = 0.0;
        if (k % 2 == 0) {
            p = timedRun(program, "date.txt", "/dev/null");
            f = timedRun(floor, "date.txt", "/dev/null");
        } else {
            f = timedRun(floor, "date.txt", "/dev/null");
            p = timedRun(program, "date.txt", "/dev/null");
        }
        if (k >= 0) {
            programTimes.push_back(p);
            floorTimes.push_back(f);
            ratios.push_back(p / f);
        }
    }
    fs::current_path(work.parent_path());
    fs::remove_all(work, ec);

    std::printf("%d pairs, date %s\n", o.pairs, o.date.c_str());
    std::printf("program: median %.3f ms, least %.3f ms\n", median(programTimes) * 1e3,
                least(programTimes) * 1e3);
    std::printf("floor:   median %.3f ms, least %.3f ms\n", median(floorTimes) * 1e3,
                least(floorTimes) * 1e3);
    std::printf("median of the pair ratios: %.3f\n", median(ratios));
    return 0;
}
