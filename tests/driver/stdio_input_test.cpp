// Console input through C stdio: a read returns as soon as its line has come.
#include "free_format.hpp"
#include "stdio_input.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <istream>
#include <span>
#include <unistd.h>

namespace ormeda {
namespace {

// The operator types one line at a time into a pipe that stays open: each read ends
// with its line, without waiting for more input or for the end of it.
TEST(ConsoleInput, ReadReturnsAtTheEndOfItsLine) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* console = ::fdopen(ends[0], "r");
    ASSERT_NE(console, nullptr);
    StdioInput buffer(console);
    std::istream in(&buffer);
    FreeFormatReader reader(in);
    const struct {
        const char* line;
        double value;
    } typed[] = {{"2000\n", 2000.0}, {"12.5 and more\n", 12.5}};
    for (const auto& t : typed) {
        const auto length = static_cast<ssize_t>(std::strlen(t.line));
        ASSERT_EQ(::write(ends[1], t.line, static_cast<std::size_t>(length)), length);
        double value = 0.0;
        auto read =
            std::async(std::launch::async, [&] { reader.read(std::span<double>(&value, 1)); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ::close(ends[1]); // ends the wait
            read.wait();
            std::fclose(console);
            FAIL() << "the read waited for more than the line " << t.line;
        }
        read.get();
        EXPECT_EQ(value, t.value);
    }
    ::close(ends[1]);
    std::fclose(console);
}

} // namespace
} // namespace ormeda
