// Options written NAME VALUE or NAME=VALUE.
#include "tool_options.hpp"

#include <string>

namespace ormeda::tools {

bool isOption(std::string_view arg, std::string_view name) {
    // The size check comes before arg[name.size()] is indexed. For example, "--table=x" matches
    // "--table", while "--tables" and "--table" followed by nothing do not count as NAME=VALUE.
    return arg == name ||
           (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=');
}

std::string_view optionValue(std::span<const std::string_view> args, std::size_t& i,
                             std::string_view name) {
    const std::string_view arg = args[i];
    // This relies on isOption having matched already. "--step=" gives an empty value and does not
    // take the next argument.
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    if (i + 1 >= args.size()) {
        throw UsageError(std::string(name) + " needs a value");
    }
    return args[++i];
}

} // namespace ormeda::tools
