// Debug log: debug, plain and warning lines, kept in memory so tests can read them. stderr shows the
// warnings; with setVerbose every line (a headless run's --verbose).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace wh {

/// Debug: diagnostics written every frame (kept in memory, never on stderr unless verbose).
/// Plain: the game's own lines and the engine's notes. Warning: something went wrong and was handled.
enum class LogLevel { Plain, Warning, Debug };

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
    static void debug(std::string_view text);

    /// The lines written since the last clear(), oldest first (the latest 10,000 to 20,000 of them).
    static const std::vector<LogLine>& lines();
    static void clear();
    /// True if any line (of either level) contains `needle`.
    static bool contains(std::string_view needle);
    /// How many lines contain `needle`.
    static int count(std::string_view needle);
    /// Turns the stderr copy on or off (tests that expect many lines may silence it).
    static void setEcho(bool echo);
    /// With verbose on, stderr shows every line; otherwise only warnings. Off by default.
    static void setVerbose(bool verbose);
};

}  // namespace wh
