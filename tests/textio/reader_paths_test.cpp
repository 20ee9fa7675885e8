// The free-format reader takes the usual number straight from the stream buffer and
// everything else character by character. Both ways must read alike: random inputs
// read from one whole buffer and from a buffer that hands out one character at a time
// (which leaves the direct way nothing to work on) give the same values, reports,
// positions, lines, kept tokens and stream states; and the numbers taken directly have
// the value std::from_chars gives for their text.
#include "free_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace ormeda {
namespace {

constexpr double kUnset = -7.0;
constexpr std::uint32_t kSeed = 20240611;

// A buffer that hands out its text one character per refill.
class OneByOne : public std::streambuf {
public:
    explicit OneByOne(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override {
        if (next_ >= text_.size()) {
            return traits_type::eof();
        }
        char* c = &text_[next_++];
        setg(c, c, c + 1);
        return traits_type::to_int_type(*c);
    }

private:
    std::string text_;
    std::size_t next_ = 0;
};

// Random choices from a fixed engine, independent of any library's distributions.
class Choices {
public:
    std::size_t below(std::size_t n) { return engine_() % n; }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T> const T& pick(const std::vector<T>& from) {
        return from[below(from.size())];
    }
    std::string digits(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            s += static_cast<char>('0' + below(10));
        }
        return s;
    }

private:
    std::mt19937 engine_{kSeed};
};

std::string randomToken(Choices& c) {
    static const std::vector<std::string> odd = {
        "nan", "Inf", "-infinity", "1x",  "--1", "3*2.5", "2*",    "0x10", "1e400", "1e-400",
        ".",   "-",   "e5",        "1.2", "1+3", "'12'",  "2.0*3", "*5",   "1.5E",  "4.9e-324"};
    if (c.chance(6)) {
        return c.pick(odd);
    }
    std::string t = c.pick<std::string>({"", "", "", "+", "-"});
    t += c.digits(c.pick<std::size_t>({0, 1, 1, 1, 2, 3, 12, 19, 20, 25}));
    if (c.chance(80)) {
        t += "." + c.digits(c.pick<std::size_t>({0, 1, 2, 8, 9, 10, 16, 18, 19, 20, 30}));
    }
    if (c.chance(60)) {
        t += c.pick<std::string>({"e", "E", "d", "D"}) + c.pick<std::string>({"", "+", "-"}) +
             c.digits(c.pick<std::size_t>({0, 1, 2, 2, 3, 4, 5}));
    }
    if (c.chance(3)) {
        t += c.pick<std::string>({"\r", "x", "*", ";"});
    }
    return t;
}

std::string randomInput(Choices& c) {
    static const std::vector<std::string> separators = {
        " ", "  ", "\t", ",", " , ", "\n", "\r\n", "\n\n", ",\n", "\n,", ",,", " / ", "/"};
    std::string text = c.pick<std::string>({"", " ", "\n"});
    const std::size_t tokens = 1 + c.below(30);
    for (std::size_t i = 0; i < tokens; ++i) {
        text += randomToken(c);
        text += c.chance(25) ? c.pick(separators) : c.pick<std::string>({" ", "\n"});
    }
    if (c.chance(50)) {
        text.erase(text.find_last_not_of(" \n") + 1);
    }
    return text;
}

// Everything a series of reads shows: values as bits, reports, lines, kept tokens,
// stream states, and the input left over.
std::string readAll(std::istream& in, std::size_t values, std::size_t reads) {
    FreeFormatReader reader(in);
    std::ostringstream out;
    for (std::size_t r = 0; r < reads; ++r) {
        std::vector<double> targets(values, kUnset);
        try {
            reader.read(targets);
            out << "read";
        } catch (const FreeFormatError& e) {
            out << "error " << static_cast<int>(e.kind()) << ' ' << e.itemsRead() << ' ' << e.line()
                << ' ' << e.what() << " [" << e.token() << ']';
        }
        for (double v : targets) {
            out << ' ' << std::bit_cast<std::uint64_t>(v);
        }
        out << " line " << reader.line() << " [" << reader.lastToken() << "] ["
            << reader.skippedRest() << "] state " << in.rdstate() << '\n';
    }
    in.clear();
    out << "left [" << std::string(std::istreambuf_iterator<char>(in), {}) << "]\n";
    return out.str();
}

TEST(ReaderPaths, WholeBufferAndCharacterByCharacterReadAlike) {
    constexpr int kInputs = 1500;
    Choices c;
    for (int k = 0; k < kInputs; ++k) {
        const std::string text = randomInput(c);
        const std::size_t values = 1 + c.below(12);
        const std::size_t reads = 1 + c.below(5);
        std::istringstream whole(text);
        OneByOne pieces(text);
        std::istream piecewise(&pieces);
        ASSERT_EQ(readAll(whole, values, reads), readAll(piecewise, values, reads))
            << "input " << k << ": \"" << text << "\"";
    }
}

TEST(ReaderPaths, DirectNumbersHaveTheValueOfFromChars) {
    constexpr int kTokens = 20000;
    Choices c;
    for (int k = 0; k < kTokens; ++k) {
        // Up to 19 digits and decimal exponents around the exact powers of ten.
        std::string mantissa = c.digits(1 + c.below(10));
        if (c.chance(80)) {
            mantissa += "." + c.digits(c.below(19 - std::min<std::size_t>(mantissa.size(), 18)));
        }
        const int exponent = static_cast<int>(c.below(61)) - 30;
        const std::string text = mantissa + "e" + std::to_string(exponent);
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        for (const std::string letter : {"e", "D"}) {
            const std::string token = mantissa + letter + std::to_string(exponent);
            for (const std::string sign : {"", "-"}) {
                std::istringstream in(sign + token + " \n");
                FreeFormatReader reader(in);
                double value = kUnset;
                reader.read(std::span<double>(&value, 1));
                const double signedExpected = sign.empty() ? expected : -expected;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(value),
                          std::bit_cast<std::uint64_t>(signedExpected))
                    << sign << token;
            }
        }
    }
}

} // namespace
} // namespace ormeda
