/*
 * Decides whether an item is drawn from a mesh of its own and, if so, builds it once and keeps it
 * in item.model. Items drawn as a body and items tied into a grasp are sorted out first. For the
 * rest, each component in list order adds its mesh, reading its parent's table and filling its
 * own, so a parent has to come before its children to offer them anything. The gone bits are set
 * last, since they need the finished face and edge lists.
 */
#include "items/item_model.h"

#include <memory>
#include <vector>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_mesh.h"
#include "items/item_placement.h"
#include "platform/texture_sink.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"

namespace {

// A corpse or piece whose intact root has a model of its own is drawn as that body.
bool drawn_as_body(const ItemInstance& item) {
    if (item.components.empty() || item.components[0].kind != COMPONENT_BODY) return false;
    const ItemBodyData* data = item.components[0].as<ItemBodyData>();
    if (!data || !data->body) return false;
    int32_t part = -1, adjunct = -1;
    find_intact_root_part(*data->body, part, adjunct);
    // With no intact root part there is no body to draw, so the item gets a model of its own.
    if (part < 0) return false;
    const BodyComponent* component = component_definition(*data->body, part, adjunct);
    return component && component->shares_part_model == 0;
}

// The first grasp of mode 1 that holds the item, or null.
const Grasp* tying_grasp(const ItemInstance& item) {
    for (const auto& ref : item.back_refs) {
        // The kind is tested before the cast, because second is read as a Grasp only for grasp
        // references.
        if (!ref || ref->kind != BACKREF_GRASP || !ref->second) continue;
        const Grasp* grasp = static_cast<const Grasp*>(ref->second);
        if (grasp->mode == GRASP_TIED) return grasp;
    }
    return nullptr;
}

// The body a grasping reference holds with: a creature's, or a body item's.
CreatureBody* grasping_body(const ThingRef& ref) {
    if (ref.kind == THING_CREATURE) {
        if (ref.part < 0 || !ref.creature || !ref.creature->handle || !ref.creature->handle->creature) return nullptr;
        return ref.creature->handle->creature->body.get();
    }
    if (ref.kind == THING_ITEM && ref.item) {
        const int16_t c = ref.components[0];
        // The reference's first component number indexes the holding item's own list; a number
        // outside it gives null.
        if (c < 0 || static_cast<size_t>(c) >= ref.item->components.size()) return nullptr;
        ItemBodyData* data = ref.item->components[static_cast<size_t>(c)].as<ItemBodyData>();
        return data ? data->body.get() : nullptr;
    }
    return nullptr;
}

// Adds a black texture of 32 x 32 pixels at 3 bytes each, 3072 bytes in all. build_item_model
// looks textures up by component index, so one is pushed for each component, whether or not it
// draws anything.
void new_component_texture(ItemModel& model) {
    auto texture = std::make_unique<TextureImage>();
    texture->info.header_size = 40;
    texture->info.width = ITEM_TEXTURE_SIZE;
    texture->info.height = ITEM_TEXTURE_SIZE;
    texture->info.planes = 1;
    texture->info.bit_count = 24;
    texture->info.image_size = ITEM_TEXTURE_SIZE * ITEM_TEXTURE_SIZE * 3;
    texture->pixels.assign(texture->info.image_size, 0);
    model.component_textures.push_back(std::move(texture));
}

}  // namespace

// True just when build_item_model would take its component-by-component path for an item without a
// model; the two tests must change together.
bool needs_item_model(const ItemInstance& item) { return !drawn_as_body(item) && !tying_grasp(item); }

void build_item_model(ItemInstance& item) {
    if (item.model) return;
    if (drawn_as_body(item)) return;
    if (const Grasp* grasp = tying_grasp(item)) {
        // The last usable body in the list wins, as holder is overwritten on each hit. With none,
        // the item stays without a model and a later call tries again.
        CreatureBody* holder = nullptr;
        for (const auto& ref : grasp->grasping)
            if (ref)
                if (CreatureBody* body = grasping_body(*ref)) holder = body;
        if (holder) build_creature_rep_model(item, *holder);
        return;
    }

    auto model = std::make_unique<ItemModel>();
    const size_t count = item.components.size();
    // Sized in full before the loop: parent pointers lead into this vector, and growing it would
    // move its elements.
    std::vector<ComponentMeshTables> tables(count);
    for (size_t i = 0; i < count; ++i) new_component_texture(*model);
    model->component_positions.assign(3 * count, 0.0f);

    const int32_t component_count = static_cast<int32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const ItemComponent& component = item.components[i];
        const int16_t p = component.parent;
        // A parent later in the list has built nothing yet: its tables are still empty.
        const ComponentMeshTables* parent =
            p >= 0 && static_cast<size_t>(p) < count ? &tables[static_cast<size_t>(p)] : nullptr;
        build_component_mesh(component.data, component.kind, static_cast<int32_t>(i), *model, component_count,
                             component.connection_place, parent, tables[i], item);
        paint_component_texture(component.data, component.kind, *model->component_textures[i]);
    }
    for (auto& texture : model->component_textures) upload_texture_image(*texture);
    // Handed over before the marking, which works on item.model and returns at once when it is
    // null.
    item.model = std::move(model);
    mark_gone_item_faces(item);
}

void mark_gone_item_faces(ItemInstance& item) {
    if (!item.model) return;
    ItemModel& model = *item.model;
    auto gone = [&item](int32_t component) {
        return component >= 0 && static_cast<size_t>(component) < item.components.size() &&
               item.components[static_cast<size_t>(component)].gone != 0;
    };
    auto mark = [](uint8_t& flags, bool is_gone) {
        flags = is_gone ? static_cast<uint8_t>(flags | ITEM_FACE_GONE) : static_cast<uint8_t>(flags & ~ITEM_FACE_GONE);
    };
    for (size_t f = 0; f < model.face_flags.size() && f < model.face_components.size(); ++f)
        mark(model.face_flags[f], gone(model.face_components[f]));
    for (size_t e = 0; e < model.edge_flags.size() && e < model.edge_components.size(); ++e)
        mark(model.edge_flags[e], gone(model.edge_components[e]));
    // Runs after the face loop because it only sets the bit. Run earlier, its marks would be
    // cleared again on faces whose own component is still present.
    for (size_t h = 0; h < model.hide_faces.size() && h < model.hide_components.size(); ++h) {
        const int16_t face = model.hide_faces[h];
        if (face >= 0 && static_cast<size_t>(face) < model.face_flags.size() && gone(model.hide_components[h]))
            model.face_flags[static_cast<size_t>(face)] |= ITEM_FACE_GONE;
    }
}

void release_item_model_textures(ItemModel& model) {
    for (auto& texture : model.component_textures)
        if (texture && texture->texture) {
            texture_sink().release(texture->texture);
            // Zeroed so that a second call skips this texture instead of releasing the name twice.
            texture->texture = 0;
        }
}
