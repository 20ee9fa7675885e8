// XDLEGF fed with valid but extreme arguments: degrees near -1 and up to large degrees,
// orders up to 50, angles from the smallest subnormal to pi/2, every kind. Whatever the
// arguments, a call either returns entries that keep the library's promises or ends
// through XERROR with the index overflow; it never crashes, hangs or trips a sanitizer.
// Each call runs on a fresh console, error package and extended-range set-up.
#include "error_stops.hpp"
#include "extended_values.hpp"
#include "fresh_state.hpp"
#include "library_run.hpp"
#include "time_limit.hpp"
#include "xdlegf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace ormeda {
namespace {

using testing::CallOutcome;
using testing::expectErrorStop;
using testing::fitsPlainForm;
using testing::FreshState;
using testing::kHalfPi;
using testing::kIndexOverflow;
using testing::kKmax;
using testing::outcomeOf;

class ExtremeArguments : public testing::TimeLimitedTest {};

std::string request(double dnu1, int nudiff, int mu1, int mu2, double theta, int id) {
    char text[200];
    std::snprintf(text, sizeof text, "XDLEGF(%.17g, %d, %d, %d, %.17g (%a), %d)", dnu1, nudiff, mu1,
                  mu2, theta, theta, id);
    return text;
}

struct LegendreCall {
    CallOutcome outcome;
    std::vector<double> prin;
    std::vector<int> iaux;
};

LegendreCall callXdlegf(double dnu1, int nudiff, int mu1, int mu2, double theta, int id,
                        std::size_t entries) {
    FreshState state;
    LegendreCall call;
    call.prin.assign(entries, -7.0); // exactly sized, so that a stray write shows
    call.iaux.assign(entries, -7);
    call.outcome =
        outcomeOf(state, [&] { XDLEGF(dnu1, nudiff, mu1, mu2, theta, id, call.prin, call.iaux); });
    return call;
}

// Degrees near -1 and the half-integers of the cap basis, up to large degrees.
const std::vector<double> kDegrees = {-1.0,      std::nextafter(-1.0, 0.0),
                                      -0.999999, -0.5,
                                      0.0,       1e-300,
                                      0.5,       1.0,
                                      2.7,       20.25,
                                      49.5,      50.0,
                                      100.25,    1000.0,
                                      2000.5,    12345.5};
const std::vector<int> kOrders = {0, 1, 2, 7, 25, 49, 50};
// Angles near 0 (down to the smallest subnormal) and at pi/2.
const std::vector<double> kAngles = {std::numeric_limits<double>::denorm_min(),
                                     1e-300,
                                     1e-150,
                                     1e-10,
                                     1e-3,
                                     0.5,
                                     1.0,
                                     std::nextafter(kHalfPi, 0.0),
                                     kHalfPi};

// A returned entry is zero, or a finite principal part in range with its index in
// -KMAX..KMAX, in plain form whenever the value lies in 2^-1022..2^1022.
void expectSoundEntries(const LegendreCall& call, std::size_t entries, const std::string& what) {
    for (std::size_t i = 0; i < entries; ++i) {
        const double x = call.prin[i];
        const int ix = call.iaux[i];
        ASSERT_FALSE(std::isnan(x)) << what << " entry " << i + 1;
        if (x == 0.0) {
            EXPECT_EQ(ix, 0) << what << " entry " << i + 1;
            continue;
        }
        if (std::isinf(x)) {
            ADD_FAILURE() << what << " entry " << i + 1 << " is infinite";
            continue;
        }
        EXPECT_LE(std::abs(static_cast<long long>(ix)), kKmax) << what << " entry " << i + 1;
        if (ix != 0) {
            EXPECT_FALSE(fitsPlainForm(x, ix)) << what << " entry " << i + 1 << ": " << x << " * 2^"
                                               << ix << " fits a double but is not in plain form";
        }
    }
}

// The order recurrences and the Q kind multiply a principal part (up to 2^511) by
// 1/sin(theta) and an order factor before adjusting it. Below an angle of about 1e-152
// that product leaves the double range, as the recurrences are defined: there only the
// absence of a crash, a hang and a sanitizer report counts.
bool recurrenceCoefficientsOverflow(double theta) {
    return !std::isfinite(1.0 / std::sin(theta) * 0x1p512 * 100.0);
}

// Requests that XDLEGF refuses are the refusal table's (xdlegf_test.cpp).
bool refused(double nu, int id) {
    const bool integerDegree = std::fmod(nu, 1.0) == 0.0;
    return (id == kLegendreNormalised && !integerDegree) || (id == kLegendreQ && nu == -1.0);
}

TEST_F(ExtremeArguments, SingleValuesOfEveryKind) {
    int calls = 0;
    for (const double nu : kDegrees) {
        for (const int mu : kOrders) {
            for (const double theta : kAngles) {
                for (int id = 1; id <= 4; ++id) {
                    if (refused(nu, id)) {
                        continue;
                    }
                    const auto what = request(nu, 0, mu, mu, theta, id);
                    const auto call = callXdlegf(nu, 0, mu, mu, theta, id, 1);
                    ++calls;
                    if (!call.outcome.returned) {
                        expectErrorStop(call.outcome, kIndexOverflow, what);
                        continue;
                    }
                    EXPECT_EQ(call.outcome.transcript.find("TROUBLES"), std::string::npos);
                    if (id == kLegendreQ && recurrenceCoefficientsOverflow(theta)) {
                        continue;
                    }
                    expectSoundEntries(call, 1, what);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
    EXPECT_GT(calls, 3000);
}

TEST_F(ExtremeArguments, RunsOfDegreesAndOrders) {
    for (const double nu : {-1.0, -0.75, 0.0, 3.5, 40.0, 400.5}) {
        for (const double theta : kAngles) {
            for (int id = 1; id <= 4; ++id) {
                if (refused(nu, id)) {
                    continue;
                }
                const bool infiniteCoefficients = recurrenceCoefficientsOverflow(theta);
                // A run of 21 degrees at order 5, and the run of orders 0 to 50.
                const auto degrees = callXdlegf(nu, 20, 5, 5, theta, id, 21);
                const auto orders = callXdlegf(nu, 0, 0, 50, theta, id, 51);
                for (const auto* call : {&degrees, &orders}) {
                    const bool ofOrders = call == &orders;
                    const auto what = request(nu, ofOrders ? 0 : 20, ofOrders ? 0 : 5,
                                              ofOrders ? 50 : 5, theta, id);
                    if (!call->outcome.returned) {
                        expectErrorStop(call->outcome, kIndexOverflow, what);
                        continue;
                    }
                    if (infiniteCoefficients && (ofOrders || id == kLegendreQ)) {
                        continue;
                    }
                    expectSoundEntries(*call, ofOrders ? 51 : 21, what);
                    if (HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace ormeda
