// The headless runner and the list of services every engine gets.
#include "platform/app/runner.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/game_hooks.h"
#include "platform/app/recorder.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/render/ui_art.h"
#include "platform/scene_io/scene_io.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"

namespace wh {

void installServices(Engine& e, const std::string& prefsPath) {
    // The store first: its end-of-frame write comes before the other services' end of frame.
    installPrefs(e, prefsPath);
    // Input before the others: its system samples the sources at the start of each frame, before anything reads it.
    installInput(e);
    installPhysics(e);
    installAnim(e);
    installAudio(e);
    installRender(e);
    installUi(e);
    installTouch(e);
    installAds(e);
    installIndicator(e);
    if (const GameHooks& game = gameHooks(); game.installServices) game.installServices(e);
}

namespace {
// The frame cap the game chose, kept with its engine.
struct FrameCap final : EngineSystem {
    int fps = 60;
};
}  // namespace

void setFrameCap(Engine& e, int fps) {
    FrameCap* cap = e.system<FrameCap>();
    if (!cap) cap = &e.addSystem(std::make_unique<FrameCap>());
    cap->fps = fps == 30 ? 30 : 60;
}

int frameCapOf(const Engine& e) {
    const FrameCap* cap = e.system<FrameCap>();
    return cap ? cap->fps : 60;
}

namespace {
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}
void digestTree(const SceneObject& o, std::uint64_t& h) {
    mix(h, o.name().data(), o.name().size());
    const char active = o.activeSelf() ? 1 : 0;
    mix(h, &active, 1);
    const glm::vec3 p = o.position();
    for (int i = 0; i < 3; ++i) {
        const long long q = std::llround(static_cast<double>(p[i]) * 1e4);
        mix(h, &q, sizeof q);
    }
    for (const ObjectRef& c : o.children())
        if (const SceneObject* x = c.get()) digestTree(*x, h);
}
}  // namespace

std::uint64_t stateDigest(const Engine& e) {
    std::uint64_t h = 1469598103934665603ull;
    for (SceneId id : {e.persistentSceneId(), e.activeSceneId()})
        if (const SceneInfo* s = e.scene(id))
            for (const ObjectRef& r : s->roots)
                if (const SceneObject* o = r.get()) digestTree(*o, h);
    const long long frames = e.time().frameCount;
    mix(h, &frames, sizeof frames);
    return h;
}

namespace {
// The build list of an assets folder; a folder that is not there, or a build list that is missing or
// empty, is an error naming the folder (a run or a check of nothing is never a success).
std::vector<std::string> buildListOf(const SceneSource& src, const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw SceneFileError(dir, "", "no such assets folder");
    std::vector<std::string> build = src.buildList();
    if (build.empty())
        throw SceneFileError(dir + "/scenes/build.json", "",
                             "no scenes on the build list (missing or empty) in the assets folder " + dir);
    return build;
}
}  // namespace

namespace {
// Writes one line for each picture or clip name of `uses` that the game has no picture or clip of (a
// line already written for the same value, by a scene that shares the prefab, is not written again;
// when all were, one line says so). Returns how many of them are unknown.
int reportUnknownNames(const std::vector<AssetUse>& uses, const ClipBank& clips, const std::string& what,
                       std::vector<std::string>& written) {
    int unknown = 0, fresh = 0;
    for (const AssetUse& u : uses) {
        const bool picture = u.kind == AssetUse::Kind::Picture;
        if (picture ? pictureKnown(u.name) : clips.find(u.name) != nullptr) continue;
        ++unknown;
        const std::string line = printable(u.file, 300) + ": " + printable(u.pointer, 120) + ": object \"" +
                                 printable(u.object, 80) + "\", field " + printable(u.field, 120) + ": no " +
                                 (picture ? "picture" : "sound clip") + " \"" + printable(u.name, 80) + "\"";
        if (std::find(written.begin(), written.end(), line) != written.end()) continue;
        written.push_back(line);
        std::printf("bad   %s: %s\n", what.c_str(), line.c_str());
        ++fresh;
    }
    if (unknown > 0 && fresh == 0) std::printf("bad   %s: the unknown names above\n", what.c_str());
    return unknown;
}

// The prefab files of an assets folder by name, sorted; none when it has no prefabs folder.
std::vector<std::string> prefabNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/prefabs", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

int checkScenes(const std::string& assetsDir) {
    const std::string dir = assetsDir.empty() ? defaultAssetsDir() : assetsDir;
    const SceneSource src = SceneSource::folder(dir);
    Engine e;  // the services register their classes as they are installed
    installServices(e);
    int bad = 0;
    try {
        const std::vector<std::string> build = buildListOf(src, dir);
        // The clip names the game has are those of its sound file; the pictures, those registered.
        const std::shared_ptr<const ClipBank> clips = ClipBank::load(dir);
        std::vector<std::string> written;
        // Each scene of the build list, then each prefab on its own, so one that no scene places yet is
        // read too.
        std::vector<std::pair<std::string, std::string>> checks;  // what, scene text
        for (std::size_t i = 0; i < build.size(); ++i) checks.emplace_back(std::to_string(i) + " " + build[i], "");
        const std::vector<std::string> prefabs = prefabNames(dir);
        for (const std::string& p : prefabs)
            checks.emplace_back("prefab " + p, R"({"scene": "Check", "objects": [{"prefab": ")" + p + R"("}]})");
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const std::string& what = checks[i].first;
            try {
                std::optional<std::pair<std::string, std::string>> text;
                if (i < build.size()) {
                    text = src.scene(build[i]);
                    if (!text) throw SceneFileError(dir + "/scenes/" + build[i] + ".json", "", "no such scene file");
                } else {
                    text = std::make_pair(checks[i].second, what);
                }
                if (reportUnknownNames(assetUses(text->first, text->second, src), *clips, what, written) > 0) {
                    ++bad;
                    continue;
                }
                std::printf("ok    %s\n", what.c_str());
            } catch (const SceneFileError& err) {
                ++bad;
                std::printf("bad   %s: %s\n", what.c_str(), err.what());
            }
        }
        std::printf("%zu scenes and %zu prefabs checked, %d bad\n", build.size(), prefabs.size(), bad);
    } catch (const SceneFileError& err) {
        std::printf("bad   build list: %s\n", err.what());
        return 2;
    }
    return bad == 0 ? 0 : 2;
}

std::string defaultAssetsDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef __EMSCRIPTEN__
    // The page's program carries its assets packed at /assets.
    if (fs::exists("/assets/scenes/build.json", ec)) return "/assets";
#endif
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "whiskers" / "assets"})
            if (fs::exists(candidate / "scenes" / "build.json", ec))
                return fs::weakly_canonical(candidate, ec).string();
    }
    return std::string(WH_SOURCE_DIR) + "/assets";
}

int startScene(Engine& e, const RunOptions& options) {
    SceneSource src = SceneSource::folder(e.assetsDir());
    std::vector<std::string> build;
    try {
        build = buildListOf(src, e.assetsDir());
    } catch (const SceneFileError& err) {
        std::fprintf(stderr, "%s\n", err.what());
        return 2;
    }
    e.scenes().setBuildList(build);

    std::string name = options.scene.empty() && !build.empty() ? build.front() : options.scene;
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        // An index too long for any number is as unknown as one past the end.
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
        if (ec != std::errc() || end != name.data() + name.size() || index >= build.size()) {
            std::fprintf(stderr, "no scene at build index %s (the build list has %zu)\n", printable(name, 40).c_str(),
                         build.size());
            return 2;
        }
        name = build[index];
    } else if (e.scenes().buildIndexOf(name) < 0) {
        std::fprintf(stderr, "scene %s is not on the build list\n", printable(name, 80).c_str());
        return 2;
    }
    // Check the first scene before anything runs, so a bad file is an exit status, not a warning.
    try {
        auto text = src.scene(name);
        if (!text) throw SceneFileError(e.assetsDir() + "/scenes/" + name + ".json", "", "no such scene file");
        checkScene(text->first, text->second, src);
    } catch (const SceneFileError& err) {
        std::fprintf(stderr, "%s\n", err.what());
        return 2;
    }
    if (!options.inputPath.empty()) {
        const std::string error = e.system<Input>()->loadScriptFile(options.inputPath);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    if (options.width > 0 && options.height > 0)
        e.system<RenderSystem>()->setScreenSize({options.width, options.height});
    installSceneFiles(e, src);
    if (const GameHooks& game = gameHooks(); game.beforeFirstScene) game.beforeFirstScene(e, name);
    if (options.sound) openSoundDevice(e);
    if (!e.scenes().loadNow(name)) return 2;
    return -1;
}

namespace {
// Ctrl-C and SIGTERM end a run that is heard the way they end the window: at the next frame, cleanly.
std::atomic<bool> g_stopHeard{false};
extern "C" void onStopHeard(int) { g_stopHeard.store(true); }

// Catches SIGINT and SIGTERM while it lives and puts back what was there before.
class StopSignals {
public:
    StopSignals() {
        g_stopHeard.store(false);
        struct sigaction sa {};
        sa.sa_handler = onStopHeard;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &int_);
        sigaction(SIGTERM, &sa, &term_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &int_, nullptr);
        sigaction(SIGTERM, &term_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool stopped() const { return g_stopHeard.load(); }

private:
    struct sigaction int_ {};
    struct sigaction term_ {};
};
}  // namespace

int runHeadless(const RunOptions& options) {
    // A recorded session replays on its own seed, scene, store and clock.
    if (!options.inputPath.empty() && isSessionFile(options.inputPath)) {
        Session session;
        if (const std::string error = readSession(options.inputPath, session); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        return replaySession(options, session);
    }
    EngineConfig config;
    config.seed = options.seed;
    config.assetsDir = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    Engine e(config);
    installServices(e, options.prefsPath.empty() ? Prefs::defaultPath() : options.prefsPath);
    // Caught before the device opens: a run paced for a person is ended by one, as the window is.
    std::optional<StopSignals> stop;
    if (options.sound) stop.emplace();
    if (const int status = startScene(e, options); status >= 0) return status;
    int ran = options.frames;
    if (options.sound) {
        // Heard by a person: the virtual clock still steps 1/60 s a frame, paced to the wall clock.
        const auto start = std::chrono::steady_clock::now();
        ran = 0;
        while (ran < options.frames && !e.quitRequested() && !stop->stopped()) {
            e.runFrames(1);
            ++ran;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667LL * ran));
        }
        closeSoundDevice(e);
    } else {
        e.runFrames(options.frames);
    }
    std::printf("ran %d frames of %s (seed %llu)\n", ran, e.scenes().activeName().c_str(),
                static_cast<unsigned long long>(options.seed));
    if (options.digest) std::printf("digest: %016llx\n", static_cast<unsigned long long>(stateDigest(e)));
    return options.atEnd ? options.atEnd(e) : 0;
}

}  // namespace wh
