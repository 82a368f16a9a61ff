/*
 * Works in two passes over the same structure: a free empties the contents and a destroy then
 * swaps the emptied lists' storage away. remove_creature_contents drives the whole, from the
 * actions and grasps through the body to the minds and intents, because the earlier steps still
 * need what the later ones delete. Below the body, a parent frees and destroys its children before
 * it clears the list that owns them, since clearing deletes the child records. Null slots in the
 * owning lists are skipped.
 */
#include "sim/body_teardown.h"

#include <algorithm>

#include "items/grasp.h"
#include "platform/texture_sink.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/mind_targets.h"

namespace {

// clear() alone keeps a vector's capacity. Swapping with an empty temporary hands the buffer to
// that temporary, which frees it at the end of the statement.
template <class T>
void release_storage(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

// An Ability the record owns is deleted with it; the plain pointer is only set to null, so
// whatever it refers to is not deleted through it.
void free_abilities(std::vector<std::unique_ptr<CreatureAbility>>& abilities) {
    for (auto& ability : abilities) {
        if (!ability) continue;
        ability->owned_ability.reset();
        ability->ability = nullptr;
    }
    abilities.clear();
}

void free_textures(std::vector<std::unique_ptr<BodyTexture>>& textures) {
    for (auto& texture : textures)
        if (texture) destroy_texture(*texture);
    textures.clear();
}

void destroy_component_lists(ComponentState& state) {
    release_storage(state.attachments);
    release_storage(state.layers);
    release_storage(state.function_caches);
}

}  // namespace

// ---- The part tree, level by level -------------------------------------------------------------

void clear_growth_states(LayerState& layer) { layer.growths.clear(); }

// Both lists lose their storage here already, which is why a layer has no separate destroy step.
void free_layer_state(LayerState& layer) {
    for (auto& attachment : layer.attachments)
        if (attachment) release_storage(attachment->buffer);
    layer.attachments.clear();
    release_storage(layer.attachments);
    release_storage(layer.growths);
}

void free_component_state(ComponentState& state) {
    state.attachments.clear();
    // Layers are emptied before layers.clear(), which deletes the records themselves.
    for (auto& layer : state.layers) {
        if (!layer) continue;
        clear_growth_states(*layer);
        free_layer_state(*layer);
    }
    state.layers.clear();
    state.function_caches.clear();
    // A name the flags do not own is never more than a copy here, so it goes either way.
    state.texture_name.reset();
}

void free_body_adjunct(BodyAdjunct& adjunct) { free_component_state(adjunct.state); }

void destroy_body_adjunct(BodyAdjunct& adjunct) { destroy_component_lists(adjunct.state); }

void free_body_part(BodyPart& part) {
    free_component_state(part.state);
    // Adjuncts get both their free and their destroy here, as the clear() below deletes them. The
    // part's own lists are only emptied and wait for destroy_body_part.
    for (auto& adjunct : part.adjuncts) {
        if (!adjunct) continue;
        free_body_adjunct(*adjunct);
        destroy_body_adjunct(*adjunct);
    }
    part.adjuncts.clear();
}

void destroy_body_part(BodyPart& part) {
    release_storage(part.adjuncts);
    destroy_component_lists(part.state);
}

void free_body_part_tree(BodyPartTree& tree) {
    for (auto& part : tree.parts) {
        if (!part) continue;
        free_body_part(*part);
        destroy_body_part(*part);
    }
    tree.parts.clear();
    tree.first_copied_list.clear();
    tree.second_copied_list.clear();
    for (auto& tract : tree.own_tracts)
        if (tract) clear_tract_nodes(*tract);
    tree.own_tracts.clear();
}

void destroy_body_part_tree(BodyPartTree& tree) {
    release_storage(tree.parts);
    release_storage(tree.first_copied_list);
    release_storage(tree.second_copied_list);
    release_storage(tree.own_tracts);
}

// ---- The body ----------------------------------------------------------------------------------

void free_creature_body(CreatureBody& body) {
    body.name.reset();
    body.wounds.clear();
    // Mesh slots are cleared in place and stay in the body, so destroy_creature_body can walk the
    // same slots again.
    for (auto& slot : body.meshes) clear_mesh_slot(slot);
    for (auto& pattern : body.colour_patterns)
        if (pattern) destroy_colour_pattern(*pattern);
    body.colour_patterns.clear();
    free_textures(body.textures);
    free_textures(body.textures_second);
    free_body_part_tree(body.parts);
    body.deformation_degrees.clear();
    body.part_directions.clear();
    free_abilities(body.abilities);
    for (auto& ref : body.material_references)
        if (ref) destroy_material_ref(*ref);
    body.material_references.clear();
    // The body owns these too; a freed body keeps no model and no animation.
    body.own_model.reset();
    body.model_measures.clear();
    body.pose_sequence.clear();
    body.pose_facings.clear();
}

// Must follow free_creature_body: run first, it would delete the texture, colour pattern and
// material reference records without their own destroy calls.
void destroy_creature_body(CreatureBody& body) {
    release_storage(body.wounds);
    release_storage(body.colour_patterns);
    release_storage(body.textures);
    release_storage(body.textures_second);
    release_storage(body.deformation_degrees);
    release_storage(body.part_directions);
    release_storage(body.abilities);
    release_storage(body.material_references);
    release_storage(body.pose_sequence);
    release_storage(body.pose_facings);
    release_storage(body.model_measures);
    destroy_body_part_tree(body.parts);
    for (auto& slot : body.meshes) destroy_mesh_slot(slot);
}

// ---- Minds and the whole creature --------------------------------------------------------------

void release_intent_orders(MindIntent& intent, CreatureHandle& handle) {
    // Going backwards keeps the lower indices valid. The size is tested again because a removal
    // may take more than one entry: if removing index 2 of three left a single entry, index 1 is
    // skipped and index 0 still handled.
    for (size_t i = intent.prepared_actions.size(); i-- > 0;)
        if (i < intent.prepared_actions.size()) remove_prepared_action(handle, intent, static_cast<int32_t>(i));
    for (size_t i = intent.strike_options.size(); i-- > 0;)
        if (i < intent.strike_options.size()) remove_strike_option(handle, intent, static_cast<int32_t>(i));
}

void free_mind_contents(CreatureMind& mind) {
    mind.name.reset();
    mind.skills.clear();
    free_abilities(mind.abilities);
}

void destroy_mind_lists(CreatureMind& mind) {
    release_storage(mind.skills);
    release_storage(mind.abilities);
}

void remove_creature_contents(CreatureHandle& handle, int16_t drop) {
    Creature* creature = handle.creature.get();
    if (!creature) return;

    // The dependants were released by whoever takes the creature out of the world.
    handle.back_refs.clear();

    // Actions are cancelled while the grasps, the body and the intents all still exist.
    cancel_all_actions(handle);

    // Letting go of tied items erases their records in the holding parts, so the grasps go while
    // the body still stands.
    clear_grasps(creature->grasps, drop != 0, true);

    // Resetting the pointer after both passes leaves the creature without a body, so a second call
    // passes over this block.
    if (creature->body) {
        free_creature_body(*creature->body);
        destroy_creature_body(*creature->body);
        creature->body.reset();
    }

    auto& minds = creature->minds;
    auto& intents = creature->intents;
    // The two lists may differ in length, so the longer one sets the start and each access has its
    // own bound. With 3 minds and 2 intents, index 2 handles a mind only.
    for (size_t i = std::max(minds.size(), intents.size()); i-- > 0;) {
        if (i < intents.size() && intents[i]) {
            MindIntent& intent = *intents[i];
            release_intent_orders(intent, handle);
            // A target's back-reference on the creature it names would outlive the intent.
            release_target_ref(handle, intent, intent.primary_target);
            release_target_ref(handle, intent, intent.secondary_target);
        }
        if (i < minds.size() && minds[i]) {
            free_mind_contents(*minds[i]);
            destroy_mind_lists(*minds[i]);
        }
        // Counting down makes index i the last entry of any list that reaches it, so erasing moves
        // nothing and each list ends empty.
        if (i < minds.size()) minds.erase(minds.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < intents.size()) intents.erase(intents.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
