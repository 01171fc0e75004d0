// The level objectives table, written once: the twelve kinds of objective with the fields that hold
// their target and their count, and for each environment and level the three slots with their labels.
// The level manager labels and counts by it; the objective check ticks and completes by it.
#pragma once
#include <array>
#include <string_view>

namespace game {

class ItemsBreak;
class TasksScript;

namespace objectives {

enum class Kind {
    TouchBarrel,
    TouchPot,
    TouchBench,
    TouchBall,
    TouchPumpkin,
    TouchBox,
    DestroyBarrel,
    DestroyPot,
    DestroyBench,
    DestroyBall,
    DestroyPumpkin,
    DestroyBox,
};
inline constexpr int kKindCount = 12;

/// The field of the level's TasksScript that holds the kind's target.
int TasksScript::*target(Kind kind);
/// The field of the level's ItemsBreak that counts the kind.
int ItemsBreak::*counter(Kind kind);
/// The part of an item's name by which the kind's indicators are found; "" for pots, which have none.
/// The case differs between kinds on purpose: it matches the names the scenes give their items.
std::string_view indicatorPart(Kind kind);

/// One objective slot: its kind and the label the HUD shows before the target (trailing spaces kept).
struct Slot {
    Kind kind;
    std::string_view label;
};
/// One level's three slots and what the HUD writes after each target.
struct Level {
    std::array<Slot, 3> slots;
    std::string_view separator;
};

/// Level `level` of the environment whose level scene has build index `scene`; null for a scene
/// without levels or a level number outside 1..5.
const Level* levelOf(int scene, int level);

}  // namespace objectives
}  // namespace game
