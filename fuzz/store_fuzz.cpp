// The store reader: any bytes in the preferences file open as a store (or are moved aside and the
// store starts from defaults), read, take a write and flush, never a crash.
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_common.h"
#include "platform/prefs/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::engine();  // quiet log
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("whiskers-store-fuzz-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        wh::Prefs p(file.string());
        (void)p.getInt("Coin");
        (void)p.getString("Cat");
        p.setInt("Coin", p.getInt("Coin") + 1);
        p.setString("fuzz", "x");
        p.flush();
    }
    {
        wh::Prefs again(file.string());  // what was written must read back
        if (again.persistent() && again.getString("fuzz") != "x") {
            for (const wh::LogLine& l : wh::Log::lines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
            std::abort();  // a write that was flushed without a warning is gone
        }
    }
    fs::remove_all(dir);
    return 0;
}
