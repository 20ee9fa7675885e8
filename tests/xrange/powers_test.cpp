// The powers of BASE that XDSUM and XDPLAIN take, formed at set-up by exact scaling:
// bit for bit the values std::pow gives, for every radix XDSET accepts and set-ups
// whose powers reach past the double range at both ends.
#include "extended_range.hpp"
#include "fresh_state.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace ormeda {
namespace {

using testing::FreshState;

constexpr int kControlSlot = 2;
constexpr int kReturnOnRecoverable = 1;

struct PowerCase {
    int irad;
    int nradpl;
    double dzero;
};

TEST(BasePowers, AreTheValuesOfStdPow) {
    const PowerCase cases[] = {
        {0, 0, 0.0},    // the program's: BASE 2, L 511
        {2, 0, 1.0e40}, // L 65
        {4, 26, 0.0},   // BASE 4, L 511: powers beyond the double range
        {8, 17, 0.0},   // BASE 8: 8^-358 is the least subnormal
        {16, 13, 0.0},  // BASE 16
        {16, 13, 1.0e100},
    };
    for (const PowerCase& c : cases) {
        FreshState state;
        state.errors().ERRVAL(kControlSlot, kReturnOnRecoverable, 1);
        ExtendedRange& range = state.range();
        range.XDSET(c.irad, c.nradpl, c.dzero, 0);
        const ExtendedRangeParameters& p = range.parameters();
        ASSERT_GT(p.L, 0);
        // The table's span and a few exponents beyond it at each end.
        for (int k = -p.L - 5; k <= p.TWOL + 5; ++k) {
            const double expected = std::pow(p.BASE, k);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(range.basePower(k)),
                      std::bit_cast<std::uint64_t>(expected))
                << "BASE " << p.BASE << ", L " << p.L << ", exponent " << k;
        }
    }
}

} // namespace
} // namespace ormeda
