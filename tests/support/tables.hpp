// Test support: the coefficient tables that tests make on the spot, as the 7620 tokens
// of a table (row by row, 20 to a row) and as the text of a file in any layout. Each
// table says what it is for.
#pragma once

#include "coefficient_table.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace ormeda::testing {

using TableTokens = std::vector<std::string>;

// The file text of `tokens`: `perLine` to a line, separated by `separator`, every line
// (the last one too) ended by `lineEnd`.
inline std::string tableText(const TableTokens& tokens, int perLine = kTableColumns,
                             const std::string& separator = " ",
                             const std::string& lineEnd = "\n") {
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        text += tokens[i];
        const bool lineFull = (i + 1) % static_cast<std::size_t>(perLine) == 0;
        text += (lineFull || i + 1 == tokens.size()) ? lineEnd : separator;
    }
    return text;
}

inline std::string token(double value, const char* format = "%.17g") {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The sample table, for tests that compare what was read or interpolated exactly:
// every value distinct and exactly representable, and the differences between rows
// exact too: value(i, j) = 100 i + j + (i mod 7) / 8.
inline double sampleValue(int row, int column) {
    return 100.0 * row + column + (row % 7) / 8.0;
}

inline TableTokens sampleTokens() {
    TableTokens tokens;
    for (int k = 0; k < kTableValues; ++k) {
        tokens.push_back(token(sampleValue(k / kTableColumns + 1, k % kTableColumns + 1)));
    }
    return tokens;
}

inline std::string sampleTableText(int perLine = kTableColumns, const std::string& separator = " ",
                                   const std::string& lineEnd = "\n") {
    return tableText(sampleTokens(), perLine, separator, lineEnd);
}

// A plausible table, for runs of the whole program whose maps must be well formed: a
// constant main field (g0 = 50, g1 = 1) with small other terms and uncertainties,
// varying from epoch to epoch.
inline TableTokens plausibleTokens() {
    TableTokens tokens;
    tokens.reserve(kTableValues);
    for (int row = 0; row < kTableRows; ++row) {
        for (int column = 0; column < kTableColumns; ++column) {
            double value = 0.0;
            if (column == 0) {
                value = 50.0;
            } else if (column == 1) {
                value = 1.0;
            } else if (column < 10) {
                value = 0.01 * ((row + 3 * column) % 11 - 5);
            } else if (column == 10) {
                value = 0.5;
            } else {
                value = 0.002 * (1 + (row + column) % 5);
            }
            tokens.push_back(token(value, "%.5f"));
        }
    }
    return tokens;
}

inline std::string plausibleTableText() {
    return tableText(plausibleTokens());
}

// The plausible table with the token at `row`, `column` (from 1) replaced: a damaged
// table whose fault has a known place.
inline TableTokens plausibleTokensWith(int row, int column, const std::string& replacement) {
    TableTokens tokens = plausibleTokens();
    tokens[static_cast<std::size_t>((row - 1) * kTableColumns + (column - 1))] = replacement;
    return tokens;
}

// Every value the same token: the ends of the number range (huge, subnormal, zero).
inline TableTokens constantTokens(const std::string& value) {
    return TableTokens(kTableValues, value);
}

// `count` bytes of noise, the same at every call: a table file that is no text at all.
inline std::string binaryBytes(std::size_t count) {
    std::string bytes(count, '\0');
    unsigned state = 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// The straight-line table, for the exact-chain validation, which needs the coefficients
// at any date: row(t) = atZero + t / 1000 * perMillennium for the epoch t of each row, so
// that the interpolation between epochs gives the same straight line at every date;
// every coefficient of the field is non-zero.
inline std::array<double, kTableColumns> straightLineRow(int row) { // 1 ... 381
    constexpr std::array<double, kTableColumns> kAtZero{
        48.0, 0.50, 0.15, -0.26, 0.08,  -0.04, 0.05,  -0.03, 0.02,  -0.015,
        1.5,  0.01, 0.01, 0.004, 0.004, 0.002, 0.002, 0.002, 0.002, 0.002};
    constexpr std::array<double, kTableColumns> kPerMillennium{
        10.0, 0.04, -0.03, 0.05, -0.06, 0.02, -0.03, 0.02, -0.01, 0.01,
        0.0,  0.0,  0.0,   0.0,  0.0,   0.0,  0.0,   0.0,  0.0,   0.0};
    const double t = kEpochStep * (row - 1);
    std::array<double, kTableColumns> values{};
    for (std::size_t c = 0; c < values.size(); ++c) {
        values[c] = kAtZero[c] + t / 1000.0 * kPerMillennium[c];
    }
    return values;
}

inline std::string straightLineTableText() {
    TableTokens tokens;
    for (int row = 1; row <= kTableRows; ++row) {
        for (const double value : straightLineRow(row)) {
            tokens.push_back(token(value));
        }
    }
    return tableText(tokens);
}

} // namespace ormeda::testing
