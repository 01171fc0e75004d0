/*
 * Pairs the C++ type of each game script with a text name, one call per class, so that the engine
 * can go from the name to the type. The work is one flat function that takes no arguments and
 * keeps no state of its own. Its includes bring in the full class definitions that the template
 * calls are instantiated with, so a new script needs both an include and a call here.
 */
#include "game/registry.h"

#include "game/demo/Blinker.h"
#include "game/demo/Spinner.h"
#include "game/free/FreeGamemanager.h"
#include "game/free/FreeItembreak.h"
#include "game/free/FreeLinerenderer.h"
#include "game/level/CelebrationBanner.h"
#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/level/Linerendertest.h"
#include "game/level/PlaceHolder.h"
#include "game/level/TasksScript.h"
#include "game/level/animationbnd.h"
#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/FLAGSELECTION.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LoadingProgress.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/OwnerSelection.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/Splash.h"
#include "game/play/AnimScript.h"
#include "game/play/AnimalWander.h"
#include "game/play/FollowCamera.h"
#include "game/play/SafetyNet.h"
#include "game/play/ThirdPersonCharacter.h"
#include "game/play/ThirdPersonUserControl.h"
#include "game/play/Uiscripts.h"
#include "game/play/movescript.h"
#include "game/state/AudioManagerScript.h"
#include "platform/core/core.h"

namespace game {

// The language does not tie the quoted name to the type beside it: renaming a class leaves its
// string as it was, and a mistyped string still compiles.
void registerGameClasses() {
    wh::registerClass<Spinner>("Spinner");
    wh::registerClass<Blinker>("Blinker");
    // This call leaves AudioManagerScript::instance alone; the script's own onCreate fills it.
    wh::registerClass<AudioManagerScript>("AudioManagerScript");
    wh::registerClass<Gamemanager>("Gamemanager");
    wh::registerClass<ItemsBreak>("ItemsBreak");
    wh::registerClass<TasksScript>("TasksScript");
    wh::registerClass<CelebrationBanner>("CelebrationBanner");
    wh::registerClass<Uiscripts>("Uiscripts");
    // The tongue also puts this class on caught items during play, through movescript::attachTo,
    // so placed objects are not its only use.
    wh::registerClass<movescript>("movescript");
    wh::registerClass<AnimScript>("AnimScript");
    wh::registerClass<AnimalWander>("AnimalWander");
    wh::registerClass<animationbnd>("animationbnd");
    wh::registerClass<PlaceHolder>("PlaceHolder");
    wh::registerClass<Linerendertest>("Linerendertest");
    wh::registerClass<ThirdPersonCharacter>("ThirdPersonCharacter");
    wh::registerClass<ThirdPersonUserControl>("ThirdPersonUserControl");
    wh::registerClass<FollowCamera>("FollowCamera");
    wh::registerClass<SafetyNet>("SafetyNet");
    wh::registerClass<FreeGamemanager>("FreeGamemanager");
    wh::registerClass<FreeItembreak>("FreeItembreak");
    wh::registerClass<FreeLinerenderer>("FreeLinerenderer");
    wh::registerClass<BuilderSelection>("BuilderSelection");
    wh::registerClass<OwnerSelection>("OwnerSelection");
    // The spelling is part of the name: "Coller" here and the capitals of "FLAGSELECTION" below
    // match the class identifiers letter for letter.
    wh::registerClass<CollerSelection>("CollerSelection");
    wh::registerClass<GlassesSelection>("GlassesSelection");
    wh::registerClass<FLAGSELECTION>("FLAGSELECTION");
    wh::registerClass<Splash>("Splash");
    wh::registerClass<MainMenuScript>("MainMenuScript");
    wh::registerClass<SettingsPanel>("SettingsPanel");
    wh::registerClass<LevelSelection>("LevelSelection");
    wh::registerClass<LoadingProgress>("LoadingProgress");
}

}  // namespace game
