// The registries the game's art goes into: models in the order given, rigs that pose a drawn model
// from what they read of its controllers, and icons that each paint a cell of the atlas.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/app/frame_assembly.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/render/model_builder.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/render/ui_art.h"
#include "platform/scene_io/scene_io.h"

namespace wh {
namespace {

// Builds small throwaway models, a column of unit boxes set half a unit apart, for tests that
// register art and look it up again by name. The model, rig, icon and picture registries are
// reached through free functions and outlive a single test, so names begin with "test." and are
// not shared carelessly between tests. The rig test goes furthest: it registers a rig and a model
// that names it, loads a scene, and reads the posed matrix from the collected frame.
Model block(const char* name, int parts, const char* rig = "") {
    Model m;
    m.name = name;
    m.rig = rig;
    Builder b{m};
    for (int i = 0; i < parts; ++i) b.box({0, 0.5f * static_cast<float>(i), 0}, {1, 1, 1}, {1, 0, 0, 1});
    return m;
}

TEST(ModelRegistry, KeepsTheOrderOfRegistrationAndAModelRegisteredAgainTakesItsPlace) {
    registerModel(block("test.first", 1));
    registerModel(block("test.second", 1));
    const Model* first = findModel("test.first");
    ASSERT_NE(first, nullptr);
    // The second registration has three parts instead of one. The old pointer must see them, so
    // the entry is replaced in place and not moved.
    registerModel(block("test.first", 3));
    EXPECT_EQ(findModel("test.first"), first) << "what was handed out stays valid";
    EXPECT_EQ(first->parts.size(), 3u);
    const std::vector<std::string> names = modelNames();
    const auto a = std::find(names.begin(), names.end(), "test.first"),
               b = std::find(names.begin(), names.end(), "test.second");
    ASSERT_NE(b, names.end());
    // Had test.first been missing, a would be the end iterator and this would fail too, so no
    // separate check is needed.
    EXPECT_LT(a, b);
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.first"), 1);
    EXPECT_EQ(findModel("test.none"), nullptr);
}

// A rig that ducks while its object's parent is "Down": the hook reads the parent's controller.
TEST(Rigs, ADrawnModelIsPosedByItsRigFromWhatItsHookReadsOfTheControllers) {
    // The input hook chooses the state, the pose hook moves the joints for that state, and fade
    // gives the length of the cross-fade, here so short that the next frame shows the full pose.
    registerRig({.name = "test.duck",
                 .states = {"Idle", "Duck"},
                 .pose =
                     [](const PoseInput& in, Pose& p) {
                         if (in.state == "Duck") p[static_cast<std::size_t>(Joint::Root)].offset.y = -1.0f;
                     },
                 .input =
                     [](const PoseContext& c, PoseInput& in) {
                         // An object at the root of the scene has no parent controller, hence the
                         // null check.
                         if (c.parent && c.parent->currentState() == "Down") in.state = "Duck";
                     },
                 .fade = [](std::string_view) { return 1e-3f; }});
    registerModel(block("test.ducker", 1, "test.duck"));
    // A pose exists only for a state the rig lists; an unknown rig has none.
    EXPECT_TRUE(hasPose("test.duck", "Duck"));
    EXPECT_FALSE(hasPose("test.duck", "Walk"));
    EXPECT_FALSE(hasPose("test.none", "Idle"));
    Engine e;
    installRender(e);
    installAnim(e);
    // Ducker's own controller knows only Idle, so a duck can come only from Holder's state.
    loadSceneText(e, R"({ "objects": [
        { "name": "Holder", "components": [ { "type": "Animator", "layers": [ { "name": "Base", "entry": "Up",
            "states": [ {"name": "Up"}, {"name": "Down"} ] } ] } ],
          "children": [ { "name": "Ducker", "position": [0, 2, 0], "components": [
            { "type": "Animator", "layers": [ { "name": "Base", "entry": "Idle", "states": [ {"name": "Idle"} ] } ] },
            { "type": "ShapeRenderer", "model": "test.ducker" } ] } ] } ] })");
    DrawFrame f;
    e.runFrames(2);
    collectFrame(e, f);
    ASSERT_EQ(f.shapes.size(), 1u);
    // Column 3 of the matrix is the translation: the object's height of 2, with no offset from the
    // idle pose.
    EXPECT_NEAR(f.shapes[0].model[3].y, 2.0f, 1e-4f);
    e.find("Holder")->getComponent<Animator>()->play("Down");
    e.runFrames(1);
    collectFrame(e, f);  // the new state is first drawn: the cross-fade begins
    e.runFrames(1);
    collectFrame(e, f);
    // 2 from the object plus -1 from the Root joint's offset.
    EXPECT_NEAR(f.shapes[0].model[3].y, 1.0f, 1e-4f);
}

TEST(IconAtlas, ARegisteredIconPaintsACellOfItsOwnAndNamesAPicture) {
    // A red square over the middle half of the cell.
    const IconPainter square = [](const IconCanvas& c) {
        // A signed distance: -0.5 at the centre, 0 on the square's edge and positive outside,
        // where nothing is painted.
        c.paint([](glm::vec2 p) { return std::max(std::abs(p.x), std::abs(p.y)) - 0.5f; }, {1, 0, 0, 1});
    };
    const std::int32_t cell = registerIcon("test.square", square);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(pictureStyle("test.square").icon, cell);
    EXPECT_EQ(registerIcon("test.square", square), cell) << "a name keeps its cell";
    const std::vector<std::uint8_t> atlas = paintIconAtlas();
    // The remainder gives the cell's column and the quotient its row; with 8 columns, cell 10
    // would be column 2, row 1. Texels lie row by row across the whole atlas, four bytes each.
    auto texel = [&](int x, int y) {
        const int px = (cell % kIconColumns) * kIconCell + x, py = (cell / kIconColumns) * kIconCell + y;
        return &atlas[static_cast<std::size_t>((py * kIconColumns * kIconCell + px) * 4)];
    };
    EXPECT_EQ(texel(kIconCell / 2, kIconCell / 2)[0], 255);
    EXPECT_EQ(texel(kIconCell / 2, kIconCell / 2)[3], 255) << "the middle is painted";
    EXPECT_EQ(texel(4, 4)[3], 0) << "the corner is not";

    // A picture may be known and still have no icon, so -1 alone does not mean an unknown name;
    // pictureKnown tells them apart.
    registerPictureStyle("test.round", {-1, 0.3f});
    EXPECT_FLOAT_EQ(pictureStyle("test.round").radius, 0.3f);
    EXPECT_EQ(pictureStyle("test.none").icon, -1);
    EXPECT_TRUE(pictureKnown("test.round"));
    EXPECT_FALSE(pictureKnown("test.none"));
}

TEST(PictureTable, AnUnknownPictureWarnsOnceNamingIt) {
    // Lookups of unknown names in other tests may have logged warnings, and the last check counts
    // the whole log.
    Log::clear();
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(pictureStyle("test.misspelt").icon, -1);
    EXPECT_EQ(Log::count("picture \"test.misspelt\": no such picture"), 1);
    (void)pictureStyle("");
    EXPECT_EQ(Log::lines().size(), 1u) << "an empty name is a plain rectangle, no warning";
}

}  // namespace
}  // namespace wh
