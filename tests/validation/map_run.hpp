// Runs the built map program in a scratch folder and reads back its map file, for the
// validation tests that check whole maps against independent references.
#pragma once

#include "program_runner.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ormeda::validation {

// Runs the map program in `folder` with `date` typed at the prompt.
inline testing::RunResult runOrmedaIn(const std::filesystem::path& folder,
                                      const std::string& date) {
    return testing::runProgram(ORMEDA_BINARY, {.folder = folder, .inputText = date + "\n"});
}

struct MapRecord {
    double lat = 0.0;
    double lon = 0.0;
    double D = 0.0;
    double I = 0.0;
    double F = 0.0;
    double eD = 0.0;
    double eI = 0.0;
    double eF = 0.0;
};

inline constexpr int kMapHeaderLines = 16;
inline constexpr int kGridNodes = 1196;
inline constexpr int kGridLatitudes = 26;

// Geodetic latitude and longitude at which the program evaluates record k (0-based):
// longitude outside, latitude inside, 45 and 8 nudged to 45.001 and 8.001.
inline void nodePosition(int k, double& lat, double& lon) {
    lat = 35.0 + k % kGridLatitudes;
    lon = -15.0 + k / kGridLatitudes;
    if (lat == 45.0) {
        lat = 45.001;
    }
    if (lon == 8.0) {
        lon = 8.001;
    }
}

// The map's records, read by their fixed columns (7, 8, 10, 11, 11, 12, 12, 12). Adds a
// test failure and returns fewer records if the file is not a complete map.
inline std::vector<MapRecord> readMap(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    std::vector<MapRecord> records;
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kMapHeaderLines + kGridNodes)) << file;
    static constexpr int widths[8] = {7, 8, 10, 11, 11, 12, 12, 12};
    for (std::size_t i = kMapHeaderLines; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() != 83) {
            ADD_FAILURE() << "record " << i + 1 << " is not 83 characters: [" << line << "]";
            return records;
        }
        double values[8];
        std::size_t start = 0;
        for (int f = 0; f < 8; ++f) {
            const std::string field = line.substr(start, static_cast<std::size_t>(widths[f]));
            start += static_cast<std::size_t>(widths[f]);
            char* end = nullptr;
            values[f] = std::strtod(field.c_str(), &end);
            if (field.find('*') != std::string::npos || end == field.c_str()) {
                ADD_FAILURE() << "record " << i + 1 << " field " << f + 1 << " unreadable: ["
                              << field << "]";
                return records;
            }
        }
        records.push_back({values[0], values[1], values[2], values[3], values[4], values[5],
                           values[6], values[7]});
    }
    return records;
}

} // namespace ormeda::validation
