// A run of extended-range values held as the two parallel arrays of the Legendre
// library (principal parts and auxiliary indices), read and written 1-based as the
// library's algorithms count their entries, with the bookkeeping the runs share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace ormeda::detail {

class Entries {
public:
    Entries(std::span<double> prin, std::span<int> iaux) : prin_(prin), iaux_(iaux) {}

    double& P(int i) { return prin_[static_cast<std::size_t>(i - 1)]; }
    int& I(int i) { return iaux_[static_cast<std::size_t>(i - 1)]; }

    void set(int i, double x, int ix) {
        P(i) = x;
        I(i) = ix;
    }

private:
    std::span<double> prin_;
    std::span<int> iaux_;
};

// Never more entries than the caller's arrays hold.
inline int clampCount(int n, std::span<double> prin, std::span<int> iaux) {
    const auto room = static_cast<long long>(std::min(prin.size(), iaux.size()));
    return static_cast<int>(std::min<long long>(n, room));
}

// Sets entries j, j + 1, ... of a run of n to zero while vanishes(mu, nu) holds, moving
// to the next order (a run of orders) or the next degree after each. Returns false
// when that fills the run.
template <class Vanishes>
bool zeroWhile(Entries& entries, int& j, int n, double& nu, int& mu, bool runOfOrders,
               Vanishes vanishes) {
    while (vanishes(mu, nu)) {
        entries.set(j, 0.0, 0);
        ++j;
        if (j > n) {
            return false;
        }
        if (runOfOrders) {
            ++mu;
        } else {
            nu = nu + 1.0;
        }
    }
    return true;
}

} // namespace ormeda::detail
