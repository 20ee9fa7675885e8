// An input stream buffer over a C stdio file, so that a failed read reaches the reader
// as a stream failure with the system's reason in errno (for example reading a
// directory), where a plain end of input would hide it.
#pragma once

#include <array>
#include <cstdio>
#include <streambuf>

namespace ormeda {

class StdioInput : public std::streambuf {
public:
    // Where a refill stops.
    enum class Refill {
        Line, // at the end of a line: a console read returns as soon as the operator ends it
        Block // when the buffer is full: for a file, read in few calls
    };

    explicit StdioInput(std::FILE* file, Refill refill = Refill::Line)
        : file_(file), refill_(refill) {}

protected:
    // Throws on a read error; the stream turns that into badbit.
    int_type underflow() override;

private:
    std::FILE* file_;
    Refill refill_;
    // Large enough that the coefficient table (about 130 kB) takes three reads. Not
    // cleared: only what a refill wrote is ever read, and a console's buffer then keeps
    // to the pages its lines touch.
    std::array<char, 65536> buffer_;
};

} // namespace ormeda
