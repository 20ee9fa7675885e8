// Test support: a stream buffer on a full disk, where every write fails with ENOSPC,
// and a console writing to one.
#pragma once

#include "console.hpp"

#include <cerrno>
#include <ostream>
#include <streambuf>

namespace ormeda::testing {

class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = ENOSPC;
        return 0;
    }
};

class FullDiskConsole {
public:
    Console& console() { return console_; }

private:
    FullDisk disk_;
    std::ostream out_{&disk_};
    Console console_{out_};
};

} // namespace ormeda::testing
