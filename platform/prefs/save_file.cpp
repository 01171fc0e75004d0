// Save files: the store's rows as text with a version line and a SHA-256 line, read back strictly (a
// file that is not whole and ours changes nothing), and the target's way of handing one to the player.
#include "platform/prefs/save_file.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include "platform/core/log.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// The trailing space belongs to the prefix: readSave parses whatever follows it on the first line
// as the format number, so "whiskers-save 1" leaves just "1".
constexpr std::string_view kMagic = "whiskers-save ";
constexpr std::string_view kChecksum = "sha256 ";
// Both limits count bytes after unescaping, as readRow checks them. A key of 256 bytes can
// therefore fill 768 characters of its line when each byte is written as %HH.
constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::size_t kMaxTextBytes = 64u << 10;
// Export and import share this name, so on a target without its own picker askForSave reads the
// file that offerSave wrote.
constexpr const char* kSaveName = "whiskers-save.txt";

// --- SHA-256 (FIPS 180-4) ------------------------------------------------------------------------

constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must stay between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value. The calls here use constants from 2 to 25.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into the running state `h`. The caller has to feed the blocks in order
// and pad the last one itself. The sums rely on unsigned arithmetic wrapping modulo 2^32.
void compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::uint32_t w[64];
    // The words are big-endian whatever the machine's byte order. Each byte is widened to 32
    // unsigned bits before its shift, since a byte of 0x80 or more shifted by 24 would overflow a
    // signed int.
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The eighth working variable is called `k` because `h` is already the state array.
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift down runs from the last variable to the first, so each one is read before it
        // is overwritten; `e` needs the old `d`, and `a` comes last because `b` takes its old
        // value.
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::uint32_t add[8] = {a, b, c, d, e, f, g, k};
    for (int i = 0; i < 8; ++i) h[i] += add[i];
}

// --- rows --------------------------------------------------------------------------------------------

bool plain(unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; }

// Output holds no space, newline or bare '%', so a field can't break a row apart: "a b" becomes
// "a%20b" and "50%" becomes "50%25". Going through unsigned char matters, as a byte past ASCII
// could be negative as a plain char and index outside kHex.
std::string escape(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (plain(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Gives -1 for a character that is not a hex digit. Both letter cases are accepted, so escapes
// typed by hand in lower case are read too; readSave narrows this for the checksum line.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes a field stands for; false for a stray character or a broken %HH.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c == '%') {
            // The bounds tests turn an escape cut off by the end of the field, such as "%4", into
            // -1 and so into a refusal. A whole one like "%41" gives 4 * 16 + 1 = 65, the letter
            // A, and the loop then skips its two digits.
            const int hi = i + 1 < field.size() ? hexDigit(field[i + 1]) : -1;
            const int lo = i + 2 < field.size() ? hexDigit(field[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (plain(c)) {
            out += field[i];
        } else {
            return false;
        }
    }
    return true;
}

// A whole decimal number (optional minus, digits only) that fits `T`.
template <class T>
bool wholeNumber(std::string_view text, T& out) {
    // from_chars skips no leading spaces, reports a value out of range through `ec`, and stops at
    // the first character that doesn't fit. The `ptr == end` test below is what refuses "12x".
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string lineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + " is not a row of a save (" + what + ")";
}

// A row's fields: "KIND KEY VALUE", one space apart.
std::string readRow(std::string_view line, std::size_t number, Prefs::Value& row) {
    // For "int Coin 120" the spaces are at 3 and 8, so the fields are "int", "Coin" and "120".
    // Exactly two spaces are allowed; spaces inside a key or text arrive as %20. An empty return
    // from this function means the row is good.
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos)
        return lineError(number, "it wants a kind, a key and a value");
    const std::string_view kind = line.substr(0, a), key = line.substr(a + 1, b - a - 1), value = line.substr(b + 1);
    // The key is checked in its decoded form, so "%41" and "A" are the same key to the duplicate
    // check in readSave. Two spaces in a row after the kind leave an empty key, which is refused
    // here.
    if (!unescape(key, row.key) || row.key.empty() || row.key.size() > kMaxKeyBytes)
        return lineError(number, "a bad key");
    if (kind == "int") {
        row.isString = false;
        if (!wholeNumber(value, row.ivalue)) return lineError(number, "not a 32-bit integer");
    } else if (kind == "text") {
        row.isString = true;
        // An empty text is written as nothing after the key's space.
        if (!unescape(value, row.svalue) || row.svalue.size() > kMaxTextBytes) return lineError(number, "a bad text");
    } else {
        return lineError(number, "an unknown kind");
    }
    return {};
}

// A file's bytes, at most `limit` + 1 of them so a longer one shows as such.
bool readCapped(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = "there is no file " + path;
        return false;
    }
    // The status follows symbolic links, so a link to a regular file passes. A folder or a pipe is
    // turned away before it is opened, as opening a pipe could block.
    if (!fs::is_regular_file(st)) {
        error = path + " is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    // The one extra byte tells "exactly at the limit" from "too long": with a limit of 1048576, a
    // longer file comes back as 1048577 bytes and readSave refuses it by size.
    out.resize(limit + 1);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    // Reading a file shorter than the buffer sets the end and fail bits, which is the normal case
    // here. So only `bad` counts as an error, and gcount gives the true length.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// A file picked on this computer: the one beside the store, read when asked.
std::string& pickedHere() {
    static std::string bytes;
    return bytes;
}
// Kept apart from the bytes because an empty file is still a pick: it must reach readSave, which
// answers that the file is empty, and not look like no pick at all.
bool& havePickedHere() {
    static bool have = false;
    return have;
}

}  // namespace

// Hashes the full blocks in place, then pads the rest in `tail`: a 0x80 byte, zeros, and the
// message length in bits as a big-endian 64-bit number at the very end.
std::string sha256Hex(std::string_view bytes) {
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 64; left -= 64, p += 64) compress(h, p);
    unsigned char tail[128] = {};
    std::memcpy(tail, p, left);
    tail[left] = 0x80;
    // The marker and the length need 9 bytes after the leftover ones. With 55 left over, 64 fit in
    // one block; with 56 it takes 65, so a second block is used.
    const std::size_t blocks = left + 9 > 64 ? 2 : 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // Fills from the last byte backwards, lowest bits first. For a 3-byte input `bits` is 24, and
    // tail[63] gets 24 while the seven bytes before it get 0.
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < blocks; ++i) compress(h, tail + 64 * i);
    std::string out;
    char digits[9];
    for (const std::uint32_t word : h) {
        // The padding to eight digits keeps leading zeros; without it the result could be shorter
        // than the 64 digits readSave demands.
        std::snprintf(digits, sizeof digits, "%08x", word);
        out += digits;
    }
    return out;
}

// Sorting pointers leaves the caller's rows untouched and copies no strings. The fixed order makes
// equal contents give the same bytes, and so the same checksum, however the rows came in.
std::string writeSave(const std::vector<Prefs::Value>& rows) {
    std::vector<const Prefs::Value*> sorted;
    for (const Prefs::Value& v : rows) sorted.push_back(&v);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
    std::string out = std::string(kMagic) + std::to_string(kSaveFormat) + "\n";
    for (const Prefs::Value* v : sorted) {
        out += v->isString ? "text " : "int ";
        out += escape(v->key);
        out += ' ';
        out += v->isString ? escape(v->svalue) : std::to_string(v->ivalue);
        out += '\n';
    }
    // The hash is taken before the append changes `out`, so it covers everything up to and
    // including the newline of the last row, and not the "sha256 " prefix. readSave cuts at the
    // same place.
    out += std::string(kChecksum) + sha256Hex(out) + "\n";
    return out;
}

SaveRead readSave(std::string_view text) {
    SaveRead r;
    // Clearing the rows means a refusal never hands back a partly read save, even when a late row
    // is the bad one.
    const auto refuse = [&](std::string why) {
        r.rows.clear();
        r.error = std::move(why);
        return r;
    };
    if (text.empty()) return refuse("the file is empty");
    if (text.size() > kMaxSaveBytes)
        return refuse("the file is too large to be a save (over " + std::to_string(kMaxSaveBytes >> 20) + " MB)");
    // With no newline at all, `first` is the whole text, so a file cut inside its first line still
    // gets the magic and format checks before it is called short. A file converted to CRLF line
    // ends fails here, since "1\r" is not a whole number.
    const std::size_t firstEnd = text.find('\n');
    const std::string_view first = text.substr(0, firstEnd);
    if (!first.starts_with(kMagic)) return refuse("not a Whiskers save file");
    int format = 0;
    if (!wholeNumber(first.substr(kMagic.size()), format) || format < 1)
        return refuse("not a Whiskers save file (its first line is damaged)");
    // Tested before the checksum and the rows, because a newer format may differ in both; the
    // player then hears about the version and not about damage.
    if (format > kSaveFormat)
        return refuse("a save from a newer Whiskers (format " + std::to_string(format) + "; this one reads format " +
                      std::to_string(kSaveFormat) + ")");
    // Whole: it ends with the checksum line, which covers every byte before it.
    const std::string_view cut = "the file is cut short (it does not end with its checksum line)";
    if (firstEnd == std::string_view::npos || text.back() != '\n') return refuse(std::string(cut));
    // The search starts before the final newline. With "whiskers-save 1" and "int Coin 120" as the
    // first two lines, the checksum line starts at 16 + 13 = 29. When the first line is the only
    // one, nothing is found and npos + 1 wraps to 0, which the next test catches.
    const std::size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
    if (lastStart <= firstEnd) return refuse(std::string(cut));
    const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
    if (!last.starts_with(kChecksum)) return refuse(std::string(cut));
    const std::string_view sum = last.substr(kChecksum.size());
    // Upper-case digits are refused because sha256Hex writes lower case and the comparison below
    // is by character.
    if (sum.size() != 64 ||
        !std::all_of(sum.begin(), sum.end(), [](char c) { return hexDigit(c) >= 0 && !(c >= 'A' && c <= 'F'); }))
        return refuse("the file is damaged (its checksum line is not a SHA-256)");
    if (sha256Hex(text.substr(0, lastStart)) != sum) return refuse("the file is damaged (its checksum does not match)");

    std::set<std::string, std::less<>> seen;
    std::size_t number = 1;
    // The byte before `lastStart` is a newline, so each search succeeds and `at` lands exactly on
    // `lastStart` at the end. A save with no rows skips the loop and is valid.
    for (std::size_t at = firstEnd + 1; at < lastStart;) {
        const std::size_t end = text.find('\n', at);
        ++number;
        Prefs::Value row;
        if (std::string why = readRow(text.substr(at, end - at), number, row); !why.empty()) return refuse(why);
        if (!seen.insert(row.key).second) return refuse(lineError(number, "its key came before"));
        r.rows.push_back(std::move(row));
        at = end + 1;
    }
    return r;
}

// The whole text is parsed and checked before the first write to the store, which is what lets a
// bad file leave it unchanged.
ImportResult importSave(Prefs& store, std::string_view text) {
    ImportResult out;
    SaveRead read = readSave(text);
    if (!read.error.empty()) {
        out.message = "Not imported: " + read.error;
        return out;
    }
    std::set<std::string, std::less<>> inFile;
    for (const Prefs::Value& v : read.rows) inFile.insert(v.key);
    // Keys the save does not have read as their defaults, as on the day it was written.
    for (const Prefs::Value& v : store.values()) {
        // values() returned its own copy, so writing to the store inside this loop doesn't disturb
        // the iteration. If the store has Coin and Hat and the save only Coin, Hat gets its kind's
        // default here and Coin is set in the next loop.
        if (inFile.count(v.key) != 0) continue;
        if (v.isString)
            store.setString(v.key, "");
        else
            store.setInt(v.key, 0);
    }
    for (const Prefs::Value& v : read.rows) {
        if (v.isString)
            store.setString(v.key, v.svalue);
        else
            store.setInt(v.key, v.ivalue);
    }
    // Writing now puts the resets and the new values into one transaction, without waiting for the
    // next tick.
    store.flush();
    out.ok = true;
    out.keys = read.rows.size();
    out.message = "Imported a save of " + std::to_string(out.keys) + " values";
    return out;
}

std::string exportSaveFile(const Prefs& store, const std::string& path) {
    const std::string text = writeSave(store.values());
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return path + " is a folder";
    // The temporary file sits in the target's folder so that the rename stays on one file system,
    // and the process id keeps two running games from writing to the same one.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + temp + " (" + std::strerror(errno) + ")";
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered bytes may fail only when they are pushed out, so the flush has to come before
        // the stream is tested. The enclosing block closes the file before it is renamed.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return "cannot write " + path + " (" + std::strerror(errno) + ")";
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // A separate code for the clean-up, so that removing the temporary file can't overwrite
        // the reason in `ec` that the message reports.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return "cannot write " + path + " (" + ec.message() + ")";
    }
    return {};
}

ImportResult importSaveFile(Prefs& store, const std::string& path) {
    std::string bytes, error;
    if (!readCapped(path, kMaxSaveBytes, bytes, error)) return {false, "Not imported: " + error, 0};
    return importSave(store, bytes);
}

// `failing` names one problem at most. The store's own write problem wins, and the target's copy
// problem is asked for only when there is none.
SaveStatus saveStatus(const Prefs& store) {
    const StoreTarget& target = storeTarget();
    SaveStatus s;
    if (target.kept)
        s.kept = target.kept(store.persistent());
    else
        s.kept = store.persistent() ? "Saved on this computer" : "Not saved: progress lasts until the game closes";
    if (std::string problem = store.writeProblem(); !problem.empty())
        s.failing = "Not saved: " + problem + "; retrying";
    else if (target.copyProblem)
        if (std::string copy = target.copyProblem(); !copy.empty()) s.failing = std::move(copy);
    return s;
}

// For a store at "/a/b/prefs.db" this is "/a/b/whiskers-save.txt"; a bare "prefs.db" has no parent
// folder and gives just the file name.
std::string saveFileBeside(const Prefs& store) {
    if (store.path().empty()) return {};
    const fs::path p(store.path());
    return (p.has_parent_path() ? p.parent_path() / kSaveName : fs::path(kSaveName)).string();
}

// A target with its own way to offer a file gets the text directly and no path is involved.
// Otherwise the file is written beside the store, which a store in memory can't do as it has no
// path.
std::string offerSave(const Prefs& store) {
    const std::string text = writeSave(store.values());
    if (const auto offer = storeTarget().offerFile)
        return offer(kSaveName, text) ? "Exported: see your downloads" : "Could not export the save";
    const std::string path = saveFileBeside(store);
    if (path.empty()) return "Nothing to export to: progress is not saved";
    if (std::string error = exportSaveFile(store, path); !error.empty()) {
        Log::warning("save: " + error);
        return "Could not export: " + error;
    }
    Log::plain("save: exported " + std::to_string(store.values().size()) + " values to " + path);
    return "Exported to " + path;
}

// An empty return means the request went through, not that the text is there. With a picker it may
// come much later, so the caller keeps asking takePickedSave; without one the file has already
// been read here.
std::string askForSave(const Prefs& store) {
    if (const auto pick = storeTarget().pickFile) return pick() ? "" : "Could not open the file picker";
    const std::string path = saveFileBeside(store);
    if (path.empty()) return "Nothing to import: progress is not saved";
    std::string error;
    if (!readCapped(path, kMaxSaveBytes, pickedHere(), error)) return "Nothing to import: " + error;
    havePickedHere() = true;
    return {};
}

bool takePickedSave(std::string& text) {
    if (const auto take = storeTarget().takeFile) return take(text);
    if (!havePickedHere()) return false;
    // The flag drops first, so the same pick is handed out once and the next call returns false
    // until askForSave reads a file again.
    havePickedHere() = false;
    text = std::move(pickedHere());
    pickedHere().clear();
    return true;
}

}  // namespace wh
