// The fixed texts, read from the test data folder once per process.
#include "fixed_texts.hpp"

#include "scratch_folder.hpp"

#include <filesystem>
#include <map>

namespace ormeda::testing {

// Keeps each text in a function-local static map, read on the first request. Inserting later names
// does not move std::map elements, so references returned earlier stay valid.
const std::string& fixedText(const std::string& name) {
    static std::map<std::string, std::string> texts;
    const auto known = texts.find(name);
    if (known != texts.end()) {
        return known->second;
    }
    const auto path = std::filesystem::path(ORMEDA_TEST_DATA_DIR) / "texts" / name;
    return texts.emplace(name, readFile(path)).first->second;
}

// Each rejected date adds the prompt, the one-blank line and the range message. For example, one
// rejection ending in Stopped gives the banner, prompt, after-read, range message, prompt,
// after-read and stop.
std::string dialogue(int rejected, DialogueEnd end) {
    std::string text = consoleBanner();
    for (int i = 0; i < rejected; ++i) {
        text += consolePrompt() + consoleAfterRead() + consoleRangeMessage();
    }
    text += consolePrompt();
    if (end != DialogueEnd::AtPrompt) {
        text += consoleAfterRead();
    }
    if (end == DialogueEnd::Stopped) {
        text += consoleStop();
    }
    return text;
}

// Splits only at CR LF, so a bare LF stays inside its line. A final CR LF adds no empty line:
// "a\r\nb" and "a\r\nb\r\n" both give {"a", "b"}, and an empty text gives none.
std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

} // namespace ormeda::testing
