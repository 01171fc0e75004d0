// The cat's dress: cat model, collar and glasses as the wardrobe saved them.
#include "game/play/dress.h"

#include <string>

#include "game/state/Keys.h"

namespace game::dress {

void wear(const std::vector<CatCustomization>& cats, wh::ObjectRef& tempcat) {
    const wh::ObjectRef cat = wh::at(cats, getInt(keys::Cat)).Cat;
    cat->setActive(true);
    tempcat = cat;
    wh::find("COLLER")->child(getInt(keys::Coller))->setActive(true);
    wh::find("GLASSES")->child(getInt(keys::Glasses))->setActive(true);
}

void logChoices() {
    wh::Log::plain("Cat " + std::to_string(getInt(keys::Cat)) + " Coller " + std::to_string(getInt(keys::Coller)) +
                   " Glasses " + std::to_string(getInt(keys::Glasses)));
}

}  // namespace game::dress
