// Reading the engine's log in tests.
#include "tests/support/log_lines.h"

namespace testsupport {

// Copies or counts texts from the engine's log, scanning it afresh on each call, so a result
// reflects the lines held at that moment.
std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (const wh::LogLine& l : wh::Log::lines()) out.push_back(l.text);
    return out;
}

std::vector<std::string> logLines(wh::LogLevel level) {
    std::vector<std::string> out;
    for (const wh::LogLine& l : wh::Log::lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

std::vector<std::string> warnings() { return logLines(wh::LogLevel::Warning); }

int countLines(wh::LogLevel level, std::string_view part) {
    int n = 0;
    // An empty `part` is found at position 0 of any text, so the default counts every line of the
    // level.
    for (const wh::LogLine& l : wh::Log::lines())
        if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
}

int warningCount() { return countLines(wh::LogLevel::Warning); }

std::string tapReached() {
    // `rfind` from position 0 can match only at the very start; "tap 5 -> a -> b" yields "a -> b",
    // cut after the first arrow.
    for (const wh::LogLine& l : wh::Log::lines())
        if (l.text.rfind("tap ", 0) == 0) return l.text.substr(l.text.find(" -> ") + 4);
    return "(no tap line)";
}

}  // namespace testsupport
