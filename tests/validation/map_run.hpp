// Runs the built map program in a scratch folder and reads back its map file, for the
// validation tests that check whole maps against independent references.
#pragma once

#include "coefficient_table.hpp"
#include "fixed_point.hpp"
#include "fixed_texts.hpp"
#include "map_file.hpp"
#include "map_grid.hpp"
#include "map_text.hpp"
#include "program_runner.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ormeda::validation {

// Runs the map program in `folder` with `date` typed at the prompt.
inline testing::RunResult runOrmedaIn(const std::filesystem::path& folder,
                                      const std::string& date) {
    return testing::runProgram(ORMEDA_BINARY, {.folder = folder, .inputText = date + "\n"});
}

// The map's records as printed, read by the fields of the grid's record layout. Adds a test
// failure and returns fewer records if the file is not a complete map.
inline std::vector<GridRecord> readMap(const std::filesystem::path& file) {
    const std::vector<std::string> lines = testing::crLfLines(testing::readFile(file));
    std::vector<GridRecord> records;
    EXPECT_EQ(lines.size(), testing::kMapLines) << file;
    std::array<FieldFormat, 8> fields{grid::kLatField, grid::kLonField};
    std::copy(grid::kElementFields.begin(), grid::kElementFields.end(), fields.begin() + 2);
    for (std::size_t i = testing::kMapHeadLines; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() != static_cast<std::size_t>(grid::kRecordLength)) {
            ADD_FAILURE() << "record " << i + 1 << " is not " << grid::kRecordLength
                          << " characters: [" << line << "]";
            return records;
        }
        std::array<double, 8> values{};
        std::size_t start = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto width = static_cast<std::size_t>(fields[f].width);
            const std::string field = line.substr(start, width);
            start += width;
            char* end = nullptr;
            values[f] = std::strtod(field.c_str(), &end);
            if (field.find('*') != std::string::npos || end == field.c_str()) {
                ADD_FAILURE() << "record " << i + 1 << " field " << f + 1 << " unreadable: ["
                              << field << "]";
                return records;
            }
        }
        records.push_back({{values[0], values[1]},
                           {values[2], values[3], values[4], values[5], values[6], values[7]}});
    }
    return records;
}

} // namespace ormeda::validation
