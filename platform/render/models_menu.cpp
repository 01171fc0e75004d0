// Models of the menu's stage around the display models.
#include "platform/render/model_builder.h"

namespace wh {

void buildMenuModels(const ModelAdder& /*add*/) {}

}  // namespace wh
