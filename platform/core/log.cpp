#include "platform/core/log.h"

#include <cstdio>

namespace wh {
namespace {
std::vector<LogLine>& sink() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& echo() {
    static bool on = true;
    return on;
}
// The in-memory copy is bounded: a line written every frame must not grow a long run's memory. When
// full, the older half goes (amortised, and without allocating).
constexpr std::size_t kMaxLines = 20000;
void write(LogLevel level, std::string_view text) {
    auto& lines = sink();
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.push_back({level, std::string(text)});
    if (echo()) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
}
}  // namespace

void Log::plain(std::string_view text) { write(LogLevel::Plain, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
const std::vector<LogLine>& Log::lines() { return sink(); }
void Log::clear() { sink().clear(); }
bool Log::contains(std::string_view needle) { return count(needle) > 0; }
int Log::count(std::string_view needle) {
    int n = 0;
    for (const auto& l : sink())
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}
void Log::setEcho(bool on) { echo() = on; }

}  // namespace wh
