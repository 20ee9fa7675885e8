// Fixed-point field editing (Fw.d) from the exact decimal value of a double.
//
// A finite double is m * 2^e with an integer m, so its decimal expansion ends after
// max(0, -e) fractional digits; printing exactly that many digits gives the value with
// no rounding at all. The field is then rounded half away from zero on those digits,
// which a printf with d decimals would not do (it rounds exact binary ties such as
// 0.125 to even).
//
// The map's fields have at most two decimals and values far below 2^52, and for those
// the same digits come from 64-bit integers, without the expansion: with |value| =
// m * 2^-s, the digits rounded half away from zero are (m * 10^d + 2^(s-1)) / 2^s.
#include "fixed_point.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace ormeda {

namespace {

// Fractional digits of the exact decimal expansion of a finite, non-zero |value|.
int exactFractionDigits(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
    return std::max(0, -lowestBit);
}

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000};

// The rounded digits of |value| * 10^decimals as an integer, and whether |value| reaches a
// tenth of the last decimal place, for fields of at most two decimals and magnitudes
// below 2^52. Returns false for other fields.
bool roundExactly(double magnitude, int decimals, std::uint64_t& rounded, bool& tenthReached) {
    if (decimals > 2) {
        return false;
    }
    // magnitude = m * 2^-s, with m of 53 bits for a normal number.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const int s = 1075 - biased;
    if (s < 1) {
        return false; // 2^52 and beyond
    }
    if (s > 63) {
        // Zero, and all below 2^-11: under half of 0.01 and under a tenth of it.
        rounded = 0;
        tenthReached = false;
        return true;
    }
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // Below 2^53 * 1000 < 2^63, so neither product nor the sum overflows.
    rounded = (m * kPowersOfTen[decimals] + (std::uint64_t{1} << (s - 1))) >> s;
    tenthReached = (m * kPowersOfTen[decimals + 1]) >> s != 0;
    return true;
}

void appendRightAligned(std::string& out, std::string_view text, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (text.size() > w) {
        out.append(w, '*');
        return;
    }
    out.append(w - text.size(), ' ');
    out.append(text);
}

// Writes the field of `width` characters (at most the usual width) for the rounded
// digits, from its right end: the decimals, the point, the integer digits (none for a
// zero integer part when there are decimals), the sign, then blanks; asterisks when the
// text is wider than the field.
template <int kDecimals>
void writeUsualField(char* field, int width, std::uint64_t rounded, bool minus) {
    constexpr std::uint64_t kUnit = kPowersOfTen[kDecimals];
    std::uint64_t integer = rounded / kUnit;
    int integerDigits = integer == 0 && kDecimals == 0 ? 1 : 0;
    for (std::uint64_t rest = integer; rest != 0; rest /= 10) {
        ++integerDigits;
    }
    if ((minus ? 1 : 0) + integerDigits + 1 + kDecimals > width) {
        std::fill_n(field, width, '*');
        return;
    }
    char* at = field + width;
    std::uint64_t decimalDigits = rounded % kUnit;
    for (int d = 0; d < kDecimals; ++d) {
        *--at = static_cast<char>('0' + decimalDigits % 10);
        decimalDigits /= 10;
    }
    *--at = '.';
    if (integer != 0 || kDecimals == 0) {
        do {
            *--at = static_cast<char>('0' + integer % 10);
            integer /= 10;
        } while (integer != 0);
    }
    if (minus) {
        *--at = '-';
    }
    std::fill(field, at, ' ');
}

} // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
    if (width <= 0) {
        return;
    }
    decimals = std::max(decimals, 0);
    if (std::isnan(value)) {
        appendRightAligned(out, "NaN", width);
        return;
    }
    if (std::isinf(value)) {
        appendRightAligned(out, value < 0 ? "-Inf" : "Inf", width);
        return;
    }

    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::uint64_t rounded = 0;
    bool tenth = false;
    constexpr int kUsualWidth = 32;
    if (width <= kUsualWidth && roundExactly(magnitude, decimals, rounded, tenth)) {
        // The usual field, put together from its right end and appended in one piece.
        std::array<char, kUsualWidth> field;
        switch (decimals) { // a constant divisor for each count of decimals
        case 0:
            writeUsualField<0>(field.data(), width, rounded, negative && tenth);
            break;
        case 1:
            writeUsualField<1>(field.data(), width, rounded, negative && tenth);
            break;
        default:
            writeUsualField<2>(field.data(), width, rounded, negative && tenth);
            break;
        }
        out.append(field.data(), static_cast<std::size_t>(width));
        return;
    }
    if (roundExactly(magnitude, decimals, rounded, tenth)) {
        const std::uint64_t unit = kPowersOfTen[decimals];
        std::array<char, 24> text{}; // sign, up to 16 digits, point, 2 decimals
        char* at = text.data();
        if (negative && tenth) {
            *at++ = '-';
        }
        if (const std::uint64_t integer = rounded / unit; integer != 0 || decimals == 0) {
            at = std::to_chars(at, text.data() + text.size(), integer).ptr;
        }
        *at++ = '.';
        for (std::uint64_t place = unit / 10, rest = rounded % unit; place != 0; place /= 10) {
            *at++ = static_cast<char>('0' + rest / place);
            rest %= place;
        }
        appendRightAligned(
            out, std::string_view(text.data(), static_cast<std::size_t>(at - text.data())), width);
        return;
    }
    // Integer digits, then the exact fraction, padded with zeros to decimals + 1 digits.
    std::string intDigits = "0";
    std::string fracDigits;
    if (magnitude != 0.0) {
        const int fraction = exactFractionDigits(magnitude);
        std::array<char, 1100 + 310> buffer{}; // at most 1074 fractional, 309 integer digits
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                          std::chars_format::fixed, fraction);
        const std::string_view exact(buffer.data(),
                                     static_cast<std::size_t>(result.ptr - buffer.data()));
        const auto point = exact.find('.');
        intDigits = std::string(exact.substr(0, point));
        if (point != std::string_view::npos) {
            fracDigits = std::string(exact.substr(point + 1));
        }
    }
    const auto kept = static_cast<std::size_t>(decimals);
    if (fracDigits.size() < kept + 1) {
        fracDigits.append(kept + 1 - fracDigits.size(), '0');
    }

    // The sign stays on a negative value that rounds to zero when its magnitude reaches a
    // tenth of the last decimal place, that is when its first d + 1 decimals are not all 0.
    const bool tenthReached = intDigits != "0" || fracDigits.find_first_not_of('0') <= kept;

    // digits = integer part and kept decimals; round half away from zero on the next digit.
    std::string digits = intDigits + fracDigits.substr(0, kept);
    if (fracDigits[kept] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t intLength = digits.size() - kept;
    std::string integer = digits.substr(0, intLength);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    const std::string decimalsText = digits.substr(intLength);

    std::string text;
    if (negative && tenthReached) {
        text += '-';
    }
    // No zero before the point, except that a field without decimals needs one digit.
    text += integer.empty() && kept == 0 ? "0" : integer;
    text += '.';
    text += decimalsText;
    appendRightAligned(out, text, width);
}

std::string fixedField(double value, int width, int decimals) {
    std::string out;
    appendFixed(out, value, width, decimals);
    return out;
}

} // namespace ormeda
