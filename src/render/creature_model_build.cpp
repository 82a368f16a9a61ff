// Building a body's own model and refreshing its frill faces.
#include "render/creature_model_build.h"

#include "defs/species.h"
#include "render/creature_model.h"
#include "sim/creature_body.h"

void load_part_models_into(CreatureBody& /*body*/, const BodyDefinition& /*definition*/, int32_t /*part*/,
                           int32_t /*adjunct*/, ModelBuildScratch& /*scratch*/) {}

void refresh_body_frills(CreatureBody& /*body*/) {}

void refresh_model_frills(CreatureBody& /*body*/, int32_t /*part*/, int32_t /*adjunct*/) {}
