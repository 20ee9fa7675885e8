// The companion programs' shared frame.
#include "tool_frame.hpp"

#include "cap_model.hpp"
#include "console.hpp"
#include "map_grid.hpp"
#include "number_text.hpp"
#include "process_wide.hpp"
#include "program_stop.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#ifndef ORMEDA_VERSION
// The fallback is used when the build gives no version, so --version then prints "unknown" after
// the program name and "(ORMEDA)".
#define ORMEDA_VERSION "unknown"
#endif

namespace ormeda::tools {

void ToolFrame::say(const std::string& text) const {
    // Every message is a single line that starts with the program's name, so one stream can carry
    // messages from several programs and still tell them apart.
    std::cerr << program_ << ": " << text << '\n';
}

int ToolFrame::usageError(const std::string& text) const {
    say(text);
    // The reason comes first, then the pointer to --help. The caller returns kExitUsage, which is
    // 2 in the help text.
    std::cerr << "Try '" << program_ << " --help'.\n";
    return kExitUsage;
}

int ToolFrame::printVersion() const {
    std::cout << program_ << " (ORMEDA) " << ORMEDA_VERSION << '\n';
    // If standard output cannot be flushed (for example, it is closed), the status becomes
    // kExitFiles and no message is said.
    return std::cout.flush() ? kExitDone : kExitFiles;
}

std::optional<int> ToolFrame::answerHelpOrVersion(bool helpAsked, bool versionAsked,
                                                  std::string_view help) const {
    if (helpAsked) {
        std::cout << help;
        return std::cout.flush() ? kExitDone : kExitFiles;
    }
    if (versionAsked) {
        return printVersion();
    }
    return std::nullopt;
}

int ToolFrame::writeStandardOutput(const std::string& text) const {
    // errno is cleared first so that a value left over from an earlier call is never reported as
    // the reason. If the stream fails without setting errno, the message carries no reason.
    errno = 0;
    std::cout << text;
    if (!std::cout.flush()) {
        say(std::string("cannot write to standard output") +
            (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
        return kExitFiles;
    }
    return kExitDone;
}

int ToolFrame::stopped(const ProgramStop& stop) const {
    // Only a failure to read or write has its report said here. Any other stop gets a fixed
    // sentence, because its report is already on standard error.
    if (stop.kind == ProgramStop::Kind::IoFailure) {
        say(stop.report);
        return kExitFiles;
    }
    say("the computation was stopped by the numerical library");
    return kExitComputation;
}

int ToolFrame::main(int argc, char** argv,
                    const std::function<int(const std::vector<std::string_view>&)>& work) const {
    Console diagnostics(std::cerr);
    // diagnostics is declared before the guard, so it outlives the guard. finish runs after the
    // work has returned and before either object is destroyed.
    ProcessWide<Console>::Override consoleGuard(diagnostics);
    // argv[0], the program's name, is left out. The views point into argv, which stays valid for
    // the whole run.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const int status = runProgram([&] { return work(args); }, std::cerr);
    diagnostics.finish();
    return status;
}

std::string capRefusal(const std::string& site, double colatitude) {
    // The colatitude is given with two decimals and the cap's half-angle in its shortest spelling.
    return "site " + site + " refused: its colatitude in the model's cap is " +
           withPlaces(colatitude, 2) + " degrees, beyond the cap's half-angle of " +
           shortest(kCapHalfAngle) + " degrees";
}

std::string outsideRegionWarning(const std::string& site, const std::string& what) {
    return "site " + site + " lies outside the map's region (latitudes " +
           std::to_string(grid::kFirstLat) + " to " + std::to_string(grid::kLastLat) +
           ", longitudes " + std::to_string(grid::kFirstLon) + " to " +
           std::to_string(grid::kLastLon) + "); " + what + " inside the model's cap all the same";
}

} // namespace ormeda::tools
