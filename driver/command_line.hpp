// The map program's command line: it takes no arguments, but answers --help and
// --version, and refuses anything else before the map file is touched.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace ormeda {

// Nothing when there are no arguments and the run goes on; otherwise the exit status,
// after the usage or version on `out` (--help, --version: 0) or the usage on `err`
// (anything else: 2).
std::optional<int> answerCommandLine(std::span<const std::string_view> args, std::ostream& out,
                                     std::ostream& err);

} // namespace ormeda
