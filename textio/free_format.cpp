// Free-format numeric reader: the list-directed input of the date at the prompt and of
// the coefficient table.
//
// A read starts where the previous one stopped (always at the start of a line) and
// takes list items until every target has one: values, null values (an empty item
// between commas, a leading comma, or r* with nothing after the star) and r*value
// repeats. Blanks, tabs and line ends are blank separators, a comma (with blanks
// around it) is one separator, and a slash ends the read. After the last item, or after
// the slash, the rest of that line is skipped, so the next read starts on a new line.
//
// A token is everything up to the next blank, tab, comma, slash or line end, and it
// must be wholly a number: an optional sign, digits with an optional decimal point
// (at least one digit), and an optional exponent of E, e, D or d with an optional sign
// and at least one digit; or NaN, Inf or Infinity in any case, with an optional sign.
//
// The usual item, blanks or line ends and then a number of the common form that the
// stream buffer holds to its end, is taken straight from the buffer's characters and
// converted with one rounding (scanPlainNumber). Every other item, and every character
// at the buffer's end, goes through the character path, which knows the whole grammar;
// both leave the stream, the line count and the reports exactly alike.
#include "free_format.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace ormeda {

namespace {

// Longer tokens are rejected: no number in a table needs them, and a stream of bytes
// without a separator (a binary file) must not grow a token without bound.
constexpr std::size_t kMaxToken = 4096;
// Tokens are shown in reports up to this length, with unprintable bytes escaped.
constexpr std::size_t kShownToken = 40;

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}
bool endsToken(int c) {
    return c == std::char_traits<char>::eof() || c == ' ' || c == '\t' || c == ',' || c == '/' ||
           c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsNoCase(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string shownToken(std::string_view token) {
    std::string out = "\"";
    const std::size_t n = std::min(token.size(), kShownToken);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
    if (token.size() > n) {
        out += "...";
    }
    return out;
}

namespace {

enum class Parse { Ok, NotANumber, OutOfRange };

// Converts a token that must be wholly a number.
Parse parseNumber(std::string_view token, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    const std::string_view body = token.substr(i);
    if (equalsNoCase(body, "nan")) {
        value = negative ? -std::numeric_limits<double>::quiet_NaN()
                         : std::numeric_limits<double>::quiet_NaN();
        return Parse::Ok;
    }
    if (equalsNoCase(body, "inf") || equalsNoCase(body, "infinity")) {
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        return Parse::Ok;
    }

    // Mantissa: digits, an optional point, digits; at least one digit in all.
    const std::size_t start = i; // the sign-free number, for from_chars
    std::size_t digits = 0;
    std::size_t beforePoint = 0;
    std::optional<std::size_t> firstNonZero;
    bool point = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (isDigit(c)) {
            if (c != '0' && !firstNonZero) {
                firstNonZero = digits;
            }
            ++digits;
            if (!point) {
                ++beforePoint;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return Parse::NotANumber;
    }
    std::int64_t exponent = 0;
    std::size_t letterD = std::string_view::npos; // a D or d exponent letter's place
    if (i < token.size()) {
        const char letter = token[i];
        if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
            return Parse::NotANumber;
        }
        if (letter == 'D' || letter == 'd') {
            letterD = i - start;
        }
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            negativeExponent = token[i] == '-';
            ++i;
        }
        if (i == token.size()) {
            return Parse::NotANumber;
        }
        for (; i < token.size(); ++i) {
            if (!isDigit(token[i])) {
                return Parse::NotANumber;
            }
            // Saturates far beyond any exponent that could still give a finite value.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (token[i] - '0');
            }
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }

    // from_chars knows E and e as the exponent letter, not D and d.
    std::string_view normal = token.substr(start);
    std::string respelled;
    if (letterD != std::string_view::npos) {
        respelled = normal;
        respelled[letterD] = 'e';
        normal = respelled;
    }
    double magnitude = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), magnitude,
                                           std::chars_format::general);
    if (end != normal.data() + normal.size()) {
        return Parse::NotANumber;
    }
    if (ec == std::errc::result_out_of_range) {
        // Either beyond the largest double or closer to zero than the smallest
        // subnormal: the decimal order of the leading digit tells which.
        const std::int64_t order = exponent + static_cast<std::int64_t>(beforePoint) -
                                   static_cast<std::int64_t>(firstNonZero.value_or(0)) - 1;
        if (order >= 0) {
            return Parse::OutOfRange;
        }
        magnitude = 0.0;
    } else if (ec != std::errc()) {
        return Parse::NotANumber;
    }
    value = negative ? -magnitude : magnitude;
    return Parse::Ok;
}

// Exact doubles 10^0 ... 10^22.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Characters after which a token of the buffer's window is known to be complete. A CR
// is not one of them: whether it ends a line depends on what follows, which the
// character path looks at.
bool separates(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\n';
}

unsigned digitValue(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// The place n characters after q, or end if that comes first; never beyond end, which
// may be null with q for an empty buffer.
const char* ahead(const char* q, const char* end, std::ptrdiff_t n) {
    return q + std::min(end - q, n);
}

// Whether the eight characters at p are all digits; if so, their value. Eight bytes are
// taken as one little-endian word: a byte is a digit when its high half is 3 and stays
// 3 after adding 6; the digits' values are then paired into two-digit, four-digit and
// eight-digit numbers by three multiplications.
bool eightDigits(const char* p, std::uint64_t& value) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0;
    if (((v & kHighHalves) | (((v + 0x0606060606060606) & kHighHalves) >> 4)) !=
        0x3333333333333333) {
        return false;
    }
    v -= 0x3030303030303030; // eight values 0 ... 9, the first digit lowest
    v = v * 10 + (v >> 8);   // two-digit numbers in bytes 0, 2, 4, 6
    constexpr std::uint64_t kPairs = 0x000000FF000000FF;
    v = ((v & kPairs) * (100 + (1000000ULL << 32)) +
         ((v >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
        32;
    value = v & 0xFFFFFFFF;
    return true;
}

// A token of the common form, read straight from the stream buffer: an optional sign,
// digits with an optional point, and an optional exponent of E, e, D or d with an
// optional sign and at most four digits, followed by a separator before `end`. Its
// value takes one rounding when its digits, at most 19, make a whole number w <= 2^53
// and its decimal exponent e lies within -22 ... 22: w and 10^|e| are exact doubles,
// so w * 10^e or w / 10^-e is the correctly rounded value of the token, the value
// parseNumber gives. Returns the end of the token with its value, or nullptr for any
// other token, which parseNumber then takes.
const char* scanPlainNumber(const char* p, const char* end, double& value) {
    constexpr std::ptrdiff_t kMostDigits = 19; // w < 10^19 < 2^64
    constexpr std::ptrdiff_t kMostExponentDigits = 4;
    constexpr int kLargestExactPower = 22;
    constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    // The digits before and after the point, leading zeros included, as one whole
    // number w.
    std::uint64_t w = 0;
    const auto takeDigits = [&](const char* limit) {
        for (; q < limit; ++q) {
            const unsigned d = digitValue(*q);
            if (d > 9) {
                break;
            }
            w = w * 10 + d;
        }
    };
    const char* const mantissa = q;
    takeDigits(ahead(q, end, kMostDigits));
    std::ptrdiff_t digits = q - mantissa;
    int scale = 0; // minus the number of digits after the point
    if (q < end && *q == '.') {
        const char* const fraction = ++q;
        const char* const limit = ahead(q, end, kMostDigits - digits);
        if constexpr (std::endian::native == std::endian::little) {
            // Most fractions have eight digits or more.
            for (std::uint64_t eight = 0; limit - q >= 8 && eightDigits(q, eight); q += 8) {
                w = w * 100000000 + eight;
            }
        }
        takeDigits(limit);
        scale = static_cast<int>(fraction - q);
        digits += q - fraction;
    }
    // A digit where the digits stopped: more than kMostDigits.
    if (digits == 0 || (q < end && digitValue(*q) <= 9)) {
        return nullptr;
    }
    int exponent = 0;
    if (q < end && (*q == 'E' || *q == 'e' || *q == 'D' || *q == 'd')) {
        ++q;
        bool negativeExponent = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negativeExponent = *q == '-';
            ++q;
        }
        const char* const exponentDigits = q;
        for (const char* limit = ahead(q, end, kMostExponentDigits); q < limit; ++q) {
            const unsigned d = digitValue(*q);
            if (d > 9) {
                break;
            }
            exponent = exponent * 10 + static_cast<int>(d);
        }
        if (q == exponentDigits || (q < end && digitValue(*q) <= 9)) {
            return nullptr; // no digit, or more than kMostExponentDigits
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (q == end || !separates(*q)) {
        return nullptr;
    }
    const int e = exponent + scale;
    if (w > kLargestExactWhole || e < -kLargestExactPower || e > kLargestExactPower) {
        return nullptr;
    }
    const double whole = static_cast<double>(w);
    const double magnitude = e < 0 ? whole / kExactPowersOfTen[static_cast<std::size_t>(-e)]
                                   : whole * kExactPowersOfTen[static_cast<std::size_t>(e)];
    value = negative ? -magnitude : magnitude;
    return q;
}

} // namespace

FreeFormatError::FreeFormatError(Kind kind, std::string what, std::size_t itemsRead, long line,
                                 std::string token)
    : std::runtime_error(std::move(what)), kind_(kind), itemsRead_(itemsRead), line_(line),
      token_(std::move(token)) {}

FreeFormatReader::FreeFormatReader(std::istream& in) : in_(in) {}

namespace {

// The get area of any stream buffer, which only the buffer's own class may touch: the
// pointers to its protected members are formed through a derived class, as the
// language allows, and applied to the buffer at hand.
class GetArea : public std::streambuf {
public:
    static const char* next(std::streambuf& b) { return (b.*&GetArea::gptr)(); }
    static const char* end(std::streambuf& b) { return (b.*&GetArea::egptr)(); }
    static void advance(std::streambuf& b, int n) { (b.*&GetArea::gbump)(n); }
};

// Thrown by Cursor when the stream itself fails; turned into a FreeFormatError.
struct StreamFailed {
    int reason;
};

// Character access that maps CR LF (and a CR as the last byte) to a plain line end and
// keeps the line count: `line` is the number of the line that holds the last character
// taken, so after a complete line it is the number of lines consumed.
//
// Characters come straight from the stream buffer, at the cost of a pointer comparison
// each, where the stream's own peek and get would build a sentry for every one. The
// sentry's check is made once, when the cursor is made, and the stream is left in the
// state its peek and get would leave: eofbit at the end, failbit on a look past it,
// badbit when the buffer throws.
class Cursor {
public:
    // Throws StreamFailed if the stream has failed before.
    Cursor(std::istream& in, long& line) : in_(in), line_(line) {
        const std::istream::sentry ok(in_, true);
        buffer_ = in_.rdbuf();
        ended_ = !ok; // a stream that is not good gives no characters
        if (in_.bad()) {
            throw StreamFailed{0};
        }
    }

    // The next character, not yet taken. It is looked up once; past the end every look
    // is made again, as the stream's own peek would make it.
    int peek() {
        if (!hasNext_) {
            next_ = look();
            hasNext_ = next_ != kEof;
        }
        return next_;
    }
    int take() {
        const int c = peek();
        hasNext_ = false;
        if (heldReturn_) {
            heldReturn_ = false;
        } else if (c != kEof) {
            get(true);
            countTaken(c);
        }
        return c;
    }
    // The characters of the buffer not yet taken, [next, end), when nothing is pending:
    // no character looked at past a CR and the end not reached. False otherwise; the
    // window may be empty.
    bool window(const char*& next, const char*& end) {
        if (heldReturn_ || ended_) {
            return false;
        }
        next = GetArea::next(*buffer_);
        end = GetArea::end(*buffer_);
        hasNext_ = false; // a character looked at is the window's first
        return true;
    }
    // Takes the window's characters up to `to`, counting lines.
    void takeUpTo(const char* to) {
        const char* next = GetArea::next(*buffer_);
        for (const char* c = next; c < to; ++c) {
            countTaken(*c);
        }
        GetArea::advance(*buffer_, static_cast<int>(to - next));
    }
    // The same for characters that hold no line end.
    void takeWithinLine(const char* to) {
        const char* next = GetArea::next(*buffer_);
        if (to > next) {
            countTaken(*next);
        }
        GetArea::advance(*buffer_, static_cast<int>(to - next));
    }

    void skipRestOfLine() {
        for (int c = take(); c != '\n' && c != kEof; c = take()) {
        }
    }
    // The same, keeping in `kept` the first `limit` characters skipped after any
    // leading blanks.
    void skipRestOfLine(std::string& kept, std::size_t limit) {
        for (int c = take(); c != '\n' && c != kEof; c = take()) {
            if (kept.size() < limit && !(kept.empty() && isBlank(c))) {
                kept += static_cast<char>(c);
            }
        }
    }

private:
    static constexpr int kEof = std::char_traits<char>::eof();

    int look() {
        if (heldReturn_) {
            return '\r';
        }
        const int c = get(false);
        if (c != '\r') {
            return c;
        }
        get(true);
        countTaken('\r');
        const int next = get(false);
        if (next == '\n' || next == kEof) {
            return next;
        }
        heldReturn_ = true; // a CR inside a line is an ordinary character
        return '\r';
    }

    int get(bool consume) {
        if (ended_) {
            in_.setstate(std::ios_base::failbit); // a look past the end fails
            return kEof;
        }
        int c = kEof;
        try {
            *errno_ = 0; // a failing refill leaves its reason here
            c = consume ? buffer_->sbumpc() : buffer_->sgetc();
        } catch (...) {
            failed(consume);
        }
        if (c == kEof) {
            ended_ = true;
            in_.setstate(consume ? std::ios_base::eofbit | std::ios_base::failbit
                                 : std::ios_base::eofbit);
        }
        return c;
    }
    [[noreturn]] void failed(bool consume) {
        const int reason = *errno_;
        in_.setstate(consume ? std::ios_base::badbit | std::ios_base::failbit
                             : std::ios_base::badbit);
        throw StreamFailed{reason};
    }
    void countTaken(int c) {
        if (atLineStart_) {
            ++line_;
            atLineStart_ = false;
        }
        if (c == '\n') {
            atLineStart_ = true;
        }
    }

    std::istream& in_;
    std::streambuf* buffer_ = nullptr;
    int* const errno_ = &errno; // looked up once: it is cleared before every access
    long& line_;
    bool atLineStart_ = true;
    bool heldReturn_ = false;
    bool ended_ = false;
    bool hasNext_ = false;
    int next_ = kEof;
};

} // namespace

void FreeFormatReader::read(std::span<double> targets) {
    if (targets.empty()) {
        return;
    }
    lastToken_.clear();
    skippedRest_.clear();
    std::size_t items = 0;
    bool afterValue = false;              // the last item was a value not yet followed by its comma
    std::array<char, kMaxToken + 1> text; // the token, up to one character past the limit
    try {
        Cursor cursor(in_, line_);
        for (;;) {
            // The usual item, separators and a number of the common form, straight from
            // the buffer. Anything else, and a token that the buffer does not hold to
            // its end, goes character by character below, from where this stopped.
            const char* next = nullptr;
            const char* end = nullptr;
            if (cursor.window(next, end)) {
                const char* p = next;
                // Blank, tab and line end all lie at or below the blank, unlike any
                // character of a number.
                while (p < end && static_cast<unsigned char>(*p) <= ' ' &&
                       (*p == ' ' || *p == '\t' || *p == '\n')) {
                    ++p;
                }
                cursor.takeUpTo(p);
                double value = 0.0;
                const char* q = scanPlainNumber(p, end, value);
                if (q != nullptr && static_cast<std::size_t>(q - p) <= kMaxToken) {
                    cursor.takeWithinLine(q);
                    targets[items++] = value;
                    afterValue = true;
                    if (items >= targets.size()) {
                        lastToken_.assign(p, q);
                        cursor.skipRestOfLine(skippedRest_, kShownToken + 1);
                        return;
                    }
                    continue;
                }
            }
            int c = cursor.peek();
            while (isBlank(c) || c == '\n') {
                cursor.take();
                c = cursor.peek();
            }
            if (c == std::char_traits<char>::eof()) {
                throw FreeFormatError(FreeFormatError::Kind::EndOfInput, "end of input", items,
                                      line_, {});
            }
            if (c == '/') {
                cursor.skipRestOfLine();
                return;
            }
            if (c == ',') {
                cursor.take();
                if (!afterValue) {
                    ++items; // null value
                }
                afterValue = false;
            } else {
                std::size_t length = 0;
                while (!endsToken(cursor.peek())) {
                    text[length++] = static_cast<char>(cursor.take());
                    if (length > kMaxToken) {
                        const std::string_view token(text.data(), length);
                        throw FreeFormatError(FreeFormatError::Kind::BadValue,
                                              shownToken(token) + " is not a number (longer than " +
                                                  std::to_string(kMaxToken) + " characters)",
                                              items, line_, std::string(token));
                    }
                }
                const std::string_view token(text.data(), length);
                std::size_t repeat = 1;
                std::string_view valueText = token;
                bool null = false;
                if (const auto star = token.find('*'); star != std::string_view::npos) {
                    const std::string_view count = token.substr(0, star);
                    std::uint64_t r = 0;
                    const auto [end, ec] =
                        std::from_chars(count.data(), count.data() + count.size(), r);
                    if (count.empty() || end != count.data() + count.size() || ec != std::errc() ||
                        r == 0) {
                        throw FreeFormatError(FreeFormatError::Kind::BadValue,
                                              shownToken(token) + " is not a number or r*value",
                                              items, line_, std::string(token));
                    }
                    repeat = static_cast<std::size_t>(
                        std::min<std::uint64_t>(r, targets.size() - items));
                    valueText = token.substr(star + 1);
                    null = valueText.empty();
                }
                double value = 0.0;
                if (!null) {
                    switch (parseNumber(valueText, value)) {
                    case Parse::Ok:
                        break;
                    case Parse::NotANumber:
                        throw FreeFormatError(FreeFormatError::Kind::BadValue,
                                              shownToken(token) + " is not a number", items, line_,
                                              std::string(token));
                    case Parse::OutOfRange:
                        throw FreeFormatError(FreeFormatError::Kind::BadValue,
                                              shownToken(token) +
                                                  " is beyond the range of double precision",
                                              items, line_, std::string(token));
                    }
                }
                for (std::size_t k = 0; k < repeat; ++k, ++items) {
                    if (!null) {
                        targets[items] = value;
                    }
                }
                afterValue = true;
                if (items >= targets.size()) {
                    lastToken_.assign(token);
                    cursor.skipRestOfLine(skippedRest_, kShownToken + 1);
                    return;
                }
            }
            if (items >= targets.size()) {
                cursor.skipRestOfLine();
                return;
            }
        }
    } catch (const StreamFailed& failure) {
        const int reason = failure.reason;
        throw FreeFormatError(FreeFormatError::Kind::StreamError,
                              std::string("read failed: ") +
                                  (reason != 0 ? std::strerror(reason) : "stream error"),
                              items, line_, {});
    }
}

} // namespace ormeda
