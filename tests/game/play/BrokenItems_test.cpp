// What a broken item leaves, as it is drawn: the shipped items that show pieces when broken show several,
// lying on the ground where the item stood, in the item's own colours (a vase's in its glass).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/break_pieces.h"
#include "platform/app/frame_assembly.h"
#include "platform/render/frame.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

namespace {

struct Shape {
    glm::vec4 colour;
    float surface;  // so a nail head counts for little
    glm::vec3 centre;
};

std::vector<Shape> drawn(const wh::Engine& e) {
    wh::DrawFrame f;
    wh::collectFrame(e, f);
    std::vector<Shape> out;
    for (const wh::ShapeInstance& s : f.shapes) {
        const float x = glm::length(glm::vec3(s.model[0])), y = glm::length(glm::vec3(s.model[1])),
                    z = glm::length(glm::vec3(s.model[2]));
        out.push_back({s.color, x * y + y * z + z * x, glm::vec3(s.model[3])});
    }
    return out;
}

// The share of the pieces' surface drawn in a colour that the whole item has too.
float inItsColours(const std::vector<Shape>& pieces, const std::vector<Shape>& whole) {
    float in = 0.0f, all = 0.0f;
    for (const Shape& p : pieces) {
        all += p.surface;
        for (const Shape& w : whole)
            if (glm::distance(p.colour, w.colour) < 0.1f) {
                in += p.surface;
                break;
            }
    }
    return all > 0.0f ? in / all : 0.0f;
}

struct BrokenItemsTest : gametest::GameTest {};

TEST_F(BrokenItemsTest, PiecesLieAroundWhereTheItemStoodInItsColours) {
    const std::string assets = std::string(WH_SOURCE_DIR) + "/assets";
    const glm::vec3 at(3, 0, 2);
    for (const char* prefab : {"barrel", "woodbox", "ball", "yellowvase", "greenvase"}) {
        SCOPED_TRACE(prefab);
        wh::loadSceneText(*e,
                          R"({"objects": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -4], "components": [{"type": "Camera"}]},
            {"name": "Item", "prefab": ")" +
                              std::string(prefab) + R"(", "position": [3, 0, 2]}]})",
                          "Fixture", wh::SceneSource::folder(assets));
        e->runFrames(1);
        const std::vector<Shape> whole = drawn(*e);
        game::pieces::reveal(wh::find("Item"));
        const std::vector<Shape> pieces = drawn(*e);
        EXPECT_GE(pieces.size(), 4u) << "several pieces, not one lump";
        float highest = 0.0f, reach = 0.0f, stood = 0.0f;
        for (const Shape& p : pieces) {
            highest = std::max(highest, p.centre.y);
            reach = std::max(reach, glm::length(glm::vec2(p.centre.x - at.x, p.centre.z - at.z)));
        }
        for (const Shape& w : whole) stood = std::max(stood, w.centre.y);
        EXPECT_LT(highest, 0.25f) << "lying on the ground";
        EXPECT_GT(stood, 0.25f) << "where the item stood up";
        EXPECT_GT(reach, 0.3f) << "scattered round where it stood";
        EXPECT_LT(reach, 1.2f);
        EXPECT_GT(inItsColours(pieces, whole), 0.9f);
    }
}

}  // namespace
