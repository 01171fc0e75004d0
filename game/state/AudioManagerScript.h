// The sound registry of a scene: a named reference to every sound player, and the scream clips.
#pragma once
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

namespace game {

class AudioManagerScript : public wh::Behaviour {
public:
    /// The registry in use: the first one created in the loaded scene.
    static inline wh::Ref<AudioManagerScript> instance;

    std::vector<wh::AudioClip> BOYSCREAM;
    std::vector<wh::AudioClip> GIRLSCREAM;
    wh::Ref<wh::AudioSource> TaskComplete;
    wh::Ref<wh::AudioSource> LevelComplete;
    wh::Ref<wh::AudioSource> LevelFailed;
    wh::Ref<wh::AudioSource> AttackSound;
    wh::Ref<wh::AudioSource> MissAttackSound;
    wh::Ref<wh::AudioSource> BtnSound;
    wh::Ref<wh::AudioSource> CoinCollectSound;
    wh::Ref<wh::AudioSource> BoxDestroySound;
    wh::Ref<wh::AudioSource> BarrelDestroySound;
    wh::Ref<wh::AudioSource> PumpkinDestroySound;
    wh::Ref<wh::AudioSource> BgSound;
    wh::Ref<wh::AudioSource> BoyScreamSound;
    wh::Ref<wh::AudioSource> GirlScreamSound;
    wh::Ref<wh::AudioSource> touchsound;
    wh::Ref<wh::AudioSource> ChickenSound;
    wh::Ref<wh::AudioSource> DogSound;
    wh::Ref<wh::AudioSource> DuckSound;
    wh::Ref<wh::AudioSource> Ratsound;
    wh::Ref<wh::AudioSource> JumpSound;         // the cat takes off
    wh::Ref<wh::AudioSource> SitSound;          // the cat sits down
    wh::Ref<wh::AudioSource> TongueSound;       // the tongue shoots out
    wh::Ref<wh::AudioSource> TongueCatchSound;  // the tongue catches an item

    void onCreate() override;
    static void describe(wh::Describe<AudioManagerScript>& d);
};

/// Plays a registry entry from the start unless it is already playing.
void playIfSilent(const wh::Ref<wh::AudioSource>& sound);

/// Plays one of the loaded scene's registry entries from the start. The cat's own moments call it: a
/// scene with no registry at all (a small test scene) stays silent instead of stopping the jump.
void playSound(wh::Ref<wh::AudioSource> AudioManagerScript::*player);

}  // namespace game
