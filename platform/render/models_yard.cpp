// Models of the back yard: the house, fences, shed, beds, trees.
#include "platform/render/model_builder.h"

namespace wh {

void buildYardModels(const ModelAdder& /*add*/) {}

}  // namespace wh
