// The parts of item models that come from outside the item's own components: the mesh of a
// creature representation tied into a holding body (taken from the holder's own model), the
// painting of a component's texture from its material, and the posing of a model into a
// placement (size_placement_to_model, place_item_model, copy_item_placement; declared with the
// records in item_model.h).
#pragma once

#include <cstdint>

#include "items/item_kind_data.h"
#include "platform/gl_window.h"

struct CreatureBody;
struct ItemInstance;

// The model of an item with a Simple Creature Rep. component tied into `holder`: the holder's
// full-detail ordinary faces of every model a grasp of the item covers, each model's vertices
// scaled by 1.05 and kept in the holder's model-local coordinates, grouped per holder model.
// Nothing when the item has a model or no such component. Draws from the game's generator (the
// textures).
void build_creature_rep_model(ItemInstance& item, CreatureBody& holder);

// Fills a component's texture (32 x 32, 24 bits) with its material's colour, entry 0 of its
// state's pattern, grey without a material, each channel jittered by up to four through the
// game's generator. Uploads nothing.
void paint_component_texture(const ComponentData& data, int16_t kind, TextureImage& texture);
