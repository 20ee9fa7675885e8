// Test support: a fresh process-wide state (console, error package, extended-range
// set-up, the Legendre memos) for one test, with the console writing to a string.
#pragma once

#include "console.hpp"
#include "error_package.hpp"
#include "extended_range.hpp"
#include "process_wide.hpp"

#include <sstream>
#include <string>

namespace ormeda::testing {

class FreshState {
public:
    FreshState()
        : console_(out_), consoleGuard_(console_), errors_(ErrorPackage::current()),
          range_(ExtendedRange::current()) {}

    // What the console shows so far, with the pending line ended.
    std::string transcript() {
        console_.finish();
        return out_.str();
    }
    Console& console() { return console_; }
    // Recoverable errors return to their caller instead of ending the run: error
    // control (settings slot 2) 1.
    void returnFromRecoverableErrors() { errors_.ERRVAL(2, 1, 1); }
    // This state's own instances, also while a nested fresh state stands in for them.
    ErrorPackage& errors() { return errors_; }
    ExtendedRange& range() { return range_; }

private:
    FreshProcessState fresh_;
    std::ostringstream out_;
    Console console_;
    ProcessWide<Console>::Override consoleGuard_;
    ErrorPackage& errors_;
    ExtendedRange& range_;
};

} // namespace ormeda::testing
