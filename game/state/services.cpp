// The game's hooks into the engine: settings and the phone service with every engine, the pause when
// the game comes back on the screen, the advertising service for a run that skips its scene, and the
// probe's "play" question.
#include "game/state/services.h"

#include "game/state/Keys.h"
#include "game/state/phone.h"
#include "game/state/settings.h"
#include "platform/ads/ads.h"
#include "platform/app/game_hooks.h"
#include "platform/app/probe_json.h"
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game {

namespace {

bool pushTag(std::string_view tag) { return tag == "PushObjects" || tag == "PushObjectsCircle" || tag == "Push"; }

wh::ProbeJson thing(const wh::SceneObject& o, const wh::Camera* cam) {
    wh::ProbeJson t = wh::ProbeJson::object();
    t.set("name", o.name()).set("tag", o.tag()).set("world", o.position());
    if (cam) t.set("screen", cam->worldToScreen(o.position()));
    return t;
}

struct Seen {
    wh::ProbeJson cat, coins = wh::ProbeJson::array(), items = wh::ProbeJson::array();
};

void walk(const wh::SceneObject& o, const wh::Camera* cam, Seen& out) {
    if (!o.activeInHierarchy()) return;
    const std::string& tag = o.tag();
    if (tag == "Player" && out.cat.isNull()) {
        out.cat = thing(o, cam);
        out.cat.set("forward", o.forward());
    } else if (tag == "Coin") {
        out.coins.push(thing(o, cam));
    } else if (pushTag(tag)) {
        out.items.push(thing(o, cam));
    }
    for (const wh::ObjectRef& c : o.children())
        if (const wh::SceneObject* x = c.get()) walk(*x, cam, out);
}

}  // namespace

std::string probePlay(wh::Engine& e, std::string_view) {
    wh::ProbeJson out = wh::ProbeJson::object();
    out.set("screen", wh::screenSize());
    const wh::Ref<wh::Camera> camRef = wh::mainCamera();
    const wh::Camera* cam = camRef.get();
    if (cam) {
        wh::ProbeJson axes = wh::ProbeJson::object();
        axes.set("forward", cam->object()->forward()).set("right", cam->object()->right());
        out.set("camera", axes);
    }
    Seen seen;
    wh::ProbeJson scene;
    if (const wh::SceneInfo* s = e.scene(e.activeSceneId())) {
        scene = s->name;
        for (const wh::ObjectRef& r : s->roots)
            if (const wh::SceneObject* o = r.get()) walk(*o, cam, seen);
    }
    out.set("scene", scene).set("cat", seen.cat).set("coins", seen.coins).set("items", seen.items);
    const wh::Prefs& store = wh::prefs(e);
    out.set("attack", store.getString(keys::Attack)).set("wallet", store.getInt(keys::Coin));
    return out.dump();
}

void registerServices() {
    wh::GameHooks hooks;
    hooks.installServices = [](wh::Engine& e) {
        installSettings(e);
        installPhone(e);
    };
    hooks.backOnScreen = backOnScreen;
    hooks.storeReloaded = [](wh::Engine& e) {
        if (SettingsService* s = e.system<SettingsService>()) s->load(e);
    };
    // A run that starts past the splash skips the "MyAds" scene; set the offline advertising service
    // up as that scene would, so the scene runs as it does in play.
    hooks.beforeFirstScene = [](wh::Engine& e, std::string_view firstScene) {
        if (e.scenes().buildIndexOf(firstScene) != 0) e.createObject("AdsSetup")->addComponent<wh::AdsSetup>();
    };
    hooks.probeQueries.emplace("play", probePlay);
    wh::setGameHooks(std::move(hooks));
}

}  // namespace game
