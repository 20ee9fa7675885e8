// The committed tables are exactly what the table maker writes: 381 lines of 20 numbers
// and nothing else, and regenerating them gives the same numbers. The demonstration
// table comes from the default source (the global model in data/bigmudi4k1), the
// physics tests' dipole table from the dipole source. The maker's command line refuses
// what it does not know.
#include "map_run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace ormeda::validation {
namespace {

// The table's numbers, line by line; adds a failure for a line that is not 20 numbers.
std::vector<std::vector<double>> readTable(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double value = 0.0; fields >> value;) {
            row.push_back(value);
        }
        EXPECT_TRUE(fields.eof()) << "line " << rows.size() + 1 << " has a non-number";
        EXPECT_EQ(row.size(), 20u) << "line " << rows.size() + 1;
        rows.push_back(row);
    }
    return rows;
}

struct Regeneration {
    const char* name;
    std::vector<std::string> arguments; // before the file
    std::filesystem::path committed;
};

void PrintTo(const Regeneration& r, std::ostream* out) {
    *out << r.name;
}

class RegeneratedTable : public ::testing::TestWithParam<Regeneration> {};

TEST_P(RegeneratedTable, GivesTheCommittedNumbers) {
    testing::ScratchFolder dir;
    const std::filesystem::path fresh = dir / kCoefficientFile;
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.push_back(fresh.string());
    const testing::RunResult run =
        testing::runProgram(ORMEDA_MAKE_TABLE, {.arguments = arguments, .folder = dir.path()});
    ASSERT_EQ(run.status, 0) << run.describe();

    const std::vector<std::vector<double>> expected = readTable(GetParam().committed);
    const std::vector<std::vector<double>> actual = readTable(fresh);
    ASSERT_EQ(expected.size(), 381u);
    ASSERT_EQ(actual.size(), 381u);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (std::size_t c = 0; c < expected[i].size() && c < actual[i].size(); ++c) {
            if (expected[i][c] != actual[i][c] && ++differing <= 5) {
                ADD_FAILURE() << "row " << i + 1 << " column " << c + 1 << ": committed "
                              << expected[i][c] << ", regenerated " << actual[i][c];
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RegeneratedTable,
    ::testing::Values(
        Regeneration{"Demonstration",
                     {},
                     std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / "ORMEDA_coeff.inp"},
        Regeneration{"Dipole",
                     {"--source", "dipole"},
                     std::filesystem::path(ORMEDA_TEST_DATA_DIR) / "dipole_coeff.inp"}),
    [](const ::testing::TestParamInfo<Regeneration>& info) { return info.param.name; });

// Wrong command lines exit with 2 and write no table; a model folder that cannot be read
// exits with 1.
TEST(TableMaker, RefusesWhatItDoesNotKnow) {
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"", 2, "usage: ormeda-make-table"},
        {"--source moon OUT", 2, "unknown source 'moon'"},
        {"--source dipole --model . OUT", 2, "--model belongs to the global source"},
        {"--frobnicate OUT", 2, "unexpected argument '--frobnicate'"},
        {"OUT OTHER", 2, "unexpected argument 'OTHER'"},
        {"--model no-such-folder OUT", 1, "no-such-folder"},
    };
    for (const Case& c : cases) {
        testing::ScratchFolder dir;
        const testing::RunResult run = testing::runProgram(
            ORMEDA_MAKE_TABLE, {.arguments = testing::words(c.arguments), .folder = dir.path()});
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.describe();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
        if (c.status == 2) {
            EXPECT_FALSE(std::filesystem::exists(dir / "OUT")) << c.arguments;
        }
    }
}

} // namespace
} // namespace ormeda::validation
