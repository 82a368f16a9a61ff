#include "render/body_textures.h"

#include "render/body_texture_gl.h"
#include "sim/creature.h"

void build_body_textures(Creature& creature) {
    if (!creature.body) return;
    CreatureBody& body = *creature.body;
    for (auto* list : {&body.textures, &body.textures_second}) {
        for (auto& texture : *list)
            if (texture) destroy_body_texture(*texture);
        list->clear();
    }
}
