// Test support: a fresh, empty temporary folder for one test, removed with its content
// at the end, and whole files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>

namespace ormeda::testing {

class ScratchFolder {
public:
    // Makes the folder under the system's temporary directory.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// A scratch folder that is the current directory while it lives, for the units that
// work in the current folder (the map driver reads and writes its files there). Goes
// back to the previous directory before the folder is removed.
class EnteredScratchFolder : public ScratchFolder {
public:
    EnteredScratchFolder();
    ~EnteredScratchFolder();

private:
    std::filesystem::path previous_;
};

// The bytes of a file; throws std::runtime_error if it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file's content with `bytes`; throws std::runtime_error on failure.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace ormeda::testing
