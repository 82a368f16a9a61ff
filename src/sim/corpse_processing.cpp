/*
 * Carries out an order to gut, skin, butcher or mutilate one part or adjunct of a body kept in an
 * item. complete_corpse_processing checks actor, payload, implements and target, then gathers
 * references into a Work that the helpers change the corpse through. The helpers turn adjuncts or
 * layers into new items and mark the tissue gone. Once the worked component has no layer left, the
 * finishing steps run in order: stump wound, child parts cut off, held things dropped, and the
 * item removed if nothing of the body remains. Refused and vanished orders also return true.
 */
#include "sim/corpse_processing.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "items/grasp.h"
#include "items/item_ids.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "render/body_posing.h"
#include "sim/action_payloads.h"
#include "sim/action_placement.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/death.h"

namespace {

// The lies are (turn, direction x, direction y, last value): a cut piece lies straight; a
// finished part's children are set down with only the last value.
constexpr PlacementLie LIE_FLAT{0.0f, 1.0f, 0.0f, 0.0f};
constexpr PlacementLie LIE_UPRIGHT{0.0f, 0.0f, 0.0f, 1.0f};

bool is_player_actor(int32_t creature_index, const Creature& creature) {
    return creature_index == player_index || creature.id == player_creature_id;
}

void tell_player(bool player, const std::string& text) {
    if (player) add_log_message(text);
}

// One implement with an edge above 0 is enough. An empty list gives false, so working without
// implements is refused too.
bool has_sharp_implement(const ThingRefList& implements) {
    for (const auto& ref : implements)
        if (ref && ref->kind == THING_ITEM && ref->item && get_item_max_edge(*ref->item) > 0) return true;
    return false;
}

// Everything one processing step works on.
struct Work {
    // These are references, not copies: the actor, the item and its body data must outlive the
    // step.
    const CreatureEntry& actor;
    ItemInstance& item;
    ItemBodyData& data;
    CreatureBody& body;
    // The item's own grasps, or an empty local set when it has none, so the helpers need no null
    // test.
    GraspSet& grasps;
    int32_t part;
    int32_t adjunct;  // -1 the whole part
};

// Only an intact corpse changes form. A severed piece stays a severed piece however often it is
// cut, and repeated calls do no harm.
void raise_mark(ItemBodyData& data) {
    if (data.form == BODY_ITEM_CORPSE) data.form = BODY_ITEM_MUTILATED_CORPSE;
}

// Cuts a part or adjunct off the corpse body and lays the piece at the actor's feet.
void cut_off(Work& work, int32_t part, int32_t adjunct, uint8_t sever_mark, const PlacementLie& lie) {
    // The wound takes a fresh id from the body even if no piece results; a null piece is simply
    // not placed.
    const WoundRecord wound = make_sever_wound(work.body, part, adjunct, sever_mark);
    ItemInstance* piece =
        sever_body_part(work.body, work.grasps, part, adjunct, wound, nullptr, &work.item, nullptr, true);
    if (piece) place_item_at_actor(work.actor, piece, lie);
}

// Inner adjuncts (depth above 0), or every adjunct, of the worked part that are still there.
void cut_adjuncts(Work& work, bool inner_only) {
    BodyPart* part = body_element(work.body.parts.parts, work.part);
    if (!part) return;
    for (size_t a = 0; a < part->adjuncts.size(); ++a) {
        BodyAdjunct& adjunct = *part->adjuncts[a];
        if (adjunct.state.gone) continue;
        if (inner_only) {
            // Gutting needs a definition with a depth other than 0. Butchering skips this test, so
            // it also cuts adjuncts that have no definition.
            const AdjunctDef* def = adjunct_definition(work.body, *part, adjunct);
            if (!def || def->depth == 0) continue;
        }
        cut_off(work, work.part, static_cast<int32_t>(a), WOUND_GROWTH_TORN, LIE_FLAT);
        raise_mark(work.data);
    }
}

// One tissue layer of the worked component becomes a piece of its own, and the layer is gone.
void take_layer(Work& work, int32_t layer_index, const LayerState& layer) {
    const BodyPart* part = body_element(work.body.parts.parts, work.part);
    TissueChunkData chunk;
    chunk.species = work.body.species;
    chunk.caste = work.body.caste;
    chunk.source_serial = work.body.serial;
    chunk.part_defs = work.body.part_definition_source;
    chunk.part = part->definition;
    chunk.adjunct = work.adjunct >= 0 ? part->adjuncts[static_cast<size_t>(work.adjunct)]->definition : -1;
    chunk.layer = layer_index;
    // The copy must come before mark_tissue_destroyed below, because layer refers into the corpse
    // itself and the piece is to keep the tissue as it was.
    copy_layer_state(chunk.tissue, layer);
    const size_t parts = work.body.parts.parts.size();
    // The piece's size is a twentieth of an even share of the body's size. A size of 60000 over 30
    // part records gives 60000 / (20 * 30) = 100. Parts already gone still count, as the list's
    // length is used, and without a definition or parts the size is 0.
    chunk.size = work.body.body_definition && parts > 0
                     ? work.body.body_definition->size / (20.0 * static_cast<double>(parts))
                     : 0.0;
    auto made = std::make_unique<ItemInstance>();
    made->id = item_next_id++;
    made->serial = item_next_serial++;
    made->class_index = -1;
    made->components.resize(1);
    made->components[0].kind = COMPONENT_TISSUE;
    made->components[0].data = std::move(chunk);
    // Ownership moves to the world here; from now on the piece is reached only through the
    // returned pointer.
    ItemInstance* piece = add_item_to_world(std::move(made));
    place_item_at_actor(work.actor, piece, random_lie());
    mark_tissue_destroyed(work.body, work.part, work.adjunct, layer_index, -1, true);
}

// Surface layers (skinning) or soft solid ones (butchering) of the worked component.
void take_layers(Work& work, bool surface) {
    ComponentState* state = component_state(work.body, work.part, work.adjunct);
    const BodyComponent* def = component_definition(work.body, work.part, work.adjunct);
    if (!state || !def) return;
    // States and definitions are paired by index, so the loop stops at the shorter list.
    for (size_t k = 0; k < state->layers.size() && k < def->tissue_layers.size(); ++k) {
        const LayerState& layer = *state->layers[k];
        if (layer.gone) continue;
        const TissueLayer& layer_def = *def->tissue_layers[k];
        if (surface) {
            if (layer_def.depth != 0) continue;
        } else {
            // Butchering has no depth test, so a soft surface layer that was not skinned comes off
            // as well. The material state must exist and be solid with a hardness below 10: 9 is
            // taken, 10 stays on the part and keeps it from being finished.
            const Material* material = resolve_material_ref(layer_def.material);
            const int16_t s = layer_def.material.state;
            if (!material || s < 0 || static_cast<size_t>(s) >= material->states.size() ||
                !material->states[static_cast<size_t>(s)])
                continue;
            const MaterialState& ms = *material->states[static_cast<size_t>(s)];
            if (ms.kind != STATE_SOLID || ms.solid.hardness >= 10) continue;
        }
        take_layer(work, static_cast<int32_t>(k), layer);
    }
}

// A component with no layers at all counts as having none left, and so as finished.
bool any_layer_left(const ComponentState& state) {
    for (const auto& layer : state.layers)
        if (!layer->gone) return true;
    return false;
}

// Bodies modelled from a template use the list in their definition, others the one in their own
// model. Null when that source is absent, which pose_fallen_body treats as an empty list.
const std::vector<int16_t>* model_parts_of(const CreatureBody& body) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) return body.own_model ? &body.own_model->model_parts : nullptr;
    return body.body_definition ? &body.body_definition->model.model_parts : nullptr;
}

// A body that falls out of a corpse's grasp rests on its first model in its drawn slot.
void pose_fallen_body(CreatureBody& body) {
    const std::vector<int16_t>* models = model_parts_of(body);
    // One flag per model, all 0 but the first: three models give 1, 0, 0. An empty list stays
    // empty.
    std::vector<uint8_t> resting(models ? models->size() : 0, 0);
    if (!resting.empty()) resting[0] = 1;
    rebuild_body_slot(body, MESH_SLOT_DRAWN, resting);
}

// Everything the corpse held lands at the actor's feet and every grasp of the set goes.
void drop_held_things(Work& work) {
    // The loop ends because each round removes the front grasp. Its things are placed before that,
    // since the references to them live in the grasp.
    while (!work.grasps.grasps.empty()) {
        Grasp& grasp = *work.grasps.grasps.front();
        for (const auto& held : grasp.held) {
            if (!held || held->kind != THING_ITEM || !held->item) continue;
            ItemInstance& thing = *held->item;
            PlacementLie lie = LIE_FLAT;
            // The lie is set anew for each component, so the last one decides. A body that needs
            // no item model is posed and laid flat, anything else gets a random lie.
            for (ItemComponent& component : thing.components) {
                ItemBodyData* body = component.kind == COMPONENT_BODY ? component.as<ItemBodyData>() : nullptr;
                if (body && !needs_item_model(thing)) {
                    if (body->body) pose_fallen_body(*body->body);
                    lie = LIE_FLAT;
                } else {
                    lie = random_lie();
                }
            }
            place_item_at_actor(work.actor, &thing, lie);
        }
        remove_grasp(work.grasps, 0, false, true);
    }
}

bool every_part_gone(const CreatureBody& body) {
    for (const auto& part : body.parts.parts)
        if (!part->state.gone) return false;
    return true;
}

}  // namespace

// Builds the record only; adding it to the body is up to the caller. Layer and growth of -1 make
// the wound apply to the whole part or adjunct, and any negative adjunct is stored as -1. Each
// call uses up one wound id.
WoundRecord make_sever_wound(CreatureBody& body, int32_t part, int32_t adjunct, uint8_t sever_mark) {
    WoundRecord wound;
    wound.part = static_cast<int16_t>(part);
    wound.adjunct = static_cast<int16_t>(adjunct < 0 ? -1 : adjunct);
    wound.layer = -1;
    wound.growth = -1;
    wound.sever_mark = sever_mark;
    wound.damage_type = 1;  // slash
    wound.bleeding = 0;
    wound.pain = 0;
    wound.nerve_damage = 0;
    wound.severity = 15;
    wound.id = body.next_wound_id++;
    wound.heal_counter = 0;
    wound.pain_counter = 0;
    wound.age = 0;
    wound.days = 0;
    wound.inflicted_by = -1;
    wound.first_extent = 15;
    wound.second_extent = 15;
    wound.permanent_scar = 0;
    wound.accumulating = 0;
    wound.count = 1;
    wound.reaction = -1;
    wound.reaction_product = -1;
    wound.in_stasis = 0;
    return wound;
}

bool complete_corpse_processing(int32_t creature_index, int32_t action_index) {
    if (creature_index < 0 || static_cast<size_t>(creature_index) >= creature_list.size()) return true;
    const CreatureEntry& actor = *creature_list[static_cast<size_t>(creature_index)];
    Creature* creature = creature_of_entry(&actor);
    if (!creature || action_index < 0 || static_cast<size_t>(action_index) >= creature->active_actions.size())
        return true;
    // get_if gives null when the action holds another kind of payload, and the order then ends
    // without effect.
    auto* payload = std::get_if<ProcessPartPayload>(&creature->active_actions[static_cast<size_t>(action_index)]->payload);
    if (!payload) return true;
    const bool player = is_player_actor(creature_index, *creature);

    // Tested before the target, so the player hears about blunt implements even when the target
    // has vanished.
    if (!has_sharp_implement(payload->implements)) {
        tell_player(player, "&cWThese implements aren't sharp enough.");
        return true;
    }

    // The target must still be a body kept in an item component, with the part (and adjunct).
    const ThingRef& target = payload->target;
    if (target.kind != THING_ITEM || !target.item) return true;
    ItemInstance& item = *target.item;
    // Slot 0 of the target picks the item component, with a negative value meaning the first;
    // slots 2 and 3 below give the part and the adjunct.
    const int32_t component = target.components[0] < 0 ? 0 : target.components[0];
    if (static_cast<size_t>(component) >= item.components.size()) return true;
    ItemBodyData* data = item.components[static_cast<size_t>(component)].as<ItemBodyData>();
    if (!data || !data->body) return true;
    // Declared before the Work because that may hold a reference to it until the function returns.
    GraspSet spare_grasps;
    Work work{actor, item, *data, *data->body, data->grasps ? *data->grasps : spare_grasps,
              target.components[2], target.components[3] < 0 ? -1 : target.components[3]};
    // A part cut away since the order was given is a vanished target: cutting it again would
    // make a piece of nothing.
    const ComponentState* start = component_state(work.body, work.part, work.adjunct);
    if (!start || start->gone) return true;

    switch (payload->operation) {
    case PROCESS_GUT:
        cut_adjuncts(work, true);
        tell_player(player, "&cWYou gut a body part.");
        break;
    case PROCESS_SKIN:
        take_layers(work, true);
        tell_player(player, "&cWYou skin a body part.");
        break;
    case PROCESS_BUTCHER:
        take_layers(work, false);
        // Adjuncts are cut only when the whole part was the target; butchering a single adjunct
        // takes just its own layers.
        if (work.adjunct < 0) cut_adjuncts(work, false);
        tell_player(player, "&cWYou butcher a body part.");
        break;
    case PROCESS_MUTILATE: {
        // The form is read before raise_mark changes it, so the text describes the body as it was.
        // A fresh corpse gives "mutilate a body", the same corpse next time "further mutilate a
        // body", and a severed piece "mutilate a body part".
        const int16_t mark = data->form;
        cut_off(work, work.part, work.adjunct, WOUND_STUMP, LIE_FLAT);
        raise_mark(*data);
        std::string text = "&cWYou ";
        if (mark == BODY_ITEM_MUTILATED_CORPSE) text += "further ";
        text += "mutilate a body";
        if (mark == BODY_ITEM_SEVERED_PIECE) text += " part";
        tell_player(player, text + ".");
        break;
    }
    default:
        break;
    }

    // Judged after the operation on the layers that remain. A part with hard layers left stops
    // here and can be worked again.
    ComponentState* worked = component_state(work.body, work.part, work.adjunct);
    if (!worked || any_layer_left(*worked)) return true;

    // The worked part or adjunct is finished.
    work.body.wounds.push_back(
        std::make_unique<WoundRecord>(make_sever_wound(work.body, work.part, work.adjunct, WOUND_STUMP)));
    mark_tissue_destroyed(work.body, work.part, work.adjunct, -1, -1, false);
    if (work.adjunct < 0) {
        const BodyPart& part = *work.body.parts.parts[static_cast<size_t>(work.part)];
        // While an adjunct is still in place, the children stay attached and nothing held is
        // dropped.
        for (const auto& adjunct : part.adjuncts)
            if (!adjunct->state.gone) return true;
        // Only parts whose parent is the worked part are cut here. If parts 5 and 6 hang from part
        // 4 and part 7 from part 6, finishing 4 cuts 5 and 6, while 7 gets no cut of its own from
        // this test.
        for (size_t p = 0; p < work.body.parts.parts.size(); ++p) {
            const BodyPart& child = *work.body.parts.parts[p];
            if (!child.state.gone && child.parent == work.part)
                cut_off(work, static_cast<int32_t>(p), -1, WOUND_STUMP, LIE_UPRIGHT);
        }
    }

    // Reached when an adjunct is finished, or a part with all its adjuncts gone.
    drop_held_things(work);

    // An item with further components is kept even when this body is used up. The removal comes
    // last because the Work refers into the item, and nothing reads either of them afterwards.
    if (item.components.size() == 1 && every_part_gone(work.body)) {
        remove_item(&item, true, -1);
        tell_player(player, "&cWThe part has been completely processed.");
    }
    return true;
}
