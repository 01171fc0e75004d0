// The model files of assets/models/ hold the models the game's code builds, part for part.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/art/art.h"
#include "platform/render/model_gltf.h"

namespace wh {
namespace {

TEST(ShippedModelFiles, EachFileHoldsTheBuiltModelPartForPartAndJointForJoint) {
    game::registerArt();
    const std::string dir = std::string(WH_SOURCE_DIR) + "/assets/models/";
    std::size_t files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) files += f.path().extension() == ".gltf";
    std::size_t checked = 0;
    for (const std::string& name : modelNames()) {
        if (name.starts_with("test.")) continue;
        SCOPED_TRACE(name);
        const Model* built = findModel(name);
        std::string error;
        const std::optional<Model> file = loadModelFile(dir + name + ".gltf", error);
        ASSERT_TRUE(file) << error;
        ++checked;
        EXPECT_EQ(file->rig, built->rig);
        EXPECT_EQ(file->shadowRadius, built->shadowRadius);
        EXPECT_EQ(file->designScale, built->designScale);
        EXPECT_EQ(file->attachTo, built->attachTo);
        for (std::size_t j = 0; j < kJointCount; ++j) {
            EXPECT_EQ(file->joints[j].parent, built->joints[j].parent) << j;
            EXPECT_NEAR(glm::distance(file->joints[j].pivot, built->joints[j].pivot), 0.0f, 1e-6f) << j;
        }
        ASSERT_EQ(file->parts.size(), built->parts.size());
        for (std::size_t i = 0; i < built->parts.size(); ++i) {
            const ModelPart &a = file->parts[i], &b = built->parts[i];
            EXPECT_EQ(a.mesh, b.mesh) << i;
            EXPECT_EQ(a.joint, b.joint) << i;
            EXPECT_EQ(a.tint, b.tint) << i;
            EXPECT_NEAR(glm::distance(a.color, b.color), 0.0f, 1e-6f) << i;
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(glm::distance(a.local[c], b.local[c]), 0.0f, 1e-6f) << i;
        }
    }
    EXPECT_EQ(checked, files) << "every file is a model of the game";
}

}  // namespace
}  // namespace wh
