#include "sim/death.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_ids.h"
#include "items/item_instance.h"
#include "items/item_world.h"
#include "defs/motif.h"
#include "platform/helpers.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/body_meshes.h"
#include "render/body_posing.h"
#include "sim/action_queues.h"
#include "sim/body_copy.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/body_measures.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/view_hooks.h"
#include "sim/wound.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

// Plants die without a cry.
bool has_plant_motif(const CreatureBody& body) {
    if (!body.body_definition) return false;
    const int32_t motif = body.body_definition->motif;
    if (motif < 0 || static_cast<size_t>(motif) >= motif_list.size() || !motif_list[static_cast<size_t>(motif)])
        return false;
    std::string name = text_or_empty(motif_list[static_cast<size_t>(motif)]->name);
    lower_case(name);
    return name == "bush" || name == "tree" || name == "grass";
}

// The model lists the body's meshes are built from: its own model, or its caste's template.
const std::vector<int16_t>* model_parts_of(const CreatureBody& body, const std::vector<int16_t>** adjuncts) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        if (!body.own_model) return nullptr;
        *adjuncts = &body.own_model->model_adjuncts;
        return &body.own_model->model_parts;
    }
    if (!body.body_definition) return nullptr;
    *adjuncts = &body.body_definition->model.model_adjuncts;
    return &body.body_definition->model.model_parts;
}

// Slot 1 of a body inside an item posed anew, resting on one model: the first (first_present
// false) or the first whose part or adjunct the body still has.
void rebuild_item_body_pose(CreatureBody& body, bool first_present) {
    const std::vector<int16_t>* adjuncts = nullptr;
    const std::vector<int16_t>* parts = model_parts_of(body, &adjuncts);
    std::vector<uint8_t> resting(parts ? parts->size() : 0, 0);
    for (size_t m = 0; m < resting.size(); ++m) {
        if (first_present) {
            const int32_t adjunct = m < adjuncts->size() ? (*adjuncts)[m] : -1;
            const ComponentState* state = component_state(body, (*parts)[m], adjunct);
            if (!state || state->gone) continue;
        }
        resting[m] = 1;
        break;
    }
    rebuild_body_slot(body, MESH_SLOT_DRAWN, resting);
}

// A new item in the world, without class, carrying a new body copied from `source` and an empty
// heap grasp set.
ItemInstance* new_body_item(const CreatureBody& source, int16_t form, const OwnedText& name) {
    auto made = std::make_unique<ItemInstance>();
    made->id = item_next_id++;
    made->serial = item_next_serial++;
    made->class_index = -1;
    made->name = name;
    ItemComponent component;
    component.kind = COMPONENT_BODY;
    ItemBodyData data;
    data.form = form;
    data.body = std::make_unique<CreatureBody>();
    copy_creature_body(*data.body, source);
    data.grasps = new_grasp_set();
    component.data = std::move(data);
    made->components.push_back(std::move(component));
    return add_item_to_world(std::move(made));
}

ItemBodyData& body_data(ItemInstance& item) { return *item.components[0].as<ItemBodyData>(); }

// A grasping reference turned to name part and adjunct of the body inside `item`, as the grasp
// placement reads it: the body component, then the part and the adjunct.
void point_at_item_body(ThingRef& ref, ItemInstance& item, int16_t part, int16_t adjunct) {
    ref.kind = THING_ITEM;
    ref.creature = nullptr;
    ref.item = &item;
    std::fill(std::begin(ref.components), std::end(ref.components), int16_t{-1});
    ref.components[0] = 0;
    ref.components[2] = part;
    ref.components[3] = adjunct;
    ref.part = part;
    ref.adjunct = adjunct;
}

// The part and adjunct a grasping reference holds with: a part of the living creature's body
// (kind 0), or a part of the body inside `holder` (kind 2). False for anything else.
bool holding_part(const ThingRef& ref, const ItemInstance* holder, int32_t& part, int32_t& adjunct) {
    if (ref.kind == THING_CREATURE) {
        part = ref.part;
        adjunct = ref.adjunct;
        return part >= 0;
    }
    if (ref.kind == THING_ITEM && holder && ref.item == holder && ref.components[0] == 0 && ref.components[2] >= 0) {
        part = ref.components[2];
        adjunct = ref.components[3];
        return true;
    }
    return false;
}

// Moves grasp `index` of the cut body's set to the piece's: the copy is attached to the piece's
// body while its references still name the cut body's parts, so a tied item gets its tie record
// on the piece's part, and then every reference to the creature's entry or to the holder item
// names the piece.
void move_grasp_to_piece(GraspSet& grasps, int32_t index, ItemInstance& piece, CreatureEntry* entry,
                         const ItemInstance* holder) {
    auto copy = std::make_unique<Grasp>();
    init_grasp(*copy);
    copy_grasp(*copy, *grasps.grasps[static_cast<size_t>(index)]);
    ItemBodyData& data = body_data(piece);
    Grasp* moved = attach_grasp(*data.grasps, data.body.get(), std::move(copy), false);
    for (auto& ref : moved->grasping) {
        int32_t part = -1, adjunct = -1;
        const bool names_creature = ref->kind == THING_CREATURE && entry && ref->creature == entry;
        const bool names_holder = ref->kind == THING_ITEM && holding_part(*ref, holder, part, adjunct);
        if (names_creature) point_at_item_body(*ref, piece, ref->part, ref->adjunct);
        else if (names_holder) point_at_item_body(*ref, piece, static_cast<int16_t>(part), static_cast<int16_t>(adjunct));
    }
    remove_grasp(grasps, index, false, true);
}

// The piece's own record: what it was cut from.
std::unique_ptr<WoundRecord> severed_piece_record(int16_t part, int16_t adjunct, const WoundRecord& stump) {
    auto record = std::make_unique<WoundRecord>();
    record->part = part;
    record->adjunct = adjunct;
    record->layer = -1;
    record->growth = -1;
    record->sever_mark = WOUND_SEVERED_PIECE;
    record->count = 1;
    record->first_extent = 255;
    record->second_extent = 255;
    record->id = stump.id;
    record->inflicted_by = stump.inflicted_by;
    return record;
}

template <class Keep>
void keep_wounds(CreatureBody& body, Keep keep) {
    auto& wounds = body.wounds;
    wounds.erase(std::remove_if(wounds.begin(), wounds.end(), [&](const auto& w) { return !w || !keep(*w); }),
                 wounds.end());
    body.condition_stale = 1;
}

// Instances of a counted adjunct still on the part once this cut takes one: its number less
// every instance its stumps and torn-away wounds account for, less the one cut now.
int32_t adjunct_instances_left(const CreatureBody& body, int32_t part, int32_t adjunct, const WoundRecord& stump) {
    const BodyPart* p = body_element(body.parts.parts, part);
    const BodyAdjunct* a = p ? body_element(p->adjuncts, adjunct) : nullptr;
    const AdjunctDef* def = a ? adjunct_definition(body, *p, *a) : nullptr;
    int32_t left = def ? def->number : 0;
    for (const auto& w : body.wounds)
        if (w && w->part == part && w->adjunct == adjunct &&
            (w->sever_mark == WOUND_STUMP || w->sever_mark == WOUND_GROWTH_TORN))
            left -= w->count;
    return left - stump.count;
}

// The first action and, per mind, the first order (each from the last) that strike with a part
// the creature no longer has.
void drop_attacks_with_lost_parts(CreatureHandle& handle) {
    Creature& creature = *handle.creature;
    for (size_t i = creature.active_actions.size(); i-- > 0;)
        if (creature.active_actions[i] && !attack_part_intact(creature, *creature.active_actions[i])) {
            remove_active_action(handle, static_cast<int32_t>(i));
            break;
        }
    for (auto& intent : creature.intents) {
        if (!intent) continue;
        for (size_t i = intent->prepared_actions.size(); i-- > 0;)
            if (intent->prepared_actions[i] &&
                !prepared_attack_part_intact(creature, *intent, *intent->prepared_actions[i])) {
                remove_prepared_action(handle, *intent, static_cast<int32_t>(i));
                break;
            }
    }
}

// The corpse's place in the creature's tile; false (and nothing placed) when the tile cannot
// take it.
bool lay_in_creature_tile(const CreatureEntry& entry, ItemInstance& item) {
    auto* content = new MapContent();
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    GroundItemPlacement& placement = *content->placement;
    placement.item = &item;
    placement.offset_x = entry.offset_x;
    placement.offset_y = entry.offset_y;
    placement.height = entry.offset_z;
    placement.turn = 0;
    // Lying straight, as a body restored to its tile lies.
    placement.direction_x = 1.0f;
    placement.direction_y = 0;
    placement.last_value = 0;
    if (place_in_tile(content, loaded_blocks, entry.block_tile_x, entry.block_tile_y, entry.block_tile_z,
                      entry.block_index))
        return true;
    destroy_map_content(*content);
    delete content;
    return false;
}

void remove_creature_marker(const CreatureEntry& entry, int32_t creature_id) {
    if (entry.block_index < 0 || static_cast<size_t>(entry.block_index) >= loaded_blocks.size()) return;
    MapBlock* block = loaded_blocks[static_cast<size_t>(entry.block_index)];
    if (!block) return;
    auto& markers = block->creature_markers;
    for (auto it = markers.begin(); it != markers.end(); ++it) {
        const int32_t index = it->creature_index;
        if (index < 0 || static_cast<size_t>(index) >= creature_list.size()) continue;
        const Creature* listed = creature_of_entry(creature_list[static_cast<size_t>(index)].get());
        if (listed && listed->id == creature_id) {
            markers.erase(it);
            return;
        }
    }
}

}  // namespace

void kill_creature(CreatureEntry& entry) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body || !creature->body->alive) return;
    CreatureBody& body = *creature->body;

    if (!has_plant_motif(body)) play_sound(SOUND_DIE1 + random_below(6));
    if (creature->id == player_creature_id && view_hooks.reset_view_modes) view_hooks.reset_view_modes();
    body.alive = 0;
    cancel_all_actions(*entry.handle);

    const ComponentState* root = component_state(body, 0, -1);
    if (root && !root->gone) {
        OwnedText name;
        if (body.species >= 0 && static_cast<size_t>(body.species) < species_table.size() &&
            species_table[static_cast<size_t>(body.species)])
            name = species_table[static_cast<size_t>(body.species)]->name;
        bool lost_part = false;
        for (const auto& w : body.wounds) lost_part = lost_part || (w && w->sever_mark == WOUND_STUMP);
        ItemInstance* corpse = new_body_item(body, lost_part ? BODY_ITEM_MUTILATED_CORPSE : BODY_ITEM_CORPSE, name);
        ItemBodyData& data = body_data(*corpse);
        rebuild_item_body_pose(*data.body, false);
        transfer_grasps(*data.grasps, creature->grasps, data.body.get());
        for (auto& grasp : data.grasps->grasps)
            for (auto& ref : grasp->grasping)
                if (ref->kind == THING_CREATURE && ref->creature == &entry)
                    point_at_item_body(*ref, *corpse, ref->part, ref->adjunct);
        clear_grasps(creature->grasps, false, true);
        if (!lay_in_creature_tile(entry, *corpse)) remove_item(corpse, false, -1);
    }

    remove_creature_marker(entry, creature->id);
}

ItemInstance* sever_body_part(CreatureBody& body, GraspSet& grasps, int32_t part, int32_t adjunct,
                              const WoundRecord& stump, CreatureHandle* handle, ItemInstance* holder,
                              CreatureEntry* entry, bool add_stump) {
    BodyPart* cut_part = body_element(body.parts.parts, part);
    if (!cut_part) return nullptr;
    const BodyPartDef* part_def = part_definition(body, *cut_part);
    BodyAdjunct* cut_adjunct = nullptr;
    if (adjunct >= 0) {
        cut_adjunct = body_element(cut_part->adjuncts, adjunct);
        if (!cut_adjunct) return nullptr;
    }
    const int16_t part16 = static_cast<int16_t>(part);
    const int16_t adjunct16 = static_cast<int16_t>(adjunct < 0 ? -1 : adjunct);

    const double volume_before = body_volume(body);
    OwnedText name;
    if (cut_adjunct) {
        if (const AdjunctDef* def = adjunct_definition(body, *cut_part, *cut_adjunct)) name = def->name;
    } else if (part_def) {
        name = part_def->name;
    }
    ItemInstance* piece = new_body_item(body, BODY_ITEM_SEVERED_PIECE, name);
    CreatureBody& piece_body = *body_data(*piece).body;
    auto& piece_parts = piece_body.parts.parts;

    if (cut_adjunct) {
        for (size_t p = 0; p < piece_parts.size(); ++p) {
            mark_tissue_destroyed(piece_body, static_cast<int32_t>(p), -1, -1, -1, false);
            for (size_t a = 0; a < piece_parts[p]->adjuncts.size(); ++a)
                if (static_cast<int32_t>(p) != part || static_cast<int32_t>(a) != adjunct)
                    mark_tissue_destroyed(piece_body, static_cast<int32_t>(p), static_cast<int32_t>(a), -1, -1, false);
        }
        if (adjunct_instances_left(body, part, adjunct, stump) < 1)
            mark_tissue_destroyed(body, part, adjunct, -1, -1, false);
        for (size_t g = grasps.grasps.size(); g-- > 0;) {
            bool holds = false;
            for (const auto& ref : grasps.grasps[g]->grasping) {
                int32_t p = -1, a = -1;
                holds = holds || (holding_part(*ref, holder, p, a) && p == part && a == adjunct);
            }
            if (holds) move_grasp_to_piece(grasps, static_cast<int32_t>(g), *piece, entry, holder);
        }
        keep_wounds(piece_body, [&](const WoundRecord& w) {
            return w.part == part && w.adjunct == adjunct && w.sever_mark != WOUND_STUMP;
        });
    } else {
        // Parents come before their children, so one pass gathers the whole subtree.
        std::vector<uint8_t> severed(body.parts.parts.size(), 0);
        severed[static_cast<size_t>(part)] = 1;
        for (size_t p = static_cast<size_t>(part) + 1; p < severed.size(); ++p) {
            const int32_t parent = body.parts.parts[p]->parent;
            if (parent >= 0 && static_cast<size_t>(parent) < severed.size() && severed[static_cast<size_t>(parent)])
                severed[p] = 1;
        }
        // A part goes with its adjuncts, in both bodies.
        for (size_t p = 0; p < severed.size(); ++p)
            mark_tissue_destroyed(severed[p] ? body : piece_body, static_cast<int32_t>(p), -1, -1, -1, true);
        auto in_set = [&](int32_t p) { return p >= 0 && static_cast<size_t>(p) < severed.size() && severed[static_cast<size_t>(p)]; };
        for (size_t g = grasps.grasps.size(); g-- > 0;) {
            bool holds = false;
            for (const auto& ref : grasps.grasps[g]->grasping) {
                int32_t p = -1, a = -1;
                holds = holds || (holding_part(*ref, holder, p, a) && in_set(p));
            }
            if (holds) move_grasp_to_piece(grasps, static_cast<int32_t>(g), *piece, entry, holder);
        }
        keep_wounds(piece_body, [&](const WoundRecord& w) { return in_set(w.part); });
        keep_wounds(body, [&](const WoundRecord& w) { return !in_set(w.part); });
    }
    piece_body.wounds.push_back(severed_piece_record(part16, adjunct16, stump));

    if (add_stump) {
        auto copy = std::make_unique<WoundRecord>(stump);
        copy->count = 1;
        body.wounds.push_back(std::move(copy));
        body.condition_stale = 1;
    }

    // Blood goes with the volume; a body that measured nothing keeps its blood.
    if (volume_before > 0) {
        const double volume_left = body_volume(body);
        const double volume_cut = body_volume(piece_body);
        body.blood = static_cast<int32_t>(body.blood * volume_left / volume_before);
        piece_body.blood = static_cast<int32_t>(volume_cut / volume_before * piece_body.blood);
    } else {
        piece_body.blood = 0;
    }

    if (entry) {
        CreatureHandle* owner = handle ? handle : entry->handle.get();
        if (owner && owner->creature) drop_attacks_with_lost_parts(*owner);
    }

    update_mesh_visibility(body, false);
    update_mesh_visibility(piece_body, false);
    rebuild_item_body_pose(piece_body, true);
    return piece;
}
