// Debug log: plain and warning lines, written to stderr and kept in memory so tests can read them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace wh {

enum class LogLevel { Plain, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Text from outside (a file, a store, the command line) made fit for one log line: control characters
/// and bytes that are not UTF-8 shown as escapes (\n, \x1b), and cut to about `maxChars` with "..."
/// so one bad value can neither forge a second line nor flood the log.
std::string printable(std::string_view text, std::size_t maxChars = 80);

/// Engine-wide debug log. Main thread only.
class Log {
public:
    static void plain(std::string_view text);
    static void warning(std::string_view text);

    /// The lines written since the last clear(), oldest first (the latest 10,000 to 20,000 of them).
    static const std::vector<LogLine>& lines();
    static void clear();
    /// True if any line (of either level) contains `needle`.
    static bool contains(std::string_view needle);
    /// How many lines contain `needle`.
    static int count(std::string_view needle);
    /// Turns the stderr copy on or off (tests that expect many lines may silence it).
    static void setEcho(bool echo);
};

}  // namespace wh
