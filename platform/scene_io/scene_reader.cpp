// Scene and prefab JSON -> the engine-free model: objects, prefab instances with their overrides,
// components and their fields, templates, and references resolved once the whole tree stands.
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/scene_io/detail/scene_json.h"
#include "platform/scene_io/detail/scene_model.h"
#include "platform/scene_io/detail/scene_values.h"

namespace wh::sceneio {
namespace {

// Root objects start at depth 0, so depth 64 is accepted and 65 refused. The limit keeps the
// recursion of readObject from exhausting the stack on a deeply nested file.
constexpr int kMaxDepth = 64;  // objects inside objects (prefabs count); far beyond any real scene

// One file being read: a scene, or one instance of a prefab (its ids are its own).
struct FileCtx {
    // Path or name shown in errors; pointers given along with it are relative to this file's own
    // document.
    std::string label;
    // Index into Reader::scopes_, where the ids of this file or instance are kept.
    int scope = 0;
    // Templates are read long after the file that names them, so the chain is kept here and not in
    // the call stack; a cycle through a template is found by it.
    std::vector<std::string> chain;  // prefabs included on the way here, outermost first
};
using CtxP = std::shared_ptr<const FileCtx>;

// A parsed document with its label. Pending::value points into `json`, so a Doc has to stay alive
// and unchanged until the templates are built.
struct Doc {
    Json json;
    std::string label;
};

// A reference or template met while reading, settled after the tree is complete.
struct Pending {
    // Where the handle goes. A path is kept because the address can change when a list is resized.
    Slot slot;
    bool isTemplate = false;
    std::string target;           // reference: "#id" or "/Root/Child"
    // Not a copy: it points into main_ or into an entry of prefabs_, both held by the Reader to
    // the end.
    const Json* value = nullptr;  // template: its {"prefab": ...} value, inside a Doc we keep
    CtxP ctx;
    std::string pointer;
    // Dropped entries stay in the vector and are skipped later, so marking one moves none of the
    // others.
    bool dropped = false;  // overridden later
    // The result: buildTemplates or resolve sets `object`. `component` stays -1 unless the slot
    // holds a component reference.
    int object = -1, component = -1;
};

// A picture or clip name met while reading; a later override of its slot drops it.
struct Named {
    // dropUnder compares this slot with an overridden one, and listNames turns it into the object
    // and field texts.
    Slot slot;
    AssetUse::Kind kind = AssetUse::Kind::Picture;
    std::string name, file, pointer;
    bool dropped = false;
};

// What an id stands for: an index into Model::objects, and the pointer where the id was given,
// which the duplicate message shows.
struct IdEntry {
    int object;
    std::string pointer;
};

// A C++ type's name for messages, without namespaces ("CatCustomization").
std::string shortName(const std::string& mangled) {
    // Cuts after the last "::", so "wh::game::Spinner" becomes "Spinner"; a name without "::" is
    // kept whole.
    std::string n = demangle(mangled.c_str());
    if (const auto at = n.rfind("::"); at != std::string::npos) n.erase(0, at + 2);
    return n;
}

// The class a component reference expects, for messages: its registered name when one class has that
// type name (types in anonymous namespaces of different files share one), else its C++ name.
std::string componentTypeLabel(const FieldType& t) {
    // The whole registry is walked, without stopping at the first match, because a second match
    // makes the registered name ambiguous.
    const ClassInfo* match = nullptr;
    int matches = 0;
    for (const ClassInfo* c : ClassRegistry::all())
        if (t.componentType == c->type.name()) {
            match = c;
            ++matches;
        }
    return matches == 1 ? match->name : shortName(t.componentType);
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Checks the form alone; whether the target exists is settled in resolve. "#cat" and "/Root/Child"
// pass. "#" and "/" are too short, and "/Root/" and "/Root//Child" have an empty part. resolve and
// findPath rely on the first character and the length of 2 or more checked here.
bool isReference(const std::string& s) {
    if (s.size() < 2 || (s[0] != '#' && s[0] != '/')) return false;
    if (s[0] == '/') {
        if (s.back() == '/' || s.find("//") != std::string::npos) return false;
    }
    return true;
}

// Reads one scene into a Model in two stages. The recursive descent makes objects and components
// and sets plain fields at once, but queues references and templates in pending_ and asset names
// in named_, since later overrides may replace them and targets may not exist yet. Once the tree
// stands, read() settles what is left. A Reader serves for one read, which moves its model out.
class Reader {
public:
    explicit Reader(const SceneSource& src) : src_(src) {}

    Model read(std::string_view text, const std::string& label) {
        // Held in a member, because template values are pointed to and read again after the
        // descent.
        main_ = std::make_shared<Doc>(Doc{parseJson(text, label), label});
        // The first scope, index 0, belongs to the scene file, and its chain is empty as no prefab
        // has been entered.
        const CtxP ctx = std::make_shared<FileCtx>(FileCtx{label, newScope(), {}});
        const Json& j = main_->json;
        if (!j.is_object())
            fail(*ctx, "", "expected a scene {\"scene\": NAME, \"objects\": [OBJECT, ...]}, got " + describe(j));
        // Both keys are optional, so {} is a scene without objects. The "scene" value is checked
        // to be a string but not stored.
        for (const auto& [key, v] : j.items()) {
            const std::string ptr = pointerTo("", key);
            if (key == "scene") {
                if (!v.is_string()) fail(*ctx, ptr, "expected the scene's name as a string, got " + describe(v));
            } else if (key == "objects") {
                if (!v.is_array()) fail(*ctx, ptr, "expected an array of objects, got " + describe(v));
                for (std::size_t i = 0; i < v.size(); ++i)
                    m_.roots.push_back(readObject(v[i], pointerTo(ptr, i), ctx, 0));
            } else {
                fail(*ctx, ptr, "unknown key " + inQuotes(key) + "; a scene has \"scene\" and \"objects\"");
            }
        }
        // The order matters: building templates adds objects, ids and further references, so
        // resolve must come after it. Slots and overrides are final by then.
        buildTemplates();
        resolve();
        listNames();
        // Settings are checked once every override has been applied.
        for (const ModelObject& o : m_.objects)
            for (const ModelComponent& c : o.components)
                if (auto problem = c.raw->validate()) sceneio::fail(c.label, c.pointer, c.info->name + ": " + *problem);
        // The member has to be moved explicitly: a Model owns its components through unique_ptr
        // and cannot be copied. The `raw` pointers stay valid, as the components themselves do not
        // move.
        return std::move(m_);
    }

private:
    // This member hides the free function of the same name inside the class, so the free one is
    // called with its namespace.
    [[noreturn]] static void fail(const FileCtx& c, const std::string& ptr, std::string msg) {
        sceneio::fail(c.label, ptr, std::move(msg));
    }

    // Callers keep the index, not a reference: a nested instance adds a scope and may move the
    // vector's elements.
    int newScope() {
        scopes_.emplace_back();
        return static_cast<int>(scopes_.size()) - 1;
    }
    // The same holds for objects: a reference into m_.objects is good only until the next
    // newObject.
    int newObject() {
        m_.objects.emplace_back();
        return static_cast<int>(m_.objects.size()) - 1;
    }

    // Objects ----------------------------------------------------------------------------------------

    int readObject(const Json& j, const std::string& ptr, const CtxP& ctx, int depth) {
        // Returns the index of the object made. A plain object gets its index before its children
        // are read, so a parent comes before its children in Model::objects.
        if (!j.is_object()) fail(*ctx, ptr, "expected an object {\"name\": ..., ...}, got " + describe(j));
        if (depth > kMaxDepth) fail(*ctx, ptr, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Tested before the keys are walked, so "prefab" may stand anywhere in the object; the key
        // loop below never meets it.
        if (j.contains("prefab")) return readInstance(j, ptr, ctx, depth);
        const int obj = newObject();
        for (const auto& [key, v] : j.items()) {
            const std::string p = pointerTo(ptr, key);
            // The shared keys are tried first; false means that this one was not consumed and is
            // judged below.
            if (readCommon(obj, key, v, p, *ctx)) continue;
            if (key == "components") {
                if (!v.is_array()) fail(*ctx, p, "expected an array of components, got " + describe(v));
                for (std::size_t i = 0; i < v.size(); ++i) readComponent(obj, v[i], pointerTo(p, i), ctx);
            } else if (key == "children") {
                readChildren(obj, v, p, ctx, depth);
            } else {
                fail(*ctx, p,
                     "unknown key " + inQuotes(key) +
                         "; an object has id, name, tag, active, position, rotation, scale, components, "
                         "children or prefab");
            }
        }
        return obj;
    }

    void readChildren(int obj, const Json& v, const std::string& ptr, const CtxP& ctx, int depth) {
        if (!v.is_array()) fail(*ctx, ptr, "expected an array of objects, got " + describe(v));
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The child is read first and the parent looked up afterwards, because reading may
            // grow m_.objects and leave an earlier reference to the parent dangling.
            const int child = readObject(v[i], pointerTo(ptr, i), ctx, depth + 1);
            m_.objects[static_cast<std::size_t>(obj)].children.push_back(child);
        }
    }

    // The keys a plain object and a prefab instance share. False when `key` is not one of them.
    bool readCommon(int obj, const std::string& key, const Json& v, const std::string& ptr, const FileCtx& ctx) {
        // This reference is safe to hold: nothing in this method adds an object.
        ModelObject& o = m_.objects[static_cast<std::size_t>(obj)];
        if (key == "id") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                fail(ctx, ptr, "expected an id (a non-empty string), got " + describe(v));
            // The scope belongs to the file in which the key is written. An "id" on a prefab
            // instance therefore goes to the including file, and the prefab root may have another
            // id in its own scope.
            auto& scope = scopes_[static_cast<std::size_t>(ctx.scope)];
            const std::string& id = v.get_ref<const std::string&>();
            if (auto it = scope.find(id); it != scope.end())
                fail(ctx, ptr, "duplicate id " + inQuotes(id) + " (first at " + it->second.pointer + ")");
            scope.emplace(id, IdEntry{obj, ptr});
        } else if (key == "name") {
            if (!v.is_string()) fail(ctx, ptr, "expected a name (string), got " + describe(v));
            o.name = v.get<std::string>();
        } else if (key == "tag") {
            if (!v.is_string()) fail(ctx, ptr, "expected a tag (string), got " + describe(v));
            o.tag = v.get<std::string>();
        } else if (key == "active") {
            if (!v.is_boolean()) fail(ctx, ptr, "expected true or false, got " + describe(v));
            o.active = v.get<bool>();
        } else if (key == "position") {
            o.position = readVec<3>(v, ctx.label, ptr, "a position [x, y, z]");
        } else if (key == "rotation") {
            // The file gives degrees; they are converted here, so the model and the engine see a
            // quaternion.
            o.rotation = eulerDegrees(readVec<3>(v, ctx.label, ptr, "a rotation [pitch, yaw, roll] in degrees"));
        } else if (key == "scale") {
            o.scale = readVec<3>(v, ctx.label, ptr, "a scale [x, y, z]");
        } else {
            return false;
        }
        return true;
    }

    // {"prefab": NAME, overrides...}: the prefab's object read in a scope of its own, then the overrides
    // written in the including file.
    int readInstance(const Json& j, const std::string& ptr, const CtxP& ctx, int depth) {
        const std::string pptr = pointerTo(ptr, "prefab");
        const Json& pv = j.at("prefab");
        if (!pv.is_string()) fail(*ctx, pptr, "expected a prefab name (string), got " + describe(pv));
        const std::string name = pv.get<std::string>();
        if (!validName(name))
            fail(*ctx, pptr, "expected a prefab name without '/', '\\' or \"..\", got " + inQuotes(name));
        // Compares names along the inclusion path, not all prefabs used: two coins side by side
        // are fine. If "a" includes "b" and "b" includes "a", reading the scene's "a" fails with
        // "prefab cycle: a -> b -> a".
        for (const std::string& outer : ctx->chain)
            if (outer == name) {
                std::string cycle;
                for (const std::string& c : ctx->chain) cycle += c + " -> ";
                fail(*ctx, pptr, "prefab cycle: " + cycle + name);
            }
        // The reference outlasts nested instances that load more prefabs, since the cache holds
        // each Doc by shared_ptr.
        const Doc& doc = prefab(name, *ctx, pptr);
        // A fresh scope per instance lets two instances of one prefab use the same ids without a
        // clash, and makes "#id" inside one find its own objects.
        auto inner = std::make_shared<FileCtx>(FileCtx{doc.label, newScope(), ctx->chain});
        inner->chain.push_back(name);
        // Pointers start again at "", the root of the prefab's document. The prefab adds one level
        // of depth.
        const int root = readObject(doc.json, "", inner, depth + 1);
        // An unnamed prefab root takes the prefab's name instead of the default "Object". If the
        // prefab is itself an instance of another, the inner call has already settled the name. A
        // "name" override comes later and wins.
        if (!doc.json.contains("name") && !doc.json.contains("prefab"))
            m_.objects[static_cast<std::size_t>(root)].name = name;

        // Everything below is read with `ctx`, not `inner`, so pointers, ids and references in the
        // overrides belong to the including file.
        for (const auto& [key, v] : j.items()) {
            const std::string p = pointerTo(ptr, key);
            if (key == "prefab" || readCommon(root, key, v, p, *ctx)) continue;
            if (key == "components") {
                overrideComponents(root, name, v, p, ctx);
            } else if (key == "addComponents") {
                // Components the prefab lacks, read in the including file (its ids and paths).
                if (!v.is_array()) fail(*ctx, p, "expected an array of components, got " + describe(v));
                for (std::size_t i = 0; i < v.size(); ++i) readComponent(root, v[i], pointerTo(p, i), ctx);
            } else if (key == "children") {
                // These are appended to the children the prefab has already given the root.
                readChildren(root, v, p, ctx, depth);
            } else {
                fail(*ctx, p,
                     "unknown key " + inQuotes(key) +
                         "; a prefab instance has prefab, id, name, tag, active, position, rotation, scale, "
                         "components, addComponents or children");
            }
        }
        return root;
    }

    void overrideComponents(int root, const std::string& prefabName, const Json& v, const std::string& ptr,
                            const CtxP& ctx) {
        if (!v.is_object())
            fail(*ctx, ptr, "expected overrides by component type {\"Spinner\": {FIELD: VALUE}}, got " + describe(v));
        // The keys are registered class names, and just the root's components are searched;
        // components on the prefab's children cannot be reached this way.
        for (const auto& [type, fields] : v.items()) {
            const std::string p = pointerTo(ptr, type);
            const ClassInfo* info = ClassRegistry::find(type);
            if (!info) fail(*ctx, p, "unknown component type " + inQuotes(type));
            const auto& comps = m_.objects[static_cast<std::size_t>(root)].components;
            int found = -1;
            // Stops at the first component of exactly this class, so with two Spinners on the root
            // the first one takes the override.
            for (std::size_t i = 0; i < comps.size() && found < 0; ++i)
                if (comps[i].info == info) found = static_cast<int>(i);
            if (found < 0)
                fail(*ctx, p, "prefab " + inQuotes(prefabName) + " has no " + type + " component to override");
            if (!fields.is_object()) fail(*ctx, p, "expected an object of fields, got " + describe(fields));
            // Set just around the fields, so that dropUnder forgets what the prefab gave them. No
            // instance is read in between: a template among the fields is queued, not built. After
            // a throw the flag no longer matters, as the Reader is discarded.
            overriding_ = true;
            readFields(root, found, fields, p, ctx, false);
            overriding_ = false;
        }
    }

    const Doc& prefab(const std::string& name, const FileCtx& ctx, const std::string& ptr) {
        // A prefab is fetched and parsed once per read, however many instances use it; each
        // instance then walks the same document again.
        if (auto it = prefabs_.find(name); it != prefabs_.end()) return *it->second;
        auto text = src_.prefab(name);
        if (!text) fail(ctx, ptr, "unknown prefab " + inQuotes(name));
        auto doc = std::make_shared<Doc>(Doc{parseJson(text->first, text->second), text->second});
        return *prefabs_.emplace(name, std::move(doc)).first->second;
    }

    // Components and fields --------------------------------------------------------------------------

    void readComponent(int obj, const Json& j, const std::string& ptr, const CtxP& ctx) {
        if (!j.is_object()) fail(*ctx, ptr, "expected a component {\"type\": NAME, ...}, got " + describe(j));
        if (!j.contains("type")) fail(*ctx, ptr, "a component needs a \"type\"");
        const std::string tptr = pointerTo(ptr, "type");
        const Json& t = j.at("type");
        if (!t.is_string()) fail(*ctx, tptr, "expected a component type name (string), got " + describe(t));
        const std::string& type = t.get_ref<const std::string&>();
        const ClassInfo* info = ClassRegistry::find(type);
        if (!info) fail(*ctx, tptr, "unknown component type " + inQuotes(type));
        // Both functions are needed: `create` makes the component and `self` gives addressOf the
        // base address of its fields.
        if (!info->create || !info->self) fail(*ctx, tptr, type + " cannot be made from a scene file");
        ModelComponent c;
        c.info = info;
        // A constructor's exception becomes a SceneFileError that points at the "type" value.
        try {
            c.made = info->create();
        } catch (const std::exception& e) {
            fail(*ctx, tptr, "making a " + type + " failed: " + e.what());
        }
        // Taken before the move below; moving the unique_ptr leaves the component at the same
        // address.
        c.raw = c.made.get();
        c.label = ctx->label;
        // Kept for the validate check in read(), which reports a bad setting at the component's
        // own place, even when an override in another file caused it.
        c.pointer = ptr;
        auto& comps = m_.objects[static_cast<std::size_t>(obj)].components;
        // Must be in the list before its fields are read, since slots name a component by object
        // and component index.
        comps.push_back(std::move(c));
        readFields(obj, static_cast<int>(comps.size()) - 1, j, ptr, ctx, true);
    }

    // Shared by new components and overrides. Keys that are not given leave the field as it is:
    // the constructor's default for a new component, the prefab's value for an override.
    void readFields(int obj, int comp, const Json& j, const std::string& ptr, const CtxP& ctx, bool hasType) {
        auto& comps = m_.objects[static_cast<std::size_t>(obj)].components;  // setValue adds no objects
        const ClassInfo& info = *comps[static_cast<std::size_t>(comp)].info;
        for (const auto& [key, v] : j.items()) {
            const std::string p = pointerTo(ptr, key);
            // readComponent has dealt with "type" already. In an override the class is the key
            // outside, so "type" has no special meaning there and is looked up as a field.
            if (key == "type" && hasType) continue;
            if (key == "enabled") {
                if (!v.is_boolean()) fail(*ctx, p, "expected true or false, got " + describe(v));
                // Only noted here; buildModel applies it after the component is attached.
                comps[static_cast<std::size_t>(comp)].enabled = v.get<bool>();
                continue;
            }
            const FieldInfo* f = info.field(key);
            if (!f) fail(*ctx, p, info.name + " has no field " + inQuotes(key));
            Slot s;
            s.object = obj;
            s.component = comp;
            setValue(s.then(*f), v, p, ctx);
        }
    }

    // Forgets references, templates and names that an override replaces (everything at or below `s`).
    // A component read for the first time has nothing to forget.
    void dropUnder(const Slot& s) {
        if (!overriding_) return;
        // True when the path of `s` is a prefix of that of `p` on the same component. Overriding
        // the list `effects` drops the entry at effects[2], while overriding look.icon leaves
        // look.sound alone. The size test must come first, as std::equal would otherwise read past
        // the end of the shorter path.
        const auto under = [&s](const Slot& p) {
            return p.object == s.object && p.component == s.component && p.path.size() >= s.path.size() &&
                   std::equal(s.path.begin(), s.path.end(), p.path.begin());
        };
        for (Pending& p : pending_)
            if (!p.dropped && under(p.slot)) p.dropped = true;
        for (Named& n : named_)
            if (!n.dropped && under(n.slot)) n.dropped = true;
    }

    void noteName(const Slot& s, AssetUse::Kind kind, const std::string& name, const FileCtx& ctx,
                  const std::string& ptr) {
        // An override with an empty name has already dropped the prefab's name by now, so the slot
        // ends up with no asset listed.
        if (!name.empty()) named_.push_back({s, kind, name, ctx.label, ptr});
    }

    // Writes one value into the live component, recursing through lists and records. Plain values
    // are written at once; references and templates are cleared and queued. The address is worked
    // out afresh in each call, so entries are located after their list has been resized.
    void setValue(const Slot& s, const Json& v, const std::string& ptr, const CtxP& ctx) {
        const FieldType& t = *s.type;
        void* at = addressOf(m_, s);
        // Does not return, since fail throws; the cases below rely on this and read the value
        // without a second test.
        auto wrong = [&](const std::string& expected) {
            fail(*ctx, ptr, "expected " + expected + ", got " + describe(v));
        };
        switch (t.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) wrong("true or false");
                *static_cast<bool*>(at) = v.get<bool>();
                break;
            case FieldKind::Int:
                *static_cast<int*>(at) = readInt(v, ctx->label, ptr);
                break;
            case FieldKind::Float:
                *static_cast<float*>(at) = readFloat(v, ctx->label, ptr, "a number");
                break;
            case FieldKind::String:
                if (!v.is_string()) wrong("a string");
                *static_cast<std::string*>(at) = v.get<std::string>();
                break;
            case FieldKind::Vec2:
                *static_cast<glm::vec2*>(at) = readVec<2>(v, ctx->label, ptr, "an array of 2 numbers");
                break;
            case FieldKind::Vec3:
                *static_cast<glm::vec3*>(at) = readVec<3>(v, ctx->label, ptr, "an array of 3 numbers");
                break;
            case FieldKind::Vec4:
                *static_cast<glm::vec4*>(at) = readVec<4>(v, ctx->label, ptr, "an array of 4 numbers");
                break;
            // Written as three angles, not as the four numbers of a quaternion.
            case FieldKind::Quat:
                *static_cast<glm::quat*>(at) =
                    eulerDegrees(readVec<3>(v, ctx->label, ptr, "a rotation as three Euler angles in degrees"));
                break;
            case FieldKind::Object:
            case FieldKind::Component: {
                // An earlier pending entry for this slot must go, or resolve would make links from
                // both the prefab's target and the override's.
                dropUnder(s);
                const bool object = t.kind == FieldKind::Object;
                if (object)
                    *static_cast<ObjectRef*>(at) = ObjectRef{};
                else
                    *static_cast<ComponentRef*>(at) = ComponentRef{};
                // The slot was cleared above and nothing is queued, so null leaves an empty
                // handle.
                if (v.is_null()) break;
                Pending p;
                p.slot = s;
                // The file in which the reference is written decides the scope of "#id" and the
                // label of an error, so its context is kept.
                p.ctx = ctx;
                p.pointer = ptr;
                if (v.is_string() && isReference(v.get_ref<const std::string&>())) {
                    p.target = v.get<std::string>();
                } else if (object && v.is_object() && v.contains("prefab")) {
                    p.isTemplate = true;
                    p.value = &v;
                } else {
                    wrong(object ? "an object reference \"#id\", a path \"/Root/Child\", null or a template "
                                   "{\"prefab\": NAME}"
                                 : "a component reference \"#id\", a path \"/Root/Child\" or null");
                }
                // Queued even if the target has been read already; an override or a later object
                // can still change what it should resolve to.
                pending_.push_back(std::move(p));
                break;
            }
            case FieldKind::Picture:
                dropUnder(s);
                if (v.is_null())
                    *static_cast<Picture*>(at) = Picture{};
                else if (v.is_string())
                    *static_cast<Picture*>(at) = Picture{v.get<std::string>()};
                else
                    wrong("a picture name (string) or null");
                noteName(s, AssetUse::Kind::Picture, static_cast<Picture*>(at)->name, *ctx, ptr);
                break;
            case FieldKind::Clip:
                // Overriding a clip replaces the listed name as for a picture; name and length are
                // read together by readClip.
                dropUnder(s);
                *static_cast<AudioClip*>(at) = readClip(v, ctx->label, ptr);
                noteName(s, AssetUse::Kind::Clip, static_cast<AudioClip*>(at)->name, *ctx, ptr);
                break;
            case FieldKind::List: {
                if (!v.is_array()) wrong("an array");
                // Entries of the old list may hold queued references and names; their paths begin
                // with this slot, so they go too.
                dropUnder(s);
                // Emptying first matters for lists of records: a record entry sets only the fields
                // it names, and an old entry's other values would show through.
                t.list->resize(at, 0);  // a list in a file replaces the whole list
                t.list->resize(at, v.size());
                for (std::size_t i = 0; i < v.size(); ++i) setValue(s.then(i), v[i], pointerTo(ptr, i), ctx);
                break;
            }
            // No dropUnder for the record as a whole: a reference in a field that the override
            // does not name must survive. The recursive call drops what belongs to the named
            // field.
            case FieldKind::Record: {
                if (!v.is_object()) wrong("an object of " + shortName(t.record->name) + " fields");
                // Fields not named keep their values, so an override can change one field of a record.
                for (const auto& [key, fv] : v.items()) {
                    const FieldInfo* f = nullptr;
                    // Field names are matched exactly against the record's own field list.
                    for (const FieldInfo& rf : t.record->fields)
                        if (rf.name == key) f = &rf;
                    if (!f)
                        fail(*ctx, pointerTo(ptr, key), shortName(t.record->name) + " has no field " + inQuotes(key));
                    setValue(s.then(*f), fv, pointerTo(ptr, key), ctx);
                }
                break;
            }
        }
    }

    // After the tree ---------------------------------------------------------------------------------

    // Each template is a prefab instance of its own under the holder. Building one may ask for more.
    void buildTemplates() {
        // Goes by index and reads the size anew on each turn, because readInstance may append to
        // pending_. Templates asked for by a template are thus reached later in the same loop.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (!pending_[i].isTemplate || pending_[i].dropped) continue;
            const Json& v = *pending_[i].value;
            // Context and pointer are copied, as growth of pending_ during readInstance would
            // invalidate references to its entries.
            const CtxP ctx = pending_[i].ctx;
            const std::string ptr = pending_[i].pointer;
            // Read with the context of the file that asked for it. If the coin prefab has a
            // template field naming "coin", the chain holds "coin" already and the cycle is
            // refused; otherwise this loop would not end.
            const int root = readInstance(v, ptr, ctx, 0);
            // Copies must come out active; only the template value itself may say otherwise.
            if (!v.contains("active")) m_.objects[static_cast<std::size_t>(root)].active = true;
            // Kept apart from m_.roots, so findPath, which starts at the roots, does not reach
            // objects under a template.
            m_.templates.push_back(root);
            pending_[i].object = root;
        }
    }

    // Walks the tree one name at a time. For "/Root/Child" (11 characters), `from` is 1 and the
    // slash at 5 gives "Root"; then `from` is 6, no slash follows, and 6 to 11 gives "Child";
    // `from` becomes 12 and the loop ends. Returns -1 as soon as a name is not found.
    int findPath(const std::string& path) const {
        std::size_t from = 1;
        const std::vector<int>* level = &m_.roots;
        int found = -1;
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string_view part = std::string_view(path).substr(from, slash - from);
            found = -1;
            // The first match in document order is taken and the search goes on below it alone; a
            // later sibling of the same name is not tried.
            for (int o : *level)
                if (m_.objects[static_cast<std::size_t>(o)].name == part) {
                    found = o;
                    break;
                }
            if (found < 0) return -1;
            level = &m_.objects[static_cast<std::size_t>(found)].children;
            from = slash + 1;
        }
        return found;
    }

    // Turns what is still pending into links. Failures are collected and thrown together, so one
    // run shows all the broken references of a scene.
    void resolve() {
        // Pointers into pending_ are fine here, as nothing is added to it any more.
        std::vector<std::pair<const Pending*, std::string>> missing;
        for (Pending& p : pending_) {
            if (p.dropped) continue;
            if (p.isTemplate) {
                // buildTemplates has set the object already; there is nothing to look up.
                m_.links.push_back({p.slot, p.object, -1});
                continue;
            }
            int target = -1;
            if (p.target[0] == '#') {
                // The scope of the file that wrote the reference: "#cat" in a prefab does not see
                // a "cat" of the scene.
                const auto& scope = scopes_[static_cast<std::size_t>(p.ctx->scope)];
                if (auto it = scope.find(p.target.substr(1)); it != scope.end())
                    target = it->second.object;
                else
                    missing.emplace_back(&p, "no object has id " + inQuotes(p.target.substr(1)));
            } else {
                // Paths start at the scene's roots even when written in a prefab.
                target = findPath(p.target);
                if (target < 0) missing.emplace_back(&p, "no object at path " + inQuotes(p.target));
            }
            if (target < 0) continue;
            p.object = target;
            if (p.slot.type->kind == FieldKind::Component) {
                // The first component in list order that the field's type accepts is chosen;
                // `accepts` is asked about the component object itself.
                const auto& comps = m_.objects[static_cast<std::size_t>(target)].components;
                for (std::size_t i = 0; i < comps.size() && p.component < 0; ++i)
                    if (p.slot.type->accepts && p.slot.type->accepts(*comps[i].raw)) p.component = static_cast<int>(i);
                if (p.component < 0) {
                    missing.emplace_back(
                        &p, inQuotes(p.target) + " has no " + componentTypeLabel(*p.slot.type) + " component");
                    continue;
                }
            }
            m_.links.push_back({p.slot, p.object, p.component});
        }
        if (missing.empty()) return;
        // The exception can name one file, so it takes that of the first failure; failures from
        // other files carry their label in the message. With two of them the text begins "2
        // unresolved references: " and joins the entries with "; ".
        const std::string& file = missing.front().first->ctx->label;
        std::string msg = missing.size() == 1 ? "unresolved reference: "
                                              : std::to_string(missing.size()) + " unresolved references: ";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            const Pending& p = *missing[i].first;
            if (i) msg += "; ";
            msg += p.pointer;
            if (p.ctx->label != file) msg += " (in " + p.ctx->label + ")";
            msg += ": " + missing[i].second;
        }
        throw SceneFileError(file, missing.front().first->pointer, msg);
    }

    // The names that stand once every override is in, with the object and field they fill.
    void listNames() {
        for (const Named& n : named_) {
            if (n.dropped) continue;
            // The object's name is looked up now, so a name given by an override is the one
            // reported.
            const ModelObject& o = m_.objects[static_cast<std::size_t>(n.slot.object)];
            std::string field = o.components[static_cast<std::size_t>(n.slot.component)].info->name;
            // A field step adds ".name" and a list step "[index]": class Uiscripts with the steps
            // TCEffect and 2 gives "Uiscripts.TCEffect[2]".
            for (const Step& step : n.slot.path)
                field += step.field ? "." + step.field->name : "[" + std::to_string(step.index) + "]";
            m_.assets.push_back({n.kind, n.name, n.file, n.pointer, o.name, std::move(field)});
        }
    }

    // Held by reference, so the source must outlive the Reader; readScene uses both within a
    // single call.
    const SceneSource& src_;
    Model m_;
    std::shared_ptr<Doc> main_;
    // By prefab name. Entries are not removed during a read, as contexts, references and template
    // values depend on their documents.
    std::map<std::string, std::shared_ptr<Doc>> prefabs_;
    // One map of ids per scene file or prefab instance, indexed by FileCtx::scope.
    std::vector<std::map<std::string, IdEntry, std::less<>>> scopes_;
    std::vector<Pending> pending_;
    std::vector<Named> named_;
    bool overriding_ = false;  // applying a prefab instance's component overrides
};

}  // namespace

// Returns a longer copy and leaves this slot unchanged, so one slot can be extended to several
// fields in turn. The step keeps the address of `f`, which must outlive the slot.
Slot Slot::then(const FieldInfo& f) const {
    Slot s = *this;
    s.path.push_back(Step{&f, 0});
    s.type = &f.type;
    return s;
}

// Valid only when `type` is a list, as it takes the type of the list's elements. The index is not
// checked here.
Slot Slot::then(std::size_t index) const {
    Slot s = *this;
    s.path.push_back(Step{nullptr, index});
    s.type = type->element.get();
    return s;
}

// Starts at the component's own address and follows the path: a field step goes to the member, a
// list step to the entry. For effects[2].clip that is the list, its third entry, then the clip in
// it. The result holds only until a list on the way is resized.
void* addressOf(const Model& m, const Slot& slot) {
    const ModelComponent& c =
        m.objects[static_cast<std::size_t>(slot.object)].components[static_cast<std::size_t>(slot.component)];
    void* p = c.info->self(*c.raw);
    // Set by the first field step. A path has to begin with a field, since a list step needs the
    // type of the list it enters.
    const FieldType* t = nullptr;
    for (const Step& s : slot.path) {
        if (s.field) {
            p = s.field->in(p);
            t = &s.field->type;
        } else {
            p = t->list->at(p, s.index);
            t = t->element.get();
        }
    }
    return p;
}

// Refuses ".." anywhere, so "a..b" fails while "level.1" passes. With both slashes refused too, a
// name put into a path stays a single file name in its folder.
bool validName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// Uses a new Reader for each call, so prefabs are fetched and parsed again for the next scene.
Model readScene(std::string_view text, const std::string& label, const SceneSource& src) {
    return Reader(src).read(text, label);
}

}  // namespace wh::sceneio
