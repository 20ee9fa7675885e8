// Test support: the map file as the tests read it. Its lines: the banner (1 to 11),
// the time line (12), the header (13 to 16), then one record per grid node in the
// walk's order; every line ended by CR LF.
#pragma once

#include "fixed_texts.hpp"
#include "map_grid.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace ormeda::testing {

inline constexpr std::size_t kMapTimeLine = 11;  // 0-based: after the eleven banner lines
inline constexpr std::size_t kMapHeadLines = 16; // banner, time line and header
inline constexpr std::size_t kMapLines = kMapHeadLines + grid::kNodes; // 1212
// A record's first columns: the latitude and longitude fields.
inline constexpr std::size_t kPositionWidth = grid::kLatField.width + grid::kLonField.width;

// Adds a failure unless every line of `text` ends with CR LF, the last one included.
inline void expectCrLfLines(const std::string& text, const std::string& what) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << what << ": bare line feed at byte " << at;
    }
    if (!text.empty()) {
        EXPECT_TRUE(text.ends_with("\r\n")) << what << ": last line not ended";
    }
}

// The latitude and longitude fields that the record of a node at whole degrees shows,
// formatted here on their own (C printf, then no zero before the decimal point).
inline std::string printedPosition(int lat, int lon) {
    char text[32];
    std::snprintf(text, sizeof text, "%*.*f%*.*f", grid::kLatField.width, grid::kLatField.decimals,
                  double(lat), grid::kLonField.width, grid::kLonField.decimals, double(lon));
    std::string position = text;
    if (lon == 0) {
        position.replace(position.size() - 4, 1, " ");
    }
    return position;
}

// Adds a failure unless `map` is a complete map: 1212 CR LF lines, the banner, a time
// line, the header, and a record of 83 characters for every node, in the walk's order
// (longitude outside, latitude inside), with the node's position. The values are not
// looked at.
inline void expectCompleteMap(const std::string& map) {
    expectCrLfLines(map, "map file");
    const auto lines = crLfLines(map);
    ASSERT_EQ(lines.size(), kMapLines);
    EXPECT_TRUE(map.starts_with(mapBanner()));
    EXPECT_EQ(lines[kMapTimeLine].size(), 16u);
    EXPECT_TRUE(lines[kMapTimeLine].starts_with("Time: ")) << lines[kMapTimeLine];
    EXPECT_EQ(map.substr(mapBanner().size() + lines[kMapTimeLine].size() + 2, mapHeader().size()),
              mapHeader());
    std::size_t line = kMapHeadLines;
    for (int lon = grid::kFirstLon; lon <= grid::kLastLon; ++lon) {
        for (int lat = grid::kFirstLat; lat <= grid::kLastLat; ++lat, ++line) {
            ASSERT_EQ(lines[line].size(), static_cast<std::size_t>(grid::kRecordLength))
                << "line " << line + 1;
            ASSERT_EQ(lines[line].substr(0, kPositionWidth), printedPosition(lat, lon))
                << "line " << line + 1;
        }
    }
}

} // namespace ormeda::testing
