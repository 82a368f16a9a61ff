/*
 * Turns a prepared order into a running action and sets up the body's animation for it.
 * begin_action checks the order against the table of prepared kinds, pays its energy and branches:
 * attacks, moves, waits and pressure have paths of their own, and the rest share one that copies
 * the payload and appends the action. The starting routines write the same pose fields of the
 * body: a sequence of pose numbers, a facing for each, a step, a rate and a progress. Masks with
 * one byte per model node tell which nodes carry the body, for stance changes and attacks.
 */
#include "sim/begin_action.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "platform/message_log.h"
#include "render/body_meshes.h"
#include "render/body_moves.h"
#include "render/body_posing.h"
#include "sim/action_queues.h"
#include "sim/attributes.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/familiarity.h"
#include "sim/pose_blending.h"
#include "sim/skills.h"

namespace {

// About 2 / 60, the same 2 / ticks relation that begin_attack uses, so this rate and
// STANCE_CHANGE_TICKS belong together: changing one means changing the other.
constexpr float STANCE_POSE_RATE = 0.0333f;
constexpr int32_t STANCE_CHANGE_TICKS = 60;
// An attack by a body without strength has no duration of its own: it takes as long as the
// weakest attacker the driver lets begin on a creature.
constexpr int32_t STRENGTHLESS_ATTACK_TICKS = 60;
constexpr int32_t ATTACK_BASE_TICKS = 30;

// The model nodes of a body: per node its part, adjunct (-1 the part) and parent node (-1 a root).
struct NodeMap {
    const std::vector<int16_t>* parts = nullptr;
    const std::vector<int16_t>* adjuncts = nullptr;
    const std::vector<int16_t>* parents = nullptr;

    // The three arrays are read with one index, so the shortest sets the count: lengths 12, 12 and
    // 10 give 10 nodes. Without a model the size is 0, which keeps the loops away from the
    // accessors below, as those dereference without a check.
    size_t size() const {
        if (!parts || !adjuncts || !parents) return 0;
        size_t n = parts->size();
        if (adjuncts->size() < n) n = adjuncts->size();
        if (parents->size() < n) n = parents->size();
        return n;
    }
    int16_t part(size_t node) const { return (*parts)[node]; }
    int16_t adjunct(size_t node) const { return (*adjuncts)[node]; }
    int16_t parent(size_t node) const { return (*parents)[node]; }
};

// The map points into the body's own model or its definition and copies nothing, so it must not
// outlive them. When the model is absent the map stays empty, the masks built from it are empty
// and node searches give -1.
NodeMap node_map_of(const CreatureBody& body) {
    NodeMap map;
    // Every body with a model of its own is posed from it, so its nodes are that model's.
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        if (!body.own_model) return map;
        map.parts = &body.own_model->model_parts;
        map.adjuncts = &body.own_model->model_adjuncts;
        map.parents = &body.own_model->model_parents;
    } else {
        if (!body.body_definition) return map;
        map.parts = &body.body_definition->model.model_parts;
        map.adjuncts = &body.body_definition->model.model_adjuncts;
        map.parents = &body.body_definition->model.model_parents;
    }
    return map;
}

// The component state of a part (adjunct -1) or one of its adjuncts; null outside the body.
const ComponentState* component_state(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const auto& parts = body.parts.parts;
    if (part < 0 || static_cast<size_t>(part) >= parts.size() || !parts[static_cast<size_t>(part)]) return nullptr;
    const BodyPart& p = *parts[static_cast<size_t>(part)];
    if (adjunct < 0) return &p.state;
    if (static_cast<size_t>(adjunct) >= p.adjuncts.size() || !p.adjuncts[static_cast<size_t>(adjunct)])
        return nullptr;
    return &p.adjuncts[static_cast<size_t>(adjunct)]->state;
}

// The last node of exactly that part and adjunct, or -1.
int32_t last_node_of(const NodeMap& map, int32_t part, int32_t adjunct) {
    for (size_t n = map.size(); n-- > 0;)
        if (map.part(n) == part && map.adjunct(n) == adjunct) return static_cast<int32_t>(n);
    return -1;
}

// The nodes the body stands on now: every node whose part or adjunct has its primary-stance byte,
// and the part's own node for a standing adjunct that has no node of its own.
std::vector<uint8_t> standing_mask(const CreatureBody& body, const NodeMap& map) {
    const size_t nodes = map.size();
    std::vector<uint8_t> mask(nodes, 0);
    for (size_t n = 0; n < nodes; ++n) {
        const ComponentState* state = component_state(body, map.part(n), map.adjunct(n));
        if (state && state->primary_stance) mask[n] = 1;
    }
    // The loop above sees nodes, so it cannot notice a standing adjunct that has none. This pass
    // goes through the parts instead and passes the mark on to the part.
    const auto& parts = body.parts.parts;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (!parts[p]) continue;
        for (size_t a = 0; a < parts[p]->adjuncts.size(); ++a) {
            const auto& adjunct = parts[p]->adjuncts[a];
            if (!adjunct || !adjunct->state.primary_stance) continue;
            if (last_node_of(map, static_cast<int32_t>(p), static_cast<int32_t>(a)) >= 0) continue;
            const int32_t own = last_node_of(map, static_cast<int32_t>(p), -1);
            if (own >= 0) mask[static_cast<size_t>(own)] = 1;
        }
    }
    return mask;
}

// A marked node that no other marked node lies above (walking its parent chain to a root).
std::vector<uint8_t> top_mask(const NodeMap& map, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    // Example with parents {-1, 0, 0}: if the first mask marks node 1 and the second node 2, both
    // climb to the unmarked node 0 and then the root, so both are top. With parents {-1, 0, 1} and
    // the same marks, node 2 meets the marked node 1 and drops out, leaving node 1 alone.
    const size_t nodes = map.size();
    std::vector<uint8_t> top(nodes, 0);
    auto marked = [&](size_t n) { return first[n] != 0 || second[n] != 0; };
    for (size_t n = nodes; n-- > 0;) {
        if (!marked(n)) continue;
        bool reaches_root = true;
        int32_t up = map.parent(n);
        // A parent chain is never longer than the node count; a longer one is a loop.
        for (size_t steps = 0; up != -1; ++steps) {
            if (up < 0 || static_cast<size_t>(up) >= nodes || steps >= nodes || marked(static_cast<size_t>(up))) {
                reaches_root = false;
                break;
            }
            up = map.parent(static_cast<size_t>(up));
        }
        top[n] = reaches_root ? 1 : 0;
    }
    return top;
}

bool masks_differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t n = 0; n < a.size() && n < b.size(); ++n)
        if ((a[n] != 0) != (b[n] != 0)) return true;
    return false;
}

// Facings and sequence must keep the same length. The facings are sized first because the move on
// the next line empties the local sequence.
void start_sequence(CreatureBody& body, std::vector<int32_t> sequence, float facing) {
    body.pose_facings.assign(sequence.size(), facing);
    body.pose_sequence = std::move(sequence);
}

// Waits of kind 18 end when the creature begins anything else.
void end_waits(CreatureHandle& handle) {
    auto& actions = handle.creature->active_actions;
    // Walking down keeps the lower indexes valid after a removal. The bound is tested again inside
    // because a removal may take more than one action with it.
    for (size_t k = actions.size(); k-- > 0;) {
        if (k < actions.size() && actions[k] && actions[k]->kind == ACTION_WAIT)
            remove_active_action(handle, static_cast<int32_t>(k));
    }
}

// Appends the action; returns it (the list owns it).
ActiveAction& append_action(CreatureHandle& handle, int16_t kind, int32_t remaining, ActionPayload payload) {
    auto action = std::make_unique<ActiveAction>();
    // Initialisation comes before the fields are set, so it cannot overwrite the kind, duration or
    // payload.
    init_active_action(*action);
    action->kind = kind;
    action->remaining = remaining;
    action->payload = std::move(payload);
    // The reference is taken before ownership moves to the list. The action itself stays at the
    // same heap address, so the reference remains good for as long as the list keeps the action.
    ActiveAction& added = *action;
    add_active_action(handle, std::move(action));
    return added;
}

// Practice of a blow, a throw or a shot: body familiarity, then Strength and Dexterity.
void exercise_strike(CreatureHandle& handle, Creature& creature) {
    // A creature without a valid current mind skips the familiarity step but still trains its body
    // below.
    if (creature.current_mind >= 0 && static_cast<size_t>(creature.current_mind) < creature.minds.size() &&
        creature.minds[static_cast<size_t>(creature.current_mind)])
        refresh_familiarity(handle, 1, creature.minds[static_cast<size_t>(creature.current_mind)]->skills);
    CreatureBody& body = *creature.body;
    for (int32_t attribute : {ATTRIBUTE_STRENGTH, ATTRIBUTE_DEXTERITY}) {
        AdvancingValue& value = body.physical[attribute];
        advance_skill(value, 1, value.maximum);
    }
}

// The duration is 30 ticks divided by the strength ratio: a ratio of 0.5 gives 60 ticks, 2 gives
// 15, and 45 would give 0.67 and is raised to 1. The negated comparisons also catch NaN, and the
// second one catches a quotient too large for int32_t before the cast, where it would be
// undefined. Both cases fall back to the strengthless duration.
int32_t attack_ticks(CreatureBody& body) {
    const double ratio = strength_ratio(body);
    if (!(ratio > 0.0)) return STRENGTHLESS_ATTACK_TICKS;
    const double ticks = ATTACK_BASE_TICKS / ratio;
    if (!(ticks < 2147483647.0)) return STRENGTHLESS_ATTACK_TICKS;
    // Never under a tick: the strike poses play at 2 / ticks.
    return ticks < 1.0 ? 1 : static_cast<int32_t>(ticks);
}

MindIntent* current_intent(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.intents.size())
        return nullptr;
    return creature.intents[static_cast<size_t>(creature.current_mind)].get();
}

// The node the blow is struck with, or -1.
int32_t striking_node(const Creature& creature, const MeleeStrikeBlock& strike, const NodeMap& map) {
    // A natural blow names its part directly. For a held item, the first grasp that holds it
    // decides, and the striking part is the first creature part in that grasp's grasping list. A
    // missing item, an item in no grasp or another value of natural leaves the part at -1, and so
    // no node.
    int32_t part = -1;
    int32_t adjunct = -1;
    if (strike.natural == 1) {
        part = strike.part;
        adjunct = strike.adjunct;
    } else if (strike.natural == 0) {
        const ItemInstance* item = strike.held.item;
        for (const auto& grasp : creature.grasps.grasps) {
            if (!grasp || !item) continue;
            bool holds = false;
            for (const auto& held : grasp->held)
                if (held && held->kind == THING_ITEM && held->item == item) holds = true;
            if (!holds) continue;
            for (const auto& grasping : grasp->grasping) {
                if (grasping && grasping->kind == THING_CREATURE && grasping->part != -1) {
                    part = grasping->part;
                    adjunct = grasping->adjunct;
                    break;
                }
            }
            break;
        }
    }
    if (part == -1) return -1;
    // An adjunct without a node of its own strikes with the node of the part it belongs to.
    const int32_t exact = last_node_of(map, part, adjunct);
    return exact >= 0 ? exact : last_node_of(map, part, -1);
}

void begin_stance_change(Creature& creature, ActiveAction& action) {
    CreatureBody& body = *creature.body;
    const NodeMap map = node_map_of(body);
    const size_t nodes = map.size();
    std::vector<uint8_t> wanted(nodes, 0);
    if (const auto* payload = std::get_if<StancePayload>(&action.payload)) {
        for (size_t k = 0; k < payload->parts.size(); ++k) {
            // The adjunct list may be shorter than the part list; a missing entry counts as -1,
            // the part itself.
            const int32_t adjunct = k < payload->adjuncts.size() ? payload->adjuncts[k] : -1;
            const ComponentState* state = component_state(body, payload->parts[k], adjunct);
            if (state && state->model_part >= 0 && static_cast<size_t>(state->model_part) < nodes)
                wanted[static_cast<size_t>(state->model_part)] = 1;
        }
    }
    rebuild_body_meshes(body, wanted);
    update_held_item_placements(body, creature.grasps, -1, -1);
    const std::vector<uint8_t> standing = standing_mask(body, map);
    const std::vector<uint8_t> top = top_mask(map, wanted, standing);
    // An intermediate pose is needed when the top nodes of both stances together match neither
    // stance. Standing on node 1 and wanting node 2, both children of node 0, gives a top of {1,
    // 2}, which differs from both, so pose 8 is built on those nodes and played before pose 3. If
    // one stance already covers the other, the top equals it and the branch below goes straight to
    // pose 3.
    if (masks_differ(top, wanted) && masks_differ(top, standing)) {
        // Replaces the duration the action was appended with; the direct change below keeps that
        // one.
        action.remaining = STANCE_CHANGE_TICKS;
        rebuild_damaged_mesh(body, 8, top);
        start_sequence(body, {8, 3}, body.facing);
        body.pose_step = 0;
        body.pose_rate = STANCE_POSE_RATE;
        body.pose_progress = 0;
        body.pose_looping = 0;
        copy_pose(body, creature.grasps, 0, 1);
        copy_pose(body, creature.grasps, 2, body.pose_sequence[0]);
        body.target_facing = body.pose_facings[0];
    } else {
        copy_pose(body, creature.grasps, 0, 1);
        copy_pose(body, creature.grasps, 2, 3);
        // A step of -1 marks that no sequence is being played; the pose sequence itself is left
        // untouched.
        body.pose_step = -1;
        body.pose_rate = STANCE_POSE_RATE;
        body.pose_progress = 0;
        body.target_facing = body.facing;
    }
}

void begin_attack(CreatureEntry& entry, Creature& creature, const ActionPayload& order) {
    CreatureHandle& handle = *entry.handle;
    CreatureBody& body = *creature.body;
    // Measured before exercise_strike, so the practice gained from this blow cannot change its own
    // duration.
    const int32_t ticks = attack_ticks(body);
    ActionPayload payload = copy_action_payload(order);
    exercise_strike(handle, creature);
    ActiveAction& action = append_action(handle, ACTION_ATTACK, ticks, std::move(payload));
    // Read from the appended action, since the local payload was moved away. Ending the waits
    // below removes other list elements and leaves this reference valid.
    const AttackPayload& attack = std::get<AttackPayload>(action.payload);
    end_waits(handle);

    body.target_facing = body.facing;
    if (attack.target.kind == THING_CREATURE) {
        CreatureEntry* victim_entry = attack.target.creature;
        if (Creature* victim = creature_of_entry(victim_entry)) {
            // Being attacked raises the aggression of the victim's current mind to 100, before any
            // blow has landed.
            if (MindIntent* intent = current_intent(*victim)) intent->aggression = 100;
            // A tile is 20 units wide, so tiles 7 and 5 with offsets 3 and 1 give 2 * 20 + 2 = 42.
            // The difference is attacker minus victim, the reverse of the direction to the victim,
            // which matches the negated dx and dy in begin_move: both give the same angle for the
            // same direction.
            const float x = static_cast<float>((entry.world_tile_x - victim_entry->world_tile_x) * 20) +
                            (entry.offset_x - victim_entry->offset_x);
            const float y = static_cast<float>((entry.world_tile_y - victim_entry->world_tile_y) * 20) +
                            (entry.offset_y - victim_entry->offset_y);
            body.target_facing = std::atan2(x, y);
        }
    }

    const NodeMap map = node_map_of(body);
    const int32_t node = striking_node(creature, attack.strike, map);
    copy_body_mesh_slot(body, 3, node, standing_mask(body, map));
    // Slots 8 to 10 are the poses of the sequence started below, so held items are placed for each
    // of them first.
    for (int32_t slot = 8; slot <= 10; ++slot) update_held_item_placements(body, creature.grasps, slot, -1);

    // Ties the animation to the duration: 60 ticks give a rate of 0.033 and 15 ticks give 0.133.
    // The division needs ticks to be at least 1, which attack_ticks guarantees.
    body.pose_rate = 2.0f / static_cast<float>(ticks);
    body.pose_progress = 0;
    body.pose_looping = 0;
    body.pose_step = 0;
    start_sequence(body, {8, 9, 10}, body.target_facing);
    copy_pose(body, creature.grasps, 0, 1);
    copy_pose(body, creature.grasps, 2, body.pose_sequence[0]);
}

void begin_move(CreatureHandle& handle, Creature& creature, const MoveOrderPayload& order) {
    CreatureBody& body = *creature.body;
    // Tested before anything on the body changes, so an order refused here leaves pose and facing
    // alone. The cast drops a fraction, so refusal starts at -1.
    if (static_cast<int32_t>(mobility_factor(body, order.mode != 0)) < 0) return;
    const float facing = std::atan2(-order.dx, -order.dy);
    body.target_facing = facing;

    MoveActionPayload move;
    move.dx = order.dx;
    move.dy = order.dy;
    move.dz = order.dz;
    const float length = std::sqrt(order.dx * order.dx + order.dy * order.dy);
    // An order of dx 3 and dy 4 has length 5 and unit direction 0.6, 0.8. A purely vertical or
    // empty move has length 0 and skips the division, keeping the payload's initial ux and uy.
    if (length != 0.0f) {
        move.ux = order.dx / length;
        move.uy = order.dy / length;
    }
    move.mode = order.mode;
    move.pace = order.pace;

    for (auto& action : creature.active_actions) {
        if (!action || action->kind != ACTION_MOVE) continue;
        // A move already running takes the new way in place: same list position, same animation.
        action->payload = move;
        // The running sequence keeps its step and progress while its facings all switch to the new
        // direction.
        for (float& f : body.pose_facings) f = facing;
        return;
    }

    append_action(handle, ACTION_MOVE, PREPARED_KINDS[ORDER_MOVE].ticks, move);
    end_waits(handle);

    // The pace has a floor of 0.01, so the animation still advances at pace 0: the rate is then
    // 0.002, against 0.2 at pace 1.
    body.pose_rate = (order.pace > 0.01f ? order.pace : 0.01f) * 0.2f;
    body.pose_progress = 0;
    body.pose_looping = 1;
    body.pose_step = 0;
    // The body counts as at rest when the origins of meshes 3 and 1 are equal; this decides where
    // the walking cycle is entered.
    const bool at_rest = body.meshes[3].origins == body.meshes[1].origins;
    if (at_rest) {
        start_sequence(body, {4, 5, 6, 7}, facing);
        copy_pose(body, creature.grasps, 0, 1);
        copy_pose(body, creature.grasps, 2, 4);
    } else {
        // The body first returns to rest, then turns and walks.
        start_sequence(body, {7, 4, 5, 6}, facing);
        copy_pose(body, creature.grasps, 0, 1);
        copy_pose(body, creature.grasps, 2, 3);
        // Undoes the target facing set at the top, so the body does not turn while it returns to
        // rest. The new direction waits in the facings of the sequence.
        body.target_facing = body.facing;
    }
}

// The new action is appended first, then older pressure actions that share a hand with it are
// removed, since a hand can press in one place at a time. Pressure applied with other hands goes
// on.
void begin_pressure(CreatureHandle& handle, Creature& creature, const ActionPayload& order) {
    ActiveAction& added = append_action(handle, ACTION_APPLY_PRESSURE, PREPARED_KINDS[ORDER_APPLY_PRESSURE].ticks,
                                        copy_action_payload(order));
    const PressurePayload& pressing = std::get<PressurePayload>(added.payload);
    auto& actions = creature.active_actions;
    bool removed = false;
    bool same_wound = false;
    // From the action before the new one (the last) down to the first.
    for (size_t k = actions.empty() ? 0 : actions.size() - 1; k-- > 0;) {
        // A removal can shrink the list by more than one and shift the new action down to a lower
        // index, so the bound and the identity are both checked on each pass.
        if (k >= actions.size() || !actions[k] || actions[k].get() == &added) continue;
        ActiveAction& old = *actions[k];
        const auto* older = std::get_if<PressurePayload>(&old.payload);
        if (old.kind != ACTION_APPLY_PRESSURE || !older) continue;
        bool shares_hand = false;
        for (const auto& hand : pressing.hands)
            for (const auto& old_hand : older->hands)
                if (hand && old_hand && thing_refs_equal(*hand, *old_hand)) shares_hand = true;
        if (!shares_hand) continue;
        // Compared before the removal, which may free the old action and its wound reference.
        const bool same = thing_refs_equal(older->wound, pressing.wound);
        const size_t before = actions.size();
        remove_active_action(handle, static_cast<int32_t>(k));
        // An action counts as removed when the list really got shorter; the message below depends
        // on that. One removed action on the same wound is enough to choose the adjusting message.
        if (actions.size() < before) {
            removed = true;
            same_wound = same_wound || same;
        }
    }
    if (removed && creature.id == player_creature_id) {
        add_log_message(same_wound ? "&cCYou start to adjust how you are applying pressure to a wound.  "
                                   : "&cCYou remove your grasp from a wound as you move to apply pressure to another one.  ");
    }
    end_waits(handle);
}

// Whether the order carries the payload its kind is built from; a malformed order begins nothing.
bool payload_fits(const PreparedAction& order) {
    // Compares which alternative each variant holds, not the contents. The std::get calls in this
    // file throw on a different alternative, so this must pass before the switch in begin_action.
    return order.payload.index() == new_order_payload(order.kind).index();
}

}  // namespace

void begin_action(CreatureEntry& entry, PreparedAction& order) {
    // The kind indexes PREPARED_KINDS below, so the range has to be checked first.
    if (order.kind < 0 || order.kind >= PREPARED_KIND_COUNT) return;
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    const PreparedKindInfo& info = PREPARED_KINDS[order.kind];
    if (info.action_kind == NO_ACTION_KIND || !payload_fits(order)) return;
    CreatureHandle& handle = *entry.handle;
    CreatureBody& body = *creature->body;

    // Energy is paid after the other checks, so a malformed order or one without an action costs
    // nothing. If it cannot be paid, nothing begins, and a message is logged just for the player's
    // creature.
    if (info.energy > 0 && !spend_energy(body, info.energy)) {
        if (creature->id == player_creature_id && info.exhausted_message) add_log_message(info.exhausted_message);
        return;
    }

    switch (order.kind) {
    case ORDER_ATTACK:
        begin_attack(entry, *creature, order.payload);
        return;
    case ORDER_MOVE:
        begin_move(handle, *creature, std::get<MoveOrderPayload>(order.payload));
        return;
    case ORDER_WAIT:
    case ORDER_LONG_WAIT:
        // A wait takes its length from the order and not from the table, and it leaves waits
        // already running in place.
        append_action(handle, info.action_kind, std::get<WaitPayload>(order.payload).ticks, NoPayload{});
        return;
    case ORDER_APPLY_PRESSURE:
        begin_pressure(handle, *creature, order.payload);
        return;
    default:
        break;
    }

    // The action gets its own copy, so the order keeps its payload and may be freed separately.
    ActionPayload payload = copy_action_payload(order.payload);
    if (order.kind == ORDER_THROW || order.kind == ORDER_FIRE) exercise_strike(handle, *creature);
    ActiveAction& action = append_action(handle, info.action_kind, info.ticks, std::move(payload));
    end_waits(handle);
    // Runs after the append because it may overwrite the remaining ticks of the action in the
    // list.
    if (order.kind == ORDER_CHANGE_STANCE) begin_stance_change(*creature, action);
}
