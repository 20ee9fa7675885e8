// The command line of ormeda-date: one sample given by its site and values, or a file
// of samples, with the table, the grid of dates, the level and the outputs.
//
//   ormeda-date [options] LAT LON --inc I --a95 A95 [--dec D] [--int F --sigma-int S]
//   ormeda-date [options] --samples FILE
//   options: --table FILE --from YEAR --to YEAR --step YEARS --level PERCENT --csv
//            --density FILE --curve FILE -o FILE (also --output FILE) --help --version
//
// Every value option may also be written --name=VALUE, and may be given once only.
// Dates and steps are whole numbers of tenths of a year; --from and --to lie within the
// model's dates, --from before --to, and the step at most --to minus --from, so the
// grid holds at least two dates. The output files (-o, --density, --curve) are three
// different files; --curve belongs to the sample of a command line.
#pragma once

#include "tool_options.hpp"

#include "dating.hpp"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ormeda::dating {

// A command line that cannot be carried out; the message says why and shows every
// number as it was typed.
using UsageError = tools::UsageError;

// What the program brings to the command line: the coefficient table read when
// --table is not given, and the model's first and last dates (the default range and
// its bounds), whole tenths of a year.
struct CommandLineDefaults {
    std::string table;
    double firstYear = 0.0;
    double lastYear = 0.0;
};

struct DateOptions {
    std::optional<Sample> sample; // the sample of the command line (LAT LON and values)
    std::string samplesFile;      // --samples FILE: the samples come from this file
    std::string table;
    DateGrid grid;
    double level = kDefaultLevel; // percent
    bool csv = false;
    std::string density; // --density FILE; empty: none
    std::string curve;   // --curve FILE (one sample only); empty: none
    std::string output;  // -o FILE; empty: standard output
    bool help = false;
    bool version = false;

    bool batch() const { return !samplesFile.empty(); }
};

// Reads the arguments after the program name. With --help or --version the sample and
// the dates are not required. Throws UsageError.
DateOptions parseArguments(std::span<const std::string_view> args,
                           const CommandLineDefaults& defaults);

} // namespace ormeda::dating
