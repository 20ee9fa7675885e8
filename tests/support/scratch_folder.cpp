// Scratch folders (mkdtemp) and whole-file reads and writes.
#include "scratch_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ormeda::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the trailing Xs in place, so afterwards `pattern` holds the created
    // folder's path.
    std::string pattern = (fs::temp_directory_path() / "ormeda-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a scratch folder: ") +
                                 std::strerror(errno));
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing; anything it cannot remove is
    // left.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// previous_ is taken before the change of directory. This destructor runs before the base's, so
// the directory is restored before the folder is removed.
EnteredScratchFolder::EnteredScratchFolder() : previous_(fs::current_path()) {
    fs::current_path(path());
}

EnteredScratchFolder::~EnteredScratchFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Reads to end of file in binary mode; an empty file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the data, so a failed flush or a failed open shows in the stream
    // state.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace ormeda::testing
