// The map's grid and the layout of its records: one-degree nodes over latitudes 35 to
// 60 N and longitudes 15 W to 30 E on the ellipsoid (1196 nodes), walked with the
// longitude outside and the latitude inside; a node on the cap pole's latitude or
// longitude is evaluated a thousandth of a degree off it (45.001, 8.001), where the
// rotation between the frames is defined, and still prints as 45.00 or 8.00. The map
// driver, the site curve, the table maker, the benchmarks and the tests all take the
// grid from here.
#pragma once

#include "cap_model.hpp"
#include "elmerr.hpp"
#include "fixed_point.hpp"

#include <array>

namespace ormeda {

namespace grid {

inline constexpr int kFirstLat = 35; // degrees north
inline constexpr int kLastLat = 60;
inline constexpr int kFirstLon = -15; // degrees east
inline constexpr int kLastLon = 30;
inline constexpr int kLatitudes = kLastLat - kFirstLat + 1;  // 26
inline constexpr int kLongitudes = kLastLon - kFirstLon + 1; // 46
inline constexpr int kNodes = kLatitudes * kLongitudes;      // 1196

// Where a node on the cap pole's latitude or longitude is evaluated.
inline constexpr double kNudgedLat = 45.001;
inline constexpr double kNudgedLon = 8.001;
static_assert(kNudgedLat != kCapPoleLat && kNudgedLon != kCapPoleLon);

// A geodetic position in degrees (height 0).
struct Position {
    double lat = 0.0; // north
    double lon = 0.0; // east
};

// The position at which a node at (lat, lon) is evaluated: exactly the cap pole's
// latitude becomes kNudgedLat, exactly its longitude kNudgedLon; anything else stays.
Position nudged(double lat, double lon);

// Node k of the walk (0 to kNodes - 1), nudged: k = kLatitudes * (lon - kFirstLon) +
// (lat - kFirstLat).
Position node(int k);

// Calls visit(k, position) for every node in the walk's order.
template <class Visit> void forEachNode(Visit&& visit) {
    for (int k = 0; k < kNodes; ++k) {
        visit(k, node(k));
    }
}

// Inside the grid's region (edges included); a site outside it is still in the cap
// when its cap colatitude is at most kCapHalfAngle.
bool insideRegion(double lat, double lon);

// The map's time line shows the date in this field.
inline constexpr FieldFormat kTimeField{8, 1};
// A record: the latitude and longitude fields, then D, I, F, eD, eI, eF; a site curve
// shows the elements in the same fields.
inline constexpr FieldFormat kLatField{7, 2};
inline constexpr FieldFormat kLonField{8, 2};
inline constexpr std::array<FieldFormat, 6> kElementFields{
    {{10, 2}, {11, 2}, {11, 2}, {12, 2}, {12, 2}, {12, 2}}};
inline constexpr int kRecordLength = 83;
static_assert([] {
    int width = kLatField.width + kLonField.width;
    for (const FieldFormat& f : kElementFields) {
        width += f.width;
    }
    return width;
}() == kRecordLength);

} // namespace grid

// One line of the map: the node's position as evaluated (after the nudges) and its
// field elements.
struct GridRecord {
    grid::Position at;
    FieldElements elements;
};

} // namespace ormeda
