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

// The rest of the date's line is skipped, as the dialogue requires; when it held more
// than blanks (a decimal comma, "BC"), a note on the error stream says what was ignored,
// so that "1437,3" is not taken for 1437.3 unawares. The console is unchanged.
void noteIgnoredRest(const FreeFormatReader& reader, std::ostream& err) {
    const std::string& rest = reader.skippedRest();
    const auto last = rest.find_last_not_of(" \t\r");
    if (last == std::string::npos) {
        return;
    }
    err << "note: " << shownToken(std::string_view(rest).substr(0, last + 1)) << " after the date "
        << reader.lastToken() << " was ignored\n";
    err.flush();
}

// Asks for the date until one from 0 to 1900 AD is given.
double askDate(std::istream& in, Console& console, std::ostream& err) {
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
        noteIgnoredRest(reader, err);
        console.freeRecord(kBlankLine);
        // Written so that a date that is not a number fails the first test.
        if (!(T >= kFirstDate) || !(T <= kLastDate)) {
            console.freeRecord(kRangeMessage);
            continue;
        }
        return T;
    }
}

// A value as its field prints it, without the leading blanks.
std::string trimmedField(double value, FieldFormat format) {
    std::string text = fixedField(value, format);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// Records whose values, or the components they are made from, are not finite numbers.
struct NonFiniteRecords {
    int count = 0;
    int first = -1; // node number of the first one
    grid::Position firstAt;
};

NonFiniteRecords walkGrid(MapFile& map, NodeModel& model, const EpochRow& row) {
    NonFiniteRecords nonFinite;
    grid::forEachNode([&](int k, const grid::Position& at) {
        GridRecord record{at, {}};
        model.evaluate(at.lat, at.lon, row, record.elements);
        map.writeRecord(record);
        if (!record.elements.finite()) {
            if (nonFinite.count++ == 0) {
                nonFinite.first = k;
                nonFinite.firstAt = at;
            }
        }
    });
    return nonFinite;
}

// "grid_ormeda.dat: 12 of the 1196 records hold values that are not finite numbers; the
// first is line 17 (latitude 35.00, longitude -15.00)".
std::string nonFiniteReport(const NonFiniteRecords& r) {
    return std::string(kMapFile) + ": " + std::to_string(r.count) + " of the " +
           std::to_string(grid::kNodes) +
           " records hold values that are not finite numbers; the first is line " +
           std::to_string(kMapHeaderLines + r.first + 1) + " (latitude " +
           trimmedField(r.firstAt.lat, grid::kLatField) + ", longitude " +
           trimmedField(r.firstAt.lon, grid::kLonField) + ")";
}

// Returns the end of a complete run; every other end is thrown where it happens.
ProgramStop runSequence(std::istream& in, Console& console, std::ostream& err, MapFile& map,
                        NodeModel& model) {
    map.open();
    for (const auto line : kConsoleBanner) {
        console.freeRecord(line);
    }
    const double T = askDate(in, console, err);
    CoefficientTable table;
    loadCoefficientTable(table);
    const EpochRow row = interpolateEpoch(table, T);
    map.writeHeader(T);
    const NonFiniteRecords nonFinite = walkGrid(map, model, row);
    map.close();
    if (nonFinite.count > 0) {
        return nonFiniteEnd(nonFiniteReport(nonFinite));
    }
    return normalEnd();
}

} // namespace

int runOrmeda(std::istream& in, Console& console, std::ostream& err, NodeModel& model) {
    ProgramStop stop;
    MapFile map;
    try {
        stop = runSequence(in, console, err, map, model);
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
