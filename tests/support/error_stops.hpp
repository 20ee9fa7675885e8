// Test support: how a call into the numerical libraries ended, returned or stopped the
// run through the error package, with the console transcript it left; and the console
// lines that the error package shows for the first recoverable error of a run under
// its fixed settings (the report block, the abort words and the one-row message
// summary), with the console's CR LF line ends.
#pragma once

#include "fresh_state.hpp"
#include "program_stop.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace ormeda::testing {

inline std::string abortBlock(std::string_view message, int nerr) {
    char number[40];
    std::snprintf(number, sizeof number, "ERROR NUMBER =%10d", nerr);
    std::string key(message.substr(0, 20));
    key.resize(20, ' ');
    char row[80];
    std::snprintf(row, sizeof row, "%s%10d%10d%10d", key.c_str(), nerr, 1, 1);
    const std::string crlf = "\r\n";
    // The block opens with a line holding one blank; the summary ends with an empty line.
    return " " + crlf + "RECOVERABLE ERROR IN..." + crlf + std::string(message) + crlf + number +
           crlf + "JOB ABORT DUE TO UNRECOVERED ERROR." + crlf + crlf +
           "          ERROR MESSAGE SUMMARY" + crlf +
           "MESSAGE START             NERR     LEVEL     COUNT" + crlf + row + crlf + crlf;
}

// What one call did: returned normally, or ended the run with this transcript.
struct CallOutcome {
    bool returned = false;
    std::optional<ProgramStop> stop;
    std::string transcript;
};

// Makes `call` in `state`, which it runs on, and says how it ended.
template <class Call> CallOutcome outcomeOf(FreshState& state, Call&& call) {
    CallOutcome outcome;
    try {
        call();
        outcome.returned = true;
    } catch (const ProgramStop& stop) {
        outcome.stop = stop;
    }
    outcome.transcript = state.transcript();
    return outcome;
}

// The call ended the run through the error package (exit status 2) with `message`.
inline void expectErrorStop(const CallOutcome& outcome, const std::string& message,
                            const std::string& what) {
    ASSERT_FALSE(outcome.returned) << what << " returned without a report";
    ASSERT_TRUE(outcome.stop.has_value());
    EXPECT_EQ(outcome.stop->kind, ProgramStop::Kind::ErrorAbort) << what;
    EXPECT_EQ(outcome.stop->status, kExitErrorAbort) << what;
    EXPECT_NE(outcome.transcript.find("RECOVERABLE ERROR IN...\r\n" + message + "\r\n"),
              std::string::npos)
        << what << "\n"
        << outcome.transcript;
}

} // namespace ormeda::testing
