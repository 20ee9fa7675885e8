// The global model's snapshots in time: reading the three files (and the errors that
// name the file and line of a fault), the cubic interpolation of the coefficients and
// the linear one of their errors.
#include "global_field.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace ormeda::table {
namespace {

// A cubic in time is reproduced up to rounding, relative to its largest value.
constexpr double kCubicRelTol = 1e-13;
// Left and right one-sided differences at a snapshot, microtesla per year, with a step
// of kSlopeStep years: their truncation error is about kSlopeStep times the second
// derivative (below 1e-3 microtesla per year squared for the real model).
constexpr double kSlopeStep = 1e-4; // years
constexpr double kSlopeTol = 1e-6;  // microtesla per year

// The weighted mean of two errors, relative to the larger.
constexpr double kMeanRelTol = 1e-15;

const std::filesystem::path kModelFolder =
    std::filesystem::path(ORMEDA_SOURCE_DIR) / "data" / "bigmudi4k1";

using ormeda::testing::ScratchFolder;

// Snapshots every `step` years from `first`, with each coefficient and error given by
// a function of (coefficient index, year).
GlobalModel syntheticModel(double first, double step, int count,
                           const std::function<double(std::size_t, double)>& g,
                           const std::function<double(std::size_t, double)>& sigma) {
    std::vector<GaussSnapshot> snapshots(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        GaussSnapshot& s = snapshots[static_cast<std::size_t>(i)];
        s.year = first + step * i;
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            s.g[k] = g(k, s.year);
            s.sigma[k] = sigma(k, s.year);
        }
    }
    return GlobalModel(std::move(snapshots));
}

TEST(GlobalModelRead, KeepsEverySnapshotExactlyAndCoversZeroTo1900) {
    const GlobalModel model = GlobalModel::read(kModelFolder);
    EXPECT_EQ(model.snapshots().size(), 211u);
    EXPECT_EQ(model.snapshots().front().year, -100.0);
    EXPECT_EQ(model.snapshots().back().year, 2000.0);
    EXPECT_EQ(model.firstYear(), -80.0);
    EXPECT_EQ(model.lastYear(), 1980.0);
    // The first numbers of the line of year 0, as written in the files.
    const GaussSnapshot& zero = model.snapshots()[10];
    EXPECT_EQ(zero.year, 0.0);
    EXPECT_EQ(zero.g[0], -3.7248838e+01);
    EXPECT_EQ(zero.g[2], 3.2115320e+00);
    EXPECT_EQ(zero.sigma[0], 2.2973963e+00);

    // At a snapshot the interpolation gives the snapshot itself, to the last bit.
    for (const GaussSnapshot& s : model.snapshots()) {
        if (s.year < model.firstYear() || s.year > model.lastYear()) {
            continue;
        }
        const GaussState state = model.at(s.year);
        EXPECT_EQ(state.g, s.g) << s.year;
        EXPECT_EQ(state.sigma, s.sigma) << s.year;
    }
    EXPECT_NO_THROW(model.at(0.0));
    EXPECT_NO_THROW(model.at(1900.0));
    EXPECT_THROW(model.at(-80.5), std::out_of_range);
    EXPECT_THROW(model.at(1980.01), std::out_of_range);
    EXPECT_THROW(model.at(std::nan("")), std::out_of_range);
}

// A file's numbers as text, line by line and token by token.
using FileText = std::vector<std::vector<std::string>>;

void write(const std::filesystem::path& path, const FileText& text) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : text) {
        for (const std::string& token : line) {
            out << "  " << token;
        }
        out << "\n";
    }
}

TEST(GlobalModelRead, FaultsNameTheFileAndLine) {
    const FileText years{{"0"}, {"10"}, {"20"}, {"30"}, {"40"}, {"50"}};
    const FileText coefficients(6, std::vector<std::string>(kGlobalCoefficients, "1.0000000e-01"));
    // Each case changes one of the three files of a good set and expects these words.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(FileText&)> change; // none: the file is left out
        const char* message;                   // empty: the set reads
    };
    const Case cases[] = {
        {"good set", "bigmudi4k1_t.dat", [](FileText&) {}, ""},
        {"missing file", "bigmudi4k1_ec.dat", nullptr, "bigmudi4k1_ec.dat: cannot be opened"},
        {"short file", "bigmudi4k1_c.dat", [](FileText& t) { t.pop_back(); },
         "bigmudi4k1_c.dat, line 6: missing"},
        {"extra line", "bigmudi4k1_ec.dat", [](FileText& t) { t.push_back({"1"}); },
         "bigmudi4k1_ec.dat, line 7: more lines than the 6 years"},
        {"short line", "bigmudi4k1_c.dat", [](FileText& t) { t[0].pop_back(); },
         "bigmudi4k1_c.dat, line 1: 119 numbers where 120 are expected"},
        {"not a number", "bigmudi4k1_ec.dat", [](FileText& t) { t[2][5] = "x.0000000e-01"; },
         "bigmudi4k1_ec.dat, line 3: 'x.0000000e-01' is not a number"},
        {"trailing junk", "bigmudi4k1_c.dat", [](FileText& t) { t[4][0] = "1.0e-01,"; },
         "bigmudi4k1_c.dat, line 5: '1.0e-01,' is not a number"},
        {"negative error", "bigmudi4k1_ec.dat", [](FileText& t) { t[1][0] = "-1.0000000e-01"; },
         "bigmudi4k1_ec.dat, line 2: negative error in column 1"},
        {"two years on a line", "bigmudi4k1_t.dat", [](FileText& t) { t[2].push_back("25"); },
         "bigmudi4k1_t.dat, line 3: 2 numbers where 1 are expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        for (const char* name : {"bigmudi4k1_t.dat", "bigmudi4k1_c.dat", "bigmudi4k1_ec.dat"}) {
            FileText text = std::string(name) == "bigmudi4k1_t.dat" ? years : coefficients;
            if (std::string(name) == c.file) {
                if (!c.change) {
                    continue;
                }
                c.change(text);
            }
            write(folder.path() / name, text);
        }
        if (std::string(c.message).empty()) {
            EXPECT_EQ(GlobalModel::read(folder.path()).snapshots().size(), 6u);
            continue;
        }
        try {
            GlobalModel::read(folder.path());
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(GlobalModelRead, RefusesUnequalOrTooFewSnapshots) {
    const auto one = [](std::size_t, double) { return 1.0; };
    EXPECT_THROW(syntheticModel(0.0, 10.0, 5, one, one), std::invalid_argument);
    EXPECT_THROW(syntheticModel(0.0, -10.0, 8, one, one), std::invalid_argument);
    std::vector<GaussSnapshot> uneven(8);
    for (std::size_t i = 0; i < uneven.size(); ++i) {
        uneven[i].year = 10.0 * static_cast<double>(i) + (i == 5 ? 1.0 : 0.0);
    }
    EXPECT_THROW(GlobalModel{uneven}, std::invalid_argument);
}

TEST(GlobalModelInterpolation, ReproducesACubicInTime) {
    // Each coefficient its own cubic, t in centuries, values up to about 40.
    const auto cubic = [](std::size_t k, double year) {
        const double t = year / 100.0;
        const double a = static_cast<double>(k % 7) - 3.0;
        return -30.0 + a + (0.5 - 0.01 * a) * t + 0.3 * t * t - (0.02 + 0.001 * a) * t * t * t;
    };
    const GlobalModel model =
        syntheticModel(-100.0, 10.0, 40, cubic, [](std::size_t, double) { return 0.1; });
    for (double year : {-80.0, -71.3, 0.0, 4.999, 55.0, 123.25, 200.5, 269.999, 270.0}) {
        const GaussState state = model.at(year);
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            EXPECT_NEAR(state.g[k], cubic(k, year), kCubicRelTol * 40.0) << year << " " << k;
        }
    }
}

TEST(GlobalModelInterpolation, SlopeIsContinuousAcrossSnapshots) {
    const GlobalModel model = GlobalModel::read(kModelFolder);
    for (double year : {-70.0, 0.0, 650.0, 1000.0, 1900.0, 1970.0}) {
        const GaussState before = model.at(year - kSlopeStep);
        const GaussState at = model.at(year);
        const GaussState after = model.at(year + kSlopeStep);
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            const double left = (at.g[k] - before.g[k]) / kSlopeStep;
            const double right = (after.g[k] - at.g[k]) / kSlopeStep;
            EXPECT_NEAR(left, right, kSlopeTol) << year << " " << k;
        }
    }
}

TEST(GlobalModelInterpolation, ErrorsAreWeightedMeansOfTheNeighboursNeverNegative) {
    // A lone error of 1 among zeros: a cubic through it would dip below zero beside it.
    const auto spike = [](std::size_t k, double year) {
        return year == 50.0 ? 1.0 + static_cast<double>(k) : 0.0;
    };
    const GlobalModel model = syntheticModel(
        0.0, 10.0, 12, [](std::size_t, double) { return 0.0; }, spike);
    for (double year = model.firstYear(); year <= model.lastYear(); year += 0.5) {
        const GaussState state = model.at(year);
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            const double expected = std::fabs(year - 50.0) < 10.0
                                        ? (1.0 - std::fabs(year - 50.0) / 10.0) * spike(k, 50.0)
                                        : 0.0;
            EXPECT_NEAR(state.sigma[k], expected, kMeanRelTol * spike(k, 50.0)) << year << " " << k;
        }
    }
}

} // namespace
} // namespace ormeda::table
