/*
 * Builds an independent second body out of an existing one. Plain values are assigned directly,
 * the part tree goes through its own function, and each owned object is rebuilt in a new
 * allocation, so either body can be changed or freed alone. Null entries stay null in the lists of
 * owned objects, which keeps positions the same in both bodies; parts name their parents, and
 * wounds their parts, by position. Pose, spilled blood and textures start afresh.
 */
#include "sim/body_copy.h"

#include "sim/body_instantiation.h"
#include "stock/ability_file.h"

namespace {

std::unique_ptr<CreatureAbility> copy_body_ability(const CreatureAbility& src) {
    auto copy = std::make_unique<CreatureAbility>();
    copy->source = src.source;
    copy->ability_index = src.ability_index;
    copy->species = src.species;
    copy->caste = src.caste;
    copy->value = src.value;
    // The source kind decides who owns the definition: only ABILITY_OWN entries carry one of their
    // own, so only these need a deep copy.
    if (src.source == ABILITY_OWN) {
        // The copy owns its own definition, so freeing either body leaves the other whole.
        if (src.owned_ability) {
            copy->owned_ability = std::make_unique<Ability>();
            copy_ability(*copy->owned_ability, *src.owned_ability);
        }
        // Points at the new definition, or is null when the source entry owns none; the source's
        // pointer is never carried over here.
        copy->ability = copy->owned_ability.get();
    } else {
        copy->ability = src.ability;  // global and caste definitions are shared
    }
    return copy;
}

// Clones a list of owned cells through T's copy constructor. It suits only types whose plain copy
// is already independent; parts, patterns and abilities need their own copy routines.
template <class T>
void copy_cells(std::vector<std::unique_ptr<T>>& dst, const std::vector<std::unique_ptr<T>>& src) {
    dst.clear();
    dst.reserve(src.size());
    for (const auto& cell : src) dst.push_back(cell ? std::make_unique<T>(*cell) : nullptr);
}

}  // namespace

// Rebuilds the tree slot by slot. An empty slot is pushed as null instead of being skipped: with
// slots 0, 1 and 2 and slot 1 empty, a part whose parent is 2 would otherwise point past its real
// parent.
void copy_body_part_tree(BodyPartTree& dst, const BodyPartTree& src) {
    dst.parts.clear();
    dst.parts.reserve(src.parts.size());
    for (const auto& source : src.parts) {
        if (!source) {
            dst.parts.push_back(nullptr);
            continue;
        }
        auto part = std::make_unique<BodyPart>();
        part->definition = source->definition;
        // The parent is an index into the same list, not a pointer, so it holds in the copy
        // without translation.
        part->parent = source->parent;
        copy_component_state(part->state, source->state);
        part->adjuncts.reserve(source->adjuncts.size());
        for (const auto& source_adjunct : source->adjuncts) {
            if (!source_adjunct) {
                // Adjuncts are also addressed by position, together with their part, so an empty
                // one keeps its place too.
                part->adjuncts.push_back(nullptr);
                continue;
            }
            auto adjunct = std::make_unique<BodyAdjunct>();
            adjunct->definition = source_adjunct->definition;
            copy_component_state(adjunct->state, source_adjunct->state);
            part->adjuncts.push_back(std::move(adjunct));
        }
        dst.parts.push_back(std::move(part));
    }
    copy_cells(dst.first_copied_list, src.first_copied_list);
    copy_cells(dst.second_copied_list, src.second_copied_list);
}

void copy_creature_body(CreatureBody& dst, const CreatureBody& src) {
    // Copying a body onto itself must stop here, since the resets and clears below would destroy
    // the source before it was read.
    if (&dst == &src) return;
    dst.name = src.name;
    dst.alive = src.alive;
    dst.species = src.species;
    dst.caste = src.caste;
    dst.serial = src.serial;

    dst.model_kind = src.model_kind;
    // Dropped before the test, so that a destination that had a model of its own doesn't keep it
    // when the source has none or uses MODEL_FROM_TEMPLATE.
    dst.own_model.reset();
    if (src.model_kind != MODEL_FROM_TEMPLATE && src.own_model) {
        dst.own_model = std::make_unique<CreatureModel>();
        copy_creature_model(*dst.own_model, *src.own_model);
    }

    copy_cells(dst.wounds, src.wounds);
    // Goes with the wound list, so the copy carries on from the same id as its source.
    dst.next_wound_id = src.next_wound_id;

    // The copy reads its tracts from its definition: the own tracts stay as constructed.
    copy_body_part_tree(dst.parts, src.parts);
    dst.part_definition_source = src.part_definition_source;
    dst.body_definition = src.body_definition;

    dst.spilled_blood = 0;
    dst.blood = src.blood;
    dst.full_blood = src.full_blood;
    dst.relative_size = src.relative_size;
    dst.size_factor = src.size_factor;
    dst.model_height = src.model_height;
    dst.frame_length = src.frame_length;
    dst.unconscious = src.unconscious;
    dst.stunned = src.stunned;
    dst.nauseous = src.nauseous;
    dst.shock = src.shock;
    dst.air_deficit = src.air_deficit;
    dst.low_circulation_count = src.low_circulation_count;
    dst.metabolism_deficit = src.metabolism_deficit;
    dst.energy = src.energy;
    for (int i = 0; i < 3; ++i) dst.physical[i] = src.physical[i];

    // The stale mark must travel with the caches. If the source was marked but not yet reset, the
    // cached values copied here are out of date, and the mark makes the copy drop them on its next
    // query.
    dst.condition_stale = src.condition_stale;
    dst.mobility_cache = src.mobility_cache;
    dst.stance_cache = src.stance_cache;
    dst.third_cache = src.third_cache;

    // A copy starts still.
    dst.pose_progress = 0;
    dst.pose_rate = 0;
    dst.pose_looping = 0;
    dst.pose_step = -1;
    dst.pose_sequence.clear();
    dst.pose_facings.clear();

    for (int i = 0; i < MESH_SLOT_COUNT; ++i) copy_mesh_slot(dst.meshes[i], src.meshes[i]);
    dst.model_measures = src.model_measures;

    dst.colour_patterns.clear();
    dst.colour_patterns.reserve(src.colour_patterns.size());
    for (const auto& pattern : src.colour_patterns) {
        if (!pattern) {
            dst.colour_patterns.push_back(nullptr);
            continue;
        }
        auto copy = std::make_unique<ColourPattern>();
        copy_colour_pattern(*copy, *pattern);
        dst.colour_patterns.push_back(std::move(copy));
    }

    // Textures are built again when the copy is drawn; a GL name is never shared.
    dst.textures.clear();
    // Clearing first and then resizing gives the same number of entries, all newly constructed, so
    // no old texture entry of the destination survives.
    dst.textures.resize(src.textures.size());
    dst.textures_second.clear();
    dst.textures_second.resize(src.textures_second.size());

    dst.deformation_degrees = src.deformation_degrees;
    dst.part_directions = src.part_directions;
    dst.facing = src.facing;
    dst.target_facing = src.target_facing;

    dst.abilities.clear();
    dst.abilities.reserve(src.abilities.size());
    for (const auto& ability : src.abilities) dst.abilities.push_back(ability ? copy_body_ability(*ability) : nullptr);

    dst.material_references.clear();
    dst.material_references.reserve(src.material_references.size());
    for (const auto& ref : src.material_references) {
        if (!ref) {
            dst.material_references.push_back(nullptr);
            continue;
        }
        auto copy = std::make_unique<MaterialRef>();
        deep_copy_material_ref(*copy, *ref);
        dst.material_references.push_back(std::move(copy));
    }
}
