// The single way out of a run.
#include "program_stop.hpp"

#include "console.hpp"
#include "platform_files.hpp"

#include <exception>
#include <ostream>
#include <string>
#include <utility>

namespace ormeda {

// Returned rather than thrown, like nonFiniteEnd below: the outermost frame hands this value
// straight to endRun, with no unwinding.
ProgramStop normalEnd() {
    return ProgramStop{ProgramStop::Kind::Normal, kExitNormal, {}};
}

ProgramStop nonFiniteEnd(std::string report) {
    return ProgramStop{ProgramStop::Kind::NonFinite, kExitNonFinite, std::move(report)};
}

void stopNormally() {
    throw normalEnd();
}

void stopAfterError() {
    throw ProgramStop{ProgramStop::Kind::ErrorAbort, kExitErrorAbort, {}};
}

void stopWithReturnCode(int code) {
    throw ProgramStop{ProgramStop::Kind::ReturnCode, code, {}};
}

void failTextIo(std::string report) {
    throw ProgramStop{ProgramStop::Kind::IoFailure, kExitIoFailure, std::move(report)};
}

// The status starts as the stop's own and is changed only when standard output fails here.
int endRun(const ProgramStop& stop, Console& console, std::ostream& err) {
    int status = stop.status;
    std::string consoleReport; // set when standard output failed here
    try {
        switch (stop.kind) {
        case ProgramStop::Kind::Normal:
        case ProgramStop::Kind::ErrorAbort:
        case ProgramStop::Kind::NonFinite:
            console.freeRecord(kStopLine);
            break;
        case ProgramStop::Kind::ReturnCode:
            console.freeRecord("Return code " + std::to_string(stop.status));
            break;
        // An I/O failure writes no console line; its report goes to err below, and the console's
        // line is ended only by finish.
        case ProgramStop::Kind::IoFailure:
            break;
        }
    } catch (const ProgramStop& failure) {
        consoleReport = failure.report;
    }
    if (!console.finish()) {
        // A failure that finish reports replaces one caught above.
        consoleReport = console.failureReport();
    }
    if (stop.kind == ProgramStop::Kind::IoFailure || stop.kind == ProgramStop::Kind::NonFinite) {
        err << "run-time error: " << stop.report << '\n';
    }
    if (!consoleReport.empty()) {
        err << "run-time error: " << consoleReport << '\n';
        // Only a normal status is raised to 1; ErrorAbort keeps 2, NonFinite keeps 3, and a return
        // code keeps its own value.
        if (status == kExitNormal) {
            status = kExitIoFailure;
        }
    }
    err.flush();
    return status;
}

int runProgram(const std::function<int()>& body, std::ostream& err) noexcept {
    // Done before body runs, so no file that body opens can take number 0, 1 or 2.
    takeStandardDescriptors();
    std::string report;
    try {
        return body();
    } catch (const std::exception& e) {
        report = e.what();
    } catch (...) {
        report = "unknown failure";
    }
    // Guarded because the function is noexcept: a throw from finish or err would terminate the
    // process.
    try {
        Console::current().finish();
        err << "run-time error: " << report << '\n';
        err.flush();
    } catch (...) {
        // Nothing more can be said; the status still tells.
    }
    return kExitIoFailure;
}

} // namespace ormeda
