// Writing ormeda-date's outputs from the dated samples; every number goes through one
// of three formats (years, probabilities, densities).
#include "date_output.hpp"

#include "number_text.hpp"

#include <cstdio>

namespace ormeda::dating {

using tools::parseNumber;
using tools::shortest;
using tools::withPlaces;

namespace {

// Probabilities are written with kProbabilityPlaces (four) decimal places, the same in the text
// table, the CSV rows and the curve file's interval lines.
std::string probabilityText(double probability) {
    return withPlaces(probability, kProbabilityPlaces);
}

// "%.*e" with precision kDensityDigits - 1 gives one digit before the point and six after, which
// is seven significant digits: 0.00123456789 becomes 1.234568e-03. Thirty-two bytes hold the
// longest such form, for example -1.234568e-308.
std::string densityText(double density) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*e", kDensityDigits - 1, density);
    return buffer;
}

// "%g" keeps the given number of significant digits and drops trailing zeros. With kSigmaDigits
// the declination's deviation for alpha95 3 at I 60, which is 3 / (2.448 * 0.5), prints as
// 2.45098.
std::string significant(double value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// Right-aligns text in a field of the given width. Text already at or past the width comes back
// whole, so a long number widens its row instead of being cut.
std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A cell is quoted only when it holds a comma, a quote, CR or LF, or has a blank or tab at either
// end, and any inner quote is doubled: ab"c becomes "ab""c". An empty name stays an empty,
// unquoted cell.
std::string csvCell(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                          text.back() == ' ' || text.back() == '\t'));
    if (!quote) {
        return text;
    }
    std::string cell = "\"";
    for (const char c : text) {
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return cell + "\"";
}

std::string siteLine(const Sample& sample) {
    return "# Site: latitude " + shortest(sample.lat) + ", longitude " + shortest(sample.lon) +
           " (geodetic degrees, height 0 km)\n";
}

// Element names come in D, I, F order from has(). *sample.a95 and *sample.sigmaInt are read
// unchecked, so this relies on sampleProblem having accepted the sample. Example: D 352.4, I 60
// and alpha95 3 give "# Elements used: D I (D 352.4 and I 60 degrees, alpha95 3)".
std::string elementsLine(const Sample& sample) {
    std::string names;
    for (const Element e : kElements) {
        if (sample.has(e)) {
            names += (names.empty() ? "" : " ") + std::string(e == Element::D   ? "D"
                                                              : e == Element::I ? "I"
                                                                                : "F");
        }
    }
    std::string values;
    if (sample.inc) {
        values = (sample.dec ? "D " + shortest(*sample.dec) + " and I " : "I ") +
                 shortest(*sample.inc) + " degrees, alpha95 " + shortest(*sample.a95);
    }
    // The intensity part follows the direction part after "; ", or stands alone when the sample
    // has no direction.
    if (sample.intensity) {
        values += (values.empty() ? "" : "; ") + std::string("F ") + shortest(*sample.intensity) +
                  ", sigma " + shortest(*sample.sigmaInt) +
                  " in the unit of the table's scale column";
    }
    return "# Elements used: " + names + " (" + values + ")\n";
}

std::string commonLines(const ReportSettings& settings) {
    const DateGrid& grid = settings.grid;
    const double step = grid.step();
    std::string text = "# Table: " + settings.tableName + "\n";
    // The last date shown is the grid's own last date, which falls short of --to when the step
    // does not divide the range: from 1000 to 1005 every 2 years ends at 1004. The word "year" is
    // singular only for a step of exactly 1.0.
    text += "# Dates: " + yearText(grid.year(0), grid) + " to " +
            yearText(grid.year(grid.count() - 1), grid) + " AD every " + shortest(step) +
            (step == 1.0 ? " year" : " years") + ", each equally likely beforehand\n";
    text += "# Level: " + shortest(settings.level) +
            "% highest-density intervals; probabilities as fractions of 1\n";
    return text;
}

// The intervals under their column names, or the line saying there is no match.
std::string intervalLines(const DatedSample& dated, const ReportSettings& settings) {
    // An unmatched result has no intervals, so this single line takes the place of both the column
    // header and the rows.
    if (!dated.result.matched) {
        return "# No match: at every date at least one element lies more than " +
               shortest(kMatchDistance) +
               " combined standard deviations from the model's curve; no interval\n";
    }
    // The header's spacing lines up with the padded widths 10, 8 and 13 used for each row below.
    std::string text = "#     From      To  Probability\n";
    for (const Interval& interval : dated.result.intervals) {
        text += padded(yearText(interval.from, settings.grid), 10) +
                padded(yearText(interval.to, settings.grid), 8) +
                padded(probabilityText(interval.probability), 13) + "\n";
    }
    return text;
}

std::string_view elementName(Element e) {
    return e == Element::D ? "D" : e == Element::I ? "I" : "F";
}

} // namespace

std::string yearText(double year, const DateGrid& grid) {
    // Both the first date and the step must be whole years. From 1000 every 2.5 years gives
    // 1002.5, so every year then gets one decimal, including 1000.0.
    const bool wholeYears = grid.fromTenths % 10 == 0 && grid.stepTenths % 10 == 0;
    return withPlaces(year, wholeYears ? 0 : 1);
}

std::string intervalsText(std::span<const DatedSample> dated, const ReportSettings& settings) {
    // With one sample from the command line, the common lines sit inside that sample's block. With
    // a file of samples they are written once, and each sample follows after a bare "#" line.
    if (!settings.batch) {
        std::string text = "# ORMEDA archaeomagnetic dating at the sample's site\n";
        for (const DatedSample& one : dated) {
            text += siteLine(one.sample) + commonLines(settings) + elementsLine(one.sample) +
                    intervalLines(one, settings);
        }
        return text;
    }
    std::string text = "# ORMEDA archaeomagnetic dating, each sample at its own site\n";
    text += commonLines(settings);
    for (const DatedSample& one : dated) {
        text += "#\n# Sample: " + one.sample.name + "\n" + siteLine(one.sample) +
                elementsLine(one.sample) + intervalLines(one, settings);
    }
    return text;
}

std::string intervalsCsv(std::span<const DatedSample> dated, const ReportSettings& settings) {
    // The header is written even when no sample has an interval. A sample with no match adds no
    // row.
    std::string text = settings.batch ? "name," : "";
    text += "from_AD,to_AD,probability\n";
    for (const DatedSample& one : dated) {
        const std::string name = settings.batch ? csvCell(one.sample.name) + "," : "";
        for (const Interval& interval : one.result.intervals) {
            text += name + yearText(interval.from, settings.grid) + "," +
                    yearText(interval.to, settings.grid) + "," +
                    probabilityText(interval.probability) + "\n";
        }
    }
    return text;
}

std::string densityCsv(std::span<const DatedSample> dated, const ReportSettings& settings) {
    std::string text = settings.batch ? "name," : "";
    text += "year_AD,p_D,p_I,p_F,p_combined\n";
    for (const DatedSample& one : dated) {
        const std::string name = settings.batch ? csvCell(one.sample.name) + "," : "";
        const Densities& density = one.result.density;
        // density.combined holds one value per grid date, so k indexes the grid and every given
        // element's vector. An element not given has an empty vector and is never indexed; its
        // cell stays empty.
        for (std::size_t k = 0; k < density.combined.size(); ++k) {
            text += name + yearText(settings.grid.year(static_cast<int>(k)), settings.grid);
            for (const Element e : kElements) {
                text += ",";
                if (one.sample.has(e)) {
                    text += densityText(density.of(e)[k]);
                }
            }
            text += "," + densityText(density.combined[k]) + "\n";
        }
    }
    return text;
}

std::string curveCsv(const DatedSample& dated, std::span<const CurvePoint> curve,
                     const ReportSettings& settings) {
    const Sample& sample = dated.sample;
    std::string text = "# ORMEDA model curve at the sample's site, on the dates of the dating\n";
    text += siteLine(sample) + commonLines(settings);
    for (const Element e : kElements) {
        if (!sample.has(e)) {
            continue;
        }
        const double value = sample.value(e);
        text += "# Sample " + std::string(elementName(e)) + ": value " + shortest(value) +
                ", standard deviation " + significant(sampleSigma(sample, e), kSigmaDigits) +
                (e == Element::F ? " (the unit of the table's scale column)\n" : " (degrees)\n");
    }
    // A matched sample's intervals go on "# Interval:" comment lines instead of intervalLines'
    // column table. An unmatched sample gets intervalLines' single "# No match" line.
    if (dated.result.matched) {
        for (const Interval& interval : dated.result.intervals) {
            text += "# Interval: " + yearText(interval.from, settings.grid) + " " +
                    yearText(interval.to, settings.grid) + " " +
                    probabilityText(interval.probability) + "\n";
        }
    } else {
        text += intervalLines(dated, settings);
    }
    text += "# D, I, eD, eI in degrees; F, eF in the unit of the table's scale column; errors "
            "at 95% of confidence\n";
    text += "year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT\n";
    for (const CurvePoint& p : curve) {
        text += yearText(p.year, settings.grid);
        // Each point's six values follow the header's column order, each with kCurvePlaces
        // decimals.
        for (const double v : {p.D, p.I, p.F, p.eD, p.eI, p.eF}) {
            text += "," + withPlaces(v, kCurvePlaces);
        }
        text += "\n";
    }
    return text;
}

} // namespace ormeda::dating
