// The store on a desktop: a file on the disk, in the user's data folder, with nothing to do after a write.
#include "platform/prefs/prefs.h"

namespace wh {

const StoreTarget& storeTarget() {
    // WAL lets a kill mid-write leave the file whole.
    static constexpr StoreTarget kDesktop{"WAL", nullptr, nullptr};
    return kDesktop;
}

}  // namespace wh
