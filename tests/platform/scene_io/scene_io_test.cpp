// Scene files: objects, fields, references, templates and prefab instances built as the file says;
// broken files rejected with file, pointer and reason, leaving nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/epsilon.hpp>

#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;
namespace fs = std::filesystem;

// A named namespace: types in anonymous namespaces of different test files share their type names.
namespace sceneio_test {

// Counts living script instances, so a test sees that a rejected file leaves none behind.
struct LiveCount {
    // Counts objects of every type that holds a LiveCount. It is static, so it goes on from test
    // to test and from engine to engine; a zero means no Probe or Marker is alive anywhere in the
    // process.
    static inline int n = 0;
    LiveCount() { ++n; }
    // A copy must count too, because its destructor will count down. Without this the implicit
    // copy constructor would leave n unchanged, and copying one object and destroying both would
    // end at -1. Moves come here as well, since declaring this constructor suppresses the implicit
    // move.
    LiveCount(const LiveCount&) { ++n; }
    ~LiveCount() { --n; }
};

// A plain record, not a component: it has no Behaviour base and describes itself through Fields
// rather than Describe. Probe holds it both as a single field and as list entries, so the tests
// reach nested pointers such as "items/0/cont".
struct Item {
    int count = 0;
    std::string label;
    ObjectRef where;
    static void describe(Fields<Item>& f) {
        f.field("count", &Item::count).field("label", &Item::label).field("where", &Item::where);
    }
};

// Carries a field of each kind the tests write in JSON. The keys given in describe() are the ones
// the scene texts use, so renaming one breaks those texts and the pointers expected for them.
struct Probe : Behaviour {
    // Shared by all probes in all engines, so whoever compares it must clear it first; the fixture
    // does so for each test and the broken-file loop for each case.
    static inline std::vector<std::string> order;  // names, in creation order
    // Counting through a member keeps Probe free of constructors of its own: the implicit ones run
    // LiveCount's, so loaded and copied probes are both counted.
    LiveCount live;
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    ObjectRef target;
    Ref<Probe> peer;
    std::vector<ObjectRef> list;
    // Not empty by default, so a test can tell replacing from appending: [4] in the file must give
    // {4}, not {7, 8, 9, 4}.
    std::vector<int> numbers{7, 8, 9};
    Item item;
    std::vector<Item> items;
    Picture icon;
    AudioClip clip;
    ObjectRef spawn;  // a template

    // Records the object's name as it stands when the script is created, so the list shows which
    // objects were created, in what order, and whether a name override was already in place.
    void onCreate() override { order.push_back(obj().name()); }
    static void describe(Describe<Probe>& d) {
        d.field("flag", &Probe::flag).field("count", &Probe::count).field("speed", &Probe::speed);
        d.field("label", &Probe::label).field("v2", &Probe::v2).field("v3", &Probe::v3).field("v4", &Probe::v4);
        d.field("q", &Probe::q).field("target", &Probe::target).field("peer", &Probe::peer);
        d.field("list", &Probe::list).field("numbers", &Probe::numbers).field("item", &Probe::item);
        d.field("items", &Probe::items).field("icon", &Probe::icon).field("clip", &Probe::clip);
        d.field("spawn", &Probe::spawn);
    }
};

struct Marker : Behaviour {
    LiveCount live;
};

// Gives each test a new engine and puts the shared state back. The registered names are what the
// scene texts write as "type"; they differ from the C++ names, so a text saying "Probe" would not
// match. The constructor runs before each test, so the same registrations are repeated within one
// process.
struct SceneFile : ::testing::Test {
    SceneFile() {
        registerClass<Probe>("SceneIoProbe");
        registerClass<Marker>("SceneIoMarker");
        Probe::order.clear();
        Log::clear();
    }
    ObjectRef obj(std::string_view path) const { return e.find(path); }
    // Dereferences both results unchecked, so the path must lead to an object that find returns
    // and that has a Probe. Use obj() where the object may be absent.
    Probe& probe(std::string_view path) const { return *obj(path)->getComponent<Probe>(); }
    Engine e;
};

// Compares each axis on its own with a tolerance of 1e-4, since positions that went through a
// rotation are seldom exact.
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
// Both quaternions must have unit length. The absolute value is needed because q and -q are the
// same rotation. The dot product is the cosine of half the angle between them, so the limit
// 0.99999 allows about half a degree.
bool sameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace sceneio_test
using namespace sceneio_test;

TEST_F(SceneFile, BuildsObjectsHierarchyTransformsAndFields) {
    // Sets every field kind away from its default, so a field that was silently skipped would show
    // up below. The Marker's "enabled" is accepted although Marker describes no fields: it is a
    // setting of the component itself.
    loadSceneText(e, R"({
      "scene": "Fixture",
      "objects": [
        { "name": "Cat", "tag": "Player", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
          "components": [ { "type": "SceneIoProbe", "flag": true, "count": -12, "speed": 2.5, "label": "tabby",
                            "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [90, 0, 0],
                            "numbers": [4], "item": { "count": 3, "label": "bowl" },
                            "items": [ { "count": 1 }, { "label": "b" } ],
                            "icon": "coin", "clip": { "name": "meow", "length": 1.5 } },
                          { "type": "SceneIoMarker", "enabled": false } ],
          "children": [ { "name": "Tail", "position": [0, 0, 1] },
                        { "name": "Hat", "active": false } ] },
        { "name": "Bowl", "components": [ { "type": "SceneIoProbe", "clip": "crunch" } ] }
      ] })");
    const SceneInfo& s = e.scenes().active();
    ASSERT_EQ(s.roots.size(), 2u);
    ObjectRef cat = s.roots[0];
    EXPECT_EQ(cat->name(), "Cat");
    EXPECT_EQ(cat->tag(), "Player");
    EXPECT_EQ(s.roots[1]->name(), "Bowl");
    ASSERT_EQ(cat->childCount(), 2);
    EXPECT_EQ(cat->child(0)->name(), "Tail");
    EXPECT_FALSE(cat->child(1)->activeSelf());
    // Yaw 90 turns +Z into +X; the child's local offset is scaled and turned by its parent.
    EXPECT_TRUE(near(cat->forward(), {1, 0, 0}));
    // This is the scale the Tail check below depends on, tested by itself so that a failure there
    // can be told apart from a wrong scale.
    EXPECT_TRUE(near(cat->localScale(), {2, 2, 2}));
    // Tail's offset (0, 0, 1) is doubled by the scale to (0, 0, 2), turned by the yaw to (2, 0,
    // 0), then moved by Cat's position (1, 0, 0), which gives (3, 0, 0).
    EXPECT_TRUE(near(cat->child(0)->position(), {3, 0, 0}));

    const Probe& p = *cat->getComponent<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -12);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.label, "tabby");
    EXPECT_EQ(p.v2, glm::vec2(1, 2));
    EXPECT_EQ(p.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.v4, glm::vec4(1, 2, 3, 4));
    // The file gives a rotation as three Euler angles in degrees, while glm builds a quaternion
    // from radians, hence the conversion on the expected side.
    EXPECT_TRUE(sameRotation(p.q, glm::quat(glm::radians(glm::vec3(90, 0, 0)))));
    EXPECT_EQ(p.numbers, std::vector<int>{4});  // a list in the file replaces the default one
    EXPECT_EQ(p.item.count, 3);
    EXPECT_EQ(p.item.label, "bowl");
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].count, 1);
    EXPECT_EQ(p.items[1].label, "b");
    EXPECT_EQ(p.icon, Picture{"coin"});
    EXPECT_EQ(p.clip, (AudioClip{"meow", 1.5f}));
    // A clip may also be written as a bare name; its length is then 0, where the object form above
    // carries 1.5.
    EXPECT_EQ(probe("Bowl").clip, (AudioClip{"crunch", 0.0f}));
    EXPECT_FALSE(cat->getComponent<Marker>()->enabled());
    // No frame has been run, so creation must have happened inside loadSceneText.
    EXPECT_TRUE(p.created());
}

TEST_F(SceneFile, ReferencesByIdAndPathResolveInListsAndRecords) {
    // "#tail" and "/Lamp" are used before the objects they name appear in the text, so references
    // can only be resolved once the whole file has been built. "#" starts an id and "/" a path
    // from the roots.
    loadSceneText(e, R"({ "objects": [
        { "id": "cat", "name": "Cat",
          "components": [ { "type": "SceneIoProbe", "target": "#tail", "peer": "/Lamp",
                            "list": [ "#lamp", "/Cat/Tail", null, "/Shelf/Box" ],
                            "item": { "where": "/Lamp" }, "items": [ { "where": "#cat" } ] } ],
          "children": [ { "id": "tail", "name": "Tail" } ] },
        { "id": "lamp", "name": "Lamp",
          "components": [ { "type": "SceneIoMarker" }, { "type": "SceneIoProbe", "label": "first" },
                          { "type": "SceneIoProbe", "label": "second" } ] },
        { "name": "Shelf", "active": false, "children": [ { "name": "Box" } ] }
      ] })");
    ObjectRef cat = e.find("Cat"), tail = e.find("Cat/Tail"), lamp = e.find("Lamp");
    // Taken from the third root by index, so the expected value does not rest on a path lookup,
    // which is what the list entry "/Shelf/Box" is there to test.
    ObjectRef box = e.scenes().active().roots[2]->child(0);
    const Probe& p = *cat->getComponent<Probe>();
    EXPECT_EQ(p.target, tail);
    // A component reference takes the first component of the wanted type on the target.
    ASSERT_TRUE(p.peer);
    // Lamp's first component is a Marker, so the search has to go by type: it passes the Marker
    // and stops at the first of the two probes.
    EXPECT_EQ(p.peer->label, "first");
    // The null entry becomes an empty reference and keeps its place, so the list still has four
    // entries and Box stays at index 3.
    EXPECT_EQ(p.list, (std::vector<ObjectRef>{lamp, tail, ObjectRef{}, box}));  // inactive objects too
    EXPECT_EQ(p.item.where, lamp);
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].where, cat);
}

TEST_F(SceneFile, CreatesInDocumentOrderParentsFirstAndSkipsInactiveObjects) {
    // The shared piece has no comma at either end; each object text around it adds its own.
    const std::string probe = R"("components": [ { "type": "SceneIoProbe" } ])";
    loadSceneText(e, R"({ "objects": [
        { "name": "A", )" +
                         probe + R"(, "children": [
            { "name": "B", )" +
                         probe + R"(, "children": [ { "name": "C", )" + probe + R"( } ] },
            { "name": "D", )" +
                         probe + R"( } ] },
        { "name": "Off", "active": false, )" +
                         probe + R"(, "children": [ { "name": "Under", )" + probe + R"( } ] },
        { "name": "E", )" +
                         probe + R"( }
      ] })");
    // The order is depth first: C, the child of B, comes before B's sibling D. Going level by
    // level would give D before C, so this shape tells the two apart.
    EXPECT_EQ(Probe::order, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // Activating the parent makes up for the skipped creation at once, with no frame run between,
    // and again parent before child. The five earlier objects are not created a second time.
    e.scenes().active().roots[1]->setActive(true);
    EXPECT_EQ(Probe::order, (std::vector<std::string>{"A", "B", "C", "D", "E", "Off", "Under"}));
}

TEST_F(SceneFile, TemplateFieldHoldsAnInactiveTemplateWhoseCopiesComeOutActive) {
    // The first argument holds scenes and the second prefabs, each as name and text. The prefab's
    // root says "active": false on purpose: the checks below expect that to be dropped for a
    // template's root, as otherwise every copy would come out inactive.
    const SceneSource src = SceneSource::memory({}, {{"coin", R"({ "name": "Coin", "active": false,
                           "components": [ { "type": "SceneIoProbe", "target": "#spark" } ],
                           "children": [ { "id": "spark", "name": "Spark" } ] })"}});
    loadSceneText(e, R"({ "objects": [
        { "name": "Spawner", "components": [ { "type": "SceneIoProbe", "spawn": { "prefab": "coin" } } ] } ] })",
                  "Fixture", src);
    ObjectRef tmpl = probe("Spawner").spawn;
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->name(), "Coin");
    EXPECT_TRUE(tmpl->activeSelf());          // the root is active itself ...
    EXPECT_FALSE(tmpl->activeInHierarchy());  // ... but held under an inactive object
    EXPECT_FALSE(tmpl->parent()->activeSelf());
    // These lookups have to come before instantiate(), because the copy carries the same names and
    // would then be found.
    EXPECT_FALSE(e.find("Coin"));
    EXPECT_FALSE(e.find("Spark"));
    // The Coin's own script exists, as its target is checked below, but it has not been created: a
    // template must not run onCreate until it is copied.
    EXPECT_EQ(Probe::order, std::vector<std::string>{"Spawner"});
    // The holder comes after the file's own roots.
    ASSERT_EQ(e.scenes().active().roots.size(), 2u);
    EXPECT_EQ(e.scenes().active().roots[1], tmpl->parent());

    // The copy is not placed under the inactive holder, so it is active in the hierarchy and its
    // scripts are created during this call.
    ObjectRef copy = e.instantiate(tmpl);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(Probe::order, (std::vector<std::string>{"Spawner", "Coin"}));
    const Probe& cp = *copy->getComponent<Probe>();
    EXPECT_TRUE(cp.created());
    EXPECT_EQ(cp.target, copy->child(0));  // the copy's own Spark, not the template's
    // Checked after copying, so it also shows that pointing the copy's reference at its own child
    // left the template's reference alone.
    EXPECT_EQ(tmpl->getComponent<Probe>()->target, tmpl->child(0));
    // With the copy in the scene the name "Coin" fits two objects, and the lookup must still give
    // the copy rather than the template.
    EXPECT_EQ(e.find("Coin"), copy);
}

TEST_F(SceneFile, PrefabInstancesTakeOverridesAndKeepTheirIdsToThemselves) {
    // The ids "self" and "bulb" belong to this prefab text. It is included twice below, so they
    // would count as duplicates if they shared one table with the scene's ids.
    const SceneSource src = SceneSource::memory({}, {{"lamp", R"({ "id": "self", "name": "Lamp", "tag": "Light",
                           "components": [ { "type": "SceneIoProbe", "count": 1, "label": "lamp", "target": "#bulb",
                                             "peer": "#self", "list": [ "#bulb", "#self" ],
                                             "items": [ { "count": 1, "label": "old" } ],
                                             "item": { "count": 2, "label": "kept" } } ],
                           "children": [ { "id": "bulb", "name": "Bulb" } ] })"}});
    // An instance writes "components" as an object keyed by type, to change what the prefab has,
    // and "addComponents" as an array, to add new ones. The first instance's "id" names the same
    // root object the prefab calls "self", each valid in its own file.
    loadSceneText(e, R"({ "objects": [
        { "prefab": "lamp", "id": "first", "name": "Lamp1", "position": [1, 0, 0],
          "components": { "SceneIoProbe": { "count": 5, "item": { "count": 9 } } },
          "addComponents": [ { "type": "SceneIoMarker", "enabled": false } ],
          "children": [ { "name": "Shade" } ] },
        { "prefab": "lamp", "active": false,
          "components": { "SceneIoProbe": { "target": "#other", "enabled": false, "peer": null, "list": [ "#other" ],
                                            "items": [ { "count": 2 } ] } } },
        { "id": "other", "name": "Other", "components": [ { "type": "SceneIoProbe", "target": "#first" } ] }
      ] })",
                  "Fixture", src);
    const auto& roots = e.scenes().active().roots;
    ASSERT_EQ(roots.size(), 3u);
    ObjectRef one = roots[0], two = roots[1];
    EXPECT_EQ(one->name(), "Lamp1");
    EXPECT_EQ(one->tag(), "Light");
    EXPECT_TRUE(near(one->localPosition(), {1, 0, 0}));
    ASSERT_EQ(one->childCount(), 2);
    EXPECT_EQ(one->child(1)->name(), "Shade");  // added after the prefab's own children
    const Probe& p1 = *one->getComponent<Probe>();
    EXPECT_EQ(p1.count, 5);
    EXPECT_EQ(p1.label, "lamp");
    // An override goes into a record key by key: count changes from 2 to 9 while the label, which
    // the instance does not mention, stays "kept". Lists behave differently, as the second
    // instance shows.
    EXPECT_EQ(p1.item.count, 9);
    EXPECT_EQ(p1.item.label, "kept");
    EXPECT_EQ(p1.target, one->child(0));  // each instance's "#bulb" is its own
    // "#self" still finds the root although the instance gave that object the id "first" and a new
    // name, so the prefab's own references do not depend on what the instance calls it.
    EXPECT_EQ(p1.peer.get(), &p1);
    EXPECT_EQ(p1.list, (std::vector<ObjectRef>{one->child(0), one}));
    ASSERT_TRUE(one->getComponent<Marker>());  // added by the instance, settings and all
    EXPECT_FALSE(one->getComponent<Marker>()->enabled());
    // Both instances come from the same prefab, so a Marker here would mean the first instance's
    // addition had leaked into the prefab itself.
    EXPECT_FALSE(roots[1]->getComponent<Marker>());

    EXPECT_EQ(two->name(), "Lamp");
    EXPECT_FALSE(two->activeSelf());
    const Probe& p2 = *two->getComponent<Probe>();
    EXPECT_FALSE(p2.enabled());
    // "#other" is declared after this instance in the scene, so override references too wait until
    // the whole scene is built.
    EXPECT_EQ(p2.target, roots[2]);  // an override refers to ids of the including file
    // Overridden references of the prefab are forgotten, not written over the new values.
    EXPECT_FALSE(p2.peer);
    // The prefab's list had two references and the override has one. A leftover reference for
    // index 1 would have no entry to go to, and one for index 0 would put the Bulb back.
    EXPECT_EQ(p2.list, std::vector<ObjectRef>{roots[2]});
    ASSERT_EQ(p2.items.size(), 1u);
    // The override gives only a count, so the label is the Item default; "old" here would mean the
    // new entry had been merged into the prefab's entry.
    EXPECT_EQ(p2.items[0].label, "");  // a list is replaced as a whole, entries included
    EXPECT_EQ(roots[2]->getComponent<Probe>()->target, one);
}

namespace {
// A folder on disk for one test, removed when the object goes out of scope, also when an ASSERT
// leaves the test early. Two of these alive in one process would share the same folder.
struct TempAssets {
    TempAssets() {
        // The process id keeps test processes that run side by side apart. Ids are reused, so
        // whatever an earlier run left under this name is deleted first.
        dir = fs::temp_directory_path() / ("whiskers-sceneio-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
    }
    ~TempAssets() { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read straight after. An existing file is overwritten. Folders are not created, so rel
    // must lie in the root, scenes or prefabs.
    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
    fs::path dir;
};
}  // namespace

TEST_F(SceneFile, FolderSourceReadsTheBuildListScenesAndPrefabs) {
    TempAssets a;
    a.write("scenes/build.json", R"({ "scenes": ["Menu", "Level"] })");
    a.write("scenes/Menu.json", R"({ "objects": [ { "name": "Title" } ] })");
    a.write("scenes/Level.json", R"({ "objects": [ { "prefab": "cat", "name": "Cat1" } ] })");
    a.write("prefabs/cat.json", R"({ "name": "Cat", "components": [ { "type": "SceneIoProbe" } ] })");
    // A real, well-formed file just above scenes/, where "../secret" would lead. With it in place,
    // the failing lookup below shows that the name is refused, not merely that nothing is there.
    a.write("secret.json", R"({ "objects": [] })");
    const SceneSource src = SceneSource::folder(a.dir.string());
    EXPECT_EQ(src.buildList(), (std::vector<std::string>{"Menu", "Level"}));
    ASSERT_TRUE(src.scene("Menu"));
    EXPECT_EQ(src.scene("Menu")->second, (a.dir / "scenes/Menu.json").string());
    EXPECT_FALSE(src.scene("Nope"));
    for (const char* bad : {"../secret", "..", "a/b", "a\\b", ""}) EXPECT_FALSE(src.scene(bad)) << bad;
    // Menu.json does exist at that relative place, so again only the check of the name can make
    // this fail.
    EXPECT_FALSE(src.prefab("../scenes/Menu"));

    installSceneFiles(e, src);
    EXPECT_EQ(e.scenes().buildList(), (std::vector<std::string>{"Menu", "Level"}));
    // load() only asks for the scene; the switch happens in the frame run next. Index 1 is the
    // second name in build.json, "Level".
    e.scenes().load(1);
    e.runFrames(1);
    EXPECT_EQ(e.scenes().activeName(), "Level");
    EXPECT_EQ(e.scenes().activeBuildIndex(), 1);
    // The prefab is named "Cat", so seeing "Cat1" proves that the instance's overrides are applied
    // before onCreate runs.
    EXPECT_EQ(Probe::order, std::vector<std::string>{"Cat1"});

    struct Case {
        std::string text, pointer, message;
    };
    // A repeated name is reported at its second place, /scenes/1, since the first one is valid.
    // Malformed JSON has no pointer, because there is no parsed document to point into.
    for (const Case& c : {Case{R"({ "scenes": "Menu" })", "/scenes", "expected an array of scene names"},
                          Case{R"({ "scenes": ["Menu", "../x"] })", "/scenes/1", "without"},
                          Case{R"({ "scenes": ["Menu", "Menu"] })", "/scenes/1", "twice"},
                          Case{R"({ "scenes": ["Menu"], )", "", "malformed JSON"}}) {
        // Replaces the valid list from above. A new source is made for each text, so no result
        // read earlier can hide the change.
        a.write("scenes/build.json", c.text);
        try {
            (void)SceneSource::folder(a.dir.string()).buildList();
            ADD_FAILURE() << c.text;
        } catch (const SceneFileError& err) {
            EXPECT_EQ(err.file, (a.dir / "scenes/build.json").string());
            EXPECT_EQ(err.pointer, c.pointer) << c.text;
            EXPECT_NE(err.message.find(c.message), std::string::npos) << err.what();
        }
    }
}

// Broken files ---------------------------------------------------------------------------------------

namespace {
// A scene with one good object first, so a test sees that it too is gone after the error.
std::string withGood(const std::string& broken) {
    // The good object is always /objects/0, so the broken one is /objects/1. The argument may hold
    // several objects separated by commas; the next is then /objects/2, as in the duplicate id
    // case.
    return R"({ "objects": [ { "name": "Good", "components": [ { "type": "SceneIoProbe" } ] }, )" + broken + "] }";
}
// Takes the fields without braces and puts them after "type", so the text must not begin with a
// comma. A bad field then lies at kField plus its name.
std::string probeWith(const std::string& fields) {
    return withGood(R"({ "name": "Bad", "components": [ { "type": "SceneIoProbe", )" + fields + " } ] }");
}
// Ends in a slash so that a field name, or a deeper path such as "items/0/where", can be added
// directly.
const std::string kField = "/objects/1/components/0/";

TEST_F(SceneFile, AssetUsesNameEveryPictureAndClipByFileObjectAndFieldAsOverridesLeaveThem) {
    const SceneSource src = SceneSource::memory({}, {{"sign", R"({ "name": "Sign", "components": [
        { "type": "SceneIoProbe", "icon": "sign.old", "clip": { "name": "creak", "length": 1 } } ] })"}});
    // Blank's two empty names and Board's null clip must give no entries, which is why three
    // objects with two fields each lead to just three uses.
    const std::vector<AssetUse> uses = assetUses(R"({ "objects": [
        { "name": "Board", "components": [ { "type": "SceneIoProbe", "icon": "board", "clip": null } ] },
        { "prefab": "sign", "name": "Gate", "components": { "SceneIoProbe": { "icon": "gate" } } },
        { "name": "Blank", "components": [ { "type": "SceneIoProbe", "icon": "", "clip": "" } ] } ] })",
                                                 "Fixture", src);
    // The file and pointer say where the name is written, while the object is the one that ends up
    // using it. For "creak" these differ: the text stands in the prefab, but the object is called
    // Gate, the instance's name.
    struct Want {
        AssetUse::Kind kind;
        const char *name, *file, *pointer, *object, *field;
    };
    using K = AssetUse::Kind;
    // The prefab's own picture is overridden, so only the override's is named; empty names are none.
    const Want want[] = {
        {K::Picture, "board", "Fixture", "/objects/0/components/0/icon", "Board", "SceneIoProbe.icon"},
        {K::Clip, "creak", "prefabs/sign.json", "/components/0/clip", "Gate", "SceneIoProbe.clip"},
        {K::Picture, "gate", "Fixture", "/objects/1/components/SceneIoProbe/icon", "Gate", "SceneIoProbe.icon"},
    };
    // Must stop the test on a mismatch, because the loop runs over uses and would read past the
    // end of want if there were more uses. The order counts too: within Gate, what is left of the
    // prefab comes before the override.
    ASSERT_EQ(uses.size(), std::size(want));
    for (std::size_t i = 0; i < uses.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(uses[i].kind, want[i].kind);
        EXPECT_EQ(uses[i].name, want[i].name);
        EXPECT_EQ(uses[i].file, want[i].file);
        EXPECT_EQ(uses[i].pointer, want[i].pointer);
        EXPECT_EQ(uses[i].object, want[i].object);
        EXPECT_EQ(uses[i].field, want[i].field);
    }
}

struct BrokenCase {
    std::string what, text;
    std::vector<std::pair<std::string, std::string>> prefabs;
    // The file is the one that holds the bad text, which may be a prefab, and the pointer is
    // relative to that file. The message need only be part of the real one.
    std::string file, pointer, message;
};
}  // namespace

TEST_F(SceneFile, BrokenFilesAreRejectedWithFilePointerAndReasonAndLeaveNothing) {
    // The scene includes a, a includes b, and b includes a again. The loop closes in b's text, so
    // the error must name prefabs/b.json and not the scene or a.
    const std::vector<std::pair<std::string, std::string>> cycle = {
        {"a", R"({ "name": "A", "children": [ { "prefab": "b" } ] })"},
        {"b", R"({ "name": "B", "children": [ { "prefab": "a" } ] })"}};
    const std::vector<BrokenCase> cases = {
        {"malformed JSON",
         "{\n  \"objects\": [\n    { \"name\": \"A\",, }\n  ]\n}",
         {},
         "Broken",
         "",
         "malformed JSON: parse error at line 3, column"},
        {"truncated file",
         R"({ "objects": [ { "name": "Good", "components": [ )",
         {},
         "Broken",
         "",
         "unexpected end of input"},
        {"empty file", "", {}, "Broken", "", "malformed JSON"},
        {"scene not an object", "[]", {}, "Broken", "", "expected a scene"},
        {"object not an object", withGood("5"), {}, "Broken", "/objects/1", "expected an object"},
        {"unknown object key",
         withGood(R"({ "postion": [0, 0, 0] })"),
         {},
         "Broken",
         "/objects/1/postion",
         "unknown key \"postion\""},
        {"non-object component",
         withGood(R"({ "components": [ "SceneIoProbe" ] })"),
         {},
         "Broken",
         "/objects/1/components/0",
         "expected a component"},
        {"component without type",
         withGood(R"({ "components": [ { "count": 1 } ] })"),
         {},
         "Broken",
         "/objects/1/components/0",
         "needs a \"type\""},
        {"unknown script",
         withGood(R"({ "components": [ { "type": "NoSuchScript" } ] })"),
         {},
         "Broken",
         "/objects/1/components/0/type",
         "unknown component type \"NoSuchScript\""},
        {"unknown field",
         probeWith(R"("sped": 1)"),
         {},
         "Broken",
         kField + "sped",
         "SceneIoProbe has no field \"sped\""},
        {"bool", probeWith(R"("flag": 1)"), {}, "Broken", kField + "flag", "expected true or false, got number 1"},
        {"int", probeWith(R"("count": "3")"), {}, "Broken", kField + "count", "expected an integer, got string \"3\""},
        {"int not whole", probeWith(R"("count": 2.5)"), {}, "Broken", kField + "count", "expected an integer"},
        {"int out of range",
         probeWith(R"("count": 2147483648)"),
         {},
         "Broken",
         kField + "count",
         "expected an integer from -2147483648 to 2147483647, got number 2147483648"},
        {"int below range", probeWith(R"("count": -2147483649)"), {}, "Broken", kField + "count", "from -2147483648"},
        {"float", probeWith(R"("speed": "fast")"), {}, "Broken", kField + "speed", "expected a number"},
        {"string", probeWith(R"("label": 3)"), {}, "Broken", kField + "label", "expected a string"},
        {"vector length", probeWith(R"("v3": [1, 2])"), {}, "Broken", kField + "v3", "expected an array of 3 numbers"},
        {"vector entry", probeWith(R"("v2": [1, "y"])"), {}, "Broken", kField + "v2/1", "expected a number"},
        {"rotation", probeWith(R"("q": [0, 0, 0, 1])"), {}, "Broken", kField + "q", "three Euler angles in degrees"},
        {"object transform",
         withGood(R"({ "position": [0, 0] })"),
         {},
         "Broken",
         "/objects/1/position",
         "expected a position [x, y, z]"},
        {"object reference",
         probeWith(R"("target": "cat")"),
         {},
         "Broken",
         kField + "target",
         "expected an object reference \"#id\""},
        {"component reference",
         probeWith(R"("peer": 5)"),
         {},
         "Broken",
         kField + "peer",
         "expected a component reference"},
        {"list", probeWith(R"("numbers": 3)"), {}, "Broken", kField + "numbers", "expected an array"},
        {"list entry", probeWith(R"("numbers": [1, true])"), {}, "Broken", kField + "numbers/1", "expected an integer"},
        {"record", probeWith(R"("item": 3)"), {}, "Broken", kField + "item", "expected an object of Item fields"},
        {"record field",
         probeWith(R"("items": [ { "cont": 1 } ])"),
         {},
         "Broken",
         kField + "items/0/cont",
         "has no field \"cont\""},
        {"picture", probeWith(R"("icon": 3)"), {}, "Broken", kField + "icon", "expected a picture name"},
        {"clip", probeWith(R"("clip": { "length": 1 })"), {}, "Broken", kField + "clip", "expected a clip name"},
        {"template without prefab",
         probeWith(R"("spawn": { "name": "x" })"),
         {},
         "Broken",
         kField + "spawn",
         "a template {\"prefab\": NAME}"},
        {"unresolved reference",
         probeWith(R"("target": "#ghost")"),
         {},
         "Broken",
         kField + "target",
         "unresolved reference: " + kField + "target: no object has id \"ghost\""},
        {"two unresolved references",
         probeWith(R"("target": "/Good/Nope", "items": [ { "where": "#ghost" } ])"),
         {},
         "Broken",
         kField + "target",
         "2 unresolved references: " + kField + "target: no object at path \"/Good/Nope\"; " + kField +
             "items/0/where: no object has id \"ghost\""},
        {"component reference to an object without one",
         withGood(R"({ "id": "m", "components": [ { "type": "SceneIoMarker" } ] },
                     { "components": [ { "type": "SceneIoProbe", "peer": "#m" } ] })"),
         {},
         "Broken",
         "/objects/2/components/0/peer",
         "\"#m\" has no SceneIoProbe component"},
        {"duplicate id",
         withGood(R"({ "id": "a" }, { "children": [ { "id": "a" } ] })"),
         {},
         "Broken",
         "/objects/2/children/0/id",
         "duplicate id \"a\" (first at /objects/1/id)"},
        {"unknown prefab",
         withGood(R"({ "prefab": "ghost" })"),
         {},
         "Broken",
         "/objects/1/prefab",
         "unknown prefab \"ghost\""},
        {"bad prefab name",
         withGood(R"({ "prefab": "../scenes/Broken" })"),
         {},
         "Broken",
         "/objects/1/prefab",
         "expected a prefab name without '/', '\\' or \"..\""},
        {"prefab cycle", withGood(R"({ "prefab": "a" })"), cycle, "prefabs/b.json", "/children/0/prefab",
         "prefab cycle: a -> b -> a"},
        {"self-including prefab",
         withGood(R"({ "prefab": "a" })"),
         {{"a", R"({ "name": "A", "children": [ { "prefab": "a" } ] })"}},
         "prefabs/a.json",
         "/children/0/prefab",
         "prefab cycle: a -> a"},
        {"template of itself",
         probeWith(R"("spawn": { "prefab": "coin" })"),
         {{"coin", R"({ "components": [ { "type": "SceneIoProbe", "spawn": { "prefab": "coin" } } ] })"}},
         "prefabs/coin.json",
         "/components/0/spawn/prefab",
         "prefab cycle: coin -> coin"},
        {"error inside a prefab",
         withGood(R"({ "prefab": "p" })"),
         {{"p", R"({ "components": [ { "type": "SceneIoProbe", "count": true } ] })"}},
         "prefabs/p.json",
         "/components/0/count",
         "expected an integer"},
        {"override of a missing component",
         withGood(R"({ "prefab": "p", "components": { "SceneIoMarker": {} } })"),
         {{"p", R"({ "components": [ { "type": "SceneIoProbe" } ] })"}},
         "Broken",
         "/objects/1/components/SceneIoMarker",
         "prefab \"p\" has no SceneIoMarker component to override"},
        {"added components not a list",
         withGood(R"({ "prefab": "p", "addComponents": { "type": "SceneIoMarker" } })"),
         {{"p", R"({ "name": "P" })"}},
         "Broken",
         "/objects/1/addComponents",
         "expected an array of components"},
        {"override of the wrong type",
         withGood(R"({ "prefab": "p", "components": { "SceneIoProbe": { "label": 1 } } })"),
         {{"p", R"({ "components": [ { "type": "SceneIoProbe" } ] })"}},
         "Broken",
         "/objects/1/components/SceneIoProbe/label",
         "expected a string"},
    };
    // Each text goes through both entry points, checkScene and loadSceneText, which must refuse it
    // at the same pointer. File and message are compared for the load only.
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneSource src = SceneSource::memory({}, c.prefabs);
        try {
            checkScene(c.text, "Broken", src);
            // Records the failure and carries on, so the load below and the remaining cases still
            // run.
            ADD_FAILURE() << "checkScene accepted it";
        } catch (const SceneFileError& err) {
            EXPECT_EQ(err.pointer, c.pointer);
        }
        {
            // An engine for this case alone, so nothing from an earlier case can affect the
            // checks. The fixture's own engine stays unused here.
            Engine fresh;
            // The list is static and may hold names from an earlier case; cleared here, it covers
            // this load only.
            Probe::order.clear();
            try {
                loadSceneText(fresh, c.text, "Broken", src);
                ADD_FAILURE() << "loadSceneText accepted it";
            } catch (const SceneFileError& err) {
                EXPECT_EQ(err.file, c.file);
                EXPECT_EQ(err.pointer, c.pointer);
                EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
                // An empty pointer drops its separator as well: the text is "FILE: MESSAGE" for
                // malformed JSON and, for a bad field in a prefab, "prefabs/p.json:
                // /components/0/count: MESSAGE".
                const std::string where = c.pointer.empty() ? "" : c.pointer + ": ";
                EXPECT_EQ(std::string(err.what()), c.file + ": " + where + err.message);
            }
            EXPECT_TRUE(fresh.scenes().active().roots.empty());
            EXPECT_FALSE(fresh.find("Good"));
            // The good object in front is valid and active, yet its onCreate must not have run:
            // creation has to wait until the whole file is accepted, since its effects could not
            // be taken back.
            EXPECT_TRUE(Probe::order.empty());
            // Checked while the engine is still alive, so the zero comes from the rejection itself
            // and not from the engine being destroyed.
            EXPECT_EQ(LiveCount::n, 0);  // every script made for the file is gone again
            // Steps the engine after the rejection, so that anything still listed for a removed
            // object would be touched here.
            fresh.runFrames(2);
        }
    }
}

TEST_F(SceneFile, BrokenSceneLoadedByTheManagerLogsOneWarningAndLeavesAnEmptyScene) {
    installSceneFiles(e,
                      SceneSource::memory(
                          {{"Good", R"({ "objects": [ { "name": "Keeper" } ] })"},
                           {"Broken", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })"}}));
    EXPECT_EQ(e.scenes().buildList(), (std::vector<std::string>{"Good", "Broken"}));
    ASSERT_TRUE(e.scenes().loadNow("Good"));
    // Drops whatever the first load logged, so the counts below belong to the broken scene.
    Log::clear();
    // Through the manager a broken file does not throw; the load happens in the next frame and the
    // error goes to the log.
    e.scenes().load("Broken");
    e.runFrames(1);
    EXPECT_EQ(Log::count("scenes/Broken.json: /objects/0/components/0/type: unknown component type \"Nope\""), 1);
    // The shorter text also matches the line counted above, so a count of 1 here means that no
    // second line mentions the file in other words.
    EXPECT_EQ(Log::count("scenes/Broken.json"), 1);
    // The switch goes through even though the file is refused: the old scene is gone and the new
    // name is active, with no roots.
    EXPECT_EQ(e.scenes().activeName(), "Broken");
    EXPECT_TRUE(e.scenes().active().roots.empty());
    EXPECT_FALSE(e.find("Keeper"));
    EXPECT_FALSE(e.find("X"));
    e.runFrames(3);
    ASSERT_TRUE(e.scenes().loadNow("Good"));  // and the next load works as usual
    EXPECT_TRUE(e.find("Keeper"));
}

namespace sceneio_test {
// A component whose values can be of the right type and still be unacceptable. The default of 1
// passes, so only a size set in a file can be refused.
struct Sized : Behaviour {
    float size = 1.0f;
    static void describe(Describe<Sized>& d) { d.field("size", &Sized::size); }
    std::optional<std::string> validate() const override {
        // Written as a test for what is allowed, so that NaN, for which the comparison is false,
        // is refused along with zero and negative sizes.
        if (size > 0.0f) return std::nullopt;
        return "size must be greater than 0, got " + std::to_string(size);
    }
};
}  // namespace sceneio_test

TEST_F(SceneFile, ComponentSettingsAreCheckedAfterOverridesAndRefuseTheScene) {
    registerClass<sceneio_test::Sized>("SceneIoSized");
    const SceneSource src =
        SceneSource::memory({}, {{"box", R"({"name": "Box", "components": [{"type": "SceneIoSized", "size": 0}]})"}});
    // The prefab alone is bad, but the instance mends it: checked after the override, it loads.
    loadSceneText(e, R"({"objects": [{"prefab": "box", "components": {"SceneIoSized": {"size": 2}}}]})", "Fixture",
                  src);
    EXPECT_TRUE(e.find("Box"));
    try {
        loadSceneText(
            e, R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "SceneIoSized", "size": -1}]}]})");
        FAIL() << "a negative size must refuse the scene";
    } catch (const SceneFileError& err) {
        // The pointer names the component, not its size field, because validate() judges the
        // component as a whole and returns only a message.
        EXPECT_EQ(err.pointer, "/objects/1/components/0");
        EXPECT_NE(err.message.find("size must be greater than 0"), std::string::npos) << err.message;
    }
    // A is valid and stands before the refused object B, so finding it would mean the file had
    // been applied in part.
    EXPECT_FALSE(e.find("A"));  // nothing of the refused file stays
}
