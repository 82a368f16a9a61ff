#include "sim/action_driver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "items/item_world.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/sound.h"
#include "sim/action_completion.h"
#include "sim/action_queues.h"
#include "sim/begin_action.h"
#include "sim/blood_pool.h"
#include "sim/behaviour.h"
#include "sim/body_heat.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "sim/defense.h"
#include "sim/floating_text.h"
#include "sim/health.h"
#include "sim/movement.h"
#include "sim/pose_blending.h"
#include "sim/reactions.h"
#include "sim/sim_options.h"
#include "sim/tick_phases.h"
#include "sim/view_hooks.h"
#include "sim/world_clock.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"

namespace {

// A body turns by this much a tick; the half and whole turns are single-precision on purpose, so
// a facing lands where the game always put it.
constexpr float TURN_STEP = 0.1f;
constexpr float HALF_TURN = 3.14f;
constexpr float WHOLE_TURN = 6.28f;
// A facing this far from its target (or not a number at all) came from a broken record; the
// halving loops would run for ever on it.
constexpr float FACING_SANE_LIMIT = 1000.0f;

constexpr int32_t REST_POSE = 3;
constexpr float REST_RATE = 0.1f;
constexpr double MELEE_REACH = 25.0;  // world units between attacker and victim
constexpr int32_t MISS_SOUND = 6;
constexpr double ATTACK_STRENGTH_NEEDED = 0.5;
constexpr float MIN_PACE = 0.01f;
constexpr char PLAYER_AREA_DETAIL = 's';

Creature* creature_at(size_t index) {
    return index < creature_list.size() ? creature_of_entry(creature_list[index].get()) : nullptr;
}

bool is_living(const Creature* creature) { return creature && creature->body && creature->body->alive; }

bool is_players(const Creature* creature) { return creature && creature->id == player_creature_id; }

MindIntent* current_intent(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.intents.size()) return nullptr;
    return creature.intents[static_cast<size_t>(creature.current_mind)].get();
}

// The place of an action or order record in its list, or -1 when something removed it.
template <class T>
int32_t index_of(const std::vector<std::unique_ptr<T>>& list, const T* record) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == record) return static_cast<int32_t>(i);
    return -1;
}

// The next place of a downward walk after handling `index`: the record below it, or the last one
// left when removals shortened the list past that.
int32_t next_below(int32_t index, size_t size) { return std::min(index, static_cast<int32_t>(size)) - 1; }

// Begins the order at `index` of the creature's current intent, then removes it (wherever it now
// is: beginning may touch the list).
void begin_and_remove_order(CreatureEntry& entry, Creature& creature, MindIntent& intent, int32_t index) {
    PreparedAction* order = intent.prepared_actions[static_cast<size_t>(index)].get();
    begin_action(entry, *order);
    MindIntent* now = current_intent(creature);
    if (!now) return;
    int32_t at = index_of(now->prepared_actions, static_cast<const PreparedAction*>(order));
    if (at >= 0) remove_creature_prepared_action(*entry.handle, creature.current_mind, at);
}

// ---- Pass A: facing and animation -----------------------------------------------------------

void turn_toward_target(CreatureBody& body) {
    if (body.facing == body.target_facing) return;
    float& facing = body.facing;
    const float target = body.target_facing;
    if (!(std::fabs(facing - target) < FACING_SANE_LIMIT)) {
        facing = target;
        return;
    }
    while (facing - target > HALF_TURN) facing -= WHOLE_TURN;
    while (facing - target < -HALF_TURN) facing += WHOLE_TURN;
    if (facing >= target) {
        facing -= TURN_STEP;
        if (facing < target) facing = target;
    } else {
        facing += TURN_STEP;
        if (facing > target) facing = target;
    }
}

void step_animation(const CreatureEntry& entry, Creature& creature) {
    CreatureBody& body = *creature.body;
    if (body.pose_rate == 0) return;
    body.pose_progress += body.pose_rate;
    if (body.pose_progress < 1.0f) {
        if (smooth_animation && entry.drawn) blend_pose(body, creature.grasps, body.pose_progress);
        return;
    }
    copy_pose(body, creature.grasps, 0, 2);
    copy_pose(body, creature.grasps, 1, 2);
    if (body.pose_step == -1) {
        body.pose_rate = 0;
        return;
    }
    body.pose_step += 1;
    // At or past the end: a step beyond the sequence (a shortened list) ends it the same way.
    if (body.pose_step < 0 || static_cast<size_t>(body.pose_step) >= body.pose_sequence.size()) {
        if (body.pose_looping && !body.pose_sequence.empty()) {
            body.pose_step = 0;
        } else {
            body.pose_step = -1;
            body.pose_rate = REST_RATE;
            copy_pose(body, creature.grasps, 2, REST_POSE);
        }
    }
    if (body.pose_step != -1) {
        const size_t step = static_cast<size_t>(body.pose_step);
        const int32_t slot = body.pose_sequence[step];
        if (slot >= 0 && slot < MESH_SLOT_COUNT) copy_pose(body, creature.grasps, 2, slot);
        if (step < body.pose_facings.size()) body.target_facing = body.pose_facings[step];
    }
    body.pose_progress = 0;
}

void run_facing_and_animation() {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (!is_living(creature)) continue;
        turn_toward_target(*creature->body);
        step_animation(*creature_list[i], *creature);
    }
}

// ---- Pass B: spilled blood --------------------------------------------------------------------

void pour_spilled_blood() {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (!creature || !creature->body || creature->body->spilled_blood <= 0) continue;
        CreatureBody& body = *creature->body;
        const CreatureEntry& entry = *creature_list[i];
        // About 1% and 1 more a tick.
        body.spilled_blood -= pour_blood_pool(entry, body, body.spilled_blood / 100 + 1);
    }
}

// ---- Pass C: announced attacks, throws and shots ------------------------------------------------

void announce_attack(const CreatureEntry& entry, const Creature& attacker, const CreatureEntry& victim_entry,
                     const Creature& victim) {
    const bool attacker_is_player = is_players(&attacker);
    const bool victim_is_player = is_players(&victim);
    if (!verbose || !(attacker_is_player || victim_is_player)) return;
    if (!creature_is_seen(entry) && !creature_is_seen(victim_entry)) return;
    const Creature* player = find_player_creature();
    std::string text;
    if (attacker_is_player)
        text = "&cW";
    else if (player && player->body && attacker.body && attacker.body->species == player->body->species)
        text = "&cB";
    else if (victim_is_player)
        text = "&cM";
    else
        text = "&c+r";
    text += attacker_is_player ? std::string("You move to attack ") : creature_title(attacker) + " moves to attack ";
    text += victim_is_player ? std::string("you") : creature_title(victim);
    text += ".  ";
    add_log_message(text);
}

void begin_announced_orders(CreatureEntry& entry, Creature& creature) {
    MindIntent* intent = current_intent(creature);
    if (!intent) return;
    for (int32_t i = static_cast<int32_t>(intent->prepared_actions.size()) - 1; i >= 0;
         i = next_below(i, intent->prepared_actions.size())) {
        PreparedAction& order = *intent->prepared_actions[static_cast<size_t>(i)];
        if (order.kind == ORDER_ATTACK) {
            const auto* payload = std::get_if<AttackPayload>(&order.payload);
            if (!payload || payload->target.kind != THING_CREATURE) continue;  // left for pass E
            if (strength_ratio(*creature.body) < ATTACK_STRENGTH_NEEDED) {
                remove_creature_prepared_action(*entry.handle, creature.current_mind, i);
                if (is_players(&creature)) add_log_message("&cOYou are too injured to attack.  ");
                continue;
            }
            const CreatureEntry* victim_entry = payload->target.creature;
            if (const Creature* victim = creature_of_entry(victim_entry))
                announce_attack(entry, creature, *victim_entry, *victim);
            begin_and_remove_order(entry, creature, *intent, i);
        } else if (order.kind == ORDER_THROW || order.kind == ORDER_FIRE) {
            if (verbose && is_players(&creature) && creature_is_seen(entry))
                add_log_message(order.kind == ORDER_THROW ? "&cWYou throw something.  " : "&cWYou fire a projectile.  ");
            begin_and_remove_order(entry, creature, *intent, i);
        }
        intent = current_intent(creature);
        if (!intent) return;
    }
}

void run_announced_orders() {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (is_living(creature)) begin_announced_orders(*creature_list[i], *creature);
    }
}

// ---- Pass D: attack resolution ----------------------------------------------------------------

double distance_between(const CreatureEntry& a, const CreatureEntry& b) {
    const double dx = static_cast<double>(b.world_tile_x - a.world_tile_x) * 20.0 + (b.offset_x - a.offset_x);
    const double dy = static_cast<double>(b.world_tile_y - a.world_tile_y) * 20.0 + (b.offset_y - a.offset_y);
    const double dz = static_cast<double>(b.world_tile_z - a.world_tile_z) * 20.0 + (b.offset_z - a.offset_z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void show_miss(const CreatureEntry& victim) {
    play_sound(MISS_SOUND);
    auto text = std::make_unique<FloatingText>(make_floating_text("MISSED!", victim.world_tile_x, victim.world_tile_y,
                                                                  victim.world_tile_z, victim.offset_x, victim.offset_y,
                                                                  victim.offset_z + 10.0f, 1.0f, 1.0f, 1.0f));
    if (view_hooks.add_floating_text) view_hooks.add_floating_text(std::move(text));
}

void resolve_attack(CreatureEntry& entry, Creature& attacker, int32_t index, const CreatureEntry& victim_entry) {
    const Creature* victim = creature_of_entry(&victim_entry);
    if (!victim || !victim->body) return;
    if (victim->body->alive) {
        if (distance_between(entry, victim_entry) > MELEE_REACH || !resolve_defense(entry, index)) show_miss(victim_entry);
        return;
    }
    if (!is_players(&attacker)) return;
    play_sound(MISS_SOUND);
    add_log_message("&cWYour distant attack misses " + (is_players(victim) ? std::string("your") : creature_title(*victim) + "'s") +
                    " corpse.  ");
}

void resolve_creature_attacks(CreatureEntry& entry, Creature& creature) {
    auto& actions = creature.active_actions;
    for (int32_t a = static_cast<int32_t>(actions.size()) - 1; a >= 0; a = next_below(a, actions.size())) {
        const ActiveAction& action = *actions[static_cast<size_t>(a)];
        if (action.kind != ACTION_ATTACK || action.remaining != 1) continue;
        const auto* payload = std::get_if<AttackPayload>(&action.payload);
        if (!payload || payload->target.kind != THING_CREATURE || !payload->target.creature) continue;
        resolve_attack(entry, creature, a, *payload->target.creature);
    }
    // Resolved or not, a blow is over one tick before its action would end.
    for (int32_t a = static_cast<int32_t>(actions.size()) - 1; a >= 0; a = next_below(a, actions.size())) {
        const ActiveAction& action = *actions[static_cast<size_t>(a)];
        if (action.kind == ACTION_ATTACK && action.remaining == 1) remove_active_action(*entry.handle, a);
    }
}

void run_attack_resolution() {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (is_living(creature)) resolve_creature_attacks(*creature_list[i], *creature);
    }
}

// ---- Pass E: beginning and completion -----------------------------------------------------------

void begin_and_complete(size_t index) {
    Creature* creature = creature_at(index);
    if (!is_living(creature)) return;
    CreatureEntry& entry = *creature_list[index];
    if (MindIntent* intent = current_intent(*creature)) {
        for (int32_t i = static_cast<int32_t>(intent->prepared_actions.size()) - 1; i >= 0;) {
            begin_and_remove_order(entry, *creature, *intent, i);
            intent = current_intent(*creature);
            if (!intent) break;
            i = next_below(i, intent->prepared_actions.size());
        }
    }
    auto& actions = creature->active_actions;
    for (int32_t a = static_cast<int32_t>(actions.size()) - 1; a >= 0; a = next_below(a, actions.size())) {
        ActiveAction* action = actions[static_cast<size_t>(a)].get();
        if (action->remaining != 1) continue;
        action->completing = 1;
        const bool finished = complete_action(static_cast<int32_t>(index), a);
        // The completion may have removed other actions: find this one again.
        const int32_t at = index_of(actions, static_cast<const ActiveAction*>(action));
        if (at < 0) continue;
        action->completing = 0;
        if (finished) remove_active_action(*entry.handle, at);
        a = at;
    }
}

void run_beginning_and_completion() {
    for (size_t i = 0; i < creature_list.size(); ++i) begin_and_complete(i);
}

// ---- Pass F: moves ------------------------------------------------------------------------------

void return_to_rest(Creature& creature) {
    CreatureBody& body = *creature.body;
    copy_pose(body, creature.grasps, 0, 1);
    copy_pose(body, creature.grasps, 2, REST_POSE);
    body.pose_step = -1;
    body.pose_rate = REST_RATE;
    body.pose_progress = 0;
}

// Ends the move (wherever it now is) and lets the body rest when nothing else occupies it.
void end_move(CreatureEntry& entry, Creature& creature, const ActiveAction* move) {
    const int32_t at = index_of(creature.active_actions, move);
    if (at >= 0) remove_active_action(*entry.handle, at);
    if (is_creature_idle(*entry.handle, 1)) return_to_rest(creature);
}

// True when the player's creature took part in a move this tick.
bool step_creature_moves(size_t index) {
    Creature* creature = creature_at(index);
    if (!is_living(creature)) return false;
    CreatureEntry& entry = *creature_list[index];
    bool player_moved = false;
    auto& actions = creature->active_actions;
    for (int32_t a = static_cast<int32_t>(actions.size()) - 1; a >= 0; a = next_below(a, actions.size())) {
        ActiveAction* move = actions[static_cast<size_t>(a)].get();
        if (move->kind != ACTION_MOVE || move->remaining != 0) continue;
        auto* payload = std::get_if<MoveActionPayload>(&move->payload);
        if (!payload) continue;
        if (is_players(creature)) player_moved = true;
        const float pace = std::max(payload->pace, MIN_PACE);
        const float step = mobility_factor(*creature->body, payload->mode != 0) * pace;
        const float left_squared = payload->dx * payload->dx + payload->dy * payload->dy;
        if (step * step > left_squared) {
            // The rest of the way fits in this step: go exactly there, and the move is over
            // whether the tile took the creature or not.
            if (step >= 0)
                move_creature_step(static_cast<int32_t>(index), a, payload->dx, payload->dy, pace);
            end_move(entry, *creature, move);
        } else if (step < 0) {
            end_move(entry, *creature, move);
        } else if (move_creature_step(static_cast<int32_t>(index), a, step * payload->ux, step * payload->uy, pace)) {
            const int32_t at = index_of(actions, static_cast<const ActiveAction*>(move));
            if (at >= 0) remove_active_action(*entry.handle, at);
        }
    }
    return player_moved;
}

// ---- Pass G: time -------------------------------------------------------------------------------

void count_action_time() {
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (!creature) continue;
        for (auto& action : creature->active_actions)
            if (action->remaining > 0) action->remaining -= 1;
    }
}

// ---- Pass H: heat, reactions and the removal of used-up items ----------------------------------

void run_heat_and_reactions() {
    PendingReactionList found;
    for (size_t i = 0; i < creature_list.size(); ++i) {
        Creature* creature = creature_at(i);
        if (!is_living(creature)) continue;
        update_body_temperature(*creature_list[i]);
        // The heat work may change the list; only a creature still there is collected.
        if (i < creature_list.size() && is_living(creature_at(i))) collect_reactions(*creature_list[i], found);
    }
    if (!found.empty() || !pending_reactions.empty()) {
        merge_found_reactions(found);
        run_pending_reactions();
    }
    remove_flagged_items();
}

void run_health() {
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (is_living(creature_at(i))) update_body_health(*creature_list[i]);
}

// ---- Pass J: the view and the loaded area follow the player ---------------------------------------

void follow_player() {
    CreatureEntry* player = find_player_entry();
    if (!player) return;
    const TilePosition at{player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index};
    const int32_t level = player->world_tile_z + (is_custom_tile(loaded_blocks, at) ? 1 : 0);
    if (view_hooks.set_view_level) view_hooks.set_view_level(level);
    // The streaming may unload chunks and their creatures: the player's entry is not read after.
    update_active_area(player->world_tile_x, player->world_tile_y, player->world_tile_z, PLAYER_AREA_DETAIL);
}

}  // namespace

bool intervals_overlap(double low1, double high1, double low2, double high2) {
    return low1 > low2 ? low1 <= high2 : low2 <= high1;
}

void run_creature_actions() {
    // The spine's record of its world steps (headless runs and the game tick's tests read it).
    host_trace("run_creature_actions");
    run_facing_and_animation();
    pour_spilled_blood();
    run_announced_orders();
    run_attack_resolution();
    run_beginning_and_completion();
    bool player_moved = false;
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (step_creature_moves(i)) player_moved = true;
    count_action_time();
    if (tick_counter % 10 == 0) {
        ScopedTickPhase phase(TICK_PHASE_HEAT_AND_REACTIONS);
        run_heat_and_reactions();
    }
    if (tick_counter % 100 == 0) {
        ScopedTickPhase phase(TICK_PHASE_HEALTH);
        run_health();
    }
    if (player_moved) follow_player();
}
