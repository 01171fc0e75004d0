// Reading the engine's log in tests: the lines' texts, counts of one level, and what a tap reached.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace testsupport {

/// The texts of the lines since the last clear, oldest first.
std::vector<std::string> logLines();
/// The same, of one level only.
std::vector<std::string> logLines(wh::LogLevel level);
/// The warning lines' texts.
std::vector<std::string> warnings();
/// How many lines of `level` there are; with `part`, only those that contain it.
int countLines(wh::LogLevel level, std::string_view part = {});
/// How many warning lines there are.
int warningCount();
/// What the first tap line ("tap ... -> WHAT") says the tap reached, or "(no tap line)".
std::string tapReached();

}  // namespace testsupport
