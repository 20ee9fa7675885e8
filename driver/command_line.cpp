// Usage and version of the map program.
#include "command_line.hpp"

#include "program_stop.hpp"

#include <ostream>
#include <string>

#ifndef ORMEDA_VERSION
// Used by --version when the build does not define ORMEDA_VERSION, so the file still compiles and
// prints a version line.
#define ORMEDA_VERSION "unknown"
#endif

namespace ormeda {

namespace {

constexpr std::string_view kUsage =
    R"(Usage: ormeda

Maps the ORMEDA model of the geomagnetic field over Europe for one date from 0 to
1900 AD. The program takes no arguments: it asks for the date on standard input,
reads the coefficient table ORMEDA_coeff.inp in the current folder (never changing
it) and writes the map grid_ormeda.dat there.

Options, each alone on the command line:
  --help      show this help and exit
  --version   show the version and exit

Exit status: 0 the map is complete; 1 input or output failed; 2 the numerical
library stopped the run, or a wrong command line; 3 the map holds values that
are not finite numbers; 150 the basis check failed.
)";

} // namespace

std::optional<int> answerCommandLine(std::span<const std::string_view> args, std::ostream& out,
                                     std::ostream& err) {
    // With no arguments the caller goes on with the run; only a present status ends the program
    // here.
    if (args.empty()) {
        return std::nullopt;
    }
    // Help is answered only when it is the sole argument; "--help" followed by anything else falls
    // through to the refusal below.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        // The status comes from the flush, so a failed write of the help text gives kExitIoFailure
        // instead of 0.
        return out.flush() ? kExitNormal : kExitIoFailure;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "ormeda (ORMEDA) " << ORMEDA_VERSION << '\n';
        return out.flush() ? kExitNormal : kExitIoFailure;
    }
    // Any other command line, including one with several arguments, names only its first argument.
    err << "ormeda: the program takes no arguments (unexpected '" << std::string(args[0]) << "')\n"
        << kUsage;
    err.flush();
    return kExitUsage;
}

} // namespace ormeda
