// ormeda-make-table: writes a coefficient table of the map program. At every epoch from
// 0 to 1900 AD (every five years) it fits the nine cap coefficients by least squares to
// a source's field at the map's 1196 grid nodes, in the cap frame on the geocentric
// sphere, with the program's own basis (CAPTAB, CAPSET, CAPBAS), and sets the
// uncertainty columns as the source prescribes. The sources:
//   global  the published global field model in DIR (default: the project's
//           data/bigmudi4k1): the demonstration table;
//   dipole  the made-up tilted dipole of the field history: the physics tests' table.
//
// Usage: ormeda-make-table [--source global|dipole] [--model DIR] FILE
// Writes 381 lines of 20 numbers to FILE and a summary to standard output: the range of
// g0, the misfits of the map against the source (largest, worst epoch's and overall
// root-mean-square over the grid) and the range of the printed 95% errors.
#include "cap_fit.hpp"
#include "coefficient_table.hpp"
#include "console.hpp"
#include "dipole_source.hpp"
#include "global_source.hpp"
#include "program_stop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ormeda::EpochRow;
using ormeda::NodeBasis;
using ormeda::table::NodeField;

const char* const kUsage = "usage: ormeda-make-table [--source global|dipole] [--model DIR] FILE\n";

struct Options {
    std::string source = "global";
    std::optional<std::string> model;
    std::string file;
};

// Largest and root-mean-square values of one element's misfit, and the range of its
// printed error.
struct ElementFigures {
    double largest = 0.0;
    double largestYear = 0.0;
    double worstEpochRms = 0.0;
    double worstEpochYear = 0.0;
    double sumSquares = 0.0;
    double epochSumSquares = 0.0;
    double minError = HUGE_VAL;
    double maxError = 0.0;

    void add(double misfit, double error, double year) {
        if (std::fabs(misfit) > largest) {
            largest = std::fabs(misfit);
            largestYear = year;
        }
        epochSumSquares += misfit * misfit;
        minError = std::min(minError, error);
        maxError = std::max(maxError, error);
    }
    void endEpoch(double year, std::size_t nodes) {
        const double rms = std::sqrt(epochSumSquares / static_cast<double>(nodes));
        if (rms > worstEpochRms) {
            worstEpochRms = rms;
            worstEpochYear = year;
        }
        sumSquares += epochSumSquares;
        epochSumSquares = 0.0;
    }
};

int makeTable(const Options& options) {
    const std::vector<NodeBasis> nodes = ormeda::table::gridNodes();
    std::optional<ormeda::table::GlobalModel> model;
    std::unique_ptr<ormeda::table::TableSource> source;
    if (options.source == "global") {
        try {
            model =
                ormeda::table::GlobalModel::read(options.model.value_or(ORMEDA_GLOBAL_MODEL_DIR));
        } catch (const std::exception& e) {
            std::cerr << "ormeda-make-table: " << e.what() << "\n";
            return 1;
        }
        source = std::make_unique<ormeda::table::GlobalSource>(*model, nodes);
    } else {
        source = std::make_unique<ormeda::table::DipoleSource>(nodes);
    }

    std::FILE* out = std::fopen(options.file.c_str(), "w");
    if (out == nullptr) {
        std::cerr << "ormeda-make-table: cannot create " << options.file << "\n";
        return 1;
    }
    double minG0 = HUGE_VAL;
    double maxG0 = 0.0;
    ElementFigures figD, figI, figF;
    for (int i = 1; i <= ormeda::kTableRows; ++i) {
        const double year = ormeda::kEpochStep * (i - 1);
        const std::vector<NodeField> field = source->field(year);
        std::vector<NodeField> capField;
        std::vector<ormeda::table::NodeWeights> weights;
        capField.reserve(nodes.size());
        weights.reserve(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            capField.push_back(ormeda::table::toCapAxes(nodes[k], field[k]));
            weights.push_back(source->fitWeights(capField.back()));
        }
        EpochRow row;
        row(1) = ormeda::table::meanIntensity(field);
        const ormeda::table::CapCoefficients g =
            ormeda::table::fitCoefficients(nodes, capField, weights, row.g0());
        for (int j = 1; j <= ormeda::kBasisTerms; ++j) {
            row(1 + j) = g[static_cast<std::size_t>(j - 1)];
        }
        source->uncertainties(year, field, row);
        for (int c = 1; c <= ormeda::kTableColumns; ++c) {
            std::fprintf(out, "%s%.10e", c == 1 ? "" : " ", row(c));
        }
        std::fprintf(out, "\n");

        // How the map made from this row follows the source.
        minG0 = std::min(minG0, row.g0());
        maxG0 = std::max(maxG0, row.g0());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            ormeda::FieldElements map;
            nodes[k].elements(row, map);
            const ormeda::table::Elements truth = ormeda::table::elementsOf(nodes[k], field[k]);
            figD.add(map.D - truth.D, map.eD, year);
            figI.add(map.I - truth.I, map.eI, year);
            figF.add(map.F - truth.F, map.eF, year);
        }
        figD.endEpoch(year, nodes.size());
        figI.endEpoch(year, nodes.size());
        figF.endEpoch(year, nodes.size());
    }
    if (std::fclose(out) != 0) {
        std::cerr << "ormeda-make-table: cannot write " << options.file << "\n";
        return 1;
    }
    const double values = static_cast<double>(nodes.size()) * ormeda::kTableRows;
    const std::string against = source->name();
    std::printf("scale g0 (mean intensity over the grid): %.2f to %.2f uT\n", minG0, maxG0);
    std::printf("largest misfit against %s: D %.3f deg (%.0f AD), I %.3f deg (%.0f AD), "
                "F %.3f uT (%.0f AD)\n",
                against.c_str(), figD.largest, figD.largestYear, figI.largest, figI.largestYear,
                figF.largest, figF.largestYear);
    std::printf("largest root-mean-square misfit over the grid: D %.3f deg (%.0f AD), "
                "I %.3f deg (%.0f AD), F %.3f uT (%.0f AD)\n",
                figD.worstEpochRms, figD.worstEpochYear, figI.worstEpochRms, figI.worstEpochYear,
                figF.worstEpochRms, figF.worstEpochYear);
    std::printf("root-mean-square misfit over all epochs: D %.3f deg, I %.3f deg, F %.3f uT\n",
                std::sqrt(figD.sumSquares / values), std::sqrt(figI.sumSquares / values),
                std::sqrt(figF.sumSquares / values));
    std::printf("95%% errors: eD %.2f to %.2f deg, eI %.2f to %.2f deg, eF %.2f to %.2f uT\n",
                figD.minError, figD.maxError, figI.minError, figI.maxError, figF.minError,
                figF.maxError);
    return 0;
}

// The command line, or nothing after writing the usage to standard error.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--source" || arg == "--model") && i + 1 < argc) {
            (arg == "--source" ? options.source : options.model.emplace()) = argv[++i];
        } else if (!arg.starts_with("-") && !haveFile) {
            options.file = arg;
            haveFile = true;
        } else {
            std::cerr << "ormeda-make-table: unexpected argument '" << arg << "'\n" << kUsage;
            return std::nullopt;
        }
    }
    if (!haveFile) {
        std::cerr << kUsage;
        return std::nullopt;
    }
    if (options.source != "global" && options.source != "dipole") {
        std::cerr << "ormeda-make-table: unknown source '" << options.source << "'\n" << kUsage;
        return std::nullopt;
    }
    if (options.source == "dipole" && options.model) {
        std::cerr << "ormeda-make-table: --model belongs to the global source\n" << kUsage;
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        return 2;
    }
    return ormeda::runProgram(
        [&] {
            try {
                return makeTable(*options);
            } catch (const ormeda::ProgramStop& stop) {
                // The Legendre library ended the run: its report is on the console.
                return ormeda::endRun(stop, ormeda::Console::current(), std::cerr);
            }
        },
        std::cerr);
}
