// Test support: runs a built program as a child process (fork and exec, no shell) with
// an argument list, in a folder of its choice, with its standard streams redirected,
// and collects how it ended and what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ormeda::testing {

// Where standard input comes from.
enum class Input {
    Text,      // the bytes of RunOptions::inputText
    File,      // the file RunOptions::inputFile
    Directory, // the run's folder opened as standard input: every read fails
    Zeros,     // /dev/zero, an endless stream of zero bytes
    Closed,    // no descriptor 0 at all
};

// Where standard output goes.
enum class Output {
    Captured,   // a file, read back into RunResult::out
    FullDevice, // /dev/full, where every write fails with "no space left"
    Closed,     // no descriptor 1 at all
};

struct RunOptions {
    std::vector<std::string> arguments{}; // after the program's name
    std::filesystem::path folder{};       // the working folder; empty: the current one
    Input input = Input::Text;
    std::string inputText{};
    std::filesystem::path inputFile{};
    Output output = Output::Captured;
    long fileSizeLimit = 0; // bytes a file may grow to; 0 leaves the limit as it is
    int timeoutSeconds = 120;
};

struct RunResult {
    std::string command; // the program and its arguments, for messages
    bool exited = false; // false: killed by a signal or by the time limit
    int status = -1;     // the exit status when exited
    int signal = 0;      // the terminating signal otherwise
    bool timedOut = false;
    std::string out; // standard output, when captured
    std::string err; // standard error, always captured

    // How the run ended, the start of standard error and the end of standard output,
    // for a failure message.
    std::string describe() const;
};

// Runs `program` and waits for it, at most options.timeoutSeconds (then kills it).
// Standard input text and the captured streams live in a folder of the runner's own,
// so that the working folder holds only what the program made there.
RunResult runProgram(const std::filesystem::path& program, const RunOptions& options = {});

// The words of `text` separated by blanks, as an argument list: "45 8 --step 2.5".
std::vector<std::string> words(const std::string& text);

} // namespace ormeda::testing
