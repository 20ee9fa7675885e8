// Non-negative least squares against closed-form cases and, on random problems,
// against the best of all 2^n choices of which unknowns are zero, each solved by the
// normal equations.
#include "nonnegative_least_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace ormeda::table {
namespace {

// Solutions of well-conditioned problems of order-one numbers.
constexpr double kSolutionTol = 1e-12;
// Residual norms of the brute force and of the method, relative.
constexpr double kResidualRelTol = 1e-12;

TEST(NonnegativeLeastSquares, ClosedFormCases) {
    struct Case {
        const char* what;
        DesignRows a;
        std::vector<double> b;
        std::vector<double> x;
    };
    // Each expected solution can be worked by hand. In the falling line, the columns are a
    // constant and x. The unconstrained fit of 3, 2, 1 would have slope -1 and level 4. With the
    // slope held at zero, the best level is the mean, (3+2+1)/3 = 2. Where every entry of a is
    // non-negative and every b negative, any non-negative x makes Ax non-negative, so the residual
    // is smallest at x = 0.
    const Case cases[] = {
        {"unconstrained optimum already non-negative", {{1, 0}, {0, 2}, {1, 1}}, {1, 2, 2}, {1, 1}},
        {"one negative unknown held at zero", {{1, 0}, {0, 1}}, {1, -2}, {1, 0}},
        {"a falling line: slope held at zero, level the mean",
         {{1, 1}, {1, 2}, {1, 3}},
         {3, 2, 1},
         {2, 0}},
        {"every unknown held at zero", {{1, 2}, {3, 1}, {2, 2}}, {-1, -2, -0.5}, {0, 0}},
        {"zero right-hand side", {{1, 2}, {3, 1}}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result must have one entry per column of a, and each entry must lie within
        // kSolutionTol of the hand-worked value.
        const std::vector<double> x = nonnegativeLeastSquares(c.a, c.b);
        ASSERT_EQ(x.size(), c.x.size());
        for (std::size_t j = 0; j < x.size(); ++j) {
            EXPECT_NEAR(x[j], c.x[j], kSolutionTol) << j;
        }
    }
}

// The three refusals are a b shorter than the rows, a row shorter than the first one, and a
// problem with no rows at all.
TEST(NonnegativeLeastSquares, RefusesMismatchedSizes) {
    EXPECT_THROW(nonnegativeLeastSquares({{1, 2}, {3, 4}}, {1}), std::invalid_argument);
    EXPECT_THROW(nonnegativeLeastSquares({{1, 2}, {3}}, {1, 2}), std::invalid_argument);
    EXPECT_THROW(nonnegativeLeastSquares({}, {}), std::invalid_argument);
}

// Unconstrained least squares on the columns in `mask` by the normal equations and
// Gauss-Jordan elimination; NaN entries if the result has a negative unknown.
std::vector<double> solveSupport(const DesignRows& a, const std::vector<double>& b, unsigned mask) {
    // Bit j of mask selects column j. The column count comes from the first row, so a must not be
    // empty.
    const std::size_t n = a.front().size();
    std::vector<std::size_t> cols;
    for (std::size_t j = 0; j < n; ++j) {
        if (mask & (1u << j)) {
            cols.push_back(j);
        }
    }
    const std::size_t k = cols.size();
    // m is the augmented k by k+1 system of the normal equations: the selected columns' Gram
    // matrix, with their products against b in the last column.
    std::vector<std::vector<double>> m(k, std::vector<double>(k + 1, 0.0));
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            for (std::size_t i = 0; i < a.size(); ++i) {
                m[p][q] += a[i][cols[p]] * a[i][cols[q]];
            }
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            m[p][k] += a[i][cols[p]] * b[i];
        }
    }
    // This is Gauss-Jordan elimination with partial pivoting. The row with the largest magnitude
    // in column p becomes the pivot, and every other row is cleared in that column. Earlier
    // columns of the pivot row are already zero, so the update starts at q = p. The matrix ends
    // diagonal.
    for (std::size_t p = 0; p < k; ++p) {
        std::size_t pivot = p;
        for (std::size_t r = p + 1; r < k; ++r) {
            if (std::fabs(m[r][p]) > std::fabs(m[pivot][p])) {
                pivot = r;
            }
        }
        std::swap(m[p], m[pivot]);
        for (std::size_t r = 0; r < k; ++r) {
            if (r != p) {
                const double f = m[r][p] / m[p][p];
                for (std::size_t q = p; q <= k; ++q) {
                    m[r][q] -= f * m[p][q];
                }
            }
        }
    }
    // Unknowns outside the support stay zero. A negative unknown makes the support infeasible, and
    // an all-NaN vector lets the caller reject it by testing only the first entry.
    std::vector<double> x(n, 0.0);
    for (std::size_t p = 0; p < k; ++p) {
        x[cols[p]] = m[p][k] / m[p][p];
        if (x[cols[p]] < 0.0) {
            return std::vector<double>(n, std::numeric_limits<double>::quiet_NaN());
        }
    }
    return x;
}

// This is the Euclidean norm of b - Ax.
double residualNorm(const DesignRows& a, const std::vector<double>& b,
                    const std::vector<double>& x) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double r = b[i];
        for (std::size_t j = 0; j < x.size(); ++j) {
            r -= a[i][j] * x[j];
        }
        sum += r * r;
    }
    return std::sqrt(sum);
}

// The fixed seed makes the 60 trials the same on every run.
TEST(NonnegativeLeastSquares, MatchesTheBestSupportOnRandomProblems) {
    std::mt19937 random(20190601);
    std::normal_distribution<double> normal(0.0, 1.0);
    constexpr std::size_t kRows = 14;
    constexpr std::size_t kUnknowns = 6;
    int heldAtZero = 0;
    for (int trial = 0; trial < 60; ++trial) {
        DesignRows a(kRows, std::vector<double>(kUnknowns));
        std::vector<double> b(kRows);
        for (std::size_t i = 0; i < kRows; ++i) {
            for (double& e : a[i]) {
                e = normal(random);
            }
            b[i] = normal(random);
        }
        // The empty support (x = 0) is the first candidate. Each of the 63 non-empty supports is
        // then solved unconstrained, and an infeasible one is skipped. The non-negative optimum is
        // the unconstrained solution on its own positive set, so the best feasible support found
        // this way is the solution the method must match.
        std::vector<double> best(kUnknowns, 0.0);
        double bestNorm = residualNorm(a, b, best);
        for (unsigned mask = 1; mask < (1u << kUnknowns); ++mask) {
            const std::vector<double> x = solveSupport(a, b, mask);
            if (!std::isnan(x[0]) && residualNorm(a, b, x) < bestNorm) {
                best = x;
                bestNorm = residualNorm(a, b, x);
            }
        }
        const std::vector<double> x = nonnegativeLeastSquares(a, b);
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        // The residuals are compared relative to the brute-force norm.
        EXPECT_NEAR(residualNorm(a, b, x), bestNorm, kResidualRelTol * bestNorm);
        for (std::size_t j = 0; j < kUnknowns; ++j) {
            EXPECT_GE(x[j], 0.0);
            EXPECT_NEAR(x[j], best[j], kSolutionTol) << j;
            // This counts the zeros over all 60 × 6 unknowns, so that the final check can show the
            // bound was actually active.
            heldAtZero += best[j] == 0.0 ? 1 : 0;
        }
    }
    // The problems do exercise the bound: about half the unknowns end at zero.
    EXPECT_GT(heldAtZero, 60);
}

} // namespace
} // namespace ormeda::table
