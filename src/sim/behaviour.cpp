/*
 * Makes one mind's decisions for a creature in a fixed order: fear, the check of the target in
 * hand, the search for a new one, then acting on it or wandering, and last a wait order when
 * nothing is queued. The order matters because each step reads what the one before left in the
 * mind's primary target and behaviour mode, and both persist between ticks. Movement leaves
 * through queue_move and strikes through plan_attack. Several random draws sit behind
 * short-circuit conditions, so reordering a condition also shifts the sequence of later draws.
 */
#include "sim/behaviour.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "defs/species.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/creature_words.h"
#include "sim/mind_targets.h"
#include "world/active_area.h"
#include "world/field_of_view.h"
#include "world/tile_queries.h"

namespace {

constexpr int32_t AFRAID_FEAR = 50;
constexpr int32_t HUNTING_AGGRESSION = 50;
// This and the two chances below are one-in-n odds: the event happens when random_below(n) gives
// 0.
constexpr uint32_t WAIL_CHANCE = 50;
constexpr uint32_t SIGHT_CHECK_CHANCE = 100;
constexpr uint32_t WANDER_CHANCE = 10;
constexpr int32_t WANDER_REACH = 50;  // world units either way
constexpr int32_t WAIT_TICKS = 100;
constexpr float TILE_UNITS = 20.0f;

Creature* creature_with_body(const CreatureEntry* entry) {
    Creature* creature = creature_of_entry(entry);
    return creature && creature->body ? creature : nullptr;
}

// The trace runs from the first entry's tile to the second's. Both callers pass the other creature
// first and the deciding creature second.
bool sees_from(const CreatureEntry& from, const CreatureEntry& to) {
    return trace_line_of_sight(from.block_tile_x, from.block_tile_y, from.block_tile_z, from.block_index,
                               to.block_tile_x, to.block_tile_y, to.block_tile_z, to.block_index);
}

// A species number outside the table, or an empty slot in it, counts as not an ergovore, so such a
// creature can still be hunted.
bool is_ergovore(int32_t species) {
    if (species < 0 || static_cast<size_t>(species) >= species_table.size()) return false;
    const Species* record = species_table[static_cast<size_t>(species)].get();
    return record && record->diet == DIET_ERGOVORE;
}

// The order is level, with dz 0, even when walk_toward had to look at higher tiles before allowing
// it. Mode and pace come from the mind, the offset from the caller.
void queue_move(CreatureHandle& handle, int32_t mind_index, const MindIntent& intent, float dx, float dy) {
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_MOVE;
    MoveOrderPayload move;
    move.dx = dx;
    move.dy = dy;
    move.dz = 0.0f;
    move.mode = intent.move_mode;
    move.pace = intent.move_pace;
    order->payload = move;
    queue_creature_action(handle, mind_index, std::move(order));
}

// A step of up to 50 units along each axis; x is drawn before y.
void queue_wander(CreatureHandle& handle, int32_t mind_index, const MindIntent& intent) {
    // Draws from 0 to 100 and shifts by 50, so 0 gives -50, 50 gives no step on this axis and 100
    // gives +50.
    const int32_t dx = random_below(2 * WANDER_REACH + 1) - WANDER_REACH;
    const int32_t dy = random_below(2 * WANDER_REACH + 1) - WANDER_REACH;
    queue_move(handle, mind_index, intent, static_cast<float>(dx), static_cast<float>(dy));
}

bool has_action_of_kind(const Creature& creature, int16_t kind) {
    for (const auto& action : creature.active_actions)
        if (action->kind == kind) return true;
    return false;
}

// The tile index an offset of `units` from a tile with offset `offset` lands in, relative to it.
int32_t whole_tiles(float offset, float units) {
    // Floor, not truncation, keeps steps to the negative side right: offset 5 and units -10 give
    // -5 / 20 = -0.25, which is tile -1, where truncation would give 0. Offset 15 and units 30
    // give 2.25, which is tile 2.
    const double s = static_cast<double>(offset) + static_cast<double>(units);
    if (!std::isfinite(s)) return 0;
    return static_cast<int32_t>(std::floor(s / TILE_UNITS));
}

// Walks straight at the target unless the tile ahead is floor; then the creature climbs when its
// own tile lets it, and stays put otherwise. Leaving the loaded map while climbing stops it.
void walk_toward(CreatureEntry& entry, int32_t mind_index, const MindIntent& intent, float dx, float dy) {
    CreatureHandle& handle = *entry.handle;
    // The tile tested is the one at the far end of the whole offset, on the creature's own level.
    // It is not the next tile on the way.
    TilePosition dest{entry.block_tile_x + whole_tiles(entry.offset_x, dx), entry.block_tile_y + whole_tiles(entry.offset_y, dy),
                      entry.block_tile_z, entry.block_index};
    // A destination outside the loaded blocks cannot be tested, so the creature simply walks
    // toward it.
    if (!normalize_block_position(loaded_blocks, dest) || !is_floor_tile(loaded_blocks, dest)) {
        queue_move(handle, mind_index, intent, dx, dy);
        return;
    }
    TilePosition own{entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index};
    if (!normalize_block_position(loaded_blocks, own)) return;
    const bool own_custom = is_custom_tile(loaded_blocks, own);
    const bool own_surface = is_surface_tile(loaded_blocks, own);
    // Every climb goes up a tile, so the loaded map's height bounds the loop.
    const size_t most_climbs = loaded_blocks.size() * 4 + 4;
    for (size_t climb = 0; climb < most_climbs; ++climb) {
        // A custom tile under the creature permits the climb at each level. A surface tile permits
        // it only while the tile just found to be floor is also ground, so this test must come
        // before dest is raised.
        if (!own_custom && !(own_surface && is_ground_tile(loaded_blocks, dest))) return;
        dest.z += 1;
        if (!normalize_block_position(loaded_blocks, dest)) return;
        if (!is_floor_tile(loaded_blocks, dest)) {
            // The climb only decides whether to walk at all. The order carries the same dx and dy,
            // and the height that was found is not passed on.
            queue_move(handle, mind_index, intent, dx, dy);
            return;
        }
    }
}

// Ends everything the creature does but pressing on wounds, so that the attack starts at once.
void clear_for_attack(CreatureHandle& handle) {
    Creature& creature = *handle.creature;
    // Walks backwards because each removal shortens the list, and the indices still to be visited
    // must stay valid.
    for (int32_t i = static_cast<int32_t>(creature.active_actions.size()) - 1; i >= 0; --i)
        if (creature.active_actions[static_cast<size_t>(i)]->kind != ACTION_APPLY_PRESSURE) remove_active_action(handle, i);
    // Orders of all the creature's minds are dropped, not just those of the attacking one, since
    // they share one body.
    for (auto& intent : creature.intents) {
        if (!intent) continue;
        for (int32_t i = static_cast<int32_t>(intent->prepared_actions.size()) - 1; i >= 0; --i)
            if (intent->prepared_actions[static_cast<size_t>(i)]->kind != ORDER_APPLY_PRESSURE)
                remove_prepared_action(handle, *intent, i);
    }
}

// Tells the caller what to do after the target check. At most one of the two flags is set.
struct TargetCheck {
    bool lost = false;            // the creature target went this tick
    bool search_anyway = false;   // the target is unconscious: look for a conscious one
};

// Decides whether the creature target in hand is kept. Targets of other kinds are left alone. A
// creature that is not hunting drops its target without reporting it lost, so it does not wander
// off at once.
TargetCheck check_present_target(CreatureEntry& entry, int32_t mind_index, MindIntent& intent, bool hunting) {
    TargetCheck check;
    ThingRef& target = intent.primary_target;
    if (target.kind != THING_CREATURE) return check;
    if (!hunting) {
        clear_mind_target(entry, mind_index, PRIMARY_TARGET);
        return check;
    }
    const Creature* prey = creature_with_body(target.creature);
    if (!prey || prey->body->alive == 0) {
        // Sight is tested on about one tick in a hundred, so a target that slips out of view is
        // still followed for a while. A dead or missing one is dropped at once, without a draw.
        clear_mind_target(entry, mind_index, PRIMARY_TARGET);
    } else if (random_below(SIGHT_CHECK_CHANCE) == 0 && !sees_from(*target.creature, entry)) {
        clear_mind_target(entry, mind_index, PRIMARY_TARGET);
    }
    // target refers to the mind's own record, so its kind is read again here to learn whether one
    // of the calls above cleared it.
    if (target.kind != THING_CREATURE)
        check.lost = true;
    else if (creature_with_body(target.creature)->body->unconscious != 0)
        check.search_anyway = true;
    return check;
}

// Whether creature_list[candidate] may become the target at all, before sight is asked:
// alive, not an ergovore, of another species or the player, and near enough.
bool may_become_target(const CreatureEntry& entry, const CreatureBody& body, int32_t candidate) {
    const CreatureEntry* other = creature_list[static_cast<size_t>(candidate)].get();
    const Creature* creature = creature_with_body(other);
    if (!creature) return false;
    const CreatureBody& other_body = *creature->body;
    if (other_body.alive == 0 || is_ergovore(other_body.species)) return false;
    // Creatures spare their own species, but the player stays a possible target even for those of
    // the same species.
    if (other_body.species == body.species && candidate != player_index) return false;
    // The differences are taken in 64 bits so that far-apart coordinates cannot overflow. An
    // offset of 60, 30 and 10 tiles sums to 100 and still qualifies.
    const int64_t tiles = std::llabs(static_cast<int64_t>(other->world_tile_x) - entry.world_tile_x) +
                          std::llabs(static_cast<int64_t>(other->world_tile_y) - entry.world_tile_y) +
                          std::llabs(static_cast<int64_t>(other->world_tile_z) - entry.world_tile_z);
    return tiles <= TARGET_SEARCH_TILES;
}

// Relies on may_become_target having accepted the candidate, because the body is used without a
// check.
bool is_unconscious(int32_t candidate) {
    return creature_with_body(creature_list[static_cast<size_t>(candidate)].get())->body->unconscious != 0;
}

bool sees_candidate(const CreatureEntry& entry, int32_t candidate) {
    return sees_from(*creature_list[static_cast<size_t>(candidate)], entry);
}

// Levels: seen (1) and seen and conscious (2); the best level present is chosen from. Sight is the
// costly test, so the conscious candidates are looked at first and the unconscious ones only
// when no conscious one is seen; the candidates, their order and the draw stay the same.
void search_for_target(int32_t index, CreatureEntry& entry, int32_t mind_index, MindIntent& intent, const CreatureBody& body) {
    // The search runs either with no target or because the one in hand is unconscious, so a
    // creature target at this point is an unconscious one.
    const bool keeping_unconscious = intent.primary_target.kind == THING_CREATURE;
    std::vector<int32_t> awake, asleep;
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const auto candidate = static_cast<int32_t>(i);
        if (candidate == index || !may_become_target(entry, body, candidate)) continue;
        (is_unconscious(candidate) ? asleep : awake).push_back(candidate);
    }
    std::vector<int32_t> chosen;
    for (int32_t candidate : awake)
        if (sees_candidate(entry, candidate)) chosen.push_back(candidate);
    if (chosen.empty()) {
        // The best level is 1: an unconscious target in hand is kept.
        if (keeping_unconscious) return;
        for (int32_t candidate : asleep)
            if (sees_candidate(entry, candidate)) chosen.push_back(candidate);
    }
    if (chosen.empty()) return;
    // The choice is an even draw among the candidates of the chosen level. Distance plays no part
    // beyond the limit already applied.
    const int32_t pick = chosen[static_cast<size_t>(random_below(static_cast<uint32_t>(chosen.size())))];
    ThingRef ref;
    ref.kind = THING_CREATURE;
    reset_thing_ref(ref);
    ref.creature = creature_list[static_cast<size_t>(pick)].get();
    set_mind_target(entry, mind_index, ref, PRIMARY_TARGET);
}

// Runs the mind's small state machine against a creature target. A random step leads to stepping,
// stepping ends when no move is active, and deciding either walks or strikes depending on reach.
void act_on_target(int32_t index, CreatureEntry& entry, int32_t mind_index, MindIntent& intent, const CreatureBody& body) {
    CreatureHandle& handle = *entry.handle;
    Creature& creature = *handle.creature;
    CreatureEntry& prey = *intent.primary_target.creature;
    if (intent.behaviour_mode == BEHAVIOUR_MODE_STEPPING && !has_action_of_kind(creature, ACTION_MOVE))
        intent.behaviour_mode = BEHAVIOUR_MODE_DECIDE;
    // Tile difference times 20 plus the difference of the offsets within the tiles: prey one tile
    // east at offset 5, seen from offset 15, is 20 - 10 = 10 units away.
    const float dx = static_cast<float>(prey.world_tile_x - entry.world_tile_x) * TILE_UNITS + (prey.offset_x - entry.offset_x);
    const float dy = static_cast<float>(prey.world_tile_y - entry.world_tile_y) * TILE_UNITS + (prey.offset_y - entry.offset_y);
    const float dz = static_cast<float>(prey.world_tile_z - entry.world_tile_z) * TILE_UNITS + (prey.offset_z - entry.offset_z);
    const float distance_squared = dx * dx + dy * dy + dz * dz;
    // The limit of 625 is 25 units squared. With equal offsets, prey one tile away gives 400 and
    // is in reach, while one tile diagonally gives 800 and is not.
    const bool in_reach = distance_squared <= ATTACK_REACH_SQUARED;
    // Being in reach with nothing going on overrides a pending random step, so the creature
    // strikes instead of sidling away.
    if (in_reach && is_creature_idle(handle, 0)) intent.behaviour_mode = BEHAVIOUR_MODE_DECIDE;
    if (intent.behaviour_mode == BEHAVIOUR_MODE_RANDOM_STEP) {
        queue_wander(handle, mind_index, intent);
        intent.behaviour_mode = BEHAVIOUR_MODE_STEPPING;
    } else if (intent.behaviour_mode == BEHAVIOUR_MODE_DECIDE && !in_reach) {
        // Idleness is not asked for here, so the walk is ordered anew on each such tick and
        // follows prey that moves.
        if (body.energy > APPROACH_ENERGY) walk_toward(entry, mind_index, intent, dx, dy);
    } else if (intent.behaviour_mode == BEHAVIOUR_MODE_DECIDE && is_creature_idle(handle, 1)) {
        // Clearing has to come before planning, or the attack order just queued would be removed
        // with the rest.
        clear_for_attack(handle);
        plan_attack(index, prey, mind_index, 0, -1);
    }
}

}  // namespace

void update_creature_behaviour(int32_t index, int32_t mind_index) {
    // The world step's trace: tests read the order of the steps from it.
    host_trace("update_creature_behaviour " + std::to_string(index) + " " + std::to_string(mind_index));
    // The player's entry and bad indices are refused only after the trace is written, so those
    // calls show up in it too.
    if (index == player_index || index < 0 || static_cast<size_t>(index) >= creature_list.size()) return;
    CreatureEntry* entry = creature_list[static_cast<size_t>(index)].get();
    Creature* creature = creature_with_body(entry);
    if (!creature || mind_index < 0 || static_cast<size_t>(mind_index) >= creature->intents.size()) return;
    MindIntent* intent = creature->intents[static_cast<size_t>(mind_index)].get();
    const CreatureBody& body = *creature->body;
    if (!intent || body.alive != 1 || body.unconscious >= 1 || body.stunned >= 1 || body.nauseous >= 1) return;
    CreatureHandle& handle = *entry->handle;

    // Fear must be strictly above aggression. At 60 and 60 the creature is not afraid and hunts;
    // at fear 60 and aggression 59 it is afraid and does not.
    const bool afraid = intent->fear >= AFRAID_FEAR && intent->aggression < intent->fear;
    if (afraid && random_below(WAIL_CHANCE) == 0) {
        if (creature_is_seen(*entry))
            add_log_message("&cm" + creature_title(*creature) + " wails in fear!  ");
        else
            add_log_message("&cGYou hear a wail.  ");
    }
    const bool hunting = !afraid && intent->aggression >= HUNTING_AGGRESSION;

    const TargetCheck check = check_present_target(*entry, mind_index, *intent, hunting);
    // A target that is neither a creature nor none blocks the search, since the mind is already
    // busy with it.
    if (hunting && (intent->primary_target.kind == THING_NONE || check.search_anyway))
        search_for_target(index, *entry, mind_index, *intent, body);

    if (intent->primary_target.kind != THING_CREATURE) {
        // A creature that just lost its target moves on at once; an idle one now and then.
        if (check.lost || (is_creature_idle(handle, 0) && random_below(WANDER_CHANCE) == 0)) {
            intent->behaviour_mode = BEHAVIOUR_MODE_DECIDE;
            queue_wander(handle, mind_index, *intent);
        }
    } else {
        act_on_target(index, *entry, mind_index, *intent, body);
    }

    // Reached after all the decisions, so the wait is queued only if they left this mind without
    // orders and the body free.
    if (intent->prepared_actions.empty() && is_creature_idle(handle, 0)) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_WAIT;
        order->payload = WaitPayload{WAIT_TICKS};
        queue_creature_action(handle, mind_index, std::move(order));
    }
}

// A handle without a creature counts as idle. One action outside the exempted kinds is enough to
// make the creature busy.
bool is_creature_idle(const CreatureHandle& handle, uint8_t allow_moving) {
    if (!handle.creature) return true;
    for (const auto& action : handle.creature->active_actions) {
        if (action->kind == ACTION_APPLY_PRESSURE) continue;
        if (action->kind == ACTION_MOVE && allow_moving) continue;
        if (action->kind == ACTION_BLOCK_RECOVERY) {
            // A recovery whose payload is of another type, or whose byte is 0, falls through and
            // occupies the creature.
            const auto* recovery = std::get_if<BlockRecoveryPayload>(&action->payload);
            if (recovery && recovery->blocked != 0) continue;
        }
        return false;
    }
    return true;
}
