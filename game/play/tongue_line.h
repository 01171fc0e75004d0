// The tongue's steps shared by the level and the free-roam tongue lines: grab or release on the
// "Zuban" message, and the line from the cat to the held item. The lines differ only in which
// manager's `Temp` they grab from.
#pragma once
#include <functional>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game::tongue {

/// Grab or release by the string under "Zuban". `held` is the tongue's item (none when idle, or when
/// the item was removed); `ahead` gives the item in front of the cat and is asked only for a grab.
/// "haan" grabs while idle and puts a follower on the item (showing the line if it put one on),
/// "nai" hides the line, takes the follower off the held item and lets go; other values do nothing.
/// While held, the item's colliders pass through the cat's (tag "Player"), which drags it.
/// Log lines: "0300" grab, "9808" release of a held item, "450" every release.
void zuban(wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line, const std::function<wh::ObjectRef()>& ahead);

/// While `held` is an item: the line is exactly `from` -> `held` in world space, 0.1 wide at both ends.
/// A held item that broke (tag "break"), was hidden or was removed counts as removed: the line is
/// hidden, the item keeps no follower and `held` becomes none, with no log line.
void redraw(wh::ObjectRef from, wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line);

}  // namespace game::tongue
