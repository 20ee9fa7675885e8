// Command-line pieces the companion programs share: the error of a wrong command line
// and options written NAME VALUE or NAME=VALUE.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace ormeda::tools {

// A command line that cannot be carried out; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `arg` is the option `name`, alone or as NAME=VALUE.
bool isOption(std::string_view arg, std::string_view name);

// The value of option `name` at args[i]: after its '=', or the next argument (i then
// moves on to it). Throws UsageError "NAME needs a value" when there is none.
std::string_view optionValue(std::span<const std::string_view> args, std::size_t& i,
                             std::string_view name);

} // namespace ormeda::tools
