// The celebration banners' words and colours: bright, one hue each, so two banners in a row differ.
#include "game/art/banners.h"

#include <array>

namespace game::art {
namespace {

// The size is part of the type, so change it with the rows: one row too many fails to compile, one
// too few leaves a blank last row that an empty name would match.
constexpr std::array<BannerLook, 11> kLooks{{
    {"task_great", "Great!", {0.27f, 0.72f, 0.3f, 1.0f}},
    {"task_super", "Super!", {0.2f, 0.5f, 0.95f, 1.0f}},
    {"task_wow", "Wow!", {0.58f, 0.35f, 0.9f, 1.0f}},
    {"task_purrfect", "Purrfect!", {0.94f, 0.4f, 0.64f, 1.0f}},
    {"task_nice", "Nice!", {0.06f, 0.64f, 0.62f, 1.0f}},
    {"task_cool", "Cool!", {0.1f, 0.7f, 0.9f, 1.0f}},
    {"task_yay", "Yay!", {0.98f, 0.55f, 0.1f, 1.0f}},
    {"task_meow", "Meow!", {0.9f, 0.3f, 0.32f, 1.0f}},
    {"task_done", "Done!", {0.86f, 0.66f, 0.06f, 1.0f}},
    {"level_complete", "Level complete!", {0.88f, 0.24f, 0.3f, 1.0f}},
    {"level_purrfect", "Purrfect level!", {0.55f, 0.3f, 0.85f, 1.0f}},
}};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const BannerLook> bannerLooks() { return kLooks; }

// Compares picture names exactly, case included, in table order: "task_wow" gives the third row,
// "Wow!" gives null.
const BannerLook* bannerLook(std::string_view picture) {
    for (const BannerLook& look : kLooks)
        if (look.picture == picture) return &look;
    return nullptr;
}

}  // namespace game::art
