// The sample file: line ends, blanks, quoting and empty cells read as a user's
// spreadsheet writes them, and every faulty file refused naming its line and column.
#include "sample_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ormeda::dating {
namespace {

const std::string kHeader = "name,lat,lon,dec,inc,a95,int,sigma_int";

struct Expected {
    std::string name;
    double lat, lon;
    std::optional<double> dec, inc, a95, intensity, sigmaInt;
};

// Each case gives a whole file text and the samples it must yield, in order; an empty cell must
// come back absent, never as 0.
TEST(ReadSamples, AcceptedFiles) {
    struct Case {
        std::string what;
        std::string text;
        std::vector<Expected> samples;
    };
    // A short alias so each expected row lines up with the empty cells of its file line.
    const std::nullopt_t none = std::nullopt;
    // Worked example for the first case: "K1,45.5,10,,60,2.5,," has dec empty, inc 60 and a95 2.5,
    // so dec, int and sigma_int read as none. In the quoted case, a doubled quote inside quotes
    // reads as one quote, and blanks inside the quotes are kept while those outside are trimmed.
    const std::vector<Case> cases = {
        {"a direction without D",
         kHeader + "\nK1,45.5,10,,60,2.5,,\n",
         {{"K1", 45.5, 10, none, 60, 2.5, none, none}}},
        {"CR LF, and a last line with no line end",
         kHeader + "\r\nK1,45,10,350,61,3,55,2\r\nK2,-46,-11,,,,60,1.5",
         {{"K1", 45, 10, 350, 61, 3, 55, 2}, {"K2", -46, -11, none, none, none, 60, 1.5}}},
        {"byte order mark, blank lines, blanks around cells",
         "\xEF\xBB\xBF" + kHeader + "\n\n K1 , 45 ,\t10 ,, , ,55,2\n   \n",
         {{"K1", 45, 10, none, none, none, 55, 2}}},
        {"quoted cells: a comma and quotes in a name, a quoted number",
         kHeader + "\n\"Kiln 3, \"\"west\"\"\",\"45\",10,,60,2,,\n \"  spaced \" ,45,10,,60,2,,\n",
         {{"Kiln 3, \"west\"", 45, 10, none, 60, 2, none, none},
          {"  spaced ", 45, 10, none, 60, 2, none, none}}},
        {"a quote inside an unquoted name",
         kHeader + "\nHearth 5\",45,10,,60,2,,\n",
         {{"Hearth 5\"", 45, 10, none, 60, 2, none, none}}},
    };
    for (const Case& c : cases) {
        // The text is passed in directly; "s.csv" is used only as the name in messages, so no file
        // is touched.
        const std::vector<Sample> got = readSamples(c.text, "s.csv");
        // Asserted first so the index loop below never reads past the expected rows.
        ASSERT_EQ(got.size(), c.samples.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Expected& e = c.samples[i];
            EXPECT_EQ(got[i].name, e.name) << c.what;
            EXPECT_EQ(got[i].lat, e.lat) << c.what;
            EXPECT_EQ(got[i].lon, e.lon) << c.what;
            // Comparing optionals separates an absent value from a present one, so an empty dec
            // read as 0 would fail here.
            EXPECT_EQ(got[i].dec, e.dec) << c.what;
            EXPECT_EQ(got[i].inc, e.inc) << c.what;
            EXPECT_EQ(got[i].a95, e.a95) << c.what;
            EXPECT_EQ(got[i].intensity, e.intensity) << c.what;
            EXPECT_EQ(got[i].sigmaInt, e.sigmaInt) << c.what;
        }
    }
}

TEST(ReadSamples, FaultyFilesNameTheLineAndColumn) {
    // A valid row placed first, so a fault in a later row must be reported with that row's line
    // number.
    const std::string good = "K1,45,10,,60,2,,\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // Worked counts: "K2,45,10,,60,2," has six commas, giving seven cells because the trailing
    // empty cell counts; "K2,45,10,,60,2,,," gives nine. A value of 1e999 overflows double and is
    // refused as not a number. A lat of 95 is read but falls outside -90 to 90.
    const std::vector<Case> cases = {
        {"", "s.csv: no header line; the first line must be " + kHeader},
        {"\n  \n", "s.csv: no header line; the first line must be " + kHeader},
        {kHeader + "\n", "s.csv: no sample after the header"},
        {"name,lat,lon,D,I,a95,F,sF\n" + good,
         "s.csv, line 1: the header must be " + kHeader + ", not 'name,lat,lon,D,I,a95,F,sF'"},
        {"name;lat;lon;dec;inc;a95;int;sigma_int\n" + good,
         "s.csv, line 1: the header must be " + kHeader +
             ", not 'name;lat;lon;dec;inc;a95;int;sigma_int'"},
        {kHeader + "\n" + good + "K2,45,10,,60,2,\n",
         "s.csv, line 3: 7 cells where the header has 8"},
        {kHeader + "\n" + good + "K2,45,10,,60,2,,,\n",
         "s.csv, line 3: 9 cells where the header has 8"},
        {kHeader + "\r\n\r\n" + good + "K2,45,10,,6O,2,,\r\n",
         "s.csv, line 4, column inc: '6O' is not a number"},
        {kHeader + "\nK1,45,10,1e999,60,2,,\n",
         "s.csv, line 2, column dec: '1e999' is not a number"},
        {kHeader + "\nK1,95,10,,60,2,,\n",
         "s.csv, line 2, column lat: 95 is not between -90 and 90 degrees"},
        {kHeader + "\nK1,45,-181,,60,2,,\n",
         "s.csv, line 2, column lon: -181 is not between -180 and 180 degrees"},
        {kHeader + "\nK1,45,10,,60,0,,\n",
         "s.csv, line 2, column a95: 0 is not an alpha95 above 0 and at most 90 degrees"},
        {kHeader + "\nK1,45,10,,,,0,1\n",
         "s.csv, line 2, column int: 0 is not an intensity above 0"},
        {kHeader + "\nK1,45,10,,,,50,-1\n",
         "s.csv, line 2, column sigma_int: -1 is not a standard deviation above 0"},
        {kHeader + "\nK1,,10,,60,2,,\n",
         "s.csv, line 2, column lat: empty; every sample needs its site"},
        {kHeader + "\nK1,45, ,,60,2,,\n",
         "s.csv, line 2, column lon: empty; every sample needs its site"},
        {kHeader + "\n\"\",45,10,,60,2,,\n",
         "s.csv, line 2, column name: empty; every sample needs a name"},
        {kHeader + "\nK1,45,10,,60,,,\n", "s.csv, line 2: inc needs a95 (the direction's alpha95)"},
        {kHeader + "\nK1,45,10,5,,2,,\n",
         "s.csv, line 2: dec needs inc and a95 (the error of D depends on I)"},
        {kHeader + "\nK1,45,10,,,2,,\n", "s.csv, line 2: a95 is given without inc"},
        {kHeader + "\nK1,45,10,,,,50,\n",
         "s.csv, line 2: int needs sigma_int (its standard deviation)"},
        {kHeader + "\nK1,45,10,,,,,1\n", "s.csv, line 2: sigma_int is given without int"},
        {kHeader + "\nK1,45,10,,,,,\n",
         "s.csv, line 2: no element given: a direction needs inc and a95, an intensity int and "
         "sigma_int"},
        {kHeader + "\n\"Kiln 3,45,10,,60,2,,\n",
         "s.csv, line 2, column name: the quote is not closed on this line"},
        {kHeader + "\n\"Kiln\" 3,45,10,,60,2,,\n",
         "s.csv, line 2, column name: text after the closing quote"},
        {kHeader + "\nK1,45,10,,60,2,,\"1\"x\n",
         "s.csv, line 2, column sigma_int: text after the closing quote"},
    };
    for (const Case& c : cases) {
        // A file that is accepted reaches ADD_FAILURE. An exception of any type other than
        // SampleFileError escapes the catch and fails the test on its own.
        try {
            readSamples(c.text, "s.csv");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SampleFileError& e) {
            // Compared as a std::string so the whole message must match, not just its start.
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

} // namespace
} // namespace ormeda::dating
