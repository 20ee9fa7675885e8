// The global field model: reading its snapshot files, the coefficients between
// snapshots, the Schmidt functions and the field with its 1-sigma at a point.
#include "global_field.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ormeda::table {

namespace {

// The interpolation's slope at a snapshot needs two snapshots on either side.
constexpr std::size_t kSlopeReach = 2;
// Six is the fewest that leaves one whole interval: indices 0 to 5 give firstYear() at index 2 and
// lastYear() at index 3, and at() reads from i - 2 to i + 3.
constexpr std::size_t kLeastSnapshots = 2 * kSlopeReach + 2;

// Relative tolerance on the spacing of the snapshot years.
constexpr double kSpacingTolerance = 1e-9;

// The three files are read in parallel, line k of each belonging to the same snapshot, so they
// must list the snapshots in the same order.
const char* const kYearsFile = "bigmudi4k1_t.dat";
const char* const kCoefficientsFile = "bigmudi4k1_c.dat";
const char* const kErrorsFile = "bigmudi4k1_ec.dat";

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The numbers of one line, or an error message saying what is wrong with it.
std::string parseLine(std::string_view line, std::vector<double>& values) {
    // Cleared first because readColumns reuses one vector for every line. A blank or
    // all-whitespace line returns no message and no values, which readColumns then rejects as the
    // wrong count of numbers.
    values.clear();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return {};
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) {
            ++end;
        }
        // from_chars takes no leading '+', which such files may write.
        const std::size_t start = line[i] == '+' ? i + 1 : i;
        double value = 0.0;
        const auto [next, error] = std::from_chars(line.data() + start, line.data() + end, value);
        // A token that parses only in part, such as "1.5x", stops before `end` and is rejected,
        // and text that parses to infinity or NaN fails the finiteness test.
        if (error != std::errc() || next != line.data() + end || !std::isfinite(value)) {
            return "'" + std::string(line.substr(i, end - i)) + "' is not a number";
        }
        values.push_back(value);
        i = end;
    }
}

// Reads a file of `columns` numbers a line. `lines` is the count of lines expected, or
// zero for as many as there are (at least one).
std::vector<std::vector<double>> readColumns(const std::filesystem::path& path, std::size_t columns,
                                             std::size_t lines) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error(path.string() + ": cannot be opened");
    }
    std::vector<std::vector<double>> rows;
    std::vector<double> values;
    std::string line;
    while (std::getline(in, line)) {
        // Built before the row is added, so it is the 1-based number of the line just read: every
        // earlier line either became a row or threw.
        const std::string where = path.string() + ", line " + std::to_string(rows.size() + 1);
        // Checked before parsing, so even a blank line after the expected count throws here.
        if (lines != 0 && rows.size() == lines) {
            throw std::runtime_error(where + ": more lines than the " + std::to_string(lines) +
                                     " years");
        }
        const std::string problem = parseLine(line, values);
        if (!problem.empty()) {
            throw std::runtime_error(where + ": " + problem);
        }
        if (values.size() != columns) {
            throw std::runtime_error(where + ": " + std::to_string(values.size()) +
                                     " numbers where " + std::to_string(columns) + " are expected");
        }
        rows.push_back(values);
    }
    // End of file ends getline with only eof and fail set; bad() reports a real read failure
    // instead.
    if (in.bad()) {
        throw std::runtime_error(path.string() + ": read error after line " +
                                 std::to_string(rows.size()));
    }
    if (lines != 0 && rows.size() < lines) {
        throw std::runtime_error(path.string() + ", line " + std::to_string(rows.size() + 1) +
                                 ": missing; the file ends where " + std::to_string(lines) +
                                 " lines are expected, one per year");
    }
    // Reached only when `lines` is zero, as for the years file, whose count then fixes the line
    // count the other two files must match.
    if (rows.empty()) {
        throw std::runtime_error(path.string() + ": empty");
    }
    return rows;
}

} // namespace

// Example: n = 1 starts at 0 (g_1^0 = 0, g_1^1 = 1, h_1^1 = 2); n = 2 starts at 3 (g_2^0 = 3,
// g_2^1 = 4, h_2^1 = 5, g_2^2 = 6, h_2^2 = 7); h_10^10 lands at 99 + 19 + 1 = 119, the last of the
// 120.
int gaussIndex(int n, int m, bool sine) {
    // Degrees below n take (n - 1) (n + 1) places; within degree n, g_n^0 comes first,
    // then the pair g_n^m, h_n^m.
    const int start = (n - 1) * (n + 1);
    return m == 0 ? start : start + 2 * m - 1 + (sine ? 1 : 0);
}

GlobalModel::GlobalModel(std::vector<GaussSnapshot> snapshots) : snapshots_(std::move(snapshots)) {
    if (snapshots_.size() < kLeastSnapshots) {
        throw std::invalid_argument("the global model needs at least " +
                                    std::to_string(kLeastSnapshots) + " snapshots, not " +
                                    std::to_string(snapshots_.size()));
    }
    // The step comes from the first two years, and every later gap is checked against it; the
    // negated test also rejects a NaN step.
    step_ = snapshots_[1].year - snapshots_[0].year;
    if (!(step_ > 0.0)) {
        throw std::invalid_argument("the snapshot years do not increase");
    }
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
        const GaussSnapshot& s = snapshots_[i];
        if (i > 0 &&
            std::fabs(s.year - snapshots_[i - 1].year - step_) > kSpacingTolerance * step_) {
            throw std::invalid_argument("the snapshot years are not equally spaced at year " +
                                        std::to_string(s.year));
        }
        for (double sigma : s.sigma) {
            // Written negated so that a NaN error is rejected as well as a negative one.
            if (!(sigma >= 0.0)) {
                throw std::invalid_argument("negative coefficient error at year " +
                                            std::to_string(s.year));
            }
        }
    }
}

GlobalModel GlobalModel::read(const std::filesystem::path& folder) {
    const std::vector<std::vector<double>> years = readColumns(folder / kYearsFile, 1, 0);
    const std::vector<std::vector<double>> g =
        readColumns(folder / kCoefficientsFile, kGlobalCoefficients, years.size());
    const std::vector<std::vector<double>> sigma =
        readColumns(folder / kErrorsFile, kGlobalCoefficients, years.size());
    std::vector<GaussSnapshot> snapshots(years.size());
    for (std::size_t i = 0; i < years.size(); ++i) {
        snapshots[i].year = years[i][0];
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            snapshots[i].g[k] = g[i][k];
            // The constructor checks this too, but only here are the file and line known for the
            // message.
            if (sigma[i][k] < 0.0) {
                throw std::runtime_error((folder / kErrorsFile).string() + ", line " +
                                         std::to_string(i + 1) + ": negative error in column " +
                                         std::to_string(k + 1));
            }
            snapshots[i].sigma[k] = sigma[i][k];
        }
    }
    return GlobalModel(std::move(snapshots));
}

double GlobalModel::firstYear() const {
    // Index 2, the first snapshot with two others before it, as the slope needs.
    return snapshots_[kSlopeReach].year;
}

double GlobalModel::lastYear() const {
    return snapshots_[snapshots_.size() - 1 - kSlopeReach].year;
}

GaussState GlobalModel::at(double year) const {
    // The negated test also throws for a NaN year.
    if (!(year >= firstYear() && year <= lastYear())) {
        throw std::out_of_range("year " + std::to_string(year) +
                                " is outside the global model's range");
    }
    // The interval [t_i, t_i+1) holding the year, i from kSlopeReach on.
    const std::size_t last = snapshots_.size() - 1 - kSlopeReach;
    // A first guess from the spacing, e.g. 25 years past firstYear() with a 10-year step gives
    // kSlopeReach + 2. Rounding may put it one off, which the loops below correct.
    std::size_t i = kSlopeReach + static_cast<std::size_t>((year - firstYear()) / step_);
    if (i > last) {
        i = last;
    }
    while (i > kSlopeReach && year < snapshots_[i].year) {
        --i;
    }
    // The index reaches `last` only when the year equals lastYear(), and that case returns the
    // snapshot just below. Interpolation therefore has i at most size - 4, keeping s3 = i + 3
    // inside the vector.
    while (i < last && year >= snapshots_[i + 1].year) {
        ++i;
    }
    const GaussSnapshot& s0 = snapshots_[i];
    // The exact return also stops an interpolation at i = last, where i + 3 would run past the
    // end.
    if (year == s0.year) {
        return {s0.g, s0.sigma};
    }

    const GaussSnapshot& sm2 = snapshots_[i - 2];
    const GaussSnapshot& sm1 = snapshots_[i - 1];
    const GaussSnapshot& s1 = snapshots_[i + 1];
    const GaussSnapshot& s2 = snapshots_[i + 2];
    const GaussSnapshot& s3 = snapshots_[i + 3];
    // u runs from 0 inclusive to 1 exclusive across [t_i, t_i+1).
    const double u = (year - s0.year) / step_;
    const double u2 = u * u;
    const double u3 = u2 * u;
    // Cubic Hermite weights of the two values and the two slopes (times the step).
    const double w0 = 2.0 * u3 - 3.0 * u2 + 1.0;
    const double w1 = -2.0 * u3 + 3.0 * u2;
    const double v0 = u3 - 2.0 * u2 + u;
    const double v1 = u3 - u2;
    GaussState state;
    for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
        // The five-point slope is left as a change per step (no division by the step), which is
        // the unit v0 and v1 expect. slope1 is the same difference centred on s1.
        const double slope0 = (sm2.g[k] - 8.0 * sm1.g[k] + 8.0 * s1.g[k] - s2.g[k]) / 12.0;
        const double slope1 = (sm1.g[k] - 8.0 * s0.g[k] + 8.0 * s2.g[k] - s3.g[k]) / 12.0;
        state.g[k] = w0 * s0.g[k] + w1 * s1.g[k] + v0 * slope0 + v1 * slope1;
        // Linear weights 1 - u and u are both non-negative in [0, 1).
        state.sigma[k] = (1.0 - u) * s0.sigma[k] + u * s1.sigma[k];
    }
    return state;
}

SchmidtFunctions schmidtFunctions(double theta) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    SchmidtFunctions f;
    // P_0^0 = 1 seeds the diagonal. Its derivative and overSin stay zero from the table's
    // initialisation.
    f.p[0][0] = 1.0;
    for (int m = 0; m <= kGlobalDegree; ++m) {
        const auto um = static_cast<std::size_t>(m);
        if (m == 1) {
            // The diagonal starts from P_1^1 = sin theta, whose overSin is exactly 1, so no
            // division by sin theta ever occurs.
            f.p[1][1] = s;
            f.dp[1][1] = c;
            f.overSin[1][1] = 1.0;
        } else if (m > 1) {
            // P_m^m = sqrt((2m - 1) / 2m) sin theta P_m-1^m-1.
            const double k = std::sqrt((2.0 * m - 1.0) / (2.0 * m));
            // Example m = 2: k = sqrt(3/4), so P_2^2 = (sqrt(3)/2) sin^2 theta; dp follows by the
            // product rule on s times P_m-1^m-1.
            f.p[um][um] = k * s * f.p[um - 1][um - 1];
            f.dp[um][um] = k * (c * f.p[um - 1][um - 1] + s * f.dp[um - 1][um - 1]);
            // P_m^m / sin theta = k P_m-1^m-1 = k s overSin_m-1, so the diagonal is built without
            // dividing.
            f.overSin[um][um] = k * s * f.overSin[um - 1][um - 1];
        }
        // P_n^m = ((2n - 1) cos theta P_n-1^m - sqrt((n - 1)^2 - m^2) P_n-2^m)
        //         / sqrt(n^2 - m^2), the same for P / sin theta, and differentiated.
        for (int n = m + 1; n <= kGlobalDegree; ++n) {
            const auto un = static_cast<std::size_t>(n);
            // Positive because n > m in this loop.
            const double root = std::sqrt(static_cast<double>(n * n - m * m));
            const double a = (2.0 * n - 1.0) / root;
            const double b = std::sqrt(static_cast<double>((n - 1) * (n - 1) - m * m)) / root;
            // The term P_n-2^m is absent when n - 2 < m, including n = 1, m = 0, where un - 2
            // would wrap around. For n = m + 1, b is zero as well.
            const double p2 = n - 2 >= m ? f.p[un - 2][um] : 0.0;
            const double dp2 = n - 2 >= m ? f.dp[un - 2][um] : 0.0;
            const double q2 = n - 2 >= m ? f.overSin[un - 2][um] : 0.0;
            f.p[un][um] = a * c * f.p[un - 1][um] - b * p2;
            f.dp[un][um] = a * (c * f.dp[un - 1][um] - s * f.p[un - 1][um]) - b * dp2;
            // For m = 0 overSin stays zero; the east component multiplies it by m, so that term
            // vanishes anyway.
            if (m > 0) {
                f.overSin[un][um] = a * c * f.overSin[un - 1][um] - b * q2;
            }
        }
    }
    return f;
}

FieldPartials fieldPartials(double latitude, double longitude, double radius) {
    // Colatitude from geocentric latitude, e.g. latitude 50 gives theta = 40 degrees.
    const SchmidtFunctions f = schmidtFunctions(radians(90.0 - latitude));
    const double phi = radians(longitude);
    const double ratio = kGlobalReferenceRadius / radius;
    FieldPartials d;
    // Raised by one factor per degree before use, so degree n sees ratio^(n+2); n = 1 gets
    // ratio^3.
    double q = ratio * ratio; // (a/r)^(n+2), from n = 0
    for (int n = 1; n <= kGlobalDegree; ++n) {
        q *= ratio;
        const auto un = static_cast<std::size_t>(n);
        for (int m = 0; m <= n; ++m) {
            const auto um = static_cast<std::size_t>(m);
            const double cm = std::cos(m * phi);
            const double sm = std::sin(m * phi);
            const auto g = static_cast<std::size_t>(gaussIndex(n, m, false));
            // Each entry is assigned, not accumulated; gaussIndex covers 0 to 119 once each over
            // all (n, m, sine).
            d.dX[g] = q * cm * f.dp[un][um];
            d.dY[g] = q * m * sm * f.overSin[un][um];
            d.dZ[g] = -(n + 1) * q * cm * f.p[un][um];
            if (m > 0) {
                const auto h = static_cast<std::size_t>(gaussIndex(n, m, true));
                d.dX[h] = q * sm * f.dp[un][um];
                d.dY[h] = -q * m * cm * f.overSin[un][um];
                d.dZ[h] = -(n + 1) * q * sm * f.p[un][um];
            }
        }
    }
    return d;
}

GeocentricField field(const FieldPartials& partials, const GaussCoefficients& g) {
    GeocentricField b;
    for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
        b.X += partials.dX[k] * g[k];
        b.Y += partials.dY[k] * g[k];
        b.Z += partials.dZ[k] * g[k];
    }
    return b;
}

// Adds variances over coefficients as if independent, separately for each component; nothing of
// the correlation between X, Y and Z is kept.
GeocentricField fieldSigma(const FieldPartials& partials, const GaussCoefficients& sigma) {
    GeocentricField v;
    for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
        const double s2 = sigma[k] * sigma[k];
        v.X += partials.dX[k] * partials.dX[k] * s2;
        v.Y += partials.dY[k] * partials.dY[k] * s2;
        v.Z += partials.dZ[k] * partials.dZ[k] * s2;
    }
    return {std::sqrt(v.X), std::sqrt(v.Y), std::sqrt(v.Z)};
}

} // namespace ormeda::table
