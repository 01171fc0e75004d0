// A save a player can keep outside the game: the store's rows as a small text file with a format
// version and a checksum, written and read back (export and import), and where saves stand.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs.h"

namespace wh {

/// The format this build writes and the newest it reads. The file:
///     whiskers-save 1
///     int Coin 120
///     text SOME%20KEY some%0Avalue
///     sha256 <64 hex digits>
/// One row a line, sorted by key; a key or text is its bytes with '%', spaces, controls and bytes
/// past ASCII written %HH. The last line is the SHA-256 of every byte before it (check it by hand with
/// `head -n -1 FILE | sha256sum`).
inline constexpr int kSaveFormat = 1;
/// A save is at most this long; anything longer is not one of ours.
inline constexpr std::size_t kMaxSaveBytes = 1u << 20;

/// The save file's text for these rows (Prefs::values()).
std::string writeSave(const std::vector<Prefs::Value>& rows);

/// A save file read back: its rows, or why it cannot be used.
struct SaveRead {
    std::vector<Prefs::Value> rows;
    std::string error;  ///< one line; "" when the file is good
};
/// Checks, in order, that it is a save at all, of a format this build reads, whole (it ends with its
/// checksum line), undamaged (the checksum matches) and made of rows of the two kinds (32-bit integers,
/// texts), each key once.
SaveRead readSave(std::string_view text);

/// How an import went.
struct ImportResult {
    bool ok = false;
    std::string message;  ///< one line for the player: how many values came in, or why nothing changed
    std::size_t keys = 0;
};
/// Makes the store hold exactly the save's values: each key of the file takes its value and every other
/// key reads as its default again; all of it goes to the file in one write. Every row of the right kind
/// is taken, whatever its key (the engine knows no key of the game, and the wardrobe's items are stored
/// under their scene names). A file that cannot be read changes nothing.
ImportResult importSave(Prefs& store, std::string_view text);

/// The store as a save file written to `path` (through a temporary file beside it, renamed into
/// place, so a failed write leaves an older file whole). "" on success, else why.
std::string exportSaveFile(const Prefs& store, const std::string& path);
/// importSave on the file at `path` (at most kMaxSaveBytes are read).
ImportResult importSaveFile(Prefs& store, const std::string& path);

/// The SHA-256 of `bytes` in 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);

// --- from the game, the same calls on each target ----------------------------------------------------

/// Where saves stand, in words for the player.
struct SaveStatus {
    std::string kept;     ///< where progress is kept and whether it is safe ("Saved on this computer")
    std::string failing;  ///< why the latest save did not reach storage, retried meanwhile; "" when it did
};
SaveStatus saveStatus(const Prefs& store);

/// Hands the store to the player as a save file: in a page the browser's download, elsewhere a file
/// named whiskers-save.txt beside the store. Returns the line to show.
std::string offerSave(const Prefs& store);
/// Asks the player for a save file to import: in a page the browser's file picker, elsewhere the
/// whiskers-save.txt beside the store. The file's text arrives through takePickedSave, at once or once
/// the player picked one; returns "" then, or a line to show when there is nothing to import.
std::string askForSave(const Prefs& store);
/// The text of the file the player picked, once; false while there is none.
bool takePickedSave(std::string& text);

/// The file offerSave writes and askForSave reads outside a page ("" for a store in memory).
std::string saveFileBeside(const Prefs& store);

}  // namespace wh
