// Writing a companion program's output file (-o, --density) so that nothing is lost or
// destroyed on the way: a regular file, or a new name, is written through a temporary
// file beside it and renamed over it only once the whole text is written, keeping an
// existing file's permissions (and, through a link, the link); a device or a FIFO is
// written directly, never replaced by a file; and an output that is one of the
// program's inputs (the coefficient table, a sample file) is refused.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace ormeda::tools {

// Why an output could not be written; the message names the file and gives the
// system's reason where there is one.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An input the output must never replace, and what to call it in a refusal.
struct ProtectedInput {
    std::string path;
    std::string role; // e.g. "the coefficient table"
};

// Writes `text` as the whole content of `path`. Throws OutputError.
void writeOutputFile(const std::string& path, const std::string& text,
                     const std::vector<ProtectedInput>& inputs = {});

} // namespace ormeda::tools
