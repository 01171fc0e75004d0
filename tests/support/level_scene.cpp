// The hand-built level scene's text: stages, start points, sounds, the rig and the manager, from its options.
#include "tests/support/level_scene.h"

namespace testsupport {

// std::to_string writes fixed notation with six decimals, so {0, 0.5, 0} becomes "[0.000000,
// 0.500000, 0.000000]" and anything finer is lost. Components must be finite, as JSON has no form
// for nan or inf.
std::string jsonVec(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The loops and options first build text fragments, then one return expression splices them
// between fixed pieces. Commas are the rule to keep: fragments that are whole objects or
// components end with one because something fixed follows them, while fragments that fill a
// bracketed list put commas only between entries. Nothing is parsed or checked here, so a
// misplaced comma shows up only in whatever reads the text.
std::string LevelScene::json() const {
    std::string stages, levelList, starts, startList;
    // Stages count from 1, in the ids as in the calls to target, which must hold a callable
    // because an empty std::function throws. With the default, stage 3 and kind 2 give 20 * 3 + 2
    // = 62; kinds stop at 11, below the step of 20, so no two stages share a value.
    for (int n = 1; n <= 5; ++n) {
        std::string fields;
        // The bound must match the length of kTargetNames. Each field brings its own leading comma
        // because it follows the "type" entry of the component.
        for (int k = 0; k < 12; ++k)
            fields += ", \"" + std::string(kTargetNames[k]) + "\": " + std::to_string(target(n, k));
        // The closing comma is valid even after stage 5, since the rig object comes later in the
        // same array.
        stages += R"({"id": "stage)" + std::to_string(n) + R"(", "name": "Stage)" + std::to_string(n) +
                  R"(", "active": false, "components": [{"type": "TasksScript")" + fields + "}]},\n";
        // These "#stageN" references must spell the ids written just above. The list keeps stage
        // order, so its entry 0 is stage 1.
        levelList += std::string(n > 1 ? ", " : "") + R"({"STAGE": "#stage)" + std::to_string(n) + "\"}";
    }
    // Unlike stages, start points count from 0, so the first is "sp0". With no start points both
    // strings stay empty, leaving "Startpoint" as a valid empty list and no objects before the
    // rig.
    for (std::size_t i = 0; i < startPoints.size(); ++i) {
        starts += R"({"id": "sp)" + std::to_string(i) + R"(", "name": "Start)" + std::to_string(i) +
                  R"(", "position": )" + jsonVec(startPoints[i]) + "},\n";
        // The separator goes before every entry but the first, because the closing bracket follows
        // directly and JSON allows no trailing comma.
        startList += std::string(i ? ", " : "") + "\"#sp" + std::to_string(i) + "\"";
    }
    std::string sounds, soundObjects;
    // Each name serves as the manager's field, the id that field refers to, the object's name and
    // the clip's name, so one entry here adds a matching set. The names go into the text unescaped
    // and must hold no quotes or backslashes.
    for (const char* s :
         {"TaskComplete", "LevelComplete", "LevelFailed", "AttackSound", "MissAttackSound", "BtnSound",
          "CoinCollectSound", "BoxDestroySound", "BarrelDestroySound", "PumpkinDestroySound", "BgSound",
          "BoyScreamSound", "GirlScreamSound", "touchsound", "ChickenSound", "DogSound", "DuckSound", "Ratsound"}) {
        // The leading comma joins the field to the "GIRLSCREAM" entry that stands before this
        // fragment in the component.
        sounds += std::string(", \"") + s + "\": \"#" + s + "\"";
        // An empty string marks the first object, so commas fall only between objects and the
        // "children" array closes cleanly after the last.
        soundObjects += std::string(soundObjects.empty() ? "" : ",\n") + R"({"id": ")" + s + R"(", "name": ")" + s +
                        R"(", "components": [{"type": "AudioSource", "clip": {"name": ")" + s + R"(", "length": 5}}]})";
    }
    // Ends with a comma because the ItemsBreak component follows it in the list; with catBody off,
    // that component stands alone. The capsule's center is raised by 0.5, half its height of 1.0,
    // and all three rotation axes are frozen.
    const std::string rigBody = catBody ? R"(
     {"type": "CapsuleCollider", "radius": 0.3, "height": 1.0, "center": [0, 0.5, 0]},
     {"type": "Rigidbody", "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},)"
                                        : "";
    // The box is 1 high and centred at -0.5, so its top lies at -0.5 + 0.5 = 0. The fragment
    // brings its own trailing comma, and the camera line before it has one too, so the text is
    // valid with or without the ground.
    const std::string groundObject = ground ? R"(
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]},)"
                                            : "";
    // Formatted once and used for all three look points, which therefore share a position and
    // differ only in rotation. They are children of the rig, beside the cats.
    const std::string look = jsonVec(lookFrom);

    // The objects follow in a fixed order: ads, camera, ground, canvas, HUD, audio, stages, start
    // points, rig, collars, glasses, glow, manager. Every "#id" must match an id somewhere in this
    // text, so renaming an object means changing its references in the HUD, the fire button or the
    // manager as well. The manager is the last fixed object and has no comma after it, which keeps
    // the array valid when extra is empty; extra is pasted in as it is, directly before the
    // closing bracket.
    return R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdsSetup", "resultDelay": 0}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera", "main": true}]},)" +
           groundObject + R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "fire", "name": "Fire", "components": [{"type": "UiRect"},
      {"type": "Button", "onClick": [{"target": "#gm", "op": "Attackbtn"}]}]},
    {"id": "hunger", "name": "HungerBar", "components": [{"type": "Bar", "minValue": 0, "maxValue": 100, "value": 100}]},
    {"id": "s1", "name": "Task1Slider", "components": [{"type": "Bar", "maxValue": 100}]},
    {"id": "s2", "name": "Task2Slider", "components": [{"type": "Bar", "maxValue": 100}]},
    {"id": "s3", "name": "Task3Slider", "components": [{"type": "Bar", "maxValue": 100}]},
    {"id": "t1", "name": "Task1text", "components": [{"type": "Text", "text": "scene label 1"}]},
    {"id": "t2", "name": "Task2text", "components": [{"type": "Text", "text": "scene label 2"}]},
    {"id": "t3", "name": "Task3text", "components": [{"type": "Text", "text": "scene label 3"}]},
    {"id": "c1", "name": "task1counter", "components": [{"type": "Text", "text": "-"}]},
    {"id": "c2", "name": "task2counter", "components": [{"type": "Text", "text": "-"}]},
    {"id": "c3", "name": "task3counter", "components": [{"type": "Text", "text": "-"}]},
    {"id": "tick1", "name": "task1Tick", "active": false}, {"id": "tick2", "name": "task2Tick", "active": false},
    {"id": "tick3", "name": "task3Tick", "active": false},
    {"id": "cointext", "name": "CoinText", "components": [{"type": "Text"}]},
    {"id": "bonetext", "name": "BoneText", "components": [{"type": "Text"}]},
    {"id": "objtext", "name": "ObjectiveText", "components": [{"type": "Text"}]},
    {"id": "objpanel", "name": "Objectivepanel", "active": false},
    {"id": "pausepanel", "name": "Pausepanel", "active": false},
    {"id": "completepanel", "name": "Completepanel", "active": false},
    {"id": "failedpanel", "name": "Failedpanel", "active": false},
    {"id": "lowpanel", "name": "LowStaminapanel", "active": false},
    {"id": "msg", "name": "msg", "active": false},
    {"id": "controller", "name": "Controls"},
    {"id": "effect", "name": "Effect", "active": false, "components": [{"type": "Image"}]},
    {"id": "complete", "name": "CompleteEffect", "active": false, "components": [{"type": "Image"}]},
    {"id": "coinCollector", "name": "CoinCollector", "position": [1200, 700, 0]},
    {"id": "coinAnim", "name": "CoinAnim", "children": [{"name": "c0", "active": false, "components": [{"type": "Image"}]}]},
    {"id": "boneCollector", "name": "BoneCollector", "position": [1100, 700, 0]},
    {"id": "boneAnim", "name": "BoneAnim", "children": [{"name": "b0", "active": false, "components": [{"type": "Image"}]}]}
  ]},
  {"id": "hud", "name": "HUD", "components": [{"type": "Uiscripts",
    "controller": "#controller", "TCEffect": ["tc0", "tc1", "tc2", "tc3", "tc4", "tc5", "tc6", "tc7", "tc8"],
    "MCEffect": ["mc0", "mc1"], "effect": "#effect", "CompleteEffect": "#complete",
    "Objectivepanel": "#objpanel", "Pausepanel": "#pausepanel", "Completepanel": "#completepanel",
    "Failedpanel": "#failedpanel", "LowStaminapanel": "#lowpanel", "CoinCollector": "#coinCollector",
    "CoinAnim": "#coinAnim", "BoneCollector": "#boneCollector", "BoneAnim": "#boneAnim",
    "hungerslider": "#hunger", "Task1Slider": "#s1", "Task2Slider": "#s2", "Task3Slider": "#s3",
    "objectivetext": "#objtext", "cointext": "#cointext", "bonetext": "#bonetext",
    "Task1text": "#t1", "Task2text": "#t2", "Task3text": "#t3",
    "ObjectiveMissions": ["one", "two", "three", "four", "five"], "Delayshowtext": 0.05,
    "task1counter": "#c1", "task2counter": "#c2", "task3counter": "#c3",
    "task1Tick": "#tick1", "task2Tick": "#tick2", "task3Tick": "#tick3",
    "Startpoint": [)" +
           startList + R"(], "msg": "#msg"}]},
  {"name": "Audio", "components": [{"type": "AudioManagerScript",
    "BOYSCREAM": ["b1", "b2", "b3"], "GIRLSCREAM": ["g1", "g2", "g3"])" +
           sounds + R"(}],
   "children": [)" +
           soundObjects + R"(]},
)" + stages +
           starts + R"(  {"id": "rig", "name": "CatRig", "tag": "Player", "position": )" + jsonVec(catAt) +
           R"(, "components": [)" + rigBody + R"({"type": "ItemsBreak"}], "children": [
    {"id": "cat0", "name": "CatGinger", "tag": "Cat", "active": false},
    {"id": "cat1", "name": "CatBlack", "tag": "Cat", "active": false},
    {"id": "p1", "name": "point1", "position": )" +
           look + R"(},
    {"id": "p2", "name": "point2", "position": )" +
           look + R"(, "rotation": [0, 30, 0]},
    {"id": "p3", "name": "point3", "position": )" +
           look + R"(, "rotation": [0, -30, 0]}
  ]},
  {"name": "COLLER", "children": [{"name": "Coller0", "active": false}, {"name": "Coller1", "active": false},
                                  {"name": "Coller2", "active": false}]},
  {"name": "GLASSES", "children": [{"name": "Glasses0", "active": false}, {"name": "Glasses1", "active": false}]},
  {"id": "glow", "name": "LightGlow",
   "components": [{"type": "ParticleEffect", "duration": 0.5, "loop": false, "playOnAwake": false}]},
  {"id": "gm", "name": "GameManager", "components": [{"type": "Gamemanager",
    "Player": "#rig", "point1": "#p1", "point2": "#p2", "point3": "#p3",
    "spawncoin": {"prefab": "coin"}, "Confetti": {"prefab": "confetti"},
    "CatList": [{"Cat": "#cat0"}, {"Cat": "#cat1"}], "levelList": [)" +
           levelList + R"(]}]}
)" + extra +
           "\n]}";
}

}  // namespace testsupport
