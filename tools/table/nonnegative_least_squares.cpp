// Non-negative least squares by Lawson and Hanson's active-set method.
#include "nonnegative_least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace ormeda::table {

namespace {

// A gradient component counts as favouring growth only above this many rounding units
// of |A| |b|.
constexpr double kGradientRoundings = 1e3;
// The method frees one unknown per pass; this many passes per unknown without
// reaching the optimum means rounding keeps it cycling.
constexpr std::size_t kPassesPerUnknown = 3;

// Unconstrained least squares on the columns `free` of A, by Householder QR; the
// solution in the order of `free`.
std::vector<double> solveFree(const DesignRows& a, const std::vector<double>& b,
                              const std::vector<std::size_t>& free) {
    const std::size_t m = a.size();
    const std::size_t n = free.size();
    // The free columns one after the other, each contiguous.
    std::vector<double> r(m * n);
    auto at = [&](std::size_t i, std::size_t j) -> double& { return r[j * m + i]; };
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            at(i, j) = a[i][free[j]];
        }
    }
    std::vector<double> y = b;
    std::vector<double> v(m, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        double norm2 = 0.0;
        for (std::size_t i = k; i < m; ++i) {
            norm2 += at(i, k) * at(i, k);
        }
        if (norm2 == 0.0) {
            throw std::invalid_argument("non-negative least squares: a column is zero");
        }
        const double alpha = (at(k, k) > 0.0 ? -1.0 : 1.0) * std::sqrt(norm2);
        for (std::size_t i = k; i < m; ++i) {
            v[i] = at(i, k);
        }
        v[k] -= alpha;
        double vnorm2 = 0.0;
        for (std::size_t i = k; i < m; ++i) {
            vnorm2 += v[i] * v[i];
        }
        auto reflect = [&](double* element) {
            double s = 0.0;
            for (std::size_t i = k; i < m; ++i) {
                s += v[i] * element[i];
            }
            s = 2.0 * s / vnorm2;
            for (std::size_t i = k; i < m; ++i) {
                element[i] -= s * v[i];
            }
        };
        for (std::size_t j = k; j < n; ++j) {
            reflect(&at(0, j));
        }
        reflect(y.data());
    }
    std::vector<double> z(n, 0.0);
    for (std::size_t k = n; k-- > 0;) {
        double s = y[k];
        for (std::size_t j = k + 1; j < n; ++j) {
            s -= at(k, j) * z[j];
        }
        z[k] = s / at(k, k);
    }
    return z;
}

// A^T (b - A x).
std::vector<double> gradient(const DesignRows& a, const std::vector<double>& b,
                             const std::vector<double>& x) {
    std::vector<double> w(x.size(), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        double residual = b[i];
        for (std::size_t j = 0; j < x.size(); ++j) {
            residual -= a[i][j] * x[j];
        }
        for (std::size_t j = 0; j < x.size(); ++j) {
            w[j] += a[i][j] * residual;
        }
    }
    return w;
}

} // namespace

std::vector<double> nonnegativeLeastSquares(const DesignRows& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) {
        throw std::invalid_argument("non-negative least squares: rows and right-hand side differ");
    }
    const std::size_t n = a.front().size();
    double normA2 = 0.0;
    double normB2 = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != n) {
            throw std::invalid_argument("non-negative least squares: rows of unequal length");
        }
        for (double e : a[i]) {
            normA2 += e * e;
        }
        normB2 += b[i] * b[i];
    }
    const double tolerance = kGradientRoundings * std::numeric_limits<double>::epsilon() *
                             std::sqrt(normA2) * std::sqrt(normB2);

    std::vector<double> x(n, 0.0);
    std::vector<bool> isFree(n, false);
    for (std::size_t pass = 0; pass < kPassesPerUnknown * n; ++pass) {
        // Free the bound unknown whose growth lowers the residual fastest.
        const std::vector<double> w = gradient(a, b, x);
        std::size_t best = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (!isFree[j] && w[j] > tolerance && (best == n || w[j] > w[best])) {
                best = j;
            }
        }
        if (best == n) {
            return x;
        }
        isFree[best] = true;

        // Solve on the free unknowns; while that leaves one at or below zero, step from x
        // towards the solution as far as every unknown stays non-negative, and bind the
        // ones that reached zero.
        while (true) {
            std::vector<std::size_t> free;
            for (std::size_t j = 0; j < n; ++j) {
                if (isFree[j]) {
                    free.push_back(j);
                }
            }
            const std::vector<double> z = solveFree(a, b, free);
            double step = 1.0;
            std::size_t hit = n; // the free unknown that reaches zero first
            for (std::size_t k = 0; k < free.size(); ++k) {
                const std::size_t j = free[k];
                if (z[k] <= 0.0 && x[j] / (x[j] - z[k]) < step) {
                    step = x[j] / (x[j] - z[k]);
                    hit = j;
                } else if (z[k] <= 0.0 && hit == n) {
                    hit = j; // z[k] = 0 with step 1: it stays at zero, bound
                }
            }
            if (hit == n) {
                for (std::size_t k = 0; k < free.size(); ++k) {
                    x[free[k]] = z[k];
                }
                break;
            }
            for (std::size_t k = 0; k < free.size(); ++k) {
                const std::size_t j = free[k];
                x[j] += step * (z[k] - x[j]);
                if (j == hit || x[j] <= 0.0) {
                    x[j] = 0.0;
                    isFree[j] = false;
                }
            }
        }
    }
    throw std::runtime_error("non-negative least squares: no convergence");
}

} // namespace ormeda::table
