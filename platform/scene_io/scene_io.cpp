// Scene files: where texts come from, the checked build entry points, and the scene manager's builder.
#include "platform/scene_io/scene_io.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/engine_internal.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/scene_io/detail/scene_json.h"
#include "platform/scene_io/detail/scene_model.h"

namespace wh {
namespace {
using Text = std::optional<std::pair<std::string, std::string>>;

// Joins the parts of what(): "scenes/Demo.json: /objects/0/name: message". An empty pointer stands
// for the whole document and is left out with its colon, giving "scenes/Demo.json: message".
std::string whatOf(const std::string& file, const std::string& pointer, const std::string& message) {
    return file + ": " + (pointer.empty() ? "" : pointer + ": ") + message;
}

// A missing or non-regular file is no such scene; one that cannot be read as a text is an error.
Text readFile(const std::string& path) {
    // `why` is used just for the failures that become an error; the path serves as the label of
    // both the text and that error.
    std::string text, why;
    switch (readTextFile(path, text, why)) {
        case ReadFailure::None:
            return std::make_pair(std::move(text), path);
        case ReadFailure::Missing:
        case ReadFailure::NotRegular:
            return std::nullopt;
        default:
            throw SceneFileError(path, "", why);
    }
}

// The returned function owns the texts and the folder name, so it can outlive the caller's
// vectors. `folder` is just the first part of the label; nothing is read from disk.
std::function<Text(const std::string&)> lookup(std::vector<std::pair<std::string, std::string>> texts,
                                               std::string folder) {
    return [texts = std::move(texts), folder = std::move(folder)](const std::string& name) -> Text {
        // Entries are tried in the order given, so of two with one name the first is used. The
        // text is copied out, which lets the same name be asked for again.
        for (const auto& [n, text] : texts)
            if (n == name) return std::make_pair(text, folder + "/" + name + ".json");
        return std::nullopt;
    };
}
}  // namespace

// Keys and values from the file reach the message shown escaped and cut, so a newline in a file cannot
// forge a second log line and a long key cannot flood it.
SceneFileError::SceneFileError(std::string f, std::string p, std::string m)
    : std::runtime_error(whatOf(printable(f, 300), printable(p, 120), printable(m, 300))),
      file(std::move(f)),
      pointer(std::move(p)),
      message(std::move(m)) {}

// Nothing is read here. The functions stored below hold their own copy of `assetsDir` and open the
// file at the time of each call, so a file edited between two loads is seen by the second.
SceneSource SceneSource::folder(std::string assetsDir) {
    SceneSource s;
    s.scenes_ = [assetsDir](const std::string& name) -> Text {
        if (!sceneio::validName(name)) return std::nullopt;  // never leave the folder
        return readFile(assetsDir + "/scenes/" + name + ".json");
    };
    s.prefabs_ = [assetsDir](const std::string& name) -> Text {
        if (!sceneio::validName(name)) return std::nullopt;
        return readFile(assetsDir + "/prefabs/" + name + ".json");
    };
    // The file name is fixed, so there is no name to check here; a missing build.json gives
    // nullopt, which buildList turns into an empty list.
    s.build_ = [assetsDir]() -> Text { return readFile(assetsDir + "/scenes/build.json"); };
    return s;
}

SceneSource SceneSource::memory(std::vector<std::pair<std::string, std::string>> scenes,
                                std::vector<std::pair<std::string, std::string>> prefabs) {
    SceneSource s;
    // The build list is written out as JSON, so buildList reads it with the same parser and checks
    // as a file: an invalid or repeated scene name is refused for texts in memory too.
    sceneio::Json list = {{"scenes", sceneio::Json::array()}};
    // The names must be collected before the next statement moves `scenes` away.
    for (const auto& sc : scenes) list["scenes"].push_back(sc.first);
    s.scenes_ = lookup(std::move(scenes), "scenes");
    s.prefabs_ = lookup(std::move(prefabs), "prefabs");
    s.build_ = [text = list.dump()]() -> Text { return std::make_pair(text, std::string("scenes/build.json")); };
    return s;
}

// In a default-constructed SceneSource the function is empty, and calling it would throw
// std::bad_function_call; the test makes such a source one that has no scenes.
std::optional<std::pair<std::string, std::string>> SceneSource::scene(const std::string& name) const {
    return scenes_ ? scenes_(name) : std::nullopt;
}

std::optional<std::pair<std::string, std::string>> SceneSource::prefab(const std::string& name) const {
    return prefabs_ ? prefabs_(name) : std::nullopt;
}

// Returns the names in file order. No build file means an empty list, not an error; a file that is
// there must have exactly the expected shape.
std::vector<std::string> SceneSource::buildList() const {
    const Text t = build_ ? build_() : std::nullopt;
    if (!t) return {};
    const std::string& label = t->second;
    const sceneio::Json j = sceneio::parseJson(t->first, label);
    const std::string expected = "{\"scenes\": [NAME, ...]}";
    if (!j.is_object()) throw SceneFileError(label, "", "expected " + expected + ", got " + sceneio::describe(j));
    // Unknown keys are looked for before a missing "scenes", so {"scene": []} is reported at
    // /scene, the key that is misspelt, and not just as an incomplete document.
    for (const auto& [key, v] : j.items())
        if (key != "scenes")
            throw SceneFileError(label, sceneio::pointerTo("", key),
                                 "unknown key \"" + key + "\"; expected " + expected);
    if (!j.contains("scenes")) throw SceneFileError(label, "", "expected " + expected);
    const sceneio::Json& list = j.at("scenes");
    if (!list.is_array())
        throw SceneFileError(label, "/scenes", "expected an array of scene names, got " + sceneio::describe(list));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const sceneio::Json& n = list[i];
        const std::string ptr = sceneio::pointerTo("/scenes", i);
        // The string test must come first: get_ref throws nlohmann's own type error on another
        // kind of value, and that would carry neither file nor pointer.
        if (!n.is_string() || !sceneio::validName(n.get_ref<const std::string&>()))
            throw SceneFileError(label, ptr,
                                 "expected a scene name without '/', '\\' or \"..\", got " + sceneio::describe(n));
        // A repeat is reported where it stands: ["Menu", "Demo", "Menu"] fails at /scenes/2.
        for (const std::string& seen : out)
            if (seen == n.get_ref<const std::string&>())
                throw SceneFileError(label, ptr, "scene \"" + seen + "\" is on the list twice");
        out.push_back(n.get<std::string>());
    }
    return out;
}

// Two phases: readScene turns the text into a Model or throws with the engine untouched, then
// buildModel hands the Model's components to the engine. What the engine has not taken when
// buildModel throws is freed with `m`.
void buildScene(Engine& e, SceneId id, std::string_view text, const std::string& label, const SceneSource& src) {
    sceneio::Model m = sceneio::readScene(text, label, src);  // every check happens here, before the engine
    sceneio::buildModel(e, id, m);
}

// The component objects are really constructed, since their fields are set and validated, and are
// then destroyed with the discarded Model. Constructors of the classes named in the file therefore
// run here as well.
void checkScene(std::string_view text, const std::string& label, const SceneSource& src) {
    (void)sceneio::readScene(text, label, src);
}

std::vector<AssetUse> assetUses(std::string_view text, const std::string& label, const SceneSource& src) {
    return sceneio::readScene(text, label, src).assets;
}

// The builder is set before the build list is read, so a throw from buildList leaves scene loading
// in place.
void installSceneFiles(Engine& e, SceneSource src) {
    // The lambda shares ownership of the source, which keeps it alive for as long as the scene
    // manager holds the builder.
    auto shared = std::make_shared<const SceneSource>(std::move(src));
    e.scenes().setBuilder([shared](Engine& eng, SceneId id, const std::string& name) {
        const Text t = shared->scene(name);
        if (!t) {
            Log::warning("no scene file for scene \"" + name + "\"");
            return false;
        }
        // Errors end here as a warning and a false result, so a broken scene file does not throw
        // through the scene manager.
        try {
            buildScene(eng, id, t->first, t->second, *shared);
            return true;
        } catch (const std::exception& err) {  // SceneFileError, or anything a script's constructor threw
            Log::warning(err.what());
            return false;
        }
    });
    std::vector<std::string> list = shared->buildList();
    // With an empty list the scene manager keeps whatever build list it had.
    if (!list.empty()) e.scenes().setBuildList(std::move(list));
}

// The old scene is unloaded before the text is read, so on an error the active scene is the new,
// empty one. `name` doubles as the label in error messages.
void loadSceneText(Engine& e, std::string_view json, const std::string& name, const SceneSource& src) {
    const SceneId old = e.activeSceneId();
    // The persistent scene can be the active one, and it must not be unloaded.
    if (old != e.persistentSceneId()) EngineInternal::unloadScene(e, old);
    const SceneId id = EngineInternal::createScene(e, name, e.scenes().buildIndexOf(name));
    EngineInternal::setActiveScene(e, id);
    // buildModel has a begin and finish pair of its own, but ends it without a scene id; creation
    // for `id` waits for the finishBuild at the end.
    EngineInternal::beginBuild(e);
    try {
        buildScene(e, id, json, name, src);
    } catch (...) {
        EngineInternal::finishBuild(e, id);  // the scene is empty: this only leaves building mode
        throw;
    }
    EngineInternal::finishBuild(e, id);
}

}  // namespace wh
