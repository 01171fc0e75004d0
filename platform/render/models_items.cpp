// Models of items: barrels, benches, balls, vases, coins and the pieces they break into.
#include "platform/render/model_builder.h"

namespace wh {

void buildItemModels(const ModelAdder& /*add*/) {}

}  // namespace wh
