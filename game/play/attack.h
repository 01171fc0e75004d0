// The attack button's press and cool-down, shared by the level and free-roam managers. Breaking
// itself stays with each manager (a level counts it, free roam does not), as does what becomes of an
// eaten bone.
#pragma once
#include <functional>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game::attack {

/// What an eaten bone does: a level hides it; in free roam it stays to be eaten again.
enum class EatenBone { Hidden, Stays };

/// One press, by the string under "Attack": "break" retags `temp` "break", runs `breakItem` and puts a
/// copy of `coin` at it with no rotation; "notbreak" plays the miss sound; "eat" adds 20 to the hunger
/// bar (within its range), hides the bone or not, and hands its screen point to the HUD's bone count.
/// "break" or "eat" with no item ahead, and any other value, do nothing. The cool-down is the caller's.
void press(wh::ObjectRef temp, wh::ObjectRef coin, EatenBone bone, const std::function<void()>& breakItem);

/// The attack button "Fire", found by name and remembered while it stays active under that name.
class FireButton {
public:
    /// Makes the button non-interactable.
    void lock();
    /// A routine: after `seconds` of game time the button is interactable again. It refers to this
    /// object, so it must run on the script that holds it.
    wh::Routine unlockAfter(float seconds);

private:
    wh::Button& button();
    wh::ObjectRef fire_;
};

}  // namespace game::attack
