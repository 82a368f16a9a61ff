/*
 * Finds the material reactions that a creature's tissues can take part in, queues them and fires
 * them. collect_reactions walks a body and fills the caller's list, merge_found_reactions folds
 * that list into the shared pending_reactions, and run_pending_reactions counts down and fires
 * what is queued through apply_reaction_to_tissue. Progress is kept on the body as wounds whose
 * severity grows, so each firing first looks for the wound of the last one. Queued entries hold
 * plain creature pointers, which is why drop_reactions_of_creature exists and why a run checks
 * them against creature_list. The pool temperature functions at the end stand apart from the
 * queue.
 */
#include "sim/reactions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "defs/species.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "render/body_meshes.h"
#include "render/body_pose.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "sim/death.h"
#include "sim/health.h"
#include "sim/world_clock.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "world/field_layers.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

// The queue between finding and firing. Merging adds to its end, while running and dropping walk
// it from the end and erase as they go.
PendingReactionList pending_reactions;

namespace {

// Products fresh from a reaction come out hot.
constexpr int32_t PRODUCT_TEMPERATURE = 3730;
constexpr uint8_t FULL_EXTENT = 15;
// Tissue wounds start at severity 1 and climb one step per firing up to this value. The literal 14
// and 15 in apply_reaction_to_tissue follow the same scale and have to change with it.
constexpr uint8_t MAX_SEVERITY = 15;

// These roles are results, so matching skips them instead of demanding them from the tissue.
bool is_product(uint8_t role) {
    return role == ROLE_PRODUCT || role == ROLE_PRODUCT_RETAIN_SHAPE || role == ROLE_PRODUCT_IN_STASIS;
}

// Roles whose absence or unmet condition leaves the reaction possible.
bool is_optional(uint8_t role) {
    return role == ROLE_INHIBITOR || role == ROLE_RATE_INCREASER || role == ROLE_RATE_DECREASER;
}

// Only tissues in these roles are changed by a firing; the other roles matter just while the
// reaction is being found.
bool is_reagent(uint8_t role) { return role == ROLE_REAGENT || role == ROLE_REAGENT_LEAVE_STASIS; }

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would turn heavy bleeding
// negative.
int16_t saturate16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Gives null for an index outside the list and for an empty slot alike, so callers need a single
// test.
const MaterialReaction* reaction_at(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= reaction_list.size()) return nullptr;
    return reaction_list[static_cast<size_t>(index)].get();
}

// Class membership answers remembered while one creature is collected: a body has many layers
// and growths but few materials, and a class may have many members.
struct ClassMatch {
    // The fields before `member` are the key that reactor_matches compares. Whatever
    // match_material_ref depends on has to be among them, or one material would be given the
    // answer of another.
    int32_t material_class;
    uint8_t kind;
    int32_t index;
    int32_t species;
    int32_t caste;
    int16_t state;
    bool member;
};
// Points at a local vector of collect_reactions, so it must be null again before that function
// returns. While it is null, reactor_matches searches the class each time.
std::vector<ClassMatch>* class_matches = nullptr;  // set only inside collect_reactions

// One matching member is enough. A class that is not in the list has no members, so a reactor
// naming it matches nothing.
bool in_material_class(int32_t class_index, const MaterialRef& material) {
    if (class_index < 0 || static_cast<size_t>(class_index) >= material_class_list.size()) return false;
    const MaterialClass* material_class = material_class_list[static_cast<size_t>(class_index)].get();
    if (!material_class) return false;
    for (const auto& member : material_class->members)
        if (member && match_material_ref(*member, material)) return true;
    return false;
}

// Whether a tissue's material is the reactor's material or one of its class's members.
bool reactor_matches(const Reactor& reactor, const MaterialRef& material) {
    if (reactor.type == REACTOR_MATERIAL) {
        // The reactor is dressed up as a class member so that a single material and a class go
        // through the same matching rule.
        MaterialClassMember member;
        member.kind = REF_MATERIAL_LIST;
        member.index = reactor.index;
        member.state = reactor.state;
        return match_material_ref(member, material);
    }
    if (!class_matches) return in_material_class(reactor.index, material);
    for (const ClassMatch& known : *class_matches)
        if (known.material_class == reactor.index && known.kind == material.kind && known.index == material.index &&
            known.species == material.species && known.caste == material.caste && known.state == material.state)
            return known.member;
    const bool member = in_material_class(reactor.index, material);
    // A negative answer is stored too; without that, the long search through a class that does not
    // match would be repeated for every layer and growth.
    class_matches->push_back(ClassMatch{reactor.index, material.kind, material.index, material.species, material.caste,
                                        material.state, member});
    return member;
}

// Daylight × 765: dark before dawn and after dusk, an hour's ramp at each end.
int32_t daylight_value(int32_t t) {
    // Times outside the day give 0. At 198000, halfway up the morning ramp, 0.5 * 255 is cut to
    // 127 and tripled to 381; the evening ramp gives the same at 666000. The cut comes before the
    // tripling, so the value moves in steps of 3.
    if (t < 180000 || t >= 684000) return 0;
    if (t < 216000) return static_cast<int32_t>((t - 180000) / 36000.0 * 255.0) * 3;
    if (t < 648000) return 765;
    return static_cast<int32_t>((1.0 - (t - 648000) / 36000.0) * 255.0) * 3;
}

// An adjunct of -1 means the part itself, and a growth of -1 means the layer itself. The indices
// are narrowed to 16 bits.
ThingRef tissue_ref(CreatureEntry* entry, int32_t part, int32_t adjunct, int32_t layer, int32_t growth) {
    ThingRef ref;
    ref.kind = THING_CREATURE;
    ref.creature = entry;
    ref.part = static_cast<int16_t>(part);
    ref.adjunct = static_cast<int16_t>(adjunct);
    ref.layer = static_cast<int16_t>(layer);
    ref.growth = static_cast<int16_t>(growth);
    return ref;
}

// Flags are 0 for a tissue and REACTANT_CONDITION for something read from the surroundings;
// merging treats the two differently.
void add_entry(PendingReaction& reaction, const ThingRef& thing, int32_t reactor, uint8_t flags) {
    auto entry = std::make_unique<ReactantEntry>();
    entry->thing = thing;
    entry->reactor = reactor;
    entry->flags = flags;
    reaction.entries.push_back(std::move(entry));
}

// The reactor counts as well as the thing, because one tissue can fill two reactors of the same
// reaction. Flags are left out.
bool same_entry(const ReactantEntry& a, const ReactantEntry& b) {
    return a.reactor == b.reactor && thing_refs_equal(a.thing, b.thing);
}

// An entry can be without a handle, and a handle without a creature; both give null.
Creature* creature_of(CreatureEntry* entry) {
    return entry && entry->handle ? entry->handle->creature.get() : nullptr;
}

// The wound a firing keeps growing: this reaction's on exactly this tissue, holding `product`
// (-1 none) with the given stasis byte.
WoundRecord* find_reaction_wound(CreatureBody& body, const MaterialReaction& reaction, int32_t reaction_index,
                                 int32_t part, int32_t adjunct, int32_t layer, int32_t growth, int32_t product,
                                 uint8_t in_stasis) {
    for (auto& wound : body.wounds) {
        if (!wound || wound->part != part || wound->adjunct != adjunct || wound->layer != layer ||
            wound->growth != growth)
            continue;
        // Stumps and closed wounds are passed over, so a firing never goes on growing a wound that
        // already stands for a lost component.
        if (wound->sever_mark != WOUND_ORDINARY || !wound->accumulating || wound->reaction != reaction_index) continue;
        if (wound->damage_type != static_cast<uint8_t>(reaction.damage_type)) continue;
        if (wound->reaction_product != product) continue;
        // Without a product the stasis byte means nothing and is not compared.
        if (product >= 0 && wound->in_stasis != in_stasis) continue;
        return wound.get();
    }
    return nullptr;
}

// The returned reference stays good when body.wounds grows, since the vector holds pointers, but
// not once that wound is erased. Callers overwrite what differs from an ordinary first-step wound.
WoundRecord& add_reaction_wound(CreatureBody& body, const MaterialReaction& reaction, int32_t reaction_index,
                                int32_t part, int32_t adjunct, int32_t layer, int32_t growth) {
    auto wound = std::make_unique<WoundRecord>();
    wound->part = static_cast<int16_t>(part);
    wound->adjunct = static_cast<int16_t>(adjunct);
    wound->layer = static_cast<int16_t>(layer);
    wound->growth = static_cast<int16_t>(growth);
    wound->damage_type = static_cast<uint8_t>(reaction.damage_type);
    wound->reaction = reaction_index;
    wound->severity = 1;
    wound->accumulating = 1;
    wound->first_extent = FULL_EXTENT;
    wound->second_extent = FULL_EXTENT;
    wound->id = body.next_wound_id++;
    body.wounds.push_back(std::move(wound));
    return *body.wounds.back();
}

// One stump record may stand for several instances, so the counts are summed instead of counting
// the records.
int32_t stumped_instances(const CreatureBody& body, int32_t part, int32_t adjunct) {
    int32_t count = 0;
    for (const auto& wound : body.wounds)
        if (wound && wound->sever_mark == WOUND_STUMP && wound->part == part && wound->adjunct == adjunct)
            count += wound->count;
    return count;
}

// A piece eaten off by a reaction: flying from a body in the map, else lying where the body is.
void send_piece(CreatureEntry* entry, int32_t part, int32_t adjunct, ItemInstance* piece, HeatOutputList& output) {
    if (!piece) return;
    if (entry) {
        float speed[6];
        // A draw of 0 gives -0.2, 25 gives 0 and 50 gives 0.2, so the piece may fly or spin either
        // way.
        for (float& s : speed) s = static_cast<float>((random_below(51) - 25) * 0.008);
        launch_from_body_part(*entry, part, adjunct, speed[0], speed[1], speed[2], speed[3], speed[4], speed[5], piece);
        return;
    }
    // With no creature entry there is no body in the map to launch from, so the piece goes into
    // `output` and the caller has to place it.
    auto content = std::make_unique<MapContent>();
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    content->placement->item = piece;
    content->placement->turn = static_cast<float>(random_below(1000) * 0.00628);
    output.push_back(std::move(content));
}

void sever_with_stump(CreatureBody& body, GraspSet& grasps, const MaterialReaction& reaction, int32_t reaction_index,
                      int32_t part, int32_t adjunct, HeatOutputList& output, CreatureEntry* entry) {
    // Unlike the wounds made by add_reaction_wound, this record is not put into body.wounds here;
    // it is handed to sever_body_part. It still takes its id from the body's own counter, so ids
    // do not repeat.
    WoundRecord stump;
    stump.sever_mark = WOUND_STUMP;
    stump.part = static_cast<int16_t>(part);
    stump.adjunct = static_cast<int16_t>(adjunct);
    stump.damage_type = static_cast<uint8_t>(reaction.damage_type);
    stump.reaction = reaction_index;
    stump.severity = MAX_SEVERITY;
    stump.first_extent = FULL_EXTENT;
    stump.second_extent = FULL_EXTENT;
    stump.id = body.next_wound_id++;
    CreatureHandle* handle = entry ? entry->handle.get() : nullptr;
    ItemInstance* piece = sever_body_part(body, grasps, part, adjunct, stump, handle, nullptr, entry, true);
    send_piece(entry, part, adjunct, piece, output);
}

// The last layer of a component is gone: a stump, and what hung on it falls away.
void lose_component(CreatureBody& body, GraspSet& grasps, const MaterialReaction& reaction, int32_t reaction_index,
                    int32_t part, int32_t adjunct, const BodyComponent& definition, HeatOutputList& output,
                    CreatureEntry* entry) {
    // Summed in 64 bits over all the layers and only then clamped, so a body with large values
    // ends at the 16-bit limit instead of wrapping.
    int64_t bleeding = 0;
    int64_t pain = 0;
    for (const auto& layer : definition.tissue_layers) {
        if (!layer) continue;
        bleeding += layer->circulation;
        pain += layer->pain;
    }
    // Layer and growth of -1 make the wound cover the whole component. The ordinary wound is then
    // turned into a stump, and clearing `accumulating` keeps later firings from finding it.
    WoundRecord& stump = add_reaction_wound(body, reaction, reaction_index, part, adjunct, -1, -1);
    stump.sever_mark = WOUND_STUMP;
    stump.accumulating = 0;
    stump.severity = MAX_SEVERITY;
    stump.bleeding = saturate16(bleeding);
    stump.pain = saturate16(pain);
    mark_tissue_destroyed(body, part, adjunct, -1, -1, false);

    // Only a part has other parts and adjuncts hanging on it; a lost adjunct needs no more than
    // its stump.
    if (adjunct < 0) {
        auto& parts = body.parts.parts;
        // Looks only for parts whose direct parent is the lost one. `gone` is read anew for each,
        // so one that went with an earlier cut is not cut twice.
        for (size_t c = 0; c < parts.size(); ++c)
            if (parts[c] && parts[c]->parent == part && !parts[c]->state.gone)
                sever_with_stump(body, grasps, reaction, reaction_index, static_cast<int32_t>(c), -1, output, entry);
        BodyPart* lost = body_element(parts, part);
        for (size_t a = 0; lost && a < lost->adjuncts.size(); ++a) {
            BodyAdjunct* hanging = lost->adjuncts[a].get();
            if (!hanging || hanging->state.gone) continue;
            const AdjunctDef* adjunct_def = adjunct_definition(body, *lost, *hanging);
            const int32_t number = adjunct_def ? adjunct_def->number : 1;
            // An adjunct definition can stand for several instances, and each still left falls as
            // its own piece. With a number of 5 and 2 already stumped, 3 are severed; the loop
            // ends sooner if the adjunct is marked gone on the way.
            const int32_t times =
                number > 1 ? number - stumped_instances(body, part, static_cast<int32_t>(a)) : 1;
            for (int32_t n = 0; n < times && !hanging->state.gone; ++n)
                sever_with_stump(body, grasps, reaction, reaction_index, part, static_cast<int32_t>(a), output, entry);
        }
    }
    // Done after all the severing, so that the mesh and the condition reflect everything that was
    // lost.
    update_mesh_visibility(body, false);
    body.condition_stale = 1;
}

// The tissue an entry names is still there to react.
bool tissue_present(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth) {
    // Checks from the outside in: component, layer, then growth. An entry can wait in the queue
    // while another reaction or a wound takes its tissue, so the indices are tested again before
    // each firing.
    const ComponentState* state = component_state(body, part, adjunct);
    if (!state || state->gone || layer < 0 || static_cast<size_t>(layer) >= state->layers.size()) return false;
    const LayerState* live = state->layers[static_cast<size_t>(layer)].get();
    if (!live || live->gone) return false;
    if (growth < 0) return true;
    if (static_cast<size_t>(growth) >= live->growths.size()) return false;
    const GrowthState* grown = live->growths[static_cast<size_t>(growth)].get();
    return grown && grown->amount != 0;
}

// Where a reagent tissue sits: the creature's tile and offsets, moved by its model's posed origin.
struct FiringPlace {
    int32_t block = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    float offset_x = 0;
    float offset_y = 0;
    float height = 0;
};

FiringPlace reagent_place(const CreatureEntry& entry, const CreatureBody& body, int32_t part, int32_t adjunct) {
    FiringPlace place{entry.block_index, entry.block_tile_x, entry.block_tile_y, entry.block_tile_z,
                      entry.offset_x,    entry.offset_y,     entry.offset_z};
    ModelPoint point;
    // If the body has no such point, the place stays at the creature's own tile and offsets.
    if (find_model_point(body, part, adjunct, point)) {
        // The model's origin: the point its vertices are placed from.
        const float size = static_cast<float>(body.size_factor);
        const float turn = body.facing;
        // Turns the model point by the body's facing and scales it. The y offset is subtracted
        // because the model's y runs against the tile's. At facing 0 and size 1, the point (0.2,
        // 0.1, 1.5) adds 0.2 to x, takes 0.1 from y and adds 1.5 to the height.
        place.offset_x += (point.second[0] * std::cos(turn) - point.second[1] * std::sin(turn)) * size;
        place.offset_y -= (point.second[0] * std::sin(turn) + point.second[1] * std::cos(turn)) * size;
        place.height += point.second[2] * size;
    }
    return place;
}

void place_output(HeatOutputList& output, const FiringPlace& place) {
    for (auto& content : output) {
        if (!content) continue;
        MapContent* raw = content.get();
        // On success the map owns the content, so the pointer is released without being freed;
        // otherwise the clear below would delete something the map still uses.
        if (place_in_tile(raw, loaded_blocks, place.x, place.y, place.z, place.block)) {
            static_cast<void>(content.release());
            continue;
        }
        // A piece with nowhere to lie leaves the world rather than linger unplaced.
        ItemInstance* item = raw->placement ? raw->placement->item : nullptr;
        // The item pointer has to be read before this call, as it is reached through the content
        // being destroyed.
        destroy_map_content(*raw);
        if (item) remove_item(item, true, -1);
    }
    // Frees what could not be placed and leaves the list empty, so the next reagent's pieces do
    // not mix with these.
    output.clear();
}

// A product pool; null for a kind that names no material of its own.
std::unique_ptr<MapContent> product_pool(const Reactor& reactor, int64_t factor) {
    // Material, state and amount come from the reactor; the offsets are left for place_pool. A
    // null result means that this reactor yields no pool.
    auto content = std::make_unique<MapContent>();
    content->kind = CONTENT_MATERIAL_POOL;
    content->pool = std::make_unique<MaterialPool>();
    MaterialRef& material = content->pool->material;
    init_material_ref(material);
    if (reactor.type == REACTOR_MATERIAL) {
        material.kind = REF_MATERIAL_LIST;
        material.index = reactor.index;
    } else if (reactor.type == REACTOR_SPECIES_MATERIAL) {
        material.kind = REF_SPECIES_MATERIAL;
        material.index = reactor.index;
        material.species = reactor.extra[0];
        material.caste = reactor.extra[1];
    } else {
        return nullptr;
    }
    material.state = reactor.state;
    // Multiplied in 64 bits and capped before it is narrowed to 16. A reactor amount of 3 with a
    // factor of 1000 asks for 3000, or the cap if that is lower.
    const int64_t amount = std::min<int64_t>(static_cast<int64_t>(reactor.amount) * factor, MAX_POOL_AMOUNT);
    if (amount < 1) return nullptr;
    content->pool->amount = static_cast<int16_t>(amount);
    content->pool->temperature = PRODUCT_TEMPERATURE;
    return content;
}

void place_pool(std::unique_ptr<MapContent> content, const FiringPlace& place) {
    content->pool->offset_x = place.offset_x;
    content->pool->offset_y = place.offset_y;
    content->pool->height = place.height;
    // The offsets are set first because the map takes over the pool here. A pool that finds no
    // place is destroyed.
    if (place_in_tile(content.get(), loaded_blocks, place.x, place.y, place.z, place.block)) {
        static_cast<void>(content.release());
    } else {
        destroy_map_content(*content);
    }
}

}  // namespace

void collect_reactions(CreatureEntry& entry, PendingReactionList& found) {
    Creature* creature = creature_of(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    // The flag marks a body whose last full walk found nothing, and such a body is skipped. Code
    // that changes something a reaction depends on has to clear it, or the body will not be looked
    // at again.
    if (body.parts.body_flags & BODY_REACTION_SETTLED) return;
    body.parts.body_flags = static_cast<int16_t>(body.parts.body_flags | BODY_REACTION_SETTLED);
    const size_t before = found.size();
    const ReactionPosition position{entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index};
    std::vector<ClassMatch> matches;
    // There must be no return between here and the reset below, or the pointer would outlive the
    // vector.
    class_matches = &matches;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const BodyPart* part = body.parts.parts[p].get();
        if (!part) continue;
        const int32_t index = static_cast<int32_t>(p);
        collect_component_reactions(body, index, -1, position, found, &entry);
        for (size_t a = 0; a < part->adjuncts.size(); ++a)
            collect_component_reactions(body, index, static_cast<int32_t>(a), position, found, &entry);
    }
    class_matches = nullptr;
    // Something was found, so the body is to be walked again next time. The size is compared
    // because `found` may already hold the reactions of other creatures.
    if (found.size() != before)
        body.parts.body_flags = static_cast<int16_t>(body.parts.body_flags & ~BODY_REACTION_SETTLED);
}

void collect_component_reactions(CreatureBody& body, int32_t part, int32_t adjunct, const ReactionPosition& position,
                                 PendingReactionList& found, CreatureEntry* entry) {
    // Each layer is judged by itself against every reaction in two passes: first the materials of
    // the layer and its growths, then light, wind and fields. A reaction is reported only if both
    // passes leave it possible.
    const BodyComponent* definition = component_definition(body, part, adjunct);
    const ComponentState* state = component_state(body, part, adjunct);
    // A component already lost has no tissue left to react.
    if (!definition || !state || state->gone) return;
    const MapBlock* block = position.block >= 0 && static_cast<size_t>(position.block) < loaded_blocks.size()
                                ? loaded_blocks[static_cast<size_t>(position.block)]
                                : nullptr;
    ThingRef location;
    location.kind = THING_LOCATION;
    // Tile positions inside a block become world positions by adding the block's origin: tile 5 in
    // a block starting at 96 is 101. With no block loaded, the bare tile numbers are used.
    location.tile_x = position.x + (block ? block->origin_x : 0);
    location.tile_y = position.y + (block ? block->origin_y : 0);
    location.tile_z = position.z + (block ? block->origin_z : 0);

    // The definition and the live state are parallel lists; stopping at the shorter keeps both
    // indexable.
    const size_t layer_count = std::min(definition->tissue_layers.size(), state->layers.size());
    std::vector<int32_t> growths;  // the matching growths of one reactor, reused
    // True for the first layer still present, the only one that light and wind reach. Lost layers
    // are skipped before the flag is cleared, so the layer beneath a lost one takes over.
    bool outermost = true;
    for (size_t k = 0; k < layer_count; ++k) {
        const TissueLayer* layer_def = definition->tissue_layers[k].get();
        const LayerState* layer = state->layers[k].get();
        if (!layer_def || !layer || layer->gone) continue;
        const int32_t layer_index = static_cast<int32_t>(k);
        for (size_t r = 0; r < reaction_list.size(); ++r) {
            const MaterialReaction* reaction = reaction_list[r].get();
            if (!reaction) continue;
            std::unique_ptr<PendingReaction> pending;
            bool possible = true;
            for (size_t i = 0; i < reaction->reactors.size() && possible; ++i) {
                const Reactor* reactor = reaction->reactors[i].get();
                if (!reactor || is_product(reactor->role)) continue;
                if (reactor->type != REACTOR_MATERIAL && reactor->type != REACTOR_MATERIAL_CLASS) continue;
                const bool layer_matches = reactor_matches(*reactor, layer_def->material);
                growths.clear();
                // Growths that the definition or the live layer lacks are not looked at.
                const size_t growth_count = std::min(layer_def->growths.size(), layer->growths.size());
                for (size_t g = 0; g < growth_count; ++g) {
                    const Growth* growth_def = layer_def->growths[g].get();
                    const GrowthState* growth = layer->growths[g].get();
                    // A growth already eaten away has nothing left to react.
                    if (!growth_def || !growth || growth->amount == 0) continue;
                    if (reactor_matches(*reactor, growth_def->material)) growths.push_back(static_cast<int32_t>(g));
                }
                if (layer_matches || !growths.empty()) {
                    if (reactor->role == ROLE_INHIBITOR) {
                        // An inhibitor in the same tissue rules the reaction out, whatever has
                        // been matched so far.
                        possible = false;
                        break;
                    }
                    // Made at the first match, so a reaction that touches none of this tissue
                    // costs no allocation and is dropped before its conditions are read.
                    if (!pending) {
                        pending = std::make_unique<PendingReaction>();
                        pending->reaction = static_cast<int32_t>(r);
                    }
                    const int32_t reactor_index = static_cast<int32_t>(i);
                    // The layer and each matching growth become separate entries, because a firing
                    // wounds and destroys them separately.
                    if (layer_matches)
                        add_entry(*pending, tissue_ref(entry, part, adjunct, layer_index, -1), reactor_index, 0);
                    for (int32_t g : growths)
                        add_entry(*pending, tissue_ref(entry, part, adjunct, layer_index, g), reactor_index, 0);
                } else if (!is_optional(reactor->role)) {
                    // A required material is missing from this layer and its growths; another
                    // layer having it does not help.
                    possible = false;
                }
            }
            if (!pending || !possible) continue;

            // Conditions come second, so fields and wind are sampled only where the materials
            // already fit.
            for (size_t i = 0; i < reaction->reactors.size() && possible; ++i) {
                const Reactor* reactor = reaction->reactors[i].get();
                if (!reactor || is_product(reactor->role)) continue;
                bool has_value = false;
                int32_t value = 0;
                switch (reactor->type) {
                    case REACTOR_CUSTOM_FIELD:
                        value = sample_user_field(position.x, position.y, position.z, position.block, reactor->index);
                        has_value = true;
                        break;
                    case REACTOR_LIGHT:
                        // Deeper layers get no value. A required light reactor then rules the
                        // reaction out, while an optional one is passed over.
                        if (outermost) {
                            value = daylight_value(time_of_day);
                            has_value = true;
                        }
                        break;
                    case REACTOR_WIND:
                        if (outermost) {
                            int32_t wind[3] = {0, 0, 0};
                            sample_wind(position.x, position.y, position.z, position.block, wind);
                            // Added as unsigned so that an overflowing sum wraps, which is
                            // defined, instead of being undefined as it is for signed numbers.
                            value = static_cast<int32_t>(static_cast<uint32_t>(wind[0]) + static_cast<uint32_t>(wind[1]) +
                                                         static_cast<uint32_t>(wind[2]));
                            has_value = true;
                        }
                        break;
                    case REACTOR_TEMPERATURE:
                        break;
                    default:
                        continue;  // material kinds were matched above; the rest are not conditions here
                }
                if (!has_value) {
                    if (!is_optional(reactor->role)) possible = false;
                    continue;
                }
                // Unsigned on purpose: a negative wind sum meets every Catalyst and trips every Inhibitor.
                const uint32_t unsigned_value = static_cast<uint32_t>(value);
                const uint32_t unsigned_amount = static_cast<uint32_t>(reactor->amount);
                if (reactor->role == ROLE_INHIBITOR) {
                    // An inhibitor trips at its amount or above and never becomes an entry, so a
                    // reading below it simply leaves the reaction possible.
                    if (unsigned_value >= unsigned_amount) possible = false;
                    continue;
                }
                // A catalyst needs at least its amount: for 300, a daylight of 381 will do and 297
                // will not. The remaining roles need only a value above zero.
                const bool met = reactor->role == ROLE_CATALYST ? unsigned_value >= unsigned_amount : value > 0;
                if (met) {
                    // The entry names the tile and not a tissue, so a firing passes over it and a
                    // merge replaces it.
                    add_entry(*pending, location, static_cast<int32_t>(i), REACTANT_CONDITION);
                } else if (!is_optional(reactor->role)) {
                    possible = false;
                }
            }
            if (possible) found.push_back(std::move(pending));
        }
        // Reached only by a layer that was present, since lost ones continue at the top of the
        // loop.
        outermost = false;
    }
}

// Two records are the same running reaction if they share the reaction index and at least one
// tissue in the same reactor. Sharing only a condition is not enough: two creatures on one tile
// would otherwise be joined. Returns false with both untouched, or true with `found` emptied.
bool merge_pending_reaction(PendingReaction& pending, PendingReaction& found) {
    if (pending.reaction != found.reaction) return false;
    bool overlap = false;
    for (const auto& a : found.entries) {
        if (!a || (a->flags & REACTANT_CONDITION)) continue;
        for (const auto& b : pending.entries)
            if (b && !(b->flags & REACTANT_CONDITION) && same_entry(*a, *b)) {
                overlap = true;
                break;
            }
        if (overlap) break;
    }
    if (!overlap) return false;
    auto& held = pending.entries;
    // Old conditions go, as the fresh find brings the ones that hold now. Null entries go too,
    // which lets the duplicate test below dereference every held entry.
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const std::unique_ptr<ReactantEntry>& e) { return !e || (e->flags & REACTANT_CONDITION); }),
               held.end());
    for (auto& entry : found.entries) {
        if (!entry) continue;
        const bool already =
            std::any_of(held.begin(), held.end(), [&](const std::unique_ptr<ReactantEntry>& e) { return same_entry(*e, *entry); });
        // Only new entries are moved over; a tissue listed twice would be wounded twice in one
        // firing.
        if (!already) held.push_back(std::move(entry));
    }
    found.entries.clear();
    // The lower count wins: a pending reaction that has fired 3 times and is found again with a
    // count of 0 goes back to 0, so it lasts as long as it keeps being found. The pending
    // countdown stays as it was.
    pending.fire_count = std::min(pending.fire_count, found.fire_count);
    return true;
}

void merge_found_reactions(PendingReactionList& found) {
    for (auto& reaction : found) {
        if (!reaction) continue;
        bool merged = false;
        // The first pending reaction that overlaps takes the find and the search stops. Reactions
        // added in this loop are candidates too, so two overlapping finds in the same list end up
        // as one.
        for (auto& pending : pending_reactions)
            if (pending && merge_pending_reaction(*pending, *reaction)) {
                merged = true;
                break;
            }
        if (!merged) pending_reactions.push_back(std::move(reaction));
    }
    found.clear();
}

void run_pending_reactions() {
    if (pending_reactions.empty()) {
        // Flagged items are cleared even when nothing is queued, because this run is also their
        // regular clean-up.
        remove_flagged_items();
        return;
    }
    // Only entries of creatures still loaded are used: an entry may outlive its creature.
    std::unordered_set<const CreatureEntry*> loaded;
    // The set is searched by address, so a pointer whose creature is gone is recognised without
    // being read.
    for (const auto& entry : creature_list) loaded.insert(entry.get());
    std::vector<CreatureEntry*> touched;
    HeatOutputList output;

    // Walked from the end so that erasing the current reaction does not move those still to come.
    for (size_t i = pending_reactions.size(); i-- > 0;) {
        PendingReaction* pending = pending_reactions[i].get();
        const MaterialReaction* reaction = pending ? reaction_at(pending->reaction) : nullptr;
        if (!reaction) {
            // Its reaction left with the definitions: nothing can fire it again.
            pending_reactions.erase(pending_reactions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A countdown of 2 is spent on two runs, and the reaction fires on the third.
        if (pending->countdown > 0) {
            --pending->countdown;
            continue;
        }
        int64_t factor = 1;
        bool placed = false;
        FiringPlace place;
        for (const auto& entry : pending->entries) {
            if (!entry || entry->thing.kind != THING_CREATURE) continue;
            if (entry->reactor < 0 || static_cast<size_t>(entry->reactor) >= reaction->reactors.size()) continue;
            const Reactor* reactor = reaction->reactors[static_cast<size_t>(entry->reactor)].get();
            if (!reactor || !is_reagent(reactor->role)) continue;
            CreatureEntry* who = entry->thing.creature;
            if (!loaded.count(who)) continue;
            Creature* creature = creature_of(who);
            if (!creature || !creature->body) continue;
            CreatureBody& body = *creature->body;
            const ThingRef& thing = entry->thing;
            // Tissue already gone is skipped: it neither reacts nor gives the products a place.
            if (!tissue_present(body, thing.part, thing.adjunct, thing.layer, thing.growth)) continue;
            // Worked out before the tissue is changed, since the firing may take the very part the
            // place is measured from. Each reagent overwrites it, so the products lie at the last
            // reagent that was still present.
            place = reagent_place(*who, body, thing.part, thing.adjunct);
            placed = true;
            factor = 1000;
            apply_reaction_to_tissue(pending->reaction, entry->reactor, body, creature->grasps, thing.part,
                                     thing.adjunct, thing.layer, thing.growth, output, who);
            // Listed once however many of its tissues react, so the pain and condition checks
            // below run once per creature.
            if (std::find(touched.begin(), touched.end(), who) == touched.end()) touched.push_back(who);
            // Emptied after each reagent, while `place` still belongs to the tissue the pieces
            // came from.
            place_output(output, place);
        }
        // Products need a place: a firing without a reagent tissue yields none.
        if (placed)
            for (const auto& reactor : reaction->reactors) {
                // Products that retain shape or lie in stasis stay in the tissue as wounds, so
                // only the plain role makes a pool.
                if (!reactor || reactor->role != ROLE_PRODUCT) continue;
                if (auto pool = product_pool(*reactor, factor)) place_pool(std::move(pool), place);
            }
        ++pending->fire_count;
        // The test follows the increment, so post_reagents counts the firings after the first:
        // with 3 and a count starting at 0, the fourth firing is the last. A firing that found no
        // tissue counts as well.
        if (pending->fire_count > reaction->post_reagents)
            pending_reactions.erase(pending_reactions.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (CreatureEntry* who : touched) {
        // Looked up again because the checks on an earlier creature may have changed the list; the
        // position is also what tells whether this is the player.
        auto at = std::find_if(creature_list.begin(), creature_list.end(),
                               [&](const std::unique_ptr<CreatureEntry>& e) { return e.get() == who; });
        if (at == creature_list.end()) continue;
        Creature* creature = creature_of(who);
        if (!creature || !creature->body) continue;
        // Pain is judged only for a body that is alive and awake. The condition check follows in
        // any case and makes its own test for life.
        if (creature->body->alive && !creature->body->unconscious)
            check_pain(*who, at - creature_list.begin() == player_index);
        check_body_condition_if_alive(*who);
    }
    remove_flagged_items();
}

void apply_reaction_to_tissue(int32_t reaction_index, int32_t reactor_index, CreatureBody& body, GraspSet& grasps,
                              int32_t part, int32_t adjunct, int32_t layer, int32_t growth, HeatOutputList& output,
                              CreatureEntry* entry) {
    // One step of a reaction on one tissue, in one of three ways: a reagent leaving stasis loses a
    // step of its turned wound, a product that stays in the tissue deepens a turned wound, and
    // anything else eats the tissue away until it is destroyed. Missing or lost tissue is left
    // alone. `output` receives severed pieces only when `entry` is null.
    const MaterialReaction* reaction = reaction_at(reaction_index);
    if (!reaction || reactor_index < 0 || static_cast<size_t>(reactor_index) >= reaction->reactors.size()) return;
    const Reactor* reactor = reaction->reactors[static_cast<size_t>(reactor_index)].get();
    const BodyComponent* definition = component_definition(body, part, adjunct);
    ComponentState* state = component_state(body, part, adjunct);
    if (!reactor || !definition || !state || state->gone || layer < 0) return;
    if (static_cast<size_t>(layer) >= state->layers.size() ||
        static_cast<size_t>(layer) >= definition->tissue_layers.size())
        return;
    LayerState* live = state->layers[static_cast<size_t>(layer)].get();
    const TissueLayer* layer_def = definition->tissue_layers[static_cast<size_t>(layer)].get();
    if (!live || !layer_def || live->gone) return;
    if (growth >= 0) {
        if (static_cast<size_t>(growth) >= live->growths.size()) return;
        // A growth with nothing left counts as absent, as it does when reactions are collected.
        const GrowthState* grown = live->growths[static_cast<size_t>(growth)].get();
        if (!grown || grown->amount == 0) return;
    }

    if (reactor->role == ROLE_REAGENT_LEAVE_STASIS) {
        // Takes the newest matching wound and undoes a single step, whichever reaction made it. A
        // wound at severity 2 drops to 1, and the next firing brings it to 0 and erases it.
        for (size_t w = body.wounds.size(); w-- > 0;) {
            WoundRecord* wound = body.wounds[w].get();
            if (!wound || wound->part != part || wound->adjunct != adjunct || wound->layer != layer ||
                wound->growth != growth)
                continue;
            if (wound->sever_mark != WOUND_ORDINARY || !wound->accumulating || wound->reaction_product < 0 ||
                !wound->in_stasis)
                continue;
            // Tested before the decrement: leaving full severity changes how the tissue looks, so
            // the meshes have to be rebuilt.
            if (wound->severity == MAX_SEVERITY) body.mesh_stale = body.mesh_stale_second = 1;
            if (wound->severity > 0) --wound->severity;
            body.condition_stale = 1;
            if (wound->severity == 0) body.wounds.erase(body.wounds.begin() + static_cast<std::ptrdiff_t>(w));
            return;
        }
        return;
    }

    const bool can_damage = (reaction->damage_flags & REACTION_CAN_DAMAGE) != 0;
    const bool nerves = layer_def->nerves > 0;
    const Reactor* product = nullptr;
    // The first product in the list alone decides how the tissue is treated; later ones do not
    // change the branch.
    for (const auto& candidate : reaction->reactors)
        if (candidate && is_product(candidate->role)) {
            product = candidate.get();
            break;
        }
    if (product && product->role != ROLE_PRODUCT) {
        if (product->type != REACTOR_MATERIAL || !can_damage) return;
        MaterialRef held;
        init_material_ref(held);
        held.kind = REF_MATERIAL_LIST;
        held.index = product->index;
        held.state = product->state;
        int32_t product_index = -1;
        // Wounds name their product by its index in this list, so an equal reference is reused and
        // a new one goes on the end. Reordering or removing entries would make existing wounds
        // point at another material.
        for (size_t m = 0; m < body.material_references.size(); ++m)
            if (body.material_references[m] && material_refs_equal(*body.material_references[m], held)) {
                product_index = static_cast<int32_t>(m);
                break;
            }
        if (product_index < 0) {
            auto ref = std::make_unique<MaterialRef>();
            deep_copy_material_ref(*ref, held);
            body.material_references.push_back(std::move(ref));
            product_index = static_cast<int32_t>(body.material_references.size() - 1);
        }
        const uint8_t in_stasis = product->role == ROLE_PRODUCT_IN_STASIS ? 1 : 0;
        if (WoundRecord* wound = find_reaction_wound(body, *reaction, reaction_index, part, adjunct, layer, growth,
                                                     product_index, in_stasis)) {
            // Severity stops at 15, and further firings leave the wound as it is. Turning a tissue
            // into a product never destroys it, unlike the branch below.
            if (wound->severity <= 14) {
                ++wound->severity;
                if (nerves) wound->nerve_damage = wound->severity;
                // A fully turned tissue takes the product's colour in the body's own textures.
                if (wound->severity == MAX_SEVERITY) body.mesh_stale = body.mesh_stale_second = body.textures_stale = 1;
            }
        } else {
            WoundRecord& made = add_reaction_wound(body, *reaction, reaction_index, part, adjunct, layer, growth);
            made.nerve_damage = nerves ? 1 : 0;
            made.reaction_product = static_cast<int16_t>(product_index);
            made.in_stasis = in_stasis;
        }
        body.condition_stale = 1;
        return;
    }

    if (!can_damage) return;
    bool destroyed = false;
    // Product -1 asks for the wound that eats tissue away, so one that holds a product on the same
    // tissue is not mistaken for it.
    WoundRecord* wound = find_reaction_wound(body, *reaction, reaction_index, part, adjunct, layer, growth, -1, 0);
    if (!wound) {
        wound = &add_reaction_wound(body, *reaction, reaction_index, part, adjunct, layer, growth);
        wound->bleeding = static_cast<int16_t>(layer_def->circulation / 15);
        wound->pain = static_cast<int16_t>(layer_def->pain / 15);
        wound->nerve_damage = nerves ? 1 : 0;
    } else if (wound->severity > 14) {
        // A wound already at 15 has nothing further to climb, so the tissue goes. Starting from
        // nothing, the first firing makes severity 1, the fifteenth reaches 15 and the sixteenth
        // destroys.
        mark_tissue_destroyed(body, part, adjunct, layer, growth, false);
        destroyed = true;
    } else {
        ++wound->severity;
        if (nerves) wound->nerve_damage = wound->severity;
    }
    // Bleeding and pain grow with severity as fifteenths of the layer's full value: a circulation
    // of 100 gives 6 at severity 1, 53 at 8 and 100 at 15. Taking the maximum keeps a higher value
    // the wound already has.
    wound->bleeding = std::max(wound->bleeding, saturate16(int64_t{wound->severity} * layer_def->circulation / 15));
    wound->pain = std::max(wound->pain, saturate16(int64_t{wound->severity} * layer_def->pain / 15));
    body.condition_stale = 1;
    if (!destroyed) return;
    // The component holds on while any layer is left. Losing a growth alone does not bring it
    // down, since the layer that carries it is still here.
    for (const auto& remaining : state->layers)
        if (remaining && !remaining->gone) return;
    lose_component(body, grasps, *reaction, reaction_index, part, adjunct, *definition, output, entry);
}

// Has to be called for a creature that leaves, because entries keep its bare address. `entry` is
// only compared, never read.
void drop_reactions_of_creature(const CreatureEntry* entry) {
    if (!entry) return;
    for (size_t i = pending_reactions.size(); i-- > 0;) {
        PendingReaction* pending = pending_reactions[i].get();
        if (!pending) {
            pending_reactions.erase(pending_reactions.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        auto& entries = pending->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::unique_ptr<ReactantEntry>& e) {
                                         return !e || (e->thing.kind == THING_CREATURE && e->thing.creature == entry);
                                     }),
                      entries.end());
        const bool names_creature = std::any_of(entries.begin(), entries.end(), [](const std::unique_ptr<ReactantEntry>& e) {
            return e->thing.kind == THING_CREATURE;
        });
        // With no tissue left, there is nothing to wound and no place for products; the tile
        // conditions alone do not keep a reaction queued.
        if (!names_creature) pending_reactions.erase(pending_reactions.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void step_pool_temperature(MaterialPool& pool, int32_t target) {
    // Pools of body tissue keep their temperature here, as do pools whose material cannot be
    // resolved.
    if (pool.material.kind == REF_BODY_TISSUE) return;
    const Material* material = resolve_material_ref(pool.material);
    if (!material) return;
    // The remainder lives in the pool and is passed in again each time, so steps too small to
    // change the whole-number temperature can add up over several calls.
    step_temperature(pool.temperature, pool.heat_remainder, *material, pool.material.state, target);
}

// Returns true only when the state has changed, so a caller can tell whether the pool needs more
// work. It reads the temperature that step_pool_temperature leaves behind and therefore belongs
// after it.
bool update_pool_state(MaterialPool& pool) {
    if (pool.material.kind == REF_BODY_TISSUE) return false;
    const Material* material = resolve_material_ref(pool.material);
    if (!material) return false;
    const int16_t state = find_material_state_at_temperature(*material, pool.temperature);
    if (state == pool.material.state) return false;
    // A temperature the material has no state for leaves the pool as it is.
    if (state < 0 || static_cast<size_t>(state) >= material->states.size() || !material->states[state]) return false;
    // Set only after the state is known to exist, so the index stored in the pool can be used on
    // the material's list.
    pool.material.state = state;
    const MaterialState& now = *material->states[static_cast<size_t>(state)];
    switch (now.kind) {
        case STATE_SOLID: pool.material.form = FORM_SOLID; break;
        case STATE_LIQUID: pool.material.form = FORM_LIQUID; break;
        case STATE_GAS: pool.material.form = FORM_GAS; break;
        case STATE_ENERGY:
            // Energy has no single form of its own, so the form is taken from the kind of energy
            // in the new state. If none of the three fits, the old form stays.
            if (now.energy.form == ENERGY_BOLT) pool.material.form = FORM_ENERGY_BOLT;
            else if (now.energy.form == ENERGY_BALL) pool.material.form = FORM_ENERGY_BALL;
            else if (now.energy.form == ENERGY_FLAME) pool.material.form = FORM_ENERGY_FLAME;
            break;
        default: break;
    }
    return true;
}
