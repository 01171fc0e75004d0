// The store on a desktop: a file on the disk, in the user's data folder, with nothing to do after a write;
// a save file for the player is written and read beside it (platform/prefs/save_file.cpp).
#include "platform/prefs/prefs.h"

namespace wh {

const StoreTarget& storeTarget() {
    // WAL lets a kill mid-write leave the file whole.
    static constexpr StoreTarget kDesktop{"WAL", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return kDesktop;
}

}  // namespace wh
