// Test support: a fixture for tests that feed extreme arguments to the numerical
// libraries, where a hang is a failure: a test still running after its time limit ends
// the test process with a message instead of being waited for.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace ormeda::testing {

class TimeLimitedTest : public ::testing::Test {
protected:
    // No case of these tests needs more than a few seconds, even under the sanitizers.
    static constexpr unsigned kLimitSeconds = 120;

    void SetUp() override {
        std::signal(SIGALRM, onAlarm);
        alarm(kLimitSeconds);
    }
    void TearDown() override { alarm(0); }

private:
    static void onAlarm(int) {
        constexpr char text[] = "test still running after its time limit\n";
        (void)!write(2, text, sizeof text - 1);
        _exit(3);
    }
};

} // namespace ormeda::testing
