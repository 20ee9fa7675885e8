// Values the node chain shares between nodes (the frame memo, and the Legendre memos
// beneath it) change how fast a node is evaluated, never what it gives: every node of
// the grid, evaluated in the walk's order, in the reverse order, or each in a fresh
// state where nothing is shared, gives the same bits. And the memo's table itself: keys
// compared bit for bit, a new value replacing its slot's.
#include "cap_model.hpp"
#include "frame_memo.hpp"
#include "fresh_state.hpp"
#include "map_grid.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ormeda {
namespace {

using testing::FreshState;

// Every coefficient and uncertainty non-zero, so that every basis term shows.
EpochRow anyRow() {
    EpochRow row;
    for (int c = 1; c <= kTableColumns; ++c) {
        row(c) = (c <= 10 ? 1.0 : 0.05) * (1.0 + 0.37 * c) * (c % 3 == 0 ? -1.0 : 1.0);
    }
    row(1) = 60.0;
    return row;
}

using Bits = std::vector<std::uint64_t>;

Bits bitsOf(const FieldElements& e) {
    Bits b;
    for (double v : {e.D, e.I, e.F, e.eD, e.eI, e.eF, e.north, e.east, e.down}) {
        b.push_back(std::bit_cast<std::uint64_t>(v));
    }
    return b;
}

Bits evaluated(CapModel& model, int k, const EpochRow& row) {
    const grid::Position at = grid::node(k);
    FieldElements out;
    model.evaluate(at.lat, at.lon, row, out);
    return bitsOf(out);
}

TEST(SharedValues, EveryNodeGivesTheSameBitsInAnyOrderOrAlone) {
    const EpochRow row = anyRow();
    std::vector<Bits> alone(grid::kNodes);
    for (int k = 0; k < grid::kNodes; ++k) {
        FreshState state;
        CapModel model;
        alone[static_cast<std::size_t>(k)] = evaluated(model, k, row);
    }
    {
        FreshState state;
        CapModel model;
        for (int k = 0; k < grid::kNodes; ++k) {
            ASSERT_EQ(evaluated(model, k, row), alone[static_cast<std::size_t>(k)])
                << "node " << k << " in the walk's order";
        }
    }
    FreshState state;
    CapModel model;
    for (int k = grid::kNodes - 1; k >= 0; --k) {
        ASSERT_EQ(evaluated(model, k, row), alone[static_cast<std::size_t>(k)])
            << "node " << k << " in the reverse order";
    }
}

TEST(SharedValues, KeysAreComparedBitForBit) {
    // One slot, so that every key meets the one held and the comparison decides.
    KeyedValues<2, double, 1> values;
    EXPECT_EQ(values.find({1.0, 2.0}), nullptr);
    values.remember({1.0, 2.0}, 3.0);
    ASSERT_NE(values.find({1.0, 2.0}), nullptr);
    EXPECT_EQ(*values.find({1.0, 2.0}), 3.0);
    EXPECT_EQ(values.find({1.0, std::nextafter(2.0, 3.0)}), nullptr);
    EXPECT_EQ(values.find({2.0, 1.0}), nullptr);

    KeyedValues<1, double, 1> signs;
    signs.remember({0.0}, 1.0);
    EXPECT_EQ(signs.find({-0.0}), nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    signs.remember({nan}, 2.0);
    ASSERT_NE(signs.find({nan}), nullptr);
    EXPECT_EQ(*signs.find({nan}), 2.0);
}

TEST(SharedValues, ANewValueReplacesItsSlotsOld) {
    // One slot: every key lands in it.
    KeyedValues<1, double, 1> one;
    one.remember({1.0}, 10.0);
    one.remember({2.0}, 20.0);
    EXPECT_EQ(one.find({1.0}), nullptr);
    ASSERT_NE(one.find({2.0}), nullptr);
    EXPECT_EQ(*one.find({2.0}), 20.0);
}

} // namespace
} // namespace ormeda
