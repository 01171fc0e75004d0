// The keys and gamepad buttons of the cat's verbs, handed to the input kit.
#pragma once

namespace game {
/// Hands the game's bindings to input (input::setBindings); calling it again changes nothing.
void registerBindings();
}  // namespace game
