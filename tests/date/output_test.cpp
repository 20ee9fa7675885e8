// ormeda-date's outputs as a script reads them: the text form, the interval CSV and the
// density file, for one sample on whole years and for a batch on half years with a
// sample that matches no date.
#include "date_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ormeda::dating {
namespace {

// Builds a sample with all three elements on a four-date grid. Density element slots 0, 1 and 2
// come out as the p_D, p_I and p_F columns. The tests below clear or reset parts of it to drop an
// element.
DatedSample oneSample() {
    DatedSample d;
    d.sample.lat = 45.5;
    d.sample.lon = -3.0;
    d.sample.dec = 352.4;
    d.sample.inc = 60.0;
    d.sample.a95 = 2.5;
    d.sample.intensity = 58.2;
    d.sample.sigmaInt = 2.3;
    d.result.density.element = {std::vector<double>{0.1, 0.4, 0.4, 0.1},
                                std::vector<double>{0.25, 0.25, 0.25, 0.25},
                                std::vector<double>{1.234567891e-5, 0.5, 0.499987654321, 0.0}};
    // 4.9e-324 is the smallest subnormal double. It is printed as 4.940656e-324, so a tiny nonzero
    // density is kept rather than shown as 0.
    d.result.density.combined = {4.9e-324, 0.6, 0.331249, 0.068751};
    d.result.matched = true;
    // An interval is {from, to, probability} in years. 0.931249 is printed with four decimals as
    // 0.9312.
    d.result.intervals = {{1.0, 2.0, 0.931249}};
    return d;
}

TEST(DateOutput, OneSampleOnWholeYears) {
    // DateGrid is in tenths: {0, 30, 10} gives years 0, 1, 2 and 3, one for each of the four
    // densities. Whole-year grids print years without decimals. The false field gives the
    // single-sample form: "at the sample's site" and no name column.
    const ReportSettings settings{"model.inp", DateGrid{0, 30, 10}, 95.0, false};
    const std::vector<DatedSample> dated = {oneSample()};
    EXPECT_EQ(intervalsText(dated, settings),
              "# ORMEDA archaeomagnetic dating at the sample's site\n"
              "# Site: latitude 45.5, longitude -3 (geodetic degrees, height 0 km)\n"
              "# Table: model.inp\n"
              "# Dates: 0 to 3 AD every 1 year, each equally likely beforehand\n"
              "# Level: 95% highest-density intervals; probabilities as fractions of 1\n"
              "# Elements used: D I F (D 352.4 and I 60 degrees, alpha95 2.5; F 58.2, sigma "
              "2.3 in the unit of the table's scale column)\n"
              "#     From      To  Probability\n"
              "         1       2       0.9312\n");
    EXPECT_EQ(intervalsCsv(dated, settings), "from_AD,to_AD,probability\n"
                                             "1,2,0.9312\n");
    // Densities are printed in %e style with six decimals and a two-digit exponent, e.g.
    // 1.234567891e-5 → 1.234568e-05.
    EXPECT_EQ(densityCsv(dated, settings),
              "year_AD,p_D,p_I,p_F,p_combined\n"
              "0,1.000000e-01,2.500000e-01,1.234568e-05,4.940656e-324\n"
              "1,4.000000e-01,2.500000e-01,5.000000e-01,6.000000e-01\n"
              "2,4.000000e-01,2.500000e-01,4.999877e-01,3.312490e-01\n"
              "3,1.000000e-01,2.500000e-01,0.000000e+00,6.875100e-02\n");
}

// Checks half-year dates, omitted elements, a sample that matches nothing and a name that needs
// CSV quoting.
TEST(DateOutput, BatchOnHalfYearsWithANoMatch) {
    // {100, 115, 5} tenths gives 10.0, 10.5, 11.0 and 11.5, printed with one decimal because the
    // step is half a year. The true field gives the batch form, with a header per sample and a
    // name column.
    const ReportSettings settings{"tables/a b.inp", DateGrid{100, 115, 5}, 68.3, true};
    DatedSample matched = oneSample();
    matched.sample.name = "K1";
    // With dec and intensity reset and the D and F densities cleared, K1 keeps only I. Its p_D and
    // p_F cells are left empty.
    matched.sample.dec.reset();
    matched.sample.intensity.reset();
    matched.sample.sigmaInt.reset();
    matched.result.density.element[0].clear();
    matched.result.density.element[2].clear();
    // A single-date interval has equal ends and still prints as its own row. 0.6666666 rounds to
    // 0.6667.
    matched.result.intervals = {{10.0, 10.0, 0.05}, {10.5, 11.5, 0.6666666}};
    DatedSample none = oneSample();
    // The comma and quotes in this name are shown raw in the text header. In the density CSV the
    // field is quoted with its quotes doubled.
    none.sample.name = "Kiln 3, \"west\"";
    none.sample.lat = 50.25;
    none.sample.dec.reset();
    none.sample.inc.reset();
    none.sample.a95.reset();
    none.result.density.element[0].clear();
    none.result.density.element[1].clear();
    none.result.density.combined = {0.5, 0.5, 0.5, 0.5};
    // An unmatched sample gets a "No match" line instead of an interval table. It adds no rows to
    // the interval CSV but still writes its density rows.
    none.result.matched = false;
    none.result.intervals.clear();
    const std::vector<DatedSample> dated = {matched, none};

    EXPECT_EQ(intervalsText(dated, settings),
              "# ORMEDA archaeomagnetic dating, each sample at its own site\n"
              "# Table: tables/a b.inp\n"
              "# Dates: 10.0 to 11.5 AD every 0.5 years, each equally likely beforehand\n"
              "# Level: 68.3% highest-density intervals; probabilities as fractions of 1\n"
              "#\n"
              "# Sample: K1\n"
              "# Site: latitude 45.5, longitude -3 (geodetic degrees, height 0 km)\n"
              "# Elements used: I (I 60 degrees, alpha95 2.5)\n"
              "#     From      To  Probability\n"
              "      10.0    10.0       0.0500\n"
              "      10.5    11.5       0.6667\n"
              "#\n"
              "# Sample: Kiln 3, \"west\"\n"
              "# Site: latitude 50.25, longitude -3 (geodetic degrees, height 0 km)\n"
              "# Elements used: F (F 58.2, sigma 2.3 in the unit of the table's scale column)\n"
              "# No match: at every date at least one element lies more than 5 combined "
              "standard deviations from the model's curve; no interval\n");
    EXPECT_EQ(intervalsCsv(dated, settings), "name,from_AD,to_AD,probability\n"
                                             "K1,10.0,10.0,0.0500\n"
                                             "K1,10.5,11.5,0.6667\n");
    EXPECT_EQ(densityCsv(dated, settings),
              "name,year_AD,p_D,p_I,p_F,p_combined\n"
              "K1,10.0,,2.500000e-01,,4.940656e-324\n"
              "K1,10.5,,2.500000e-01,,6.000000e-01\n"
              "K1,11.0,,2.500000e-01,,3.312490e-01\n"
              "K1,11.5,,2.500000e-01,,6.875100e-02\n"
              "\"Kiln 3, \"\"west\"\"\",10.0,,,1.234568e-05,5.000000e-01\n"
              "\"Kiln 3, \"\"west\"\"\",10.5,,,5.000000e-01,5.000000e-01\n"
              "\"Kiln 3, \"\"west\"\"\",11.0,,,4.999877e-01,5.000000e-01\n"
              "\"Kiln 3, \"\"west\"\"\",11.5,,,0.000000e+00,5.000000e-01\n");
}

// The curve file: the sample's values with the standard deviations the method uses
// (sigma_D = 2.5 / (2.448 cos 60) = 2.04248, sigma_I = 2.5 / 2.448 = 1.02124), its
// intervals, and the curve in four decimals.
TEST(DateOutput, CurveFileOfOneSample) {
    // Uses the same one-year grid as the first test, so the curve's four points line up with the
    // sample's four dates.
    const ReportSettings settings{"model.inp", DateGrid{0, 30, 10}, 95.0, false};
    const DatedSample dated = oneSample();
    // Each point is {year, D, I, F, eD, eI, eF} in the column order of the header. D values such
    // as -3.25 and 357.5 are printed as given, not brought into one range.
    const std::vector<CurvePoint> curve = {{0.0, -3.25, 61.0, 57.123456, 2.0, 1.5, 3.0},
                                           {1.0, 357.5, 60.5, 57.5, 2.1, 1.25, 3.125},
                                           {2.0, -2.5, 60.0, 58.0, 2.0, 1.0, 3.0},
                                           {3.0, -2.0, 59.5, 58.5, 1.9, 1.0, 2.5}};
    // Curve values use four fixed decimals (57.123456 → 57.1235). The sample's own numbers and the
    // interval keep their short forms in the comment lines.
    EXPECT_EQ(curveCsv(dated, curve, settings),
              "# ORMEDA model curve at the sample's site, on the dates of the dating\n"
              "# Site: latitude 45.5, longitude -3 (geodetic degrees, height 0 km)\n"
              "# Table: model.inp\n"
              "# Dates: 0 to 3 AD every 1 year, each equally likely beforehand\n"
              "# Level: 95% highest-density intervals; probabilities as fractions of 1\n"
              "# Sample D: value 352.4, standard deviation 2.04248 (degrees)\n"
              "# Sample I: value 60, standard deviation 1.02124 (degrees)\n"
              "# Sample F: value 58.2, standard deviation 2.3 (the unit of the table's scale "
              "column)\n"
              "# Interval: 1 2 0.9312\n"
              "# D, I, eD, eI in degrees; F, eF in the unit of the table's scale column; errors "
              "at 95% of confidence\n"
              "year_AD,D_deg,I_deg,F_uT,eD_deg,eI_deg,eF_uT\n"
              "0,-3.2500,61.0000,57.1235,2.0000,1.5000,3.0000\n"
              "1,357.5000,60.5000,57.5000,2.1000,1.2500,3.1250\n"
              "2,-2.5000,60.0000,58.0000,2.0000,1.0000,3.0000\n"
              "3,-2.0000,59.5000,58.5000,1.9000,1.0000,2.5000\n");

    // A copy marked unmatched with no intervals must swap the "# Interval" line for the "No match"
    // line. The curve rows are not checked here.
    DatedSample none = dated;
    none.result.matched = false;
    none.result.intervals.clear();
    const std::string text = curveCsv(none, curve, settings);
    EXPECT_NE(text.find("\n# No match: at every date"), std::string::npos);
    EXPECT_EQ(text.find("# Interval"), std::string::npos);
}

} // namespace
} // namespace ormeda::dating
