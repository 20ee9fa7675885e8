// Values the node chain forms from one coordinate of a node alone, kept for the other
// nodes that share that coordinate: the map's 1196 nodes lie on 26 latitudes and 46
// longitudes, and these values cost library calls (sines and cosines, an arcsine,
// powers, square roots). Each value is a pure function of its key, compared bit for
// bit, so a value taken from here has the bits forming it again gives. Like the
// Legendre library's memos the instance is process-wide (textio/process_wide.hpp), and
// a fresh process state replaces it.
#pragma once

#include "process_wide.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace ormeda {

// A direct-mapped table of values keyed by K doubles: one slot per key, chosen by a
// hash of the key's bits; a new value replaces whatever its slot held.
template <std::size_t K, class Value, std::size_t Slots> class KeyedValues {
    static_assert(std::has_single_bit(Slots), "a power of two");

public:
    using Key = std::array<double, K>;

    const Value* find(const Key& key) const {
        const Slot& s = slots_[slotOf(key)];
        return s.held && s.bits == bitsOf(key) ? &s.value : nullptr;
    }
    void remember(const Key& key, const Value& value) {
        slots_[slotOf(key)] = Slot{bitsOf(key), value, true};
    }

private:
    using Bits = std::array<std::uint64_t, K>;
    struct Slot {
        Bits bits{};
        Value value{};
        bool held = false;
    };
    static Bits bitsOf(const Key& key) {
        Bits b{};
        for (std::size_t i = 0; i < K; ++i) {
            b[i] = std::bit_cast<std::uint64_t>(key[i]);
        }
        return b;
    }
    static std::size_t slotOf(const Key& key) {
        if constexpr (Slots == 1) {
            return 0;
        } else {
            constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15; // odd multiplier
            std::uint64_t h = 0;
            for (double x : key) {
                h = (h ^ std::bit_cast<std::uint64_t>(x)) * kGolden;
            }
            return static_cast<std::size_t>(h >> (64 - std::countr_zero(Slots)));
        }
    }

    std::array<Slot, Slots> slots_{};
};

struct SineCosine {
    double sine = 0.0;
    double cosine = 0.0;
};

struct FrameMemo {
    // GDGC at geodetic latitude and height (phi, h): the geocentric latitude and radius
    // and the angle between the verticals.
    struct Geocentric {
        double psi = 0.0;
        double r = 0.0;
        double sinDelta = 0.0;
        double cosDelta = 0.0;
    };
    KeyedValues<2, Geocentric, 64> geocentric;
    // GEOCAP's sine and cosine of the geocentric latitude, and of the longitude from the
    // pole's meridian, keyed by the angle in radians.
    KeyedValues<1, SineCosine, 64> capLatitude;
    KeyedValues<1, SineCosine, 128> capLongitude;
    // CAPBAS's radial factor (a/r)^(n + 2), keyed by a/r and n.
    KeyedValues<2, double, 256> radialFactor;
    // ELMERR's rotation between the geodetic and geocentric verticals at phi, and the
    // sine and cosine of the node's geocentric colatitude, keyed by the angle in radians.
    struct VerticalRotation {
        double cosine = 0.0; // CD
        double sine = 0.0;   // SD
    };
    KeyedValues<1, VerticalRotation, 64> vertical;
    KeyedValues<1, SineCosine, 64> colatitude;

    static FrameMemo& current() { return ProcessWide<FrameMemo>::current(); }
};

} // namespace ormeda
