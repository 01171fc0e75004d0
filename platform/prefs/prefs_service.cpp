// The preferences store as an engine service: the engine's frame, scene loads and shutdown are when
// dirty values reach the file.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

namespace wh {
namespace {

class PrefsService : public EngineSystem {
public:
    explicit PrefsService(std::string path) : store(std::move(path)) {}
    void endFrame(Engine& e) override { store.tick(e.time().realtime); }
    void sceneLoading(Engine&) override { store.flush(); }
    Prefs store;  // flushes when the engine lets go of its services
};

}  // namespace

void installPrefs(Engine& e, std::string path) {
    if (!e.system<PrefsService>()) e.addSystem(std::make_unique<PrefsService>(std::move(path)));
}

Prefs& prefs(Engine& e) {
    PrefsService* s = e.system<PrefsService>();
    if (!s) throw MissingReference("the preferences store is not installed");
    return s->store;
}
Prefs& prefs() { return prefs(Engine::current()); }

}  // namespace wh
