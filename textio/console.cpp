// Console records with the held-back CR LF.
#include "console.hpp"

#include "process_wide.hpp"
#include "program_stop.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace ormeda {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

Console::Console() : out_(&std::cout) {}
Console::Console(std::ostream& out) : out_(&out) {}

Console& Console::current() {
    return ProcessWide<Console>::current();
}

void Console::record(std::string_view record) {
    if (failed_) {
        return;
    }
    // Cleared so that, if this write fails, failure_ holds the errno from this write and not an
    // older one.
    errno = 0;
    endPendingLine();
    // The previous line is already ended, so a '0' adds one more CR LF: "0abc" after a pending
    // "xyz" gives xyz, an empty line, then abc.
    if (!record.empty() && record.front() == '0') {
        *out_ << kLineEnd;
    }
    // An empty record writes no text but still becomes a pending line, so it ends up as an empty
    // line.
    if (!record.empty()) {
        *out_ << record.substr(1);
    }
    pending_ = true;
    checkStream();
}

void Console::freeRecord(std::string_view text) {
    if (failed_) {
        return;
    }
    errno = 0;
    endPendingLine();
    *out_ << text;
    pending_ = true;
    checkStream();
}

void Console::beforeRead() {
    if (failed_) {
        return;
    }
    errno = 0;
    endPendingLine();
    // Flushing makes a prompt visible before input is awaited.
    out_->flush();
    checkStream();
}

bool Console::finish() noexcept {
    if (failed_) {
        return true; // the failure has been reported already
    }
    try {
        errno = 0;
        endPendingLine();
        out_->flush();
        if (!*out_) {
            failed_ = true;
            failure_ = errno;
            return false;
        }
        return true;
    } catch (...) {
        failed_ = true;
        failure_ = errno;
        return false;
    }
}

void Console::endPendingLine() {
    if (pending_) {
        *out_ << kLineEnd;
        pending_ = false;
    }
}

void Console::checkStream() {
    if (!*out_) {
        // Standard output is gone: report it once and write nothing more to it.
        failed_ = true;
        // Because failed_ is already set, every later call returns at once.
        failure_ = errno;
        failTextIo(failureReport());
    }
}

std::string Console::failureReport() const {
    return std::string("cannot write to standard output: ") +
           (failure_ != 0 ? std::strerror(failure_) : "write failed");
}

} // namespace ormeda
