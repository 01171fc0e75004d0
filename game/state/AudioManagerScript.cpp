// The sound registry: the first registry of each loaded scene serves; its players are played through it.
#include "game/state/AudioManagerScript.h"

namespace game {

// With two registries in one scene, the first to get here sets the reference and the second finds
// it set and changes nothing, so playSound reaches only the first one's players. Before this has
// run in a scene, playSound stays silent.
void AudioManagerScript::onCreate() {
    // A registry of an unloaded scene reads as none, so the first one of each new scene takes over.
    if (!instance) instance = wh::Ref<AudioManagerScript>(id());
}

void AudioManagerScript::describe(wh::Describe<AudioManagerScript>& d) {
    // The first two entries are lists of clips and the rest are single players. The scream
    // reaction joins them: it puts a clip from one of the lists on BoyScreamSound or
    // GirlScreamSound, then plays that.
    d.field("BOYSCREAM", &AudioManagerScript::BOYSCREAM)
        .field("GIRLSCREAM", &AudioManagerScript::GIRLSCREAM)
        .field("TaskComplete", &AudioManagerScript::TaskComplete)
        .field("LevelComplete", &AudioManagerScript::LevelComplete)
        .field("LevelFailed", &AudioManagerScript::LevelFailed)
        .field("AttackSound", &AudioManagerScript::AttackSound)
        .field("MissAttackSound", &AudioManagerScript::MissAttackSound)
        .field("BtnSound", &AudioManagerScript::BtnSound)
        .field("CoinCollectSound", &AudioManagerScript::CoinCollectSound)
        .field("BoxDestroySound", &AudioManagerScript::BoxDestroySound)
        .field("BarrelDestroySound", &AudioManagerScript::BarrelDestroySound)
        .field("PumpkinDestroySound", &AudioManagerScript::PumpkinDestroySound)
        .field("BgSound", &AudioManagerScript::BgSound)
        .field("BoyScreamSound", &AudioManagerScript::BoyScreamSound)
        .field("GirlScreamSound", &AudioManagerScript::GirlScreamSound)
        .field("touchsound", &AudioManagerScript::touchsound)
        .field("ChickenSound", &AudioManagerScript::ChickenSound)
        .field("DogSound", &AudioManagerScript::DogSound)
        .field("DuckSound", &AudioManagerScript::DuckSound)
        .field("Ratsound", &AudioManagerScript::Ratsound)
        .field("JumpSound", &AudioManagerScript::JumpSound)
        .field("SitSound", &AudioManagerScript::SitSound)
        .field("TongueSound", &AudioManagerScript::TongueSound)
        .field("TongueCatchSound", &AudioManagerScript::TongueCatchSound);
}

// The test lets a caller ask again and again without cutting the sound back to its start. The
// reference must name a player.
void playIfSilent(const wh::Ref<wh::AudioSource>& sound) {
    if (!sound->isPlaying()) sound->play();
}

void playSound(wh::Ref<wh::AudioSource> AudioManagerScript::*player) {
    // The member pointer is applied to whichever registry serves at the time of the call, so the
    // same argument works after a scene change. The outer parentheses are needed because -> binds
    // tighter than .* does.
    if (AudioManagerScript::instance) ((*AudioManagerScript::instance).*player)->play();
}

}  // namespace game
