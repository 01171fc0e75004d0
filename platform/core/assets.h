// The assets that scripts and scene files name: pictures and sound clips. Both are plain values; the
// renderer and the mixer turn them into what is drawn and heard.
#pragma once
#include <string>

namespace wh {

/// A picture of a named set, by name ("coin", "lock"). Drawn by the renderer; here only a name.
struct Picture {
    std::string name;
    bool operator==(const Picture&) const = default;
};

/// A sound clip, by name, with its length in seconds (filled from the asset table when known).
struct AudioClip {
    std::string name;
    float length = 0.0f;
    bool operator==(const AudioClip&) const = default;
};

}  // namespace wh
