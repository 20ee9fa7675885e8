// Lines of the map file and its CR LF records.
#include "map_file.hpp"

#include "fixed_point.hpp"
#include "program_stop.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ormeda {

namespace {

// Every line of the map ends with CR LF whatever the platform, banner and records alike.
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::array<std::string_view, 11> kBanner = {
    "      ORMEDA Regional Archaeomagnetic Model",
    "         for Europe for the last 2000 years",
    " ",
    " ",
    "  Reference model: ORMEDA, regional archaeomagnetic field model",
    "  Palaeointensity and directional archaeomagnetic prediction",
    "  for Europe for the last 2000 years",
    "  Spherical cap harmonics: cap centre 45N 8E, half-angle 40 deg, K=2",
    "  Coefficients read from ORMEDA_coeff.inp",
    " ",
    " ",
};

constexpr std::string_view kEmptyFreeRecord = " "; // a free-format record without items
constexpr std::string_view kErrorsNote = "                            *Errors at 95% of confidence";
constexpr std::string_view kColumnHeader = "   Lat     Lon    Dec(deg.)  Inc(deg.)   Int(mT)    "
                                           "eDec(deg.)  eInc(deg.)  eInt(mT)";

// Latitude, longitude, then the six element values in the order values() gives them, each at its
// own width from grid::kElementFields; no line end is added here.
void appendGridRecord(std::string& out, const GridRecord& r) {
    appendFixed(out, r.at.lat, grid::kLatField);
    appendFixed(out, r.at.lon, grid::kLonField);
    const std::array<double, 6> values = r.elements.values();
    for (std::size_t i = 0; i < values.size(); ++i) {
        appendFixed(out, values[i], grid::kElementFields[i]);
    }
}

} // namespace

std::string formatGridRecord(const GridRecord& record) {
    std::string line;
    line.reserve(grid::kRecordLength);
    appendGridRecord(line, record);
    return line;
}

std::string formatTimeLine(double T) {
    std::string line = "Time: ";
    appendFixed(line, T, grid::kTimeField);
    line += "AD";
    return line;
}

MapFile::~MapFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void MapFile::open() {
    // errno is cleared first so that a failure which sets no errno reports the generic text
    // instead of a stale reason.
    errno = 0;
    // Opened without truncation: nothing is replaced until the checks have passed.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail("cannot create ", errno);
    }
    // Closing the descriptor before the report leaves an existing file as it was, since nothing
    // has been truncated yet.
    const auto refuse = [&](const std::string& report) {
        ::close(fd);
        failed_ = true;
        failTextIo(report);
    };
    struct stat map {};
    struct stat table {};
    if (::fstat(fd, &map) != 0) {
        const int reason = errno;
        ::close(fd);
        fail("cannot create ", reason);
    }
    // Device and inode are compared, so another path to the same file is caught; if the table
    // cannot be found, the check is skipped.
    if (::stat(table_.c_str(), &table) == 0 && table.st_dev == map.st_dev &&
        table.st_ino == map.st_ino) {
        refuse("cannot create " + path_ + ": it is the coefficient table " + table_ +
               " under another name; the table is left as it is");
    }
    // Only EWOULDBLOCK, a lock held elsewhere, refuses the run; any other flock failure lets it go
    // on without the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        refuse(path_ + " is being written by another run");
    }
    // Truncation comes only after both checks and only for a regular file; anything else is
    // written as it is.
    if (S_ISREG(map.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int reason = errno;
        ::close(fd);
        fail("cannot create ", reason);
    }
    // From here the FILE owns the descriptor, and the lock lasts until fclose.
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int reason = errno;
        ::close(fd);
        fail("cannot create ", reason);
    }
    for (const auto line : kBanner) {
        writeLine(line);
    }
    flush(); // the banner stays even if the run ends during the dialogue
}

void MapFile::writeHeader(double T) {
    writeLine(formatTimeLine(T));
    writeLine(kEmptyFreeRecord);
    writeLine(kErrorsNote);
    writeLine(kEmptyFreeRecord);
    writeLine(kColumnHeader);
    flush();
}

void MapFile::writeRecord(const GridRecord& record) {
    // The same string is reused for every record, so its storage is kept between records.
    line_.clear();
    appendGridRecord(line_, record);
    line_ += kLineEnd;
    write(line_);
}

void MapFile::close() {
    // file_ is cleared before fclose so that neither the destructor nor closeAfterStop closes the
    // same FILE again after a failed close.
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) {
        failed_ = true;
        fail("cannot write ", errno);
    }
}

std::string MapFile::closeAfterStop() noexcept {
    if (file_ == nullptr) {
        return {};
    }
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    // A close that fails after a write failure already reported adds no second report.
    if (closed || failed_) {
        return {};
    }
    const int reason = errno;
    // Building the text can throw, which would break noexcept, so any exception yields an empty
    // report.
    try {
        return "cannot write " + path_ + ": " +
               (reason != 0 ? std::strerror(reason) : "close failed");
    } catch (...) {
        return {};
    }
}

void MapFile::writeLine(std::string_view line) {
    line_.assign(line);
    line_ += kLineEnd;
    write(line_);
}

void MapFile::write(std::string_view bytes) {
    errno = 0;
    // A short write counts as a failure; if errno stays 0, the report reads "write failed".
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail("cannot write ", errno);
    }
}

void MapFile::flush() {
    errno = 0;
    if (std::fflush(file_) != 0) {
        fail("cannot write ", errno);
    }
}

void MapFile::fail(const char* action, int reason) {
    // Set before the report, so that closeAfterStop does not report this file a second time.
    failed_ = true;
    failTextIo(action + path_ + ": " + (reason != 0 ? std::strerror(reason) : "write failed"));
}

} // namespace ormeda
