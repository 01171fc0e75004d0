// Models in glTF files: what is written reads back the same, and a bad file is refused in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/model_builder.h"
#include "platform/render/model_gltf.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// A small model with what files must keep: a pivot off the origin, a joint under another, a turned part,
// a tinted one, a see-through one and the model's own settings.
Model fixture(const std::string& name) {
    Model m;
    m.name = name;
    m.rig = "cat";
    m.shadowRadius = 0.32f;
    m.designScale = {2, 1, 0.5f};
    m.attachTo = Joint::Head;
    // The builder writes into m itself, so m is what gets returned once the chained calls are
    // done.
    Builder b{m};
    // Root names itself as parent, which marks the top of the chain Root, Body, Head. The refusal
    // cases below replace these joint names in the saved text, so renaming a joint here breaks
    // them.
    b.joint(Joint::Root, Joint::Root, {0, -0.3f, -0.12f})
        .joint(Joint::Body, Joint::Root, {0.1f, 0.2f, 0.3f})
        .joint(Joint::Head, Joint::Body, {0, 0.14f, 0.3f});
    // The sphere and the 0.85 tint are also searched for by the refusal cases. The sphere's alpha
    // of 0.5 and its three-axis turn check that colour and matrix survive the trip.
    b.box({0, 0.1f, 0}, {1, 0.2f, 1}, {0.8f, 0.2f, 0.1f, 1})
        .part(Shape::Sphere, Joint::Head, {0.07f, 0.22f, 0.38f}, {0.28f, 0.25f, 0.25f}, {0.3f, 0.6f, 0.9f, 0.5f},
              {10, 20, 30})
        .tinted(Shape::Capsule, Joint::Body, {0, 0, -0.02f}, {0.3f, 0.62f, 0.28f}, 0.85f, {90, 0, 0})
        .part(Shape::Torus, Joint::Head, {0, 0.1f, 0.2f}, {0.2f, 0.05f, 0.2f}, {1, 1, 0, 1});
    return m;
}

// Each test gets a new folder, made before it and removed with all its files after it. The process
// id in the name keeps test runs going on side by side out of each other's files.
class ModelFiles : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("whiskers-gltf-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps line ends as they are, which matters because one refusal case matches
    // across a newline. A file that cannot be opened gives empty text, not an error.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so it is flushed and closed by the end of the statement and a
    // load right after sees the whole text. Earlier content is replaced.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

// Numbers are compared exactly, without tolerance. The name is not compared here; the caller
// checks it.
void expectSame(const Model& a, const Model& b) {
    EXPECT_EQ(a.rig, b.rig);
    EXPECT_EQ(a.shadowRadius, b.shadowRadius);
    EXPECT_EQ(a.designScale, b.designScale);
    EXPECT_EQ(a.attachTo, b.attachTo);
    for (std::size_t j = 0; j < kJointCount; ++j) {
        EXPECT_EQ(a.joints[j].parent, b.joints[j].parent) << jointName(static_cast<Joint>(j));
        EXPECT_EQ(a.joints[j].pivot, b.joints[j].pivot) << jointName(static_cast<Joint>(j));
    }
    // Stops this function when the counts differ, since the loop indexes both lists by a's size.
    // The calling test goes on.
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.parts[i].mesh, b.parts[i].mesh);
        EXPECT_EQ(a.parts[i].joint, b.parts[i].joint);
        EXPECT_EQ(a.parts[i].local, b.parts[i].local);
        EXPECT_EQ(a.parts[i].color, b.parts[i].color);
        EXPECT_EQ(a.parts[i].tint, b.parts[i].tint);
    }
}

TEST_F(ModelFiles, AWrittenModelReadsBackExactlyUnderItsFileName) {
    const Model m = fixture("test.fixture");
    std::string error;
    ASSERT_TRUE(saveModelFile(m, (dir / "test.fixture.gltf").string(), error)) << error;
    EXPECT_TRUE(fs::exists(dir / "test.fixture.bin"));
    const std::optional<Model> back = loadModelFile((dir / "test.fixture.gltf").string(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "test.fixture");
    expectSame(m, *back);
}

// Each case spoils the fixture's file one way; the answer is one line naming the file, the place and
// what was expected there.
TEST_F(ModelFiles, ABadFileIsRefusedInOneLineThatSaysWhereAndWhatWasExpected) {
    std::string error;
    ASSERT_TRUE(saveModelFile(fixture("bad"), (dir / "bad.gltf").string(), error)) << error;
    const std::string good = read(dir / "bad.gltf");
    struct Case {
        const char* what;
        std::string from, to;
        const char* says;
    };
    // The first case swaps the whole text for a cut-off object; the others change one spot. The
    // last one spells out the writer's newline and eight-space indent, so a change of layout there
    // must be made here too.
    const Case cases[] = {
        {"not JSON", good, "{\"asset\": ", "bad.gltf: "},
        {"no glTF version", "\"version\": \"2.0\"", "\"version\": \"1.0\"", "asset: expected version 2.0"},
        {"the top is no Root", "\"name\": \"Root\"", "\"name\": \"Hips\"", "expected one top node, the joint 'Root'"},
        {"a joint of no name", "\"name\": \"Head\"", "\"name\": \"Neck\"", "expected a joint's name"},
        {"a joint twice", "\"name\": \"Head\"", "\"name\": \"Body\"", "expected each joint once"},
        {"an unknown shape", "\"name\": \"sphere\"", "\"name\": \"blob\"", "expected the name of a unit shape"},
        {"an accessor past its view", "\"count\": 24", "\"count\": 2400", "accessor"},
        {"a buffer outside the folder", "\"uri\": \"bad.bin\"", "\"uri\": \"../bad.bin\"", "bad.gltf: "},
        {"a missing buffer", "\"uri\": \"bad.bin\"", "\"uri\": \"gone.bin\"", "bad.gltf: "},
        {"a rig that is no text", "\"rig\": \"cat\"", "\"rig\": 3", "extras.rig: expected a string"},
        {"attached to no joint", "\"attachTo\": \"Head\"", "\"attachTo\": \"Hat\"", "extras.attachTo"},
        {"a tint of nothing", "\"tint\": 0.85", "\"tint\": -1", "extras.tint: expected a number above 0"},
        {"a node under two parents", "\"children\": [\n        1", "\"children\": [\n        0", "expected one parent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t at = good.find(c.from);
        // A pattern that is no longer in the file ends the test here; otherwise the replace below
        // would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        std::string text = good;
        text.replace(at, c.from.size(), c.to);
        write(dir / "bad.gltf", text);
        // Without this, a message left by the case before could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(loadModelFile((dir / "bad.gltf").string(), error));
        EXPECT_NE(error.find((dir / "bad.gltf").string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(ModelFiles, AFolderRegistersTheGoodFilesAndNamesEachBadOne) {
    std::string error;
    ASSERT_TRUE(saveModelFile(fixture("test.folder.good"), (dir / "test.folder.good.gltf").string(), error));
    write(dir / "test.folder.bad.gltf", "{}");
    const std::vector<std::string> faults = loadModelFolder(dir.string());
    // The good model's .bin lies in the same folder and must not count as a fault.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("test.folder.bad.gltf"), std::string::npos) << faults[0];
    // Models are looked up by name alone, outside the fixture, so removing the folder does not
    // unregister this one. Its name should stay unlike any other model's.
    EXPECT_NE(findModel("test.folder.good"), nullptr);
    EXPECT_EQ(findModel("test.folder.bad"), nullptr) << "a refused model is left out, so its objects draw their shape";
}

}  // namespace
}  // namespace wh
