// Reading a file that comes from outside (a timeline, a scene, a build list): only regular files, and
// none larger than a sane cap, so a device, a pipe or a huge file cannot stall or exhaust the program.
#pragma once
#include <cstddef>
#include <string>

namespace wh {

/// The largest outside text file the program reads: 64 MB.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

/// Why a file cannot be read as an outside text, for the caller's one message.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };

/// Reads the whole file into `out`. On failure returns why, and `why` says it in words
/// ("not a regular file", "larger than 64 MB", "cannot read the file", "no such file").
ReadFailure readTextFile(const std::string& path, std::string& out, std::string& why,
                         std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace wh
