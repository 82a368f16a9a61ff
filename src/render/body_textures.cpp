#include "render/body_textures.h"

#include "render/body_texture_gl.h"
#include "sim/creature.h"
#include "stock/model_file.h"

bool location_texture_rect(int32_t, int32_t, int32_t, TextureRect&) { return false; }

void paint_joint_texture(TextureImage&, const BodyDefinition&, const Creature*) {}

void load_frill_textures(BodyComponent&, ModelTemplate&, int32_t, int32_t, const ModelRecord&, Creature*, int32_t,
                         int32_t) {}

void build_body_textures(Creature& creature) {
    if (!creature.body) return;
    CreatureBody& body = *creature.body;
    for (auto* list : {&body.textures, &body.textures_second}) {
        for (auto& texture : *list)
            if (texture) destroy_body_texture(*texture);
        list->clear();
    }
}

void destroy_model_record(ModelRecord& record) { record = ModelRecord{}; }
