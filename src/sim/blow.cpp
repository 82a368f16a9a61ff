/*
 * Works out one blow against a body part or adjunct. Worn items take their share first,
 * attenuate_blow then finds how deep the rest goes, and the result is either a severed piece or
 * one wound per tissue layer reached. A blow on a part can go on into its adjuncts through
 * carry_on, which calls resolve_blow again with silent set and the same wound id. That shared id
 * lets nervous_shock find the wounds of the whole blow. Two forces run side by side: one scaled to
 * the struck component's size, which decides depth, and an unscaled one for carried blows, striker
 * damage and energy.
 */
#include "sim/blow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "defs/body_component.h"
#include "items/item_ids.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "sim/body_functions.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "sim/death.h"
#include "sim/floating_text.h"
#include "sim/health.h"
#include "sim/sim_options.h"
#include "sim/view_hooks.h"
#include "sim/weapon_break.h"
#include "sim/wound_words.h"
#include "stock/reaction_file.h"
#include "world/loose_objects.h"

namespace {

constexpr int32_t SAMPLE_GORE_HIT = 10;
constexpr int32_t SAMPLE_SLASH_HIT = 9;
constexpr int32_t SAMPLE_HIT = 8;
constexpr uint8_t WOUND_BLOW_SEVERITY = 15;
// Top of the scale for both wound extents, depth and breadth. Severing needs both to reach it.
constexpr int32_t MAX_EXTENT = 15;
constexpr int32_t MAX_BLOW_ENERGY = 500000;
// Any kind outside MATERIAL_REF_KIND denotes no material.
constexpr uint8_t NO_MATERIAL_KIND = 0xFF;

// A draw below n that treats a count at or below 0 as 0 (the generator still advances).
int32_t draw(int64_t n) {
    if (n <= 0) return random_below(0);
    return random_below(static_cast<uint32_t>(std::min<int64_t>(n, std::numeric_limits<uint32_t>::max())));
}

// Truncation toward zero into the int32 range (a value that is not a number gives 0).
int32_t trunc_int(double value) {
    // Only a value that is not a number differs from itself. The range tests must come before the
    // cast, because converting a double outside the int32 range is undefined.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int16_t saturate16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// The damage types that can sever, bleed by the plain draw, tear growths and fling tissue.
bool cuts(int32_t damage_type) {
    return damage_type == DAMAGE_SLASH || damage_type == DAMAGE_GORE || damage_type == DAMAGE_PIERCE;
}

// A negative depth becomes 0, because the result is used as an index into the depth arrays.
int32_t layer_depth(const TissueLayer& layer) { return std::max<int32_t>(layer.depth, 0); }

// Over the struck creature, where the combat words rise.
void show_text(const CreatureEntry& entry, const std::string& words, float red, float green, float blue) {
    // Without a hook installed there is nowhere to show the text, so nothing is built.
    if (!view_hooks.add_floating_text) return;
    view_hooks.add_floating_text(std::make_unique<FloatingText>(
        make_floating_text(words.c_str(), entry.world_tile_x, entry.world_tile_y, entry.world_tile_z, entry.offset_x,
                           entry.offset_y, entry.offset_z + 10.0f, red, green, blue)));
}

// Each coating gets its own deep copy of the material, so it does not depend on the body it came
// from.
void coat(ItemInstance& item, int32_t component, const MaterialRef& material, int32_t amount) {
    auto coating = std::make_unique<CoatingEntry>();
    deep_copy_material_ref(coating->material, material);
    coating->amount = saturate16(amount);
    add_component_coating(item, component, std::move(coating));
}

// Adds nothing when the wound does not bleed or the body has no blood material.
void coat_blood(ItemInstance& item, int32_t component, const CreatureBody& body, int32_t bleeding) {
    if (bleeding <= 0 || !body.body_definition || !body.body_definition->circulatory_material) return;
    coat(item, component, *body.body_definition->circulatory_material, bleeding);
}

// Instances of the adjunct already cut off: the counts of its stump wounds.
int32_t stumped_count(const CreatureBody& body, int32_t part, int32_t adjunct) {
    int32_t count = 0;
    for (const auto& wound : body.wounds)
        if (wound && wound->sever_mark == WOUND_STUMP && wound->part == part && wound->adjunct == adjunct)
            count += wound->count;
    return count;
}

// A tie record whose item has left the world: out of its list, and out of the grasp that named it.
void drop_tie(Creature& creature, TieList& ties, TieRecord* tie) {
    for (auto& grasp : creature.grasps.grasps) {
        if (!grasp) continue;
        for (auto& ref : grasp->back_refs)
            if (ref && ref->kind == BACKREF_LIST_ELEMENT && ref->owner == &ties && ref->second == tie) {
                // The record no longer exists after this call. The pointer is then used only as a
                // key to find the back-reference, and the return leaves a loop whose list has just
                // changed.
                undo_back_ref(*ref);  // erases the record and renumbers the list
                remove_back_ref(grasp->back_refs, BACKREF_LIST_ELEMENT, &ties, tie, nullptr);
                return;
            }
    }
    // No grasp named the record, so it is erased by hand and the list is renumbered from 1 below.
    for (size_t i = 0; i < ties.size(); ++i)
        if (ties[i].get() == tie) {
            ties.erase(ties.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    int32_t ordinal = 1;
    for (auto& record : ties) record->ordinal = ordinal++;
}

// Six launch speeds drawn in argument order.
void launch_piece(CreatureEntry& entry, int32_t part, int32_t adjunct, ItemInstance* item) {
    float speed[6];
    // Draws 0 to 50, shifts by 25 and scales, giving -0.2 to 0.2. Filling an array first fixes the
    // order of the draws, which C++ leaves open for function arguments.
    for (float& s : speed) s = static_cast<float>((random_below(51) - 25) * 0.008);
    launch_from_body_part(entry, part, adjunct, speed[0], speed[1], speed[2], speed[3], speed[4], speed[5], item);
}

// Makes a one-component item with a fresh id and serial. The world takes ownership, and the
// returned pointer only refers to the item.
ItemInstance* new_flung_item(int16_t kind, ComponentData data) {
    auto item = std::make_unique<ItemInstance>();
    item->id = item_next_id++;
    item->serial = item_next_serial++;
    item->components.resize(1);
    item->components[0].kind = kind;
    item->components[0].data = std::move(data);
    return add_item_to_world(std::move(item));
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The worn items' share (last tied first). False when they took the whole blow.
bool pass_worn_items(CreatureEntry& defender, Creature& creature, TieList& ties, const MaterialRef& striker,
                     double& force, int16_t& damage_type) {
    // Walks from the end so that the last item tied meets the blow first and the ones beneath it
    // meet what is left.
    for (size_t i = ties.size(); i-- > 0;) {
        if (i >= ties.size()) continue;  // a break may have shortened the list
        TieRecord* tie = ties[i].get();
        if (!tie || tie->sub_index != -1) continue;
        ItemInstance* item = find_item_by_id(tie->item_id);
        if (!item) {
            drop_tie(creature, ties, tie);
            continue;
        }
        const int32_t component = tie->component;
        // The item is damaged by the force as it arrives, before its own material reduces it.
        damage_component(*item, component, striker, force, damage_type, DAMAGE_FORM_BLOWS, 0);
        const double before = force;
        scale_blow_by_strike_values(*item, component, striker, force, damage_type);
        // Uses the force from before the reduction. It comes last because a break can change the
        // list, and tie and item are not touched afterwards.
        check_weapon_break(defender, *item, component, trunc_int(before));
    }
    return force > 0;
}

// An adjunct chosen to be struck, kept by index so that it can be looked up again after earlier
// carried blows.
struct Carry {
    int32_t adjunct;
    int32_t depth;
};

// The blow goes on into the part's adjuncts that lie within its reach (silent blows of their own).
void carry_on(CreatureEntry& defender, CreatureBody& body, int16_t part, const BodyPartDef& part_def,
              const BlowDepths& depths, int32_t last_extent, int32_t breadth, int16_t damage_type, int32_t wound_id,
              int16_t aimed_part, int16_t aimed_adjunct, int32_t attacker_id, const MaterialRef* striker_material,
              bool player_involved, ItemInstance* striking_item, int32_t striking_component) {
    const BodyPart& struck = *body.parts.parts[static_cast<size_t>(part)];
    int64_t room = trunc_int(part_def.component.size);
    // The budget is the share of the part's size the blow sweeps over, at least 1. A part of size
    // 3000 and a breadth of 5 give 3000 * 5 / 15 = 1000.
    int64_t budget = std::max<int64_t>(static_cast<int64_t>(breadth) * room / 15, 1);
    std::vector<Carry> hit;
    for (size_t a = 0; a < struck.adjuncts.size(); ++a) {
        const BodyAdjunct& adjunct = *struck.adjuncts[a];
        const AdjunctDef* def = body_element(part_def.adjuncts, adjunct.definition);
        if (!def) continue;
        const bool counted = def->number > 1;
        // An adjunct definition with a number above 1 stands for several instances, so those left
        // are the number minus the ones already stumped. A single one is judged by its gone flag
        // instead.
        const int32_t remaining = counted ? def->number - stumped_count(body, part, static_cast<int32_t>(a)) : 1;
        if (counted ? remaining <= 0 : adjunct.state.gone != 0) continue;
        const int32_t depth = def->depth;
        // Skips adjuncts deeper than the last wounded layer's extent, and those where less than
        // one unit of force is left.
        if (depth > last_extent || depth >= BLOW_DEPTH_COUNT || depths.unscaled[depth] < 1) continue;
        const int32_t n = counted ? remaining : 1;
        // The aimed adjunct counts three times, which raises its chance without making the hit
        // certain.
        const int32_t weight = aimed_part == part && aimed_adjunct == static_cast<int32_t>(a) ? 3 : 1;
        const int32_t r = draw(room - budget + 1);
        const double reach = n * def->component.size;
        // With room 3000, budget 1000 and a reach of 500, r runs from 0 to 2000 and about one blow
        // in four hits. The aimed adjunct, weighted to 1500, is hit about three times in four.
        if (weight * reach > r) {
            hit.push_back({static_cast<int32_t>(a), depth});
            // A hit uses up budget and a miss uses up room, so the odds for later adjuncts depend
            // on the outcomes before them.
            budget = std::max<int64_t>(budget - trunc_int(reach), 0);
        } else {
            room -= trunc_int(reach);
        }
    }
    // A blow one unit broad meets a single adjunct.
    if (hit.size() > 1 && breadth == 1) {
        const int64_t adjuncts = static_cast<int64_t>(struck.adjuncts.size());
        // Draws over all the part's adjuncts and strikes out those that match, until one is left.
        // Draws that match nothing are simply repeated.
        while (hit.size() > 1) {
            const int32_t pick = draw(adjuncts);
            auto found = std::find_if(hit.begin(), hit.end(), [&](const Carry& c) { return c.adjunct == pick; });
            if (found != hit.end()) hit.erase(found);
        }
    }
    for (const Carry& c : hit) {
        // The part is read afresh on each round, since the previous carried blow may have altered
        // it.
        const BodyPart& now = *body.parts.parts[static_cast<size_t>(part)];
        const AdjunctDef* def = body_element(part_def.adjuncts, now.adjuncts[static_cast<size_t>(c.adjunct)]->definition);
        if (player_involved && verbose)
            add_log_message("&cRThe " + (def && def->name ? *def->name : std::string()) + " is hit.  ");
        // Passes the unscaled force at the adjunct's depth, because the nested call scales it by
        // the adjunct's own size. The nested blow names an adjunct, so it does not carry on any
        // further.
        resolve_blow(defender, depths.unscaled[c.depth], damage_type, part, static_cast<int16_t>(c.adjunct), wound_id,
                     breadth, -1, -1, attacker_id, striker_material, player_involved, true, striking_item,
                     striking_component);
    }
}

// A wound of this blow on a thought centre may stun.
void nervous_shock(CreatureEntry& defender, CreatureBody& body, int32_t wound_id, bool seen) {
    // A body that keeps its own tracts uses those; otherwise the tracts of its definition apply.
    // With neither there is nothing to shock.
    const RecordList<Tract>* tracts = body.parts.uses_own_tracts ? &body.parts.own_tracts
                                      : body.body_definition       ? &body.body_definition->tracts
                                                                   : nullptr;
    if (!tracts) return;
    // Stunning drops actions, never wounds, but walk by index all the same.
    for (size_t w = 0; w < body.wounds.size(); ++w) {
        const WoundRecord* wound = body.wounds[w].get();
        if (!wound || wound->id != wound_id) continue;
        const int32_t wound_part = wound->part;
        const int32_t wound_adjunct = wound->adjunct;
        for (const auto& tract : *tracts) {
            if (!tract || tract->type != TRACT_NERVOUS) continue;
            for (const auto& node : tract->nodes) {
                if (!node || node->part != wound_part || node->adjunct != wound_adjunct) continue;
                if (std::find(node->roles.begin(), node->roles.end(), ROLE_NERVOUS_THOUGHT) == node->roles.end())
                    continue;
                // Each matching node gets its own even chance to stun, with a value from 1 to 10.
                // The draw happens even when the creature is already unconscious.
                if (random_below(100) < 50 && body.unconscious == 0) stun_creature(defender, seen, random_below(10) + 1);
            }
        }
    }
}

}  // namespace

// Computes how much force is left at each depth and the deepest depth still reached. With force
// 100, one layer at depth 0 and equal strike values, each factor is 0.5, so the forces run 50, 25,
// 12.5, 6.25, 3.125, 1.56, 0.78 and the depth reached is 5.
BlowDepths attenuate_blow(const BodyComponent& component, const ComponentState& state, double striker_value,
                          double force, double unscaled_force) {
    BlowDepths depths;
    std::fill(std::begin(depths.factor), std::end(depths.factor), 1.0);
    const size_t layers = std::min(component.tissue_layers.size(), state.layers.size());
    for (size_t k = 0; k < layers; ++k) {
        const TissueLayer* layer = component.tissue_layers[k].get();
        const LayerState* live = state.layers[k].get();
        // A layer that is gone offers no resistance, so its depths keep the factor they have.
        if (!layer || !live || live->gone) continue;
        const double lv = get_material_strike_value(layer->material);
        // A layer weakens the blow at its own depth and at each deeper one. Equal strike values
        // give 0.5, a layer 12 harder gives -0.04 and is clamped to 0, and one 20 softer gives 1.4
        // and is clamped to 0.99.
        for (int32_t j = layer_depth(*layer); j < BLOW_DEPTH_COUNT; ++j)
            depths.factor[j] = std::clamp((0.5 - (lv - striker_value) * 0.045) * depths.factor[j], 0.0, 0.99);
    }
    depths.force[0] = force * depths.factor[0];
    depths.unscaled[0] = unscaled_force * depths.factor[0];
    // Factors multiply on from depth to depth, so the force never grows on the way in.
    for (int32_t i = 1; i < BLOW_DEPTH_COUNT; ++i) {
        depths.force[i] = depths.force[i - 1] * depths.factor[i];
        depths.unscaled[i] = depths.unscaled[i - 1] * depths.factor[i];
    }
    depths.reached = 0;
    // Searches from the deepest end for a force strictly above 1. If there is none, the reached
    // depth is 0, which still lets layers at depth 0 be wounded.
    for (int32_t i = BLOW_DEPTH_COUNT - 1; i >= 1; --i)
        if (depths.force[i] > 1) {
            depths.reached = i;
            break;
        }
    return depths;
}

// Applies one blow in full. contact is the striking area that becomes the breadth, and the aimed
// part and adjunct only weight the choice in carry_on. silent marks a carried blow, which skips
// the sound, the hit text, the pain check and the energy cost.
void resolve_blow(CreatureEntry& defender, double force, int16_t damage_type, int16_t part, int16_t adjunct,
                  int32_t wound_id, double contact, int16_t aimed_part, int16_t aimed_adjunct, int32_t attacker_id,
                  const MaterialRef* striker_material, bool player_involved, bool silent, ItemInstance* striking_item,
                  int32_t striking_component) {
    Creature* creature = creature_of_entry(&defender);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    ComponentState* state = component_state(body, part, adjunct);
    const BodyComponent* def = component_definition(body, part, adjunct);
    if (!state || !def) return;
    BodyPart& struck_part = *body.parts.parts[static_cast<size_t>(part)];
    const BodyPartDef* part_def = part_definition(body, struck_part);
    const AdjunctDef* adjunct_def =
        adjunct >= 0 ? adjunct_definition(body, struck_part, *struck_part.adjuncts[static_cast<size_t>(adjunct)])
                     : nullptr;
    const bool tell = player_involved && verbose;
    // Told of once the creature is seen or is the player.
    auto seen = [&] { return creature->id == player_creature_id || creature_is_seen(defender); };

    if (!silent)
        play_sound(damage_type == DAMAGE_GORE ? SAMPLE_GORE_HIT
                   : damage_type == DAMAGE_SLASH ? SAMPLE_SLASH_HIT
                                                 : SAMPLE_HIT);

    MaterialRef no_material;
    no_material.kind = NO_MATERIAL_KIND;
    // A blow without a striking material gets a reference of a kind that denotes none, since the
    // helpers below take a reference and not a pointer.
    const MaterialRef& striker = striker_material ? *striker_material : no_material;
    const double striker_value = striker_material ? get_material_strike_value(striker) : 0.0;

    // Serves as a template: the layer loop below changes its fields and stores a copy for each
    // layer.
    WoundRecord wound;
    wound.part = part;
    wound.adjunct = adjunct;
    wound.id = wound_id;
    wound.inflicted_by = attacker_id;

    const double size = body.relative_size * def->size;
    // The same force goes deeper into something small: 100 against size 5000 gives 500, against
    // size 50000 only 50. The negated test also turns a value that is not a number into 1.
    double scaled = force * 25000 / size;
    if (!(scaled >= 1)) scaled = 1;
    // Breadth grows with contact and shrinks with roughly the cube root of the size. Contact 10 on
    // size 1000 gives about 10, and the result is kept between 1 and 15.
    double breadth = contact * 10 / std::pow(size, 0.333);
    if (!(breadth >= 1)) breadth = 1;
    breadth = std::min(breadth, 15.0);
    const double unscaled = force;
    const int32_t breadth_whole = static_cast<int32_t>(breadth);

    // When worn items absorb everything, the blow ends here with no wound, no pain check and no
    // energy spent.
    if (!pass_worn_items(defender, *creature, state->attachments, striker, scaled, damage_type)) return;
    // Set only now because the worn items are handed the damage type by reference.
    wound.damage_type = static_cast<uint8_t>(damage_type);

    const BlowDepths depths = attenuate_blow(*def, *state, striker_value, scaled, unscaled);
    const int32_t reached = depths.reached;
    const size_t layer_count = std::min(def->tissue_layers.size(), state->layers.size());

    // The striking item suffers in turn from each remaining layer it reached, by the unscaled
    // force at that layer's depth.
    if (striking_item)
        for (size_t k = 0; k < layer_count; ++k) {
            const TissueLayer& layer = *def->tissue_layers[k];
            if (state->layers[k]->gone || layer_depth(layer) > reached) continue;
            damage_component(*striking_item, striking_component, layer.material, depths.unscaled[layer_depth(layer)],
                             damage_type, DAMAGE_FORM_BLOWS, 0);
        }

    wound.first_extent = static_cast<uint8_t>(reached);
    wound.second_extent = static_cast<uint8_t>(breadth_whole);
    wound.severity = WOUND_BLOW_SEVERITY;

    // Severing takes a cutting blow at full depth and full breadth. Embedded adjuncts cannot come
    // off, nor can a part without a parent.
    if (breadth_whole == MAX_EXTENT && reached == MAX_EXTENT && cuts(damage_type)) {
        const bool can_sever = adjunct >= 0 ? (adjunct_def && !adjunct_def->embedded) : struck_part.parent != -1;
        if (can_sever) wound.sever_mark = WOUND_STUMP;
    }
    // A blow on a group takes between one and all of the instances left: with 4 defined and 1
    // already a stump, the count is 1 to 3.
    if (adjunct_def && adjunct_def->number > 1)
        wound.count = static_cast<int16_t>(draw(adjunct_def->number - stumped_count(body, part, adjunct)) + 1);

    if (wound.sever_mark == WOUND_STUMP) {
        const int32_t severed = wound.count;
        const OwnedText& name = adjunct_def ? adjunct_def->name : part_def->name;
        show_text(defender, upper(name ? *name : std::string()) + (severed > 1 ? "S" : "") + " SEVERED!", 1, 0, 1);
        // The count is now held in severed, and each pass of the loop below cuts off one instance
        // with a wound of count 1.
        wound.count = 1;
        wound.layer = -1;
        // A stump bleeds and hurts for all layers together. The sums are wide and are cut to 16
        // bits only when stored.
        int64_t bleeding = 0;
        int64_t pain = 0;
        for (const auto& layer : def->tissue_layers) {
            bleeding += layer->circulation;
            pain += layer->pain;
        }
        wound.bleeding = saturate16(bleeding);
        wound.pain = saturate16(pain);
        if (striking_item) {
            for (const auto& layer : def->tissue_layers)
                coat(*striking_item, striking_component, layer->material, random_below(3) + 1);
            coat_blood(*striking_item, striking_component, body, wound.bleeding);
        }
        for (int32_t i = 0; i < severed; ++i) {
            ItemInstance* piece = sever_body_part(body, creature->grasps, part, adjunct, wound, defender.handle.get(),
                                                  nullptr, &defender, true);
            if (piece) launch_piece(defender, part, adjunct, piece);
        }
        if (tell) add_log_message("&cYIt has been severed.  ");
    } else {
        if (!silent) show_text(defender, "HIT!", 1, 0, 0);
        int32_t made = 0;
        // Becomes the extent of the last layer wounded, which limits how deep carry_on looks. If
        // no layer is wounded, it stays at the depth reached.
        int32_t last_extent = reached;
        for (size_t k = 0; k < layer_count; ++k) {
            const TissueLayer& layer = *def->tissue_layers[k];
            LayerState& live = *state->layers[k];
            const int32_t d = layer_depth(layer);
            if (d > reached || live.gone) continue;
            wound.layer = static_cast<int16_t>(k);
            wound.growth = -1;
            // Spreads what is left of the depth over 15 steps. With 10 reached and a layer at
            // depth 4, hi is 7 * 15 / 12 = 8 and lo is 6 * 15 / 12 = 7, so the extent is 7 or 8.
            // The clamp lifts a result of 0 to 1.
            const int32_t hi = (reached - d + 1) * 15 / (16 - d);
            const int32_t lo = (reached - d) * 15 / (16 - d);
            const int32_t e1 = std::clamp(random_below(static_cast<uint32_t>(hi - lo + 1)) + lo, 1, MAX_EXTENT);
            const int32_t e2 = wound.second_extent;
            wound.first_extent = static_cast<uint8_t>(e1);

            int32_t bleeding = 0;
            if (cuts(damage_type)) {
                // At full extents the draw runs from 0 to 31, so dividing by 31 gives at most the
                // layer's whole circulation. Smaller extents lower the ceiling.
                bleeding = trunc_int(layer.circulation * (random_below(static_cast<uint32_t>(e1 + e2 + 2)) / 31.0));
            } else if (damage_type == DAMAGE_BLUDGEON) {
                double v = random_below(static_cast<uint32_t>(e1 + e2 + 2)) / 31.0;
                // Blunt blows bleed less: each of five rounds halves the value four times in five,
                // down to 1/32 of it.
                for (int32_t i = 0; i < 5; ++i)
                    if (random_below(5) != 0) v *= 0.5;
                bleeding = trunc_int(layer.circulation * v);
            }
            bleeding = std::min<int32_t>(bleeding, layer.circulation);
            wound.bleeding = saturate16(bleeding);

            if (striking_item) {
                coat(*striking_item, striking_component, layer.material, random_below(3) + 1);
                coat_blood(*striking_item, striking_component, body, wound.bleeding);
            }

            // The divisor is 15 * 15, so full extents give the layer's full pain. Pain 90 with
            // extents 5 and 10 gives 90 * 50 / 225 = 20.
            wound.pain = saturate16(static_cast<int64_t>(layer.pain) * e1 * e2 / 225);

            // Has to be cleared because the record still holds the previous layer's value.
            wound.nerve_damage = 0;
            // Blunt blows harm nerves only in layers rated exactly 100, while cutting ones can do
            // so wherever there are nerves.
            if (layer.nerves > 0 && (cuts(damage_type) || layer.nerves == 100)) {
                const int32_t r = trunc_int(random_below(static_cast<uint32_t>(e1 + e2 + 2)) / 31.0 * 100);
                // Two draws at the same odds: the first decides whether there is damage, the
                // second whether it is the full 15 or 1 to 14. With nerves 40 and r 30, both
                // succeed 70 times in 100.
                if (random_below(100) < layer.nerves + r)
                    wound.nerve_damage = static_cast<int16_t>(random_below(100) < layer.nerves + r ? 15 : random_below(14) + 1);
            }

            if (cuts(damage_type)) {
                for (size_t g = 0; g < live.growths.size(); ++g) {
                    GrowthState* growth = live.growths[g].get();
                    if (!growth) continue;
                    const int32_t a = growth->amount;
                    // The chance is the amount out of 200, so a growth of 100 is torn half the
                    // time. Passing this test also proves the amount is at least 1, which the next
                    // draw needs.
                    if (!(random_below(200) < a)) continue;
                    const int32_t n = random_below(static_cast<uint32_t>(a)) + 1;
                    // A torn growth is a wound of its own, with a count and full extents but no
                    // bleeding, pain or nerve damage. It is stored ahead of the layer's wound.
                    auto torn = std::make_unique<WoundRecord>(wound);
                    torn->growth = static_cast<int16_t>(g);
                    torn->count = static_cast<int16_t>(n);
                    torn->sever_mark = WOUND_GROWTH_TORN;
                    torn->bleeding = torn->pain = torn->nerve_damage = 0;
                    torn->severity = WOUND_BLOW_SEVERITY;
                    torn->first_extent = torn->second_extent = MAX_EXTENT;
                    body.wounds.push_back(std::move(torn));

                    GrowthClumpData clump;
                    clump.species = body.species;
                    clump.caste = body.caste;
                    clump.source_serial = body.serial;
                    clump.part_defs = body.part_definition_source;
                    clump.part = struck_part.definition;
                    clump.adjunct = adjunct >= 0 ? struck_part.adjuncts[static_cast<size_t>(adjunct)]->definition : -1;
                    clump.layer = static_cast<int32_t>(k);
                    clump.growth = static_cast<int32_t>(g);
                    copy_growth_state(clump.growth_state, *growth);
                    launch_piece(defender, part, adjunct, new_flung_item(COMPONENT_GROWTH_CLUMP, std::move(clump)));
                    growth->amount = saturate16(static_cast<int64_t>(growth->amount) - n);
                }
                // Independently of any growth, one cut layer in three also flings out a piece of
                // tissue.
                if (random_below(3) == 0) {
                    TissueChunkData chunk;
                    chunk.species = body.species;
                    chunk.caste = body.caste;
                    chunk.source_serial = body.serial;
                    chunk.part_defs = body.part_definition_source;
                    const size_t parts = body.parts.parts.size();
                    // An average part's share of the body size, scaled down: size 800000 over 20
                    // parts gives 800000 / 400000 = 2. Without a definition or parts it is 0,
                    // which avoids dividing by zero.
                    chunk.size = body.body_definition && parts > 0
                                     ? body.body_definition->size / (static_cast<double>(parts) * 20000)
                                     : 0;
                    chunk.part = struck_part.definition;
                    chunk.adjunct = adjunct >= 0 ? struck_part.adjuncts[static_cast<size_t>(adjunct)]->definition : -1;
                    chunk.layer = static_cast<int32_t>(k);
                    copy_layer_state(chunk.tissue, live);
                    launch_piece(defender, part, adjunct, new_flung_item(COMPONENT_TISSUE, std::move(chunk)));
                }
            }

            body.wounds.push_back(std::make_unique<WoundRecord>(wound));
            ++made;
            last_extent = e1;
        }

        mark_body_changed(body);
        // One message covers all the layers, worded by how many were wounded.
        if (tell)
            if (const char* word = wound_word(damage_type, made, wound.reaction))
                add_log_message(std::string("&cYIt is ") + word + ".  ");

        // Only a blow on the part itself goes on into adjuncts, so the recursion is one level
        // deep.
        if (adjunct < 0 && !struck_part.adjuncts.empty() && part_def)
            carry_on(defender, body, part, *part_def, depths, last_extent, breadth_whole, damage_type, wound_id,
                     aimed_part, aimed_adjunct, attacker_id, striker_material, player_involved, striking_item,
                     striking_component);
        // Runs after carry_on so that wounds on the adjuncts, which share the wound id, are looked
        // at too.
        if (reached > 0) nervous_shock(defender, body, wound_id, seen());
    }

    // Carried blows stop here, so pain is checked and energy paid once for the whole blow.
    if (silent) return;
    if (body.alive && body.unconscious == 0) check_pain(defender, seen());
    // The body may have been copied into a piece, never replaced: it is still this creature's.
    const double measure = body.body_definition ? body.body_definition->size * body.relative_size : 0;
    // The small addend keeps the division defined when the measure is 0. Force 200 on a measure of
    // 50000 costs about 100, while a measure of 0 ends at the cap below.
    const double cost = unscaled * 25000 / (measure + 0.01);
    // A cost that is negative or not a number is charged as the maximum as well.
    spend_energy(body, cost > MAX_BLOW_ENERGY || cost < 0 || !(cost == cost) ? MAX_BLOW_ENERGY : trunc_int(cost));
}
