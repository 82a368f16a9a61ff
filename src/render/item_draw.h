// Drawing an item from its model and a placement, and drawing a body that is not a living
// creature of the world (corpses and pieces, the wounds figure, enlarged spell copies): coloured
// per model by a wound view, from another mesh slot, in one colour entry, scaled and turned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/mesh_slot.h"
#include "stock/material.h"

struct CreatureBody;
struct GraspSet;
struct ItemInstance;
struct ItemPlacement;

// The views a body can be coloured by.
enum WOUND_VIEW : uint8_t {
    WOUND_VIEW_NORMAL = 0,
    WOUND_VIEW_WOUNDS = 1,
    WOUND_VIEW_BLEEDING = 2,
    WOUND_VIEW_PAIN = 3,
    WOUND_VIEW_NERVE = 4,
};

// The per-model values a view colours by, one entry per model of the body; lists may be absent
// or short, and a model without a value is drawn white. Pointers into the owner's lists.
struct BodyColouring {
    uint8_t figure_view = WOUND_VIEW_NORMAL;
    const std::vector<int32_t>* worst_wound = nullptr;
    const std::vector<int32_t>* bleeding = nullptr;
    const std::vector<int32_t>* pain = nullptr;
    const std::vector<float>* function = nullptr;  // the nerve factor
    const std::vector<uint8_t>* missing = nullptr;
};

// What the caller of draw_body asks for beyond the plain body. The caller owns the record.
struct BodyDrawOptions {
    float facing = -1;  // radians about z; -1 the body's own facing
    const BodyColouring* colouring = nullptr;
    std::unique_ptr<MeshSlot> slot;  // drawn instead of slot 1; owned
    const ColourEntry* colours = nullptr;  // with colour_count of at least 1: drawn untextured in one
    int32_t colour_count = 0;
    double scale = 1.0;
};

// Frees the slot the options own; nothing else is owned.
void destroy_body_draw_options(BodyDrawOptions& options);

// The colour of one model under the colouring: grey 0.25 when missing, else by the view's table;
// white by default.
void body_model_colour(const BodyColouring& colouring, int32_t model, float rgb[3]);

// Draws the item at (x, y, z) in the current modelview, building its model first when it has
// none; a body item without a model is drawn as its body. holder_model -1 draws every face; for
// a model tied into a holder another value draws only the faces of that holder model. An item
// with a model but no placement draws nothing.
void draw_item(ItemInstance& item, const ItemPlacement* placement, float x, float y, float z, int32_t holder_model);

// Draws the body at (x, y, z), detail a MESH_DETAIL level, and the items held in grasps when
// given. Bodies with their own model go to draw_part_model_body.
void draw_body(CreatureBody& body, GraspSet* grasps, float x, float y, float z, int16_t detail,
               const BodyDrawOptions* options);
// The same for bodies with their own CreatureModel, with the frills refreshed and the overlay
// textures drawn with the alpha test.
void draw_part_model_body(CreatureBody& body, GraspSet* grasps, float x, float y, float z, int16_t detail,
                          const BodyDrawOptions* options);
