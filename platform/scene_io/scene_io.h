// Scene and prefab files (JSON) -> objects, components and script fields.
//
// A scene file:
//   { "scene": "Demo",
//     "objects": [ OBJECT, ... ] }
// OBJECT:
//   { "id": "cat",                 optional; unique in its file; the target of "#cat" references
//     "name": "Cat", "tag": "Player", "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],   all local
//     "components": [ { "type": "Spinner", "enabled": true, FIELD: VALUE, ... }, ... ],
//     "children": [ OBJECT, ... ] }
// or a prefab instance, assets/prefabs/NAME.json holding one OBJECT:
//   { "prefab": "coin", "id": ..., "name": ..., "position": ..., (overrides of the root),
//     "components": { "Spinner": { FIELD: VALUE } },   (merged into the prefab's component of that type)
//     "children": [ OBJECT, ... ] }                     (added after the prefab's own children)
// VALUE by field type: bool, number, string; vectors as arrays of 2, 3 or 4 numbers; a rotation as three
// Euler degrees; an object or component reference as "#id", as a path "/Root/Child" or null; a
// template as { "prefab": "coin" } (an inactive copy kept out of the scene's way); a picture as its
// name; a clip as its name or { "name": "boom", "length": 1.5 }; a record as an object of its fields;
// a list as an array of any of these.
//
// Ids ("#cat") are local to their file: a prefab instance has ids of its own, and the overrides and
// extra children of an instance are written in (and refer to ids of) the including file. A path
// "/Root/Child" starts at the scene's root objects and matches names, inactive objects included.
// A template is an instance of the prefab kept under one inactive holder object of the scene (never
// found by name, never created); its root is active itself (unless the template value sets "active"),
// so Engine::instantiate gives active copies.
// Prefabs that include themselves, directly or through others (templates too), are an error.
//
// Every error names the file, the JSON pointer and what was expected; loading stops cleanly.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace wh {

/// A scene or prefab file that cannot be loaded. what() is "FILE: POINTER: message" ("FILE: message"
/// when the pointer is "", the whole document).
struct SceneFileError : std::runtime_error {
    SceneFileError(std::string file, std::string pointer, std::string message);
    std::string file, pointer, message;
};

/// A value of a JSON data file that another subsystem reads by rules of its own (the sound file), with
/// the scene reader's parse errors and value descriptions and no JSON type in sight. Copies share the
/// parsed document, which lives as long as any of them.
class DataValue {
public:
    /// Parses `text`; a malformed text throws SceneFileError(label, "", "malformed JSON: ... line L, column C ...").
    static DataValue parse(std::string_view text, const std::string& label);

    bool isNumber() const;
    bool isString() const;
    bool isBool() const;
    bool isArray() const;
    bool isObject() const;
    /// The value as that kind; 0, "" or false when it is of another kind.
    double number() const;
    std::string string() const;
    bool boolean() const;
    /// The elements of an array (0 for any other value); past the end is a null value.
    std::size_t size() const;
    DataValue operator[](std::size_t index) const;
    /// The members of an object in file order (none for any other value).
    std::vector<std::pair<std::string, DataValue>> members() const;
    /// "string \"fast\"", "number 2.5", "array [1,2]" ... cut short for long values.
    std::string describe() const;

private:
    struct Doc;
    std::shared_ptr<const Doc> doc_;
    const void* node_ = nullptr;  // a value inside *doc_
};

/// `pointer` extended by one object key (escaped as RFC 6901 says) or one array index.
std::string jsonPointer(const std::string& pointer, std::string_view key);
std::string jsonPointer(const std::string& pointer, std::size_t index);

/// Where scene and prefab texts come from: a folder (scenes/NAME.json, prefabs/NAME.json,
/// scenes/build.json) or, for tests, texts held in memory.
class SceneSource {
public:
    /// Reads from `assetsDir`/scenes and `assetsDir`/prefabs.
    static SceneSource folder(std::string assetsDir);
    /// Reads from memory: scene and prefab texts by name (labels "scenes/NAME.json", "prefabs/NAME.json");
    /// the build list is the scenes in the order given.
    static SceneSource memory(std::vector<std::pair<std::string, std::string>> scenes,
                              std::vector<std::pair<std::string, std::string>> prefabs = {});

    /// The text and a label for messages (its path); nullopt when there is no such scene. Names with
    /// '/', '\\' or ".." (or empty) are never found in a folder.
    std::optional<std::pair<std::string, std::string>> scene(const std::string& name) const;
    std::optional<std::pair<std::string, std::string>> prefab(const std::string& name) const;
    /// scenes/build.json: { "scenes": ["Splash", ...] }; empty when there is none. Throws SceneFileError
    /// when malformed.
    std::vector<std::string> buildList() const;

private:
    std::function<std::optional<std::pair<std::string, std::string>>(const std::string&)> scenes_, prefabs_;
    std::function<std::optional<std::pair<std::string, std::string>>()> build_;
};

/// Builds the objects of one scene text into scene `id` (creation is left to the caller's
/// finishBuild: call it between EngineInternal::beginBuild and finishBuild). Every check runs before the
/// first object is made. Throws SceneFileError; on error nothing of the file stays in the scene.
void buildScene(Engine& e, SceneId id, std::string_view text, const std::string& label, const SceneSource& src);

/// Parses and checks a scene text against the class list without building it. Throws SceneFileError.
void checkScene(std::string_view text, const std::string& label, const SceneSource& src);

/// A picture or sound clip that a scene file names for a field, and where.
struct AssetUse {
    enum class Kind { Picture, Clip };
    Kind kind = Kind::Picture;
    std::string name;
    std::string file;     ///< the file that gives the value (a prefab's own, or an override's file)
    std::string pointer;  ///< JSON pointer of the value in that file
    std::string object;   ///< name of the object the component is on
    std::string field;    ///< class and field: "Image.picture", "Uiscripts.TCEffect[2]", "AudioSource.clip"
};

/// Every picture and clip name that a scene text and the prefabs it uses give, as they stand once
/// every override is applied, in the order read; empty names (none) are left out. The names are not
/// judged here: what the game has is the caller's question. Throws SceneFileError as checkScene does.
std::vector<AssetUse> assetUses(std::string_view text, const std::string& label, const SceneSource& src);

/// Makes the engine's scene manager load scenes from `src` and sets its build list (if src has one).
/// A scene that fails to load logs the error as a warning line and leaves an empty scene. Throws
/// SceneFileError when the build list is malformed (the builder is installed all the same).
void installSceneFiles(Engine& e, SceneSource src);

/// Tests: replaces the active scene by one built from `json` (creation runs as at a load).
/// Throws SceneFileError. Prefabs come from `src` (default: none).
void loadSceneText(Engine& e, std::string_view json, const std::string& name = "Fixture",
                   const SceneSource& src = SceneSource::memory({}));

}  // namespace wh
