// The contacts both cat handlers share: wheat, coins, and glass or animals.
#include "game/play/item_contacts.h"

#include <string>
#include <vector>

#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/phone.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace game::contacts {

void scatterWheat(wh::ObjectRef bundle) {
    wh::Log::plain("check1");
    const std::vector<wh::ObjectRef> pieces = bundle->children();  // copy: bodies rebuild as they change
    for (const wh::ObjectRef& piece : pieces) {
        const auto body = piece->getComponent<wh::Rigidbody>();
        const auto box = piece->getComponent<wh::BoxCollider>();
        // Both are checked before either is changed, so no piece is released without a collider or
        // given a live collider without a body.
        if (!body || !box) continue;
        body->setKinematic(false);
        box->setEnabled(true);
    }
}

void collectCoin(wh::ObjectRef coin) {
    // Read before the coin is destroyed, since the screen point is worked out afterwards.
    const glm::vec3 where = coin->position();
    coin->setActive(false);
    wh::destroy(coin);
    const glm::vec3 screen = wh::mainCamera()->worldToScreen(where);
    Uiscripts::instance->PlayCoinAnim(screen);
    AudioManagerScript::instance->CoinCollectSound->play();
    buzz(Buzz::Coin);
}

void glassOrAnimal(const wh::SceneObject& other) {
    // The tag is tested first and returns, so a tagged object gives the glass sound even if its
    // name holds an animal.
    if (other.compareTag("Sheesha")) {
        playIfSilent(AudioManagerScript::instance->PumpkinDestroySound);
        return;
    }
    // Animals carry no tag of their own; their names tell them apart.
    const std::string& name = other.name();
    // The search is case-sensitive and matches anywhere in the name: "duck_2" is found, "Duck" is
    // not.
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    // The order decides when a name holds several: one with both "Rat" and "dog" gives the rat
    // sound. Only the choice of field is stored here; the audio manager is not touched until a
    // name has matched.
    wh::Ref<wh::AudioSource> AudioManagerScript::*sound = has("Rat")       ? &AudioManagerScript::Ratsound
                                                          : has("Chicken") ? &AudioManagerScript::ChickenSound
                                                          : has("duck")    ? &AudioManagerScript::DuckSound
                                                          : has("dog")     ? &AudioManagerScript::DogSound
                                                                           : nullptr;
    if (sound) playIfSilent((*AudioManagerScript::instance).*sound);
}

}  // namespace game::contacts
