// The clip bank: the sound file's recipes rendered once, at start-up.
#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/scene_io/scene_io.h"

namespace wh {

// Renders the recipes of a sound file into a bank of named sample buffers and hands out shared,
// read-only banks. load() finds the file and calls fromText(), which parses on the calling thread
// and then spreads the rendering over workers; find() serves lookups afterwards. Finished banks
// sit in a cache keyed by folder and guarded by a mutex. A clip's length follows from its sample
// count, so 22050 samples last 0.5 s.
double SoundClip::length() const { return static_cast<double>(samples.size()) / ClipBank::kRate; }

ClipBank ClipBank::fromText(std::string_view text, const std::string& file) {
    const std::vector<synth::Recipe> recipes = synth::parse(text, file);
    ClipBank bank;
    // Sized before the workers start, so no element moves while they write, and each worker fills
    // just the slots whose index it drew from the counter.
    bank.clips_.resize(recipes.size());
    // Each clip is independent, so a few threads take turns; every clip comes out the same either way.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < recipes.size(); i = next++) {
            SoundClip& c = bank.clips_[i];
            c.name = recipes[i].name;
            c.loop = recipes[i].loop;
            c.samples = synth::render(recipes[i], kRate);
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread works too: four workers mean three extra
    // threads.
    for (unsigned t = 1; t < workers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no threads here (a browser build without them): this one renders the rest
        }
    }
    work();
    for (std::thread& t : threads) t.join();
    return bank;
}

std::shared_ptr<const ClipBank> ClipBank::load(const std::string& assetsDir) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ClipBank>> cache;
    const std::string dir = assetsDir.empty() ? std::string(WH_SOURCE_DIR) + "/assets" : assetsDir;
    // Held through the rendering, so a second caller for the same folder waits and receives the
    // finished bank instead of rendering it again.
    const std::lock_guard lock(mutex);
    if (auto it = cache.find(dir); it != cache.end()) return it->second;
    const std::string path = dir + "/sounds/clips.json";
    auto bank = std::make_shared<ClipBank>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::warning("no sound file at " + path + ": the game plays silently");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        try {
            *bank = fromText(text.str(), path);
        } catch (const SceneFileError& e) {
            Log::warning(std::string(e.what()) + " (the game plays silently)");
        }
    }
    // An empty bank from a missing or bad file is cached too, which keeps the warning to one; a
    // file put right later is not read again in this process.
    cache.emplace(dir, bank);
    return bank;
}

const SoundClip* ClipBank::find(std::string_view name) const {
    for (const SoundClip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace wh
