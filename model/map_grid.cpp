// The grid's walk and its nudges.
#include "map_grid.hpp"

namespace ormeda::grid {

Position nudged(double lat, double lon) {
    Position p{lat, lon};
    // Equality is exact, so only 45.0 itself moves and 45.5 stays.
    if (p.lat == kCapPoleLat) {
        p.lat = kNudgedLat;
    }
    if (p.lon == kCapPoleLon) {
        p.lon = kNudgedLon;
    }
    return p;
}

Position node(int k) {
    // Latitude changes fastest, so k = 27 gives 36 N, 14 W.
    const int lat = kFirstLat + k % kLatitudes;
    const int lon = kFirstLon + k / kLatitudes;
    return nudged(static_cast<double>(lat), static_cast<double>(lon));
}

bool insideRegion(double lat, double lon) {
    // Checks the values as given, without the nudges.
    return lat >= kFirstLat && lat <= kLastLat && lon >= kFirstLon && lon <= kLastLon;
}

} // namespace ormeda::grid
