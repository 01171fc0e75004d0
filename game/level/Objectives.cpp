// The objectives table.
#include "game/level/Objectives.h"

#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/state/Keys.h"

namespace game::objectives {
namespace {

// One row per kind. The pointers to members belong to no object, so the caller applies them to the
// live instance, as in items.*counter(kind). Rows must follow the order of Kind: DestroyBarrel has
// value 6 and so reads the seventh row. A kind added without its row would shift or empty the
// entries behind it.
struct KindInfo {
    int TasksScript::*target;
    int ItemsBreak::*counter;
    // Compared case-sensitively with item names in IndicatorOff, so TouchBox looks for "Wood"
    // while DestroyBox looks for "wood".
    std::string_view indicatorPart;
};

// Indexed by Kind.
constexpr std::array<KindInfo, kKindCount> kKinds{{
    {&TasksScript::touchbarrel, &ItemsBreak::touchbarrelcounter, "barrel"},
    {&TasksScript::touchpot, &ItemsBreak::touchpotcounter, ""},
    {&TasksScript::touchbench, &ItemsBreak::touchbenchcounter, "bench"},
    {&TasksScript::touchball, &ItemsBreak::touchballcounter, "ball"},
    {&TasksScript::touchpumpkin, &ItemsBreak::touchpumpkincounter, "Pumpkin"},
    {&TasksScript::touchbox, &ItemsBreak::touchboxcounter, "Wood"},
    {&TasksScript::destroybarrel, &ItemsBreak::destroybarrelcounter, "barrel"},
    {&TasksScript::destroypot, &ItemsBreak::destroypotcounter, ""},
    {&TasksScript::destroybench, &ItemsBreak::destroybenchcounter, "bench"},
    {&TasksScript::destroyball, &ItemsBreak::destroyballcounter, "ball"},
    {&TasksScript::destroypumpkin, &ItemsBreak::destroypumpkincounter, "Pumpkin"},
    {&TasksScript::destroybox, &ItemsBreak::destroyboxcounter, "wood"},
}};

// No range check: the index is the enum's own value, so only the declared kinds may be passed.
const KindInfo& info(Kind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

using K = Kind;
// Builds a table entry at compile time. The labels and separator are views, which is fine for
// string literals because they live as long as the program.
constexpr Level level(Slot a, Slot b, Slot c, std::string_view separator = " / ") { return {{a, b, c}, separator}; }

// Per environment, per level 1..5. The labels keep their trailing spaces exactly as the HUD shows them.
constexpr std::array<std::array<Level, kLevelsPerEnvironment>, 2> kLevels{{
    {
        level({K::TouchBench, "TouchBench  "}, {K::TouchPumpkin, "TouchPumpkin "},
              {K::DestroyBarrel, "DestroyBarrel "}),
        level({K::TouchBarrel, "TouchBarrel "}, {K::TouchBall, "TouchBall "}, {K::DestroyBox, "DestroyBox "}),
        level({K::DestroyBarrel, "DestroyBarrel "}, {K::DestroyBall, "DestroyBall "}, {K::DestroyBox, "DestroyBox "},
              " /   "),
        level({K::DestroyBench, "DestroyBench "}, {K::DestroyBall, "DestroyBall "}, {K::DestroyBox, "DestroyBox "}),
        level({K::TouchPumpkin, "TouchPumpkin "}, {K::DestroyBarrel, "DestroyBarrel "},
              {K::DestroyBench, "DestroyBench "}),
    },
    {
        level({K::TouchPumpkin, "TouchPumpkin  "}, {K::DestroyBench, "DestroyBench "}, {K::DestroyBox, "DestroyBox "}),
        level({K::TouchBall, "TouchBall  "}, {K::TouchBox, "TouchBox "}, {K::DestroyPumpkin, "DestroyPumpkin "}),
        level({K::TouchBench, "TouchBench  "}, {K::DestroyBarrel, "DestroyBarrel "}, {K::DestroyBall, "DestroyBall "}),
        level({K::TouchBarrel, "TouchBarrel  "}, {K::TouchBall, "TouchBall "}, {K::TouchBox, "TouchBox "}),
        level({K::DestroyBarrel, "DestroyBarrel  "}, {K::DestroyBench, "DestroyBench "},
              {K::DestroyBox, "DestroyBox "}),
    },
}};

}  // namespace

int TasksScript::*target(Kind kind) { return info(kind).target; }
// Points to a writable field: CheckFinish also uses it to push a met counter one past its target.
int ItemsBreak::*counter(Kind kind) { return info(kind).counter; }
std::string_view indicatorPart(Kind kind) { return info(kind).indicatorPart; }

// The result points into the constant table, so it stays valid and must not be freed. Callers have
// to test for null: slotOf then reports -1 and CheckFinish stops before completion.
const Level* levelOf(int scene, int level) {
    if (scene != kFirstEnvironment && scene != kSecondEnvironment) return nullptr;
    // Rejects level 0 before the subtraction below, where it would become -1 and then a huge
    // unsigned index.
    if (level < 1 || level > kLevelsPerEnvironment) return nullptr;
    // Level 1 of the first environment is entry [0][0] and level 5 of the second is [1][4]. This
    // needs the two scene constants to be consecutive, since their difference is the row.
    return &kLevels[static_cast<std::size_t>(scene - kFirstEnvironment)][static_cast<std::size_t>(level - 1)];
}

}  // namespace game::objectives
