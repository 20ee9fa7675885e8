// What every companion program (ormeda-curve, ormeda-date) does the same way around its
// own work: the exit statuses, one-line messages on standard error under the program's
// name, the answers to --version and to a wrong command line, the result on standard
// output, the end of a computation stopped by the table loader or the numerical library,
// the refusal of a site outside the model's cap, and main's frame.
#pragma once

#include "program_stop.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ormeda::tools {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFiles = 1;       // an input unreadable or an output not written
using ormeda::kExitUsage;                  // a wrong command line
inline constexpr int kExitRefused = 3;     // a site outside the model's cap
inline constexpr int kExitComputation = 4; // the numerical library or the model failed

class ToolFrame {
public:
    explicit ToolFrame(const char* program) : program_(program) {}

    const char* program() const { return program_; }
    // "PROGRAM: text" on standard error.
    void say(const std::string& text) const;
    // The message and "Try 'PROGRAM --help'."; returns kExitUsage.
    int usageError(const std::string& text) const;
    // "PROGRAM (ORMEDA) VERSION" on standard output; returns the status.
    int printVersion() const;
    // With --help, `help` on standard output; with --version, the version. Returns the
    // status then, and nothing when neither was asked for.
    std::optional<int> answerHelpOrVersion(bool helpAsked, bool versionAsked,
                                           std::string_view help) const;
    // `text` on standard output, flushed; kExitDone, or kExitFiles with the reason said.
    int writeStandardOutput(const std::string& text) const;
    // The status of a run stopped while the table was loaded (kExitFiles, its report said)
    // or by the numerical library (kExitComputation; its report is already on standard
    // error).
    int stopped(const ProgramStop& stop) const;

    // Runs the program's work on its arguments inside runProgram, with the library's
    // console texts (warnings, error reports) sent to standard error: standard output
    // carries the program's result.
    int main(int argc, char** argv,
             const std::function<int(const std::vector<std::string_view>&)>& work) const;

private:
    const char* program_;
};

// "site LAT, LON refused: its colatitude in the model's cap is C degrees, beyond the
// cap's half-angle of 40 degrees", LAT and LON as given in `site`.
std::string capRefusal(const std::string& site, double colatitude);
// "site ... lies outside the map's region (latitudes 35 to 60, longitudes -15 to 30);
// WHAT inside the model's cap all the same".
std::string outsideRegionWarning(const std::string& site, const std::string& what);

} // namespace ormeda::tools
