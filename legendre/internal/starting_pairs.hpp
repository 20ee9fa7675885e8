// Forming the starting pairs of several P-kind climbs at one angle together, ahead of
// the XDPQDEG calls that will start from them. A node of the map needs five pairs, ten
// independent series; stepped in lock-step, their divisions overlap.
#pragma once

#include <span>

namespace ormeda::detail {

// A climb of P^(-MU) (XDLEGF kinds 1, 3 and 4) to the degree NU1.
struct SeriesRequest {
    double NU1 = 0.0;
    int MU = 0;
};

// Forms the starting pair that XDPQDEG(NU1, ..., MU, THETA, ID) of a P kind would form
// for each request, and leaves it in the starting-pair memo, where XDPQDEG takes it
// over. Each pair has the very bits XDPQDEG's own series would give: the series are
// advanced two to a register, each lane doing exactly the operations of the scalar
// step, as long as every adjustment and sum takes its usual course; from the first
// step that does not, the scalar step carries the series on from the same state.
//
// Nothing is reported: a pair whose forming could report an index overflow, a request
// XDLEGF would refuse, and every request before the extended-range set-up are left to
// XDPQDEG. At most StartingPairMemo::kCapacity requests are formed.
void formStartingPairs(std::span<const SeriesRequest> requests, double THETA);

} // namespace ormeda::detail
