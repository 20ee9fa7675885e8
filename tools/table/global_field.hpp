// The published global field model that the demonstration table is reduced from:
// snapshots of its Gauss coefficients and their 1-sigma errors every 10 years, the
// coefficients at any year in between, and the field and its propagated 1-sigma at a
// point from the spherical harmonic expansion.
//
// In time, the coefficients follow a cubic Hermite interpolation through the snapshots
// whose slope at each snapshot is the five-point central difference
//   y'(t_i) = (y[i-2] - 8 y[i-1] + 8 y[i+1] - y[i+2]) / (12 h).
// It is local (a year between two snapshots depends on the six around it, so cutting
// the kept range elsewhere changes nothing), passes through every snapshot exactly (to
// the last bit: the Hermite weights there are exactly 1, 0, 0, 0), has a continuous
// first derivative, and reproduces any cubic polynomial in time up to rounding, since
// the five-point difference is exact for it. A natural spline would depend on where the
// range is cut and not reproduce cubics; Catmull-Rom slopes reproduce only quadratics.
// The interpolation needs two snapshots beyond each end of the interval it is used in,
// so the model is defined from the third snapshot to the third from last.
//
// The 1-sigma errors are interpolated linearly between the two neighbouring snapshots:
// a weighted mean with non-negative weights, so a sigma is never negative nor larger
// than both neighbours, which a cubic through a small sigma next to a large one would
// not guarantee. They are exact at the snapshots as well.
//
// The field is evaluated in geocentric axes: X north, Y east, Z down, from
//   X = sum (a/r)^(n+2) (g cos m phi + h sin m phi) dP/dtheta
//   Y = sum (a/r)^(n+2) m (g sin m phi - h cos m phi) P / sin theta
//   Z = -sum (n+1) (a/r)^(n+2) (g cos m phi + h sin m phi) P
// with Schmidt semi-normalised associated Legendre functions P of integer degree (no
// Condon-Shortley phase), theta the geocentric colatitude and a the reference radius.
// The field is linear in the coefficients, so a point's partial derivatives are formed
// once and serve every epoch, for the field and for its 1-sigma alike.
#pragma once

#include <array>
#include <filesystem>
#include <vector>

namespace ormeda::table {

inline constexpr int kGlobalDegree = 10;
// g_n^0, then g_n^m and h_n^m for m = 1 to n, for every degree n: n (n + 2) in all.
inline constexpr int kGlobalCoefficients = kGlobalDegree * (kGlobalDegree + 2);
inline constexpr double kGlobalReferenceRadius = 6371.2; // km

// One value per Gauss coefficient, in the files' order, microtesla.
using GaussCoefficients = std::array<double, kGlobalCoefficients>;

// Index in the files' order of g_n^m (sine false) or h_n^m (sine true, m >= 1);
// n from 1 to kGlobalDegree, m from 0 to n.
int gaussIndex(int n, int m, bool sine);

struct GaussSnapshot {
    double year = 0.0;
    GaussCoefficients g{};
    GaussCoefficients sigma{}; // 1-sigma error of each coefficient
};

// The model at one year: coefficients and their 1-sigma errors.
struct GaussState {
    GaussCoefficients g{};
    GaussCoefficients sigma{};
};

class GlobalModel {
public:
    // Snapshots at equally spaced, increasing years, at least six of them, with
    // non-negative errors; throws std::invalid_argument otherwise.
    explicit GlobalModel(std::vector<GaussSnapshot> snapshots);

    // Reads bigmudi4k1_t.dat (the years), bigmudi4k1_c.dat (the coefficients) and
    // bigmudi4k1_ec.dat (their errors) from a folder. A missing file, a line that is not
    // the expected count of numbers, a negative error or a file with fewer lines than
    // the years throws std::runtime_error naming the file and the line.
    static GlobalModel read(const std::filesystem::path& folder);

    // The years between which at() is defined.
    double firstYear() const;
    double lastYear() const;

    // The coefficients and errors at a year; throws std::out_of_range outside
    // [firstYear(), lastYear()].
    GaussState at(double year) const;

    const std::vector<GaussSnapshot>& snapshots() const { return snapshots_; }

private:
    std::vector<GaussSnapshot> snapshots_;
    double step_ = 0.0; // years between snapshots
};

// Schmidt semi-normalised associated Legendre functions P_n^m(cos theta) of integer
// degree, no Condon-Shortley phase, with their theta-derivatives, for n up to
// kGlobalDegree. Every entry is formed by recurrences in sin and cos theta with no
// division by sin theta, so they stay accurate at and near the poles; overSin holds
// P_n^m / sin theta for m >= 1 the same way (zero for m = 0), for the east component.
struct SchmidtFunctions {
    using Table = std::array<std::array<double, kGlobalDegree + 1>, kGlobalDegree + 1>;
    Table p{};       // p[n][m], zero for m > n
    Table dp{};      // d p[n][m] / d theta
    Table overSin{}; // p[n][m] / sin theta, m >= 1
};

// theta: colatitude in radians, 0 to pi.
SchmidtFunctions schmidtFunctions(double theta);

// A field vector in geocentric axes, microtesla.
struct GeocentricField {
    double X = 0.0; // north
    double Y = 0.0; // east
    double Z = 0.0; // down
};

// The derivatives of X, Y and Z with respect to each Gauss coefficient at one point.
struct FieldPartials {
    GaussCoefficients dX{};
    GaussCoefficients dY{};
    GaussCoefficients dZ{};
};

// latitude, longitude geocentric degrees, radius km.
FieldPartials fieldPartials(double latitude, double longitude, double radius);

// The field of the coefficients g at the point of `partials`.
GeocentricField field(const FieldPartials& partials, const GaussCoefficients& g);

// The 1-sigma of X, Y and Z from independent coefficient errors:
// sqrt(sum_k (dX/dg_k sigma_k)^2) and the same for Y and Z.
GeocentricField fieldSigma(const FieldPartials& partials, const GaussCoefficients& sigma);

} // namespace ormeda::table
