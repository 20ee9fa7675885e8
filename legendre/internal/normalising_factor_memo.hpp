// The Schmidt factors that CAPNRM has formed, with the degree and order of each. The
// cap basis asks for the same few degrees at every node of the map, and each factor
// costs four logarithms and an exponential; a factor is a pure function of its degree
// and order, so one taken from here has the very bits that forming it again gives.
#pragma once

#include <array>
#include <cstddef>

namespace ormeda::detail {

struct NormalisingFactor {
    double lnK = 0.0;
    double K = 0.0;
};

class NormalisingFactorMemo {
public:
    // The factor remembered for degree nu (compared bit for bit) and order m, else null.
    const NormalisingFactor* find(double nu, int m) const;
    // Keeps the factor, replacing the oldest one when the memo is full.
    void remember(double nu, int m, const NormalisingFactor& factor);

    static NormalisingFactorMemo& current();

private:
    // The map uses six (degree, order) pairs with m > 0; room for a few more.
    static constexpr std::size_t kCapacity = 8;
    struct Entry {
        double nu = 0.0;
        int m = 0;
        NormalisingFactor factor;
    };
    std::array<Entry, kCapacity> entries_{};
    std::size_t held_ = 0; // entries in use
    std::size_t next_ = 0; // the entry the next new factor replaces once the memo is full
};

} // namespace ormeda::detail
