/*
 * Keeps every log line in one process-wide list and copies some of them to stderr. The three level
 * functions all go through write, which makes room, stores the line and then decides on the copy;
 * the queries scan that same list. The list and both switches are function-local statics, built on
 * first use, so logging works even while other files' globals are still being set up. Text is
 * stored as given: a caller with outside text has to pass it through printable first.
 */
#include "platform/core/log.h"

#include <algorithm>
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
bool& verbose() {
    static bool on = false;
    return on;
}
// The in-memory copy is bounded: a line written every frame must not grow a long run's memory. When
// full, the older half goes (amortised, and without allocating).
constexpr std::size_t kMaxLines = 20000;
void write(LogLevel level, std::string_view text) {
    auto& lines = sink();
    if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.push_back({level, std::string(text)});
    // The line is already stored here, so turning the echo off hides it from stderr only. Echo off
    // also wins over verbose.
    if (echo() && (level == LogLevel::Warning || verbose())) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "", static_cast<int>(text.size()),
                     text.data());
    }
}
}  // namespace

std::string printable(std::string_view text, std::size_t maxChars) {
    std::string out;
    out.reserve(std::min(text.size(), maxChars) + 8);
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t shownChars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Tested before a character is taken, so text of exactly maxChars gets no "...". An escape
        // counts as one character, so the result can be longer than maxChars.
        if (shownChars >= maxChars) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        // A whole UTF-8 sequence passes as one character; a broken one is shown byte by byte.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // A length of 0 marks a byte that cannot start a sequence. The bound keeps the next loop
        // inside the text when a sequence is cut off at its end.
        bool valid = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (valid && len > 1) {
            out.append(text.substr(i, len));
            i += len - 1;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f || c >= 0x80) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
        ++shownChars;
    }
    return out;
}

void Log::plain(std::string_view text) { write(LogLevel::Plain, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::setVerbose(bool on) { verbose() = on; }
// This is the live list, not a copy: a later write may move or drop the entries a caller still
// refers to.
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
