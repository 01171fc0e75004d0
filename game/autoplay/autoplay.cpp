// The autoplay's route through the game (launch, menus, both environments, free roam, wardrobe), its
// finger and stick, what it reads off the screen, and its progress lines.
#include "game/autoplay/autoplay.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "game/autoplay/autoplay_bot.h"
#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/state/Keys.h"
#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/input/input.h"
#include "platform/touch/touch.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/png.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"

namespace game {
using namespace wh;

namespace autoplay {
namespace {

/// Ends the run early and well: the scene asked for with --until was reached.
struct Reached {};

constexpr double kPanelSeconds = 3.0;
constexpr double kCameraSeconds = 2.5;
constexpr double kLoadSeconds = 15.0;  // the level panel waits 6 s, the splash 5 s of real time

int number(const std::string& s) {
    int v = 0;
    const char* b = s.data();
    while (b != s.data() + s.size() && (*b < '0' || *b > '9')) ++b;
    std::from_chars(b, s.data() + s.size(), v);
    return v;
}

// The keys the kill test compares with the store after a kill: every value the route writes and
// does not take back, in the order they appear on a progress line.
constexpr std::string_view kWatchedKeys[] = {keys::Coin, keys::UnlockEnviorment1, keys::UnlockEnviorment2, keys::Cat,
                                             keys::Coller};

}  // namespace

// The album: an offscreen target and a renderer of its own, opened at the first picture. Drawing only
// reads the scene, so a run with an album is the same run.
struct Bot::Album {
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer> renderer;
    int pictures = 0;
    double nextAt = 0.0;  // simulated seconds
    bool failed = false;
    std::string waiting;  // a picture asked for while the scene was not yet worth drawing
};

Bot::Bot(Engine& e, const AutoplayOptions& options)
    : e_(e), options_(options), wallStart_(std::chrono::steady_clock::now()) {
    if (options_.albumDir.empty()) return;
    album_ = std::make_unique<Album>();
    std::error_code ec;
    std::filesystem::create_directories(options_.albumDir, ec);  // a failure shows at the first picture
}

Bot::~Bot() = default;

void Bot::snapshot(std::string label) {
    if (!album_ || album_->failed) return;
    Album& a = *album_;
    // A scene just built is drawn, as on a screen, once its scripts have had their first frame.
    if (!worthDrawing(e_)) {
        a.waiting = label;
        return;
    }
    a.waiting.clear();
    const glm::ivec2 size = e_.system<RenderSystem>()->screenSize();
    std::string error;
    if (!a.target || a.target->size() != size) {
        a.renderer.reset();
        a.target = openOffscreen(size, error);
        if (a.target) a.renderer = makeGles3Renderer(error);
        if (!a.target || !a.renderer) {
            a.failed = true;
            std::fprintf(stderr, "autoplay: no album: %s\n", error.c_str());
            return;
        }
    }
    a.target->bind();
    DrawFrame frame;
    collectFrame(e_, frame);
    a.renderer->draw(frame);
    std::vector<std::uint8_t> pixels;
    a.target->readPixels(pixels);
    // "017-enviorment1-level-5-won.png": the order of the run, then what it shows.
    std::string name;
    for (const char c : label) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::isalnum(static_cast<unsigned char>(l))) name += l;
        else if (!name.empty() && name.back() != '-') name += '-';
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++a.pictures);
    const std::string path = (std::filesystem::path(options_.albumDir) / (number + name + ".png")).string();
    if (std::string why; !writePng(path, size, pixels, &why)) {
        a.failed = true;
        std::fprintf(stderr, "autoplay: cannot write %s: %s\n", path.c_str(), why.c_str());
    }
}

// The finger, the stick and time ----------------------------------------------------------------------

void Bot::tap(glm::vec2 at) {
    input::PointerEvent ev;
    ev.phase = input::PointerEvent::Phase::Tap;
    ev.at = at;
    e_.system<Input>()->pushPointer(ev);
}

namespace {
// Where a finger lands on the named element as the screen shows it: its centre, or else the first
// point of a grid over it that the hit test gives to it (part of it may lie under something else).
// None when no point does.
std::optional<glm::vec2> pointOn(std::string_view name) {
    UiSystem* ui = uiSystem();
    if (!ui) return std::nullopt;
    const ObjectRef element = ui->elementNamed(name);
    ScreenQuad quad;
    if (!element || !screenQuad(*element, quad)) return std::nullopt;
    const auto reaches = [&](glm::vec2 p) { return ui->hitAt(p).element == element; };
    if (reaches(quad.center())) return quad.center();
    const auto& c = quad.corners;  // bottom left, bottom right, top right, top left
    for (int iy = 1; iy < 6; ++iy)
        for (int ix = 1; ix < 6; ++ix) {
            const float u = ix / 6.0f, v = iy / 6.0f;
            const glm::vec2 p = glm::mix(glm::mix(c[0], c[1], u), glm::mix(c[3], c[2], u), v);
            if (reaches(p)) return p;
        }
    return std::nullopt;
}
}  // namespace

bool Bot::canTap(std::string_view name) const {
    const std::optional<glm::vec2> at = pointOn(name);
    return at && hitAt(*at).button;
}

void Bot::tapButton(std::string_view name) {
    const std::optional<glm::vec2> at = pointOn(name);
    if (!at || !hitAt(*at).button)
        throw Stuck(scene() + ": the button " + std::string(name) + " is not on the screen to tap");
    if (options_.verbose)
        note("  tap " + std::string(name) + " at " + std::to_string(int(at->x)) + "," + std::to_string(int(at->y)));
    tap(*at);
    step();
}

namespace {
constexpr int kThumb = 0;   // the finger on the stick
constexpr int kFinger = 1;  // the finger that holds a button

input::PointerEvent finger(input::PointerEvent::Phase phase, int id, glm::vec2 at) {
    input::PointerEvent ev;
    ev.phase = phase;
    ev.finger = id;
    ev.at = at;
    return ev;
}
}  // namespace

// The floating stick: the thumb lands on the stick where it rests, then drags as far from there as the
// push should be strong (the stick reads nothing inside its dead zone). Where a scene has no stick on
// the screen (or it is hidden behind a panel) the on-screen controls' axes stand in for it.
void Bot::stick(glm::vec2 v) {
    Input& in = *e_.system<Input>();
    if (thumbDown_ && thumbScene_ != e_.activeSceneId()) thumbDown_ = false;  // that stick went with its scene
    const ObjectRef pad = named("Joystick");
    const Ref<TouchStick> touchStick =
        pad && pad->activeInHierarchy() ? pad->getComponent<TouchStick>() : Ref<TouchStick>{};
    ScreenQuad quad;
    const bool onScreen = touchStick && screenQuad(*pad, quad);
    const float length = glm::length(v);
    if (!onScreen || length < 1e-3f) {
        if (thumbDown_) in.pushPointer(finger(input::PointerEvent::Phase::Up, kThumb, thumbAt_));
        thumbDown_ = false;
        input::onScreen().setStick(onScreen ? 0.0f : v.x, onScreen ? 0.0f : v.y);
        return;
    }
    input::onScreen().setStick(0.0f, 0.0f);
    const float radius = std::max(1.0f, glm::length(quad.corners[1] - quad.corners[0]) * 0.5f);
    if (!thumbDown_) {
        thumbOrigin_ = quad.center();
        thumbScene_ = e_.activeSceneId();
        in.pushPointer(finger(input::PointerEvent::Phase::Down, kThumb, thumbOrigin_));
        thumbDown_ = true;
    }
    const float push = std::min(length, 1.0f);
    const float dz = touchStick->deadZone;
    thumbAt_ = thumbOrigin_ + v / length * (dz + push * (1.0f - dz)) * radius * 0.999f;
    in.pushPointer(finger(input::PointerEvent::Phase::Move, kThumb, thumbAt_));
}

void Bot::hold(std::string_view name, int frames) {
    const std::optional<glm::vec2> at = pointOn(name);
    if (!at) {
        if (name == "JumpButton") {  // no such button on the screen: the on-screen controls stand in
            input::onScreen().setButton("Jump", true);
            step(frames);
            input::onScreen().setButton("Jump", false);
        }
        return;
    }
    Input& in = *e_.system<Input>();
    in.pushPointer(finger(input::PointerEvent::Phase::Down, kFinger, *at));
    step(frames);
    in.pushPointer(finger(input::PointerEvent::Phase::Up, kFinger, *at));
}

void Bot::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        e_.runFrames(1);
        if (album_ && !album_->waiting.empty()) snapshot(album_->waiting);
        if (album_ && e_.time().realtime >= album_->nextAt) {
            album_->nextAt = e_.time().realtime + 30.0;
            snapshot(scene());
        }
        if (options_.until != "all" && scene() == options_.until) throw Reached{};
    }
}

// Reading the screen ----------------------------------------------------------------------------------

std::string Bot::scene() const { return e_.scenes().activeName(); }

namespace {
void indexTree(const SceneObject& o, std::unordered_map<std::string, ObjectRef>& out) {
    out.try_emplace(o.name(), o.self());  // the first in document order
    for (const ObjectRef& c : o.children())
        if (const SceneObject* x = c.get()) indexTree(*x, out);
}
}  // namespace

ObjectRef Bot::named(std::string_view name) const {
    const auto rebuild = [&] {
        names_.clear();
        indexed_ = e_.activeSceneId();
        if (const SceneInfo* s = e_.scene(indexed_))
            for (const ObjectRef& r : s->roots)
                if (const SceneObject* o = r.get()) indexTree(*o, names_);
    };
    if (indexed_ != e_.activeSceneId()) rebuild();
    auto it = names_.find(std::string(name));
    if (it != names_.end() && !it->second) {
        rebuild();  // removed since: objects made at run time take its place
        it = names_.find(std::string(name));
    }
    return it == names_.end() ? ObjectRef{} : it->second;
}

bool Bot::shown(std::string_view name) const {
    const ObjectRef o = named(name);
    return o && o->activeInHierarchy();
}

std::string Bot::text(std::string_view name) const {
    const ObjectRef o = named(name);
    if (!o) return {};
    const Ref<Text> t = o->getComponent<Text>();
    return t ? t->text : std::string();
}

int Bot::coins() const { return shown("CoinText") ? number(text("CoinText")) : wh::prefs(e_).getInt(keys::Coin); }

float Bot::hunger() const {
    const ObjectRef o = named("HungerBar");
    const Ref<Bar> bar = o ? o->getComponent<Bar>() : Ref<Bar>{};
    return bar ? bar->value() : 100.0f;
}

std::vector<Objective> Bot::objectives() const {
    std::vector<Objective> out;
    for (int i = 1; i <= 3; ++i) {
        const std::string label = text("Task" + std::to_string(i) + "text");
        Objective o;
        std::size_t at = 0;
        if (label.rfind("Touch", 0) == 0) {
            o.touch = true;
            at = 5;
        } else if (label.rfind("Destroy", 0) == 0) {
            at = 7;
        } else {
            continue;
        }
        while (at < label.size() && label[at] != ' ') o.kind += label[at++];
        o.target = number(label.substr(at));
        o.count = number(text("task" + std::to_string(i) + "counter"));
        out.push_back(o);
    }
    return out;
}

// Output ----------------------------------------------------------------------------------------------

double Bot::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
}

void Bot::note(const std::string& line) const {
    if (options_.quiet) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Bot::progress(const std::string& stepName, const std::string& detail) {
    char head[96];
    std::snprintf(head, sizeof head, "step %d | sim %.1fs | wall %.3fs | ", ++steps_, e_.time().realtime,
                  wallSeconds());
    std::string line = head + scene() + " | " + stepName;
    if (!detail.empty()) line += " | " + detail;
    snapshot(stepName);
    const std::vector<Objective> goals = objectives();
    if (!goals.empty() && shown("Task1text")) {
        line += " | objectives";
        for (const Objective& o : goals) line += " " + std::to_string(o.count) + "/" + std::to_string(o.target);
        char h[32];
        std::snprintf(h, sizeof h, " | hunger %.0f", static_cast<double>(hunger()));
        line += h;
    }
    line += " | coins " + std::to_string(coins()) + " | store";
    const Prefs& p = wh::prefs(e_);
    for (const std::string_view key : kWatchedKeys)
        line += " " + std::string(key) + "=" + std::to_string(p.getInt(key));
    for (const std::string& owned : {boughtCat_, boughtCollar_})
        if (!owned.empty()) line += " " + owned + "=" + std::to_string(p.getInt(owned));
    note(line);
}

// Route -----------------------------------------------------------------------------------------------

bool Bot::reached(std::string_view sceneName) const { return scene() == sceneName && !e_.scenes().loading(); }

namespace {
glm::vec3 cameraAt() {
    const Ref<Camera> cam = mainCamera();
    return cam ? cam->object()->position() : glm::vec3(0.0f);
}
}  // namespace

// Taps a menu button that moves the menu's camera to another viewpoint, and waits until it stands.
void Bot::menuTo(std::string_view button) {
    const glm::vec3 before = cameraAt();
    tapUntil(button, [&] { return glm::length(cameraAt() - before) > 0.5f; }, kCameraSeconds,
             "menu: " + std::string(button));
    // The view is a person's cue: wait until the camera has come to rest.
    glm::vec3 last = cameraAt();
    step();
    waitFor(
        [&] {
            const glm::vec3 now = cameraAt();
            const bool still = glm::length(now - last) < 1e-4f;
            last = now;
            return still;
        },
        kCameraSeconds);
}

void Bot::toMenu() {
    if (!waitFor([&] { return reached("MainMenu"); }, kLoadSeconds))
        throw Stuck(scene() + ": the main menu did not come up");
    step(2);
}

void Bot::leaveToMenu(std::string_view homeButton) {
    tapUntil(homeButton, [&] { return scene() == "Splash"; }, kPanelSeconds, scene());
    progress("home", "back through the splash");
    toMenu();
}

void Bot::startLevel(int env, int level) {
    menuTo("PlayButton");
    menuTo("AdventureButton");
    menuTo("LevelModeButton");
    const std::string want = env == 1 ? "ENVIORMENT1" : "ENVIORMENT2";
    tapUntil("Env" + std::to_string(env) + "Level" + std::to_string(level), [&] { return reached(want); },
             kLoadSeconds, "level selection");
}

void Bot::playEnvironment(int env) {
    const std::string name = env == 1 ? "ENVIORMENT1" : "ENVIORMENT2";
    startLevel(env, 1);
    progress("level selection", "chose level 1");
    for (int level = 1; level <= 5; ++level) {
        const std::string where = name + " level " + std::to_string(level);
        playLevel(where);
        ++levelsWon_;
        progress(where + " won");
        // Next level, also after the last one: that is what records the environment as done (and
        // starts it over at level 1, which the bot leaves through the pause panel).
        const SceneId before = e_.activeSceneId();
        tapUntil("NextButton", [&] { return e_.activeSceneId() != before && reached(name); }, kLoadSeconds,
                 where + " completion panel");
        if (level == 5) {
            if (!waitFor([&] { return canTap("ObjectiveOkButton"); }, kPanelSeconds))
                throw Stuck(name + ": no objective panel after the last level");
            tapUntil("ObjectiveOkButton", [&] { return !shown("Objectivepanel"); }, kPanelSeconds, name);
            tapUntil("PauseButton", [&] { return shown("Pausepanel"); }, kPanelSeconds, name + " pause");
            leaveToMenu("PauseHomeButton");
        }
    }
}

void Bot::playFree(int which) {
    const std::string name = which == 1 ? "FreeENVIORMENT1" : "FreeENVIORMENT2";
    menuTo("PlayButton");
    menuTo("AdventureButton");
    menuTo("FreeModeButton");
    tapUntil(which == 1 ? "FreeEnv1Button" : "FreeEnv2Button", [&] { return reached(name); }, kLoadSeconds,
             "level selection");
    roam(60.0);
    progress(name + " roamed for a minute");
    tapUntil("PauseButton", [&] { return shown("Pausepanel"); }, kPanelSeconds, name + " pause");
    leaveToMenu("PauseHomeButton");
}

// Coins come from breaking items; a player short of the wardrobe's prices plays more levels.
void Bot::earnCoins(int needed) {
    for (int round = 0; coins() < needed; ++round) {
        if (round == 10) throw Stuck("wardrobe: " + std::to_string(coins()) + " coins after ten more levels");
        const int env = 1 + (round / 5) % 2, level = 1 + round % 5;
        startLevel(env, level);
        const std::string where =
            std::string(env == 1 ? "ENVIORMENT1" : "ENVIORMENT2") + " level " + std::to_string(level);
        playLevel(where);
        progress(where + " won again", "for coins");
        leaveToMenu("CompleteHomeButton");
    }
}

namespace {
// What a wardrobe screen of the menu asks for its second item: the one the bot buys, a tap right of
// the first.
template <class Screen>
int secondPrice(const char* what) {
    const Ref<Screen> screen = Screen::instance;
    if (!screen || screen->UnlockPrice.size() < 2) throw Stuck("wardrobe: no price of a second " + std::string(what));
    return screen->UnlockPrice[1];
}

// The name of the model a wardrobe display shows now.
std::string shownModel(Engine& e, std::string_view display) {
    const ObjectRef d = e.find(display);  // the menu's own display, shown
    if (!d) return {};
    for (const ObjectRef& c : d->children())
        if (c->activeSelf()) return c->name();
    return {};
}
}  // namespace

void Bot::shop() {
    struct Screen {
        const char* open;
        const char* prefix;
        const char* display;
        std::string* bought;
    };
    const Screen screens[] = {{"AnimalsButton", "Cat", "CatDisplay", &boughtCat_},
                              {"CollerButton", "Coller", "CollerDisplay", &boughtCollar_}};
    menuTo("PlayButton");
    progress("wardrobe", "to buy a cat and a collar");
    for (const Screen& s : screens) {
        const std::string p = s.prefix;
        menuTo(s.open);
        tapUntil(p + "RightButton", [&] { return shown(p + "BuyButton"); }, kPanelSeconds, "wardrobe: " + p);
        const std::string item = shownModel(e_, s.display);
        tapUntil(p + "BuyButton", [&] { return shown(p + "PurchasedDialogue"); }, kPanelSeconds,
                 "wardrobe: buy " + item);
        *s.bought = item;
        tapUntil(p + "PurchasedDialogueOk", [&] { return !shown(p + "PurchasedDialogue"); }, kPanelSeconds,
                 "wardrobe: purchase dialogue");
        tapButton(p + "SelectButton");
        step(2);
        progress("bought and chose " + item);
        menuTo(p + "DoneButton");
    }
}

void Bot::checkDress() {
    menuTo("AdventureButton");
    menuTo("LevelModeButton");
    tapUntil("Env1Level1", [&] { return reached("ENVIORMENT1"); }, kLoadSeconds, "level selection");
    step(2);
    const ObjectRef rig = e_.findWithTag("Player");
    const ObjectRef cat = rig ? rig->findChild(boughtCat_) : ObjectRef{};
    const ObjectRef collars = named("COLLER");
    const ObjectRef collar = collars ? collars->findChild(boughtCollar_) : ObjectRef{};
    if (!cat || !cat->activeInHierarchy()) throw Stuck("ENVIORMENT1: the cat is not the " + boughtCat_ + " bought");
    if (!collar || !collar->activeInHierarchy())
        throw Stuck("ENVIORMENT1: the cat does not wear the " + boughtCollar_ + " bought");
    progress("the cat wears them", boughtCat_ + " with " + boughtCollar_);
}

int Bot::run(AutoplayReport* report) {
    int status = 0;
    std::string ending = "the whole route";
    try {
        progress("launch", "fresh store");
        std::vector<std::string> seen;
        if (!waitFor(
                [&] {
                    if (seen.empty() || seen.back() != scene()) seen.push_back(scene());
                    return reached("MainMenu");
                },
                kLoadSeconds))
            throw Stuck(scene() + ": the launch did not reach the main menu");
        std::string route;
        for (const std::string& s : seen) route += (route.empty() ? "" : " -> ") + s;
        for (const char* must : {"Splash", "MyAds"})
            if (route.find(must) == std::string::npos) throw Stuck("launch: " + std::string(must) + " was skipped");
        progress("menu", route);
        step(2);
        playEnvironment(1);
        playEnvironment(2);
        playFree(1);
        playFree(2);
        earnCoins(secondPrice<BuilderSelection>("cat") + secondPrice<CollerSelection>("collar"));
        shop();
        checkDress();
    } catch (const Reached&) {
        ending = "the route up to " + options_.until;
        progress("reached " + options_.until);
    } catch (const Stuck& stuck) {
        status = 1;
        ending = std::string("STUCK: ") + stuck.what();
    }
    stick(glm::vec2(0.0f));
    const double sim = e_.time().realtime, wall = wallSeconds();
    // The wallet as stored: the HUD of a scene just reached still shows its 0.
    const int wallet = wh::prefs(e_).getInt(keys::Coin);
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "autoplay %s: %d levels won, %d coins; simulated %.1f s in %.2f s of wall time (%.0fx); seed %llu; "
                  "digest %016llx",
                  status == 0 ? "done" : "failed", levelsWon_, wallet, sim, wall, wall > 0.0 ? sim / wall : 0.0,
                  static_cast<unsigned long long>(options_.seed), static_cast<unsigned long long>(stateDigest(e_)));
    note(summary);
    note(ending);
    if (report) *report = {levelsWon_, sim, wall, stateDigest(e_)};
    return status;
}

}  // namespace autoplay

namespace {
// The store autoplay may start from: a path where no file is yet, or an empty file. One line on stderr
// and false otherwise (a folder, a device, a store with progress in it, a path it cannot look at).
bool freshStoreAt(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        std::fprintf(stderr, "autoplay starts from a fresh store; %s cannot be looked at (%s)\n",
                     printable(path, 200).c_str(), ec.message().c_str());
        return false;
    }
    if (!fs::exists(st)) return true;
    if (!fs::is_regular_file(st)) {
        std::fprintf(stderr, "autoplay starts from a fresh store; %s is not a regular file\n",
                     printable(path, 200).c_str());
        return false;
    }
    if (fs::file_size(path, ec) != 0 || ec) {
        std::fprintf(stderr, "autoplay starts from a fresh store; %s already exists\n", printable(path, 200).c_str());
        return false;
    }
    return true;
}

// The assets folder must be there with scenes on its build list, said as the other modes say it.
bool haveBuildList(Engine& e) {
    std::error_code ec;
    const std::string& dir = e.assetsDir();
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "%s: no such assets folder\n", printable(dir, 200).c_str());
        return false;
    }
    if (e.scenes().buildList().empty()) {
        const std::string shown = printable(dir, 200);
        std::fprintf(stderr,
                     "%s/scenes/build.json: no scenes on the build list (missing or empty) in the assets folder %s\n",
                     shown.c_str(), shown.c_str());
        return false;
    }
    return true;
}
// What the route starts from: the build list and its first scene, and the --until scene. 2 with one
// line on stderr when it cannot start, else 0.
int checkStart(Engine& e, const AutoplayOptions& options) {
    const SceneSource src = SceneSource::folder(e.assetsDir());
    try {
        installSceneFiles(e, src);
        if (!haveBuildList(e)) return 2;
        // The first scene is checked before anything runs: a bad file is a message, not a silent stop.
        const std::string first = e.scenes().buildList().front();
        const auto text = src.scene(first);
        if (!text) throw SceneFileError(e.assetsDir() + "/scenes/" + first + ".json", "", "no such scene file");
        checkScene(text->first, text->second, src);
    } catch (const SceneFileError& err) {
        std::fprintf(stderr, "%s\n", err.what());
        return 2;
    }
    if (options.until != "all" && e.scenes().buildIndexOf(options.until) < 0) {
        std::fprintf(stderr, "--until %s: no such scene on the build list\n", printable(options.until, 80).c_str());
        return 2;
    }
    return 0;
}

// Plays the route on the store at `prefsPath`; 2 for what it cannot start from.
int playFrom(const AutoplayOptions& options, const std::string& prefsPath, AutoplayReport* report) {
    EngineConfig config;
    config.seed = options.seed;
    config.assetsDir = options.assetsDir;
    {
        // Checked first on an engine with its store in memory, so a bad option leaves no store behind
        // at the --prefs path (it would no longer be fresh for the next try).
        Engine probe(config);
        installServices(probe);
        if (const int bad = checkStart(probe, options)) return bad;
    }
    Engine e(config);
    installServices(e, prefsPath);
    if (const int bad = checkStart(e, options)) return bad;
    if (!e.scenes().loadNow(e.scenes().buildList().front())) return 2;
    autoplay::Bot bot(e, options);
    return bot.run(report);
}
}  // namespace

int runAutoplay(const AutoplayOptions& options, AutoplayReport* report) {
    namespace fs = std::filesystem;
    std::string prefsPath = options.prefsPath;
    fs::path scratch;
    if (prefsPath.empty()) {
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec) {
            std::fprintf(stderr, "autoplay: no folder for a temporary store (%s); give one with --prefs\n",
                         ec.message().c_str());
            return 2;
        }
        scratch = temp / ("whiskers-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(scratch, ec);
        prefsPath = (scratch / "prefs.db").string();
    } else if (!freshStoreAt(prefsPath)) {
        return 2;
    }
    Log::setEcho(options.verbose);
    const int status = playFrom(options, prefsPath, report);
    if (!scratch.empty()) {
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    return status;
}

}  // namespace game
