// Run sequence of the map program: map banner, degree table, console banner, date
// dialogue, coefficient table, map header, grid walk, end.
#include "run.hpp"

#include "cap_model.hpp"
#include "coefficient_table.hpp"
#include "console.hpp"
#include "free_format.hpp"
#include "map_file.hpp"
#include "map_grid.hpp"
#include "program_stop.hpp"

#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace ormeda {

namespace {

constexpr std::array<std::string_view, 8> kConsoleBanner = {
    "            ** ORMEDA **",
    "Palaeointensity & Directional Archaeomagnetic",
    "         Prediction for Europe            ",
    "         for the last 2000 years",
    " ",
    " ** Declination, Inclination and Intensity Maps **",
    "      Time : 0 to 1900 AD (years)",
    " ",
};
constexpr std::string_view kPrompt = "Give Time (0 to 1900 AD):";
constexpr std::string_view kRangeMessage = "Time is between 0 and 1900 AD";
constexpr std::string_view kBlankLine = " ";

constexpr double kFirstDate = 0.0;   // AD
constexpr double kLastDate = 1900.0; // AD

// Asks for the date until one from 0 to 1900 AD is given.
double askDate(std::istream& in, Console& console) {
    FreeFormatReader reader(in);
    double T = 0.0; // a slash at the first prompt leaves it at 0
    for (;;) {
        console.freeRecord(kPrompt);
        console.beforeRead();
        try {
            reader.read(std::span<double>(&T, 1));
        } catch (const FreeFormatError& e) {
            switch (e.kind()) {
            case FreeFormatError::Kind::BadValue:
                failTextIo("standard input, line " + std::to_string(e.line()) + ": " + e.what() +
                           " (a date from 0 to 1900 AD was expected)");
            case FreeFormatError::Kind::EndOfInput:
                failTextIo("standard input: end of input before a date was given");
            case FreeFormatError::Kind::StreamError:
                failTextIo(std::string("standard input: ") + e.what());
            }
        }
        console.freeRecord(kBlankLine);
        // Written so that a date that is not a number fails the first test.
        if (!(T >= kFirstDate) || !(T <= kLastDate)) {
            console.freeRecord(kRangeMessage);
            continue;
        }
        return T;
    }
}

void walkGrid(MapFile& map, NodeModel& model, const EpochRow& row) {
    grid::forEachNode([&](int, const grid::Position& at) {
        GridRecord record{at, {}};
        model.evaluate(at.lat, at.lon, row, record.elements);
        map.writeRecord(record);
    });
}

void runSequence(std::istream& in, Console& console, MapFile& map, NodeModel& model) {
    map.open();
    for (const auto line : kConsoleBanner) {
        console.freeRecord(line);
    }
    const double T = askDate(in, console);
    CoefficientTable table;
    loadCoefficientTable(table);
    const EpochRow row = interpolateEpoch(table, T);
    map.writeHeader(T);
    walkGrid(map, model, row);
    map.close();
    stopNormally();
}

} // namespace

int runOrmeda(std::istream& in, Console& console, std::ostream& err, NodeModel& model) {
    ProgramStop stop;
    MapFile map;
    try {
        runSequence(in, console, map, model);
    } catch (const ProgramStop& caught) {
        stop = caught;
    }
    if (const std::string report = map.closeAfterStop(); !report.empty()) {
        err << "run-time error: " << report << '\n';
    }
    return endRun(stop, console, err);
}

int runOrmeda(std::istream& in, Console& console, std::ostream& err) {
    CapModel model;
    return runOrmeda(in, console, err, model);
}

} // namespace ormeda
