/*
 * Readies a thing for picking up and then puts it into a grasp. The strength of the grasping parts
 * is weighed against an item, or against a fresh piece broken from the ground covers when the
 * thing is a location. In that case the reference is rewritten to name the new item, so
 * preparation must come before grasping, which ignores anything but items.
 */
#include "sim/pick_up.h"

#include <memory>
#include <string>

#include "items/grasp.h"
#include "items/item_ids.h"
#include "items/item_instance.h"
#include "items/item_kind_data.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "sim/action_payloads.h"
#include "sim/body_strength.h"
#include "sim/creature_body.h"
#include "sim/thing_ref.h"
#include "stock/material.h"
#include "world/active_area.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

// References that name no creature part add nothing, so a payload without any such part has
// strength 0.
double lifting_strength(CreatureBody& body, const PickUpPayload& payload) {
    double sum = 0;
    for (const auto& ref : payload.grasping_parts)
        if (ref && ref->kind == THING_CREATURE && ref->part != -1)
            sum += part_strength(body, ref->part, ref->adjunct, true);
    return 0.1 * sum;
}

// The local grid of the active area holding the world tile, or null.
LocalGrid* local_grid_at(int32_t tile_x, int32_t tile_y) {
    // Only the first world grid decides which world's block counts are used.
    if (active_area.world_grids.empty() || !active_area.world_grids[0]) return nullptr;
    const int32_t world_index = active_area.world_grids[0]->world_index;
    if (world_index < 0 || static_cast<size_t>(world_index) >= universe_state.world_list.size()) return nullptr;
    const World* world = universe_state.world_list[static_cast<size_t>(world_index)].get();
    if (!world) return nullptr;
    const int32_t cell_x = 8 * world->blocks_per_local.x;
    const int32_t cell_y = 8 * world->blocks_per_local.y;
    if (cell_x <= 0 || cell_y <= 0) return nullptr;
    // Cells are counted with floor division so that tiles below zero land in the right one. With 4
    // blocks per local a cell is 32 tiles wide: tile 70 falls in cell 2 and tile -1 in cell -1.
    const int32_t x = floor_div(tile_x, cell_x);
    const int32_t y = floor_div(tile_y, cell_y);
    for (auto& grid : active_area.local_grids)
        if (grid && grid->gx == x && grid->gy == y) return grid.get();
    return nullptr;
}

const MaterialState* state_of(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    if (!material || ref.state < 0 || static_cast<size_t>(ref.state) >= material->states.size()) return nullptr;
    return material->states[static_cast<size_t>(ref.state)].get();
}

// Each cover is judged by its own material: only covers solid in their state can be broken
// out, and the pick walks only those, so a loose cover is never chosen.
bool cover_is_solid(const GroundCover& cover) {
    const MaterialState* state = state_of(cover.material);
    return state && state->kind == STATE_SOLID;
}

// Form 1 becomes a sphere one time in three and is otherwise amorphous. Forms 5 to 11 serve as the
// shape unchanged, and any other unlisted form is amorphous.
int16_t shape_of_form(int16_t form) {
    switch (form) {
    case 1: return random_below(3) == 0 ? SIMPLE_SPHERE : SIMPLE_AMORPHOUS;
    case 2: return SIMPLE_FLAKE;
    case 3: return SIMPLE_GLOBULES;
    case 4: return SIMPLE_DUST;
    default: return form >= 5 && form <= 11 ? form : static_cast<int16_t>(SIMPLE_AMORPHOUS);
    }
}

std::string piece_name(const MaterialRef& ref, int16_t shape) {
    const Material* material = resolve_material_ref(ref);
    const MaterialState* state = state_of(ref);
    std::string name;
    if (state && state->name) name = *state->name;
    else if (material) name = text_or_empty(material->name);
    // An unknown state counts as durability 0, so its lumps are named Clod and its dust gets no
    // suffix.
    const int32_t durability = state ? state->solid.durability : 0;
    switch (shape) {
    case SIMPLE_SPHERE:
    case SIMPLE_AMORPHOUS: {
        if (durability < 3) return name + " Clod";
        const MaterialListEntry* listed = nullptr;
        // Matched by address, so only a material that lives in the list itself can be a Nugget;
        // others of enough durability are Pebbles.
        for (const auto& entry : material_list)
            if (entry && material == &entry->material) listed = entry.get();
        return name + (listed && listed->rarity <= 500 ? " Nugget" : " Pebble");
    }
    case SIMPLE_DUST: return durability > 2 ? name + " Dust" : name;
    case SIMPLE_FLAKE: return name + " Flake";
    case SIMPLE_GLOBULES: return name + " Globules";
    default: return shape >= 5 && shape <= 11 ? name + " Crystal" : name;
    }
}

int16_t break_piece_out(double strength, ThingRef& thing) {
    LocalGrid* grid = local_grid_at(thing.tile_x, thing.tile_y);
    if (!grid) return PICK_UP_NOTHING;
    int32_t total = 0;
    for (const auto& cover : grid->covers)
        if (cover && cover->share > 0 && cover_is_solid(*cover)) total += cover->share;
    if (total <= 0) return PICK_UP_NOTHING;
    // Picks a cover in proportion to its share. With shares 30 and 70, r runs from 0 to 99: after
    // the first cover left is 70, so r from 70 up takes it, and anything lower falls to the
    // second, where left reaches 0. Both loops must skip the same covers or the shares would not
    // add up to total.
    const int32_t r = random_below(static_cast<uint32_t>(total));
    const GroundCover* chosen = nullptr;
    int32_t left = total;
    for (const auto& cover : grid->covers) {
        if (!cover || cover->share <= 0 || !cover_is_solid(*cover)) continue;
        left -= cover->share;
        if (r >= left) {
            chosen = cover.get();
            break;
        }
    }
    if (!chosen) return PICK_UP_NOTHING;
    const int16_t form = chosen->material.form;

    auto piece = std::make_unique<ItemInstance>();
    piece->id = item_next_id++;
    piece->serial = item_next_serial++;
    piece->components.resize(1);
    ItemComponent& component = piece->components[0];
    component.kind = COMPONENT_SIMPLE;
    component.data = make_component_data(COMPONENT_SIMPLE);
    SimpleData& data = *component.as<SimpleData>();
    data.shape = shape_of_form(form);
    data.size1 = random_below(51) + 1;
    data.size2 = random_below(57) + 4;
    data.size3 = random_below(51) + 4;
    deep_copy_material_ref(data.material, chosen->material);
    data.made.mass_factor = 1.0f;
    data.made.temperature = 3100;
    data.made.temperature_remainder = 0;

    // A hundredth of the weight, and for the solid form also 100 times the square of the strike
    // value: a value of 0.5 adds 25.
    double needed = item_weight(*piece) * 0.01;
    if (form == FORM_SOLID) {
        const double v = get_material_strike_value(data.material);
        needed += v * v * 100;
    }
    piece->name = piece_name(data.material, data.shape);
    // Too little strength discards the piece and leaves thing naming the location. The ids it took
    // are not given back, so gaps in the numbering are normal.
    if (strength < needed) return form != FORM_SOLID ? PICK_UP_TOO_HEAVY : PICK_UP_NOTHING;
    thing = ThingRef{};
    thing.kind = THING_ITEM;
    thing.item = add_item_to_world(std::move(piece));
    return PICK_UP_BROKE_PIECE;
}

}  // namespace

int16_t prepare_pick_up(CreatureBody& body, GraspSet& /*grasps*/, ThingRef& thing, const PickUpPayload& payload) {
    const double strength = lifting_strength(body, payload);
    if (thing.kind == THING_ITEM) {
        if (!thing.item) return PICK_UP_OK;  // nothing to weigh; the grasp then makes nothing
        // Both sides are scaled: parts summing to 50 give strength 5, which just lifts an item of
        // weight 500.
        return item_weight(*thing.item) * 0.01 > strength ? PICK_UP_TOO_HEAVY : PICK_UP_OK;
    }
    if (thing.kind == THING_LOCATION) return break_piece_out(strength, thing);
    return PICK_UP_OK;
}

void grasp_picked_thing(CreatureBody& body, GraspSet& grasps, const ThingRef& thing, const PickUpPayload& payload,
                        int16_t grip) {
    if (thing.kind != THING_ITEM || !thing.item) return;
    auto grasp = std::make_unique<Grasp>();
    init_grasp(*grasp);
    // The references are copied, so the grasp does not depend on the payload afterwards.
    for (const auto& part : payload.grasping_parts)
        if (part) grasp->grasping.push_back(std::make_unique<ThingRef>(*part));
    grasp->held.push_back(std::make_unique<ThingRef>(thing));
    grasp->mode = GRASP_HELD;
    grasp->grip = grip;
    grasp->defending = 0;
    grasp->supporting = 0;
    attach_grasp(grasps, &body, std::move(grasp), true);
}
