// The model files of assets/models/: the game registers every one of them, and each written out again
// reads back as the same model, part for part and joint for joint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/art/art.h"
#include "platform/render/model_gltf.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// The registered model is the reference: each is saved to a scratch folder, loaded from there and
// compared field by field with exact equality, so even a rounding difference in a float fails. The
// asset folder itself is only read.
TEST(ShippedModelFiles, EachIsRegisteredAndWrittenAgainReadsBackPartForPartAndJointForJoint) {
    game::registerArt();
    const fs::path dir = fs::path(WH_SOURCE_DIR) / "assets" / "models";
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path out = fs::temp_directory_path() / ("whiskers-models-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::size_t files = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
        if (f.path().extension() != ".gltf") continue;
        ++files;
        // stem() drops only the last extension, so "cat.ginger.gltf" looks up "cat.ginger".
        const std::string name = f.path().stem().string();
        SCOPED_TRACE(name);
        const Model* m = findModel(name);
        ASSERT_NE(m, nullptr) << "every file is loaded at start";
        EXPECT_FALSE(m->parts.empty());
        std::string error;
        ASSERT_TRUE(saveModelFile(*m, (out / f.path().filename()).string(), error)) << error;
        const std::optional<Model> back = loadModelFile((out / f.path().filename()).string(), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->rig, m->rig);
        EXPECT_EQ(back->shadowRadius, m->shadowRadius);
        EXPECT_EQ(back->designScale, m->designScale);
        EXPECT_EQ(back->attachTo, m->attachTo);
        // Every joint slot is compared, whether or not a part hangs on it.
        for (std::size_t j = 0; j < kJointCount; ++j) {
            EXPECT_EQ(back->joints[j].parent, m->joints[j].parent) << j;
            EXPECT_EQ(back->joints[j].pivot, m->joints[j].pivot) << j;
        }
        // Must stop the test on a mismatch, as the loop below indexes both lists by the registered
        // model's count.
        ASSERT_EQ(back->parts.size(), m->parts.size());
        for (std::size_t i = 0; i < m->parts.size(); ++i) {
            const ModelPart &a = back->parts[i], &b = m->parts[i];
            EXPECT_EQ(a.mesh, b.mesh) << i;
            EXPECT_EQ(a.joint, b.joint) << i;
            EXPECT_EQ(a.tint, b.tint) << i;
            EXPECT_EQ(a.color, b.color) << i;
            EXPECT_EQ(a.local, b.local) << i;
        }
    }
    fs::remove_all(out);
    // Without a count, a folder with no .gltf files would pass with nothing compared; 81 is the
    // fewest accepted.
    EXPECT_GT(files, 80u) << "the cats, people, animals, items and both places";
}

}  // namespace
}  // namespace wh
