// A data file read through DataValue: kinds, members in file order, descriptions and parse errors as
// the scene reader gives them, with no JSON type in the reader's hands.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_io/scene_io.h"

using wh::DataValue;

TEST(DataValue, ReadsKindsInFileOrderAndDescribesLikeTheSceneReader) {
    const DataValue doc = DataValue::parse(R"({"b": 2.5, "a": ["x", true, null], "name": "fast"})", "d.json");
    ASSERT_TRUE(doc.isObject());
    const auto members = doc.members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "b");
    EXPECT_EQ(members[1].first, "a");
    EXPECT_DOUBLE_EQ(members[0].second.number(), 2.5);
    EXPECT_EQ(members[0].second.describe(), "number 2.5");
    EXPECT_EQ(members[2].second.describe(), "string \"fast\"");

    const DataValue list = members[1].second;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].string(), "x");
    EXPECT_TRUE(list[1].boolean());
    EXPECT_EQ(list[2].describe(), "null null");
    // Asking a value for another kind, or past an array's end, gives the harmless default.
    EXPECT_EQ(list[0].number(), 0.0);
    EXPECT_FALSE(list[7].isString());
    EXPECT_EQ(doc.size(), 0u);
    EXPECT_EQ(wh::jsonPointer(wh::jsonPointer("/clips", 0), "a/b~"), "/clips/0/a~1b~0");

    try {
        DataValue::parse("{\"a\": ", "d.json");
        ADD_FAILURE() << "accepted";
    } catch (const wh::SceneFileError& e) {
        EXPECT_EQ(e.file, "d.json");
        EXPECT_EQ(e.pointer, "");
        EXPECT_NE(e.message.find("malformed JSON"), std::string::npos) << e.what();
    }
}
