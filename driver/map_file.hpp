// The map file "grid_ormeda.dat": eleven banner lines at start-up, the time line and
// the header once the table is loaded, then one GridRecord per grid node, every line
// ended by CR LF. Written through C stdio so that a failed open or write carries the
// system's reason.
#pragma once

#include "coefficient_table.hpp"
#include "map_grid.hpp"

#include <cstdio>
#include <string>

namespace ormeda {

inline constexpr const char* kMapFile = "grid_ormeda.dat";
// Lines before the first record: the banner, the time line and the header.
inline constexpr int kMapHeaderLines = 16;

// The record's text without its line end: eight fixed-point fields, 83 characters.
std::string formatGridRecord(const GridRecord& record);
// Line 12: "Time: ", T in 8 columns with one decimal, "AD".
std::string formatTimeLine(double T);

class MapFile {
public:
    // `table` is the coefficient file, which the map must never be.
    explicit MapFile(std::string path = kMapFile, std::string table = kCoefficientFile)
        : path_(std::move(path)), table_(std::move(table)) {}
    ~MapFile(); // closes the file, keeping what was written
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    // Creates or replaces the file and writes lines 1 to 11, flushed to the file. Before
    // anything of an existing file is replaced, refuses a map that is the coefficient
    // table under another name (a link), and takes an exclusive lock on the file, held
    // until it is closed, so that a second run at the same time ends at once instead of
    // mixing its records into this run's map.
    void open();
    // Lines 12 to 16 for the date T, flushed to the file.
    void writeHeader(double T);
    void writeRecord(const GridRecord& record);
    // Flushes and closes the file, keeping it.
    void close();
    // Closes the file if it is still open after the run was stopped. Returns a report
    // if the lines written so far could not be saved, and an empty text otherwise
    // (also when a write has failed and been reported already).
    std::string closeAfterStop() noexcept;

    bool isOpen() const { return file_ != nullptr; }

private:
    void writeLine(std::string_view line);
    void write(std::string_view bytes);
    void flush();
    [[noreturn]] void fail(const char* action, int reason);

    std::string path_;
    std::string table_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string line_; // the line being written, with its line end; its storage is kept
};

} // namespace ormeda
