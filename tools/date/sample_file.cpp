// Reading a sample file line by line: cells split with spreadsheet quoting, the header
// checked cell by cell, each value read with the command line's rules and named by its
// line and column when it is refused.
#include "sample_file.hpp"

#include "sample_values.hpp"

#include <optional>
#include <string>

namespace ormeda::dating {

namespace {

// The names handed to sampleProblem for the five measured values, in the header's spelling.
constexpr ValueNames kColumnNames{"dec", "inc", "a95", "int", "sigma_int"};
// The UTF-8 byte order mark. It is skipped only at the very start of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// The indices follow the order of kSampleColumns, so the two must change together.
enum Column { kName, kLat, kLon, kDec, kInc, kA95, kInt, kSigmaInt };

struct Cell {
    std::string text;
    bool quoted = false;
};

std::string headerLine() {
    std::string text;
    for (const std::string_view column : kSampleColumns) {
        text += (text.empty() ? "" : ",") + std::string(column);
    }
    return text;
}

// Messages about one line of the file, and about one cell of it.
class LinePlace {
public:
    // The prefix "FILE, line N" is built once, and every failure on that line reuses it.
    LinePlace(std::string_view fileName, int line)
        : prefix_(std::string(fileName) + ", line " + std::to_string(line)) {}

    [[noreturn]] void fail(const std::string& reason) const {
        throw SampleFileError(prefix_ + ": " + reason);
    }
    // An index past the header is shown as a 1-based number, so index 9 reads as column 10.
    [[noreturn]] void fail(std::size_t column, const std::string& reason) const {
        const std::string name = column < kSampleColumns.size()
                                     ? std::string(kSampleColumns[column])
                                     : std::to_string(column + 1);
        throw SampleFileError(prefix_ + ", column " + name + ": " + reason);
    }

private:
    std::string prefix_;
};

// One pass per cell. A trailing comma makes the loop run once more and yield an empty last cell:
// "a," gives "a" and "". The quoted and unquoted branches both leave i on a comma or at the end.
std::vector<Cell> splitCells(std::string_view line, const LinePlace& place) {
    std::vector<Cell> cells;
    std::size_t i = 0;
    while (true) {
        Cell cell;
        // Leading blanks are skipped before both kinds of cell, so a quote preceded by blanks
        // still opens a quoted cell.
        while (i < line.size() && kBlanks.find(line[i]) != std::string_view::npos) {
            ++i;
        }
        if (i < line.size() && line[i] == '"') {
            cell.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Two quotes in a row stand for one quote inside the cell, and scanning goes
                    // on.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cell.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                cell.text += line[i++];
            }
            // The failure names the cell being built, whose index is the count of cells already
            // finished.
            if (!closed) {
                place.fail(cells.size(), "the quote is not closed on this line");
            }
            while (i < line.size() && kBlanks.find(line[i]) != std::string_view::npos) {
                ++i;
            }
            // After the closing quote only blanks may come before the comma or the end of the
            // line.
            if (i < line.size() && line[i] != ',') {
                place.fail(cells.size(), "text after the closing quote");
            }
        } else {
            // When find returns npos there is no further comma, and min clamps the end to the
            // line's length. Trailing blanks are trimmed, and any quote inside the cell is kept as
            // typed.
            const std::size_t end = std::min(line.find(',', i), line.size());
            std::string_view text = line.substr(i, end - i);
            const std::size_t last = text.find_last_not_of(kBlanks);
            cell.text = std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
            i = end;
        }
        cells.push_back(std::move(cell));
        if (i >= line.size()) {
            return cells;
        }
        ++i; // the comma
    }
}

// An empty cell means the value was not measured. Any other text must pass readSampleValue, or the
// file is refused at this column.
std::optional<double> value(const std::vector<Cell>& cells, Column column, SampleValue which,
                            const LinePlace& place) {
    const std::string& text = cells[column].text;
    if (text.empty()) {
        return std::nullopt;
    }
    double number = 0.0;
    const std::string reason = readSampleValue(which, text, number);
    if (!reason.empty()) {
        place.fail(column, reason);
    }
    return number;
}

Sample sampleOf(const std::vector<Cell>& cells, const LinePlace& place) {
    // The cell count is checked first, so the fixed indices below never read past the vector.
    if (cells.size() != kSampleColumns.size()) {
        place.fail(std::to_string(cells.size()) + " cells where the header has " +
                   std::to_string(kSampleColumns.size()));
    }
    Sample sample;
    sample.name = cells[kName].text;
    if (sample.name.empty()) {
        place.fail(kName, "empty; every sample needs a name");
    }
    // The site cells are checked for emptiness first. value() therefore cannot return nullopt for
    // them, and the dereferences below are sound.
    for (const Column column : {kLat, kLon}) {
        if (cells[column].text.empty()) {
            place.fail(column, "empty; every sample needs its site");
        }
    }
    sample.lat = *value(cells, kLat, SampleValue::Lat, place);
    sample.lon = *value(cells, kLon, SampleValue::Lon, place);
    sample.dec = value(cells, kDec, SampleValue::Dec, place);
    sample.inc = value(cells, kInc, SampleValue::Inc, place);
    sample.a95 = value(cells, kA95, SampleValue::A95, place);
    sample.intensity = value(cells, kInt, SampleValue::Int, place);
    sample.sigmaInt = value(cells, kSigmaInt, SampleValue::SigmaInt, place);
    // The rules across values are applied here: a direction needs inc and a95, dec needs both, and
    // int needs sigma_int.
    const std::string problem = sampleProblem(sample, kColumnNames);
    if (!problem.empty()) {
        place.fail(problem);
    }
    return sample;
}

} // namespace

std::vector<Sample> readSamples(std::string_view text, std::string_view fileName) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<Sample> samples;
    bool headerSeen = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line with no newline takes the rest of the text. start then passes the end, and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Blank lines are skipped but still counted, so line numbers in messages match the file.
        if (line.find_first_not_of(kBlanks) == std::string_view::npos) {
            continue;
        }
        const LinePlace place(fileName, lineNumber);
        const std::vector<Cell> cells = splitCells(line, place);
        // The first non-blank line must be the header, compared cell by cell after trimming: "
        // name , lat ,..." is accepted, and so is a quoted header cell.
        if (!headerSeen) {
            bool matches = cells.size() == kSampleColumns.size();
            for (std::size_t c = 0; matches && c < cells.size(); ++c) {
                matches = cells[c].text == kSampleColumns[c];
            }
            if (!matches) {
                place.fail("the header must be " + headerLine() + ", not '" + std::string(line) +
                           "'");
            }
            headerSeen = true;
            continue;
        }
        samples.push_back(sampleOf(cells, place));
    }
    // A file that is empty or holds only blanks has no header. A file with a header and nothing
    // after it has no sample. Both are refused.
    if (!headerSeen) {
        throw SampleFileError(std::string(fileName) + ": no header line; the first line must be " +
                              headerLine());
    }
    if (samples.empty()) {
        throw SampleFileError(std::string(fileName) + ": no sample after the header");
    }
    return samples;
}

} // namespace ormeda::dating
