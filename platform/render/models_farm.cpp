// Models of the farm: the barn, hay, the wheat field, the pond.
#include "platform/render/model_builder.h"

namespace wh {

void buildFarmModels(const ModelAdder& /*add*/) {}

}  // namespace wh
