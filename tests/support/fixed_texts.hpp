// Test support: the fixed texts the program writes (console banner, prompt, messages,
// map banner and header), kept as files under tests/data/texts with the program's CR LF
// line ends, and the console transcripts of a dialogue made of them.
#pragma once

#include <string>
#include <vector>

namespace ormeda::testing {

// The bytes of tests/data/texts/<name>, read once; throws if the file is missing.
const std::string& fixedText(const std::string& name);

// The console's fixed lines, each with its CR LF.
inline const std::string& consoleBanner() {
    return fixedText("console_banner.txt"); // eight lines
}
inline const std::string& consolePrompt() {
    return fixedText("console_prompt.txt");
}
inline const std::string& consoleAfterRead() {
    return fixedText("console_after_read.txt"); // the one-blank line after each read
}
inline const std::string& consoleRangeMessage() {
    return fixedText("console_range_message.txt");
}
inline const std::string& consoleStop() {
    return fixedText("console_stop.txt");
}

// The map file's lines 1 to 11, written as soon as the run starts, and lines 13 to 16,
// below the time line.
inline const std::string& mapBanner() {
    return fixedText("map_banner.txt");
}
inline const std::string& mapHeader() {
    return fixedText("map_header.txt");
}

// How far a dialogue got.
enum class DialogueEnd {
    AtPrompt,     // the input ended, or could not be read, at the last prompt
    DateAccepted, // a date was accepted and the run then failed
    Stopped,      // the run ended normally
};

// The console of a run: the banner, `rejected` dates out of range, the prompt, and what
// `end` adds after it.
std::string dialogue(int rejected, DialogueEnd end);

// The lines of a CR LF text without their ends; the last line may lack its end.
std::vector<std::string> crLfLines(const std::string& text);

} // namespace ormeda::testing
