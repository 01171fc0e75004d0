// The cat's contact handler in free roam: wheat, pushable items, coins, people, glass and animals
// as in a level, but nothing is counted, no objective is checked and no indicator is touched.
#pragma once
#include "platform/core/core.h"

namespace game {

class FreeItembreak : public wh::Behaviour {
public:
    wh::ObjectRef Temp;       // the wheat bundle of the latest wheat contact
    wh::ObjectRef TempOwner;  // the person whose reaction started last

    void onCollisionBegin(const wh::Collision& c) override;

    static void describe(wh::Describe<FreeItembreak>& d) {
        d.field("Temp", &FreeItembreak::Temp).field("TempOwner", &FreeItembreak::TempOwner);
    }

private:
    wh::Routine persononplace(wh::ObjectRef person);
};

}  // namespace game
