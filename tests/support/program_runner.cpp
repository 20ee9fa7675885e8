// The child-process runner (POSIX: fork, exec, waitpid).
#include "program_runner.hpp"

#include "scratch_folder.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ormeda::testing {

namespace fs = std::filesystem;

// Splits on any run of whitespace through stream extraction, so leading, trailing or repeated
// blanks give no empty words, and an empty or all-blank text gives an empty list; there is no
// quoting, so "a b" is always two words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;) {
        list.push_back(word);
    }
    return list;
}

std::string RunResult::describe() const {
    std::ostringstream text;
    text << command << ": ";
    // The time limit is checked first because a killed child's wait status also reports a signal;
    // the message should say "timed out" rather than name SIGKILL.
    if (timedOut) {
        text << "timed out (killed)";
    } else if (!exited) {
        text << "killed by signal " << signal << " (" << strsignal(signal) << ")";
    } else {
        text << "exit status " << status;
    }
    // Shows the first 2000 bytes of standard error and the last 2000 of standard output; a
    // 5000-byte output is shown from byte 3000 on.
    constexpr std::size_t kShown = 2000;
    text << "\n--- standard error (" << err.size() << " bytes) ---\n" << err.substr(0, kShown);
    text << "\n--- standard output (" << out.size() << " bytes), last part ---\n"
         << (out.size() > kShown ? out.substr(out.size() - kShown) : out);
    return text.str();
}

namespace {

// Everything the child needs, made before the fork: after it only async-signal-safe
// calls are allowed until exec.
struct ChildPlan {
    std::string program;
    std::vector<std::string> arguments;
    // Points into the strings of `arguments`, so `arguments` must not change after argv is built.
    std::vector<char*> argv;
    std::string folder;
    std::string inPath;
    std::string outPath;
    std::string errPath;
    // Borrowed from the caller of runProgram and used only while that call lasts.
    const RunOptions* options = nullptr;
};

// Ends the child before exec with `what` and the reason on standard error, if it is
// already in place.
[[noreturn]] void failChild(const char* what) {
    // Takes errno before the writes, which could change it.
    const char* reason = strerror(errno);
    (void)!write(2, what, strlen(what));
    (void)!write(2, ": ", 2);
    (void)!write(2, reason, strlen(reason));
    (void)!write(2, "\n", 1);
    // _exit skips the parent's atexit handlers and stdio buffers; the parent sees an ordinary exit
    // with status 126.
    _exit(126);
}

// A descriptor above the three standard ones, so that placing one stream cannot
// overwrite another still to be placed.
int above2(int fd) {
    if (fd < 0 || fd > 2) {
        return fd;
    }
    // F_DUPFD gives the lowest free descriptor from 3 up. If the output file had opened as 0,
    // dup2(in, 0) would close it before it reached 1. When the move fails, -1 comes back and
    // placeAt fails.
    const int moved = fcntl(fd, F_DUPFD, 3);
    close(fd);
    return moved;
}

void placeAt(int fd, int target, const char* what) {
    // A negative fd, from a failed open or move, ends the child with that errno.
    if (fd < 0 || dup2(fd, target) < 0) {
        failChild(what);
    }
    close(fd);
}

[[noreturn]] void startChild(const ChildPlan& plan) {
    const RunOptions& options = *plan.options;
    // Standard error is placed first so that every later failChild message lands in the capture
    // file; a failure here is written to the inherited descriptor 2.
    const int err = above2(open(plan.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    placeAt(err, 2, "cannot open the standard error file");
    // The folder is entered before standard input is opened, so Input::Directory opens the working
    // folder and a relative inputFile resolves from it.
    if (!plan.folder.empty() && chdir(plan.folder.c_str()) != 0) {
        failChild("cannot enter the working folder");
    }

    int in = -1;
    switch (options.input) {
    case Input::Text:
        in = open(plan.inPath.c_str(), O_RDONLY);
        break;
    case Input::File:
        in = open(options.inputFile.c_str(), O_RDONLY);
        break;
    case Input::Directory:
        in = open(".", O_RDONLY | O_DIRECTORY);
        break;
    case Input::Zeros:
        in = open("/dev/zero", O_RDONLY);
        break;
    case Input::Closed:
        break;
    }
    in = above2(in);
    int out = -1;
    switch (options.output) {
    case Output::Captured:
        out = open(plan.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    case Output::FullDevice:
        out = open("/dev/full", O_WRONLY);
        break;
    case Output::Closed:
        break;
    }
    out = above2(out);

    // With Closed there is no descriptor 0, so the program's first open may be given 0.
    if (options.input == Input::Closed) {
        close(0);
    } else {
        placeAt(in, 0, "cannot open standard input");
    }
    if (options.output == Output::Closed) {
        close(1);
    } else {
        placeAt(out, 1, "cannot open standard output");
    }
    // The limit is set after the capture files are opened, and it caps the program's writes to
    // them too.
    if (options.fileSizeLimit > 0) {
        // Writes past the limit fail with EFBIG instead of raising SIGXFSZ.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
        limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
        // The soft and hard limits are equal, so the program cannot raise the limit.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            failChild("cannot set the file size limit");
        }
    }
    // execv does no PATH search, so `program` must be a path. The next line runs only when exec
    // fails.
    execv(plan.program.c_str(), plan.argv.data());
    failChild("cannot start the program");
}

} // namespace

// The plan is built in the parent, so that after fork the child only runs startChild. `streams`
// and its files are removed on return, after the captures are read.
RunResult runProgram(const fs::path& program, const RunOptions& options) {
    const ScratchFolder streams;
    ChildPlan plan;
    plan.program = program.string();
    plan.arguments.push_back(plan.program);
    plan.arguments.insert(plan.arguments.end(), options.arguments.begin(), options.arguments.end());
    // argv is filled only after `arguments` is complete, because growing the vector can move the
    // strings' characters.
    for (std::string& argument : plan.arguments) {
        plan.argv.push_back(argument.data());
    }
    plan.argv.push_back(nullptr);
    plan.folder = options.folder.string();
    plan.inPath = (streams / "stdin").string();
    plan.outPath = (streams / "stdout").string();
    plan.errPath = (streams / "stderr").string();
    plan.options = &options;
    // The text is written before fork, so the child only has to open it.
    if (options.input == Input::Text) {
        writeFile(plan.inPath, options.inputText);
    }

    RunResult result;
    for (const std::string& argument : plan.arguments) {
        result.command += (result.command.empty() ? "" : " ") + argument;
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    if (child == 0) {
        startChild(plan);
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int waitStatus = 0;
    for (;;) {
        // With WNOHANG this returns 0 while the child runs, so the loop polls every 5 ms; EINTR is
        // retried.
        const pid_t done = waitpid(child, &waitStatus, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
        }
        // A timeout of 0 still allows one poll before the kill.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The blocking wait reaps the killed child so that none is left behind.
            waitpid(child, &waitStatus, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timed-out child usually lands in the second branch with SIGKILL and exited still false.
    if (!result.timedOut && WIFEXITED(waitStatus)) {
        result.exited = true;
        result.status = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        result.signal = WTERMSIG(waitStatus);
    }
    // A child that failed before exec may have left no capture files.
    if (options.output == Output::Captured && fs::exists(plan.outPath)) {
        result.out = readFile(plan.outPath);
    }
    // The file is missing when the child could not create it; its message then went to the
    // inherited standard error.
    if (fs::exists(plan.errPath)) {
        result.err = readFile(plan.errPath);
    }
    return result;
}

} // namespace ormeda::testing
