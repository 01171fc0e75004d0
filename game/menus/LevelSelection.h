// The level selection panel of the menu scene: lifts the lock pictures of the levels reached, stores
// the chosen level and loads its scene behind a loading screen, then asks for two advertisements.
#pragma once
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace game {

class LevelSelection : public wh::Behaviour {
public:
    std::vector<wh::ObjectRef> env1locks;  // lock pictures of the first environment, in level order
    std::vector<wh::ObjectRef> env2locks;
    std::vector<wh::ObjectRef> env3locks;  // held, never read
    wh::ObjectRef loading;                 // the loading screen, hidden until a load starts

    void onCreate() override;

    void Enviorment1(int env1);
    void Enviorment2(int env2);
    void Enviorment3(int env3);
    void FreeEnviorment1();
    void FreeEnviorment2();

    static void describe(wh::Describe<LevelSelection>& d);

private:
    /// Hides the first `marker` locks (all of them at 6); any other marker hides nothing.
    static void liftLocks(int marker, const std::vector<wh::ObjectRef>& locks);
    /// Shows the loading screen at once, then loads `scene` after 6 seconds of game time.
    wh::Routine loadAfterWait(std::string scene);
    wh::Routine LoadScene1() { return loadAfterWait("ENVIORMENT1"); }
    wh::Routine LoadScene2() { return loadAfterWait("ENVIORMENT2"); }
    wh::Routine FreeLoadScene1() { return loadAfterWait("FreeENVIORMENT1"); }
    wh::Routine FreeLoadScene2() { return loadAfterWait("FreeENVIORMENT2"); }
    static void askForAds();
};

}  // namespace game
