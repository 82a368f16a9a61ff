#include "sim/throwing.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_physics.h"
#include "platform/message_log.h"
#include "sim/action_payloads.h"
#include "sim/back_refs.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/thing_ref.h"
#include "world/loose_objects.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

constexpr double QUARTER_TURN = 1.570795;
constexpr double TOP_SPEED = 10.0;

// Only a creature target can be aimed at: other kinds register nothing that would keep them alive
// for the length of the throw, so their pointers cannot be trusted.
const CreatureEntry* target_entry(const ThingRef& target) {
    return target.kind == THING_CREATURE ? target.creature : nullptr;
}

double world_gravity() {
    if (universe_state.world_list.empty() || !universe_state.world_list[0]) return 0.0;
    return universe_state.world_list[0]->gravity;
}

// World units from a to b per axis.
void difference(const CreatureEntry& a, const CreatureEntry& b, double& dx, double& dy, double& dz) {
    dx = static_cast<double>(b.world_tile_x - a.world_tile_x) * 20.0 + (b.offset_x - a.offset_x);
    dy = static_cast<double>(b.world_tile_y - a.world_tile_y) * 20.0 + (b.offset_y - a.offset_y);
    dz = static_cast<double>(b.world_tile_z - a.world_tile_z) * 20.0 + (b.offset_z - a.offset_z);
}

int64_t body_strength_sum(const CreatureEntry& thrower) {
    Creature* creature = creature_of_entry(&thrower);
    if (!creature || !creature->body) return 0;
    CreatureBody& body = *creature->body;
    int64_t sum = 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        sum += part_strength(body, static_cast<int32_t>(p), -1, true);
        for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a)
            sum += part_strength(body, static_cast<int32_t>(p), static_cast<int32_t>(a), true);
    }
    return sum;
}

// The aim with a known speed; true when the target is out of reach.
bool aim(const CreatureEntry& thrower, const CreatureEntry& target, double speed, float& out_angle, float& out_speed) {
    out_speed = static_cast<float>(speed);
    out_angle = 0.0f;
    double dx = 0, dy = 0, dz = 0;
    difference(thrower, target, dx, dy, dz);
    const double x = std::sqrt(dx * dx + dy * dy);
    const double y = dz;
    const double g = world_gravity();
    if (x == 0.0) {
        if (g != 0.0) {
            if (y <= 0.0) return false;  // straight down: it falls there
            out_angle = static_cast<float>(QUARTER_TURN);
            if (speed <= 0.0) return true;
            return !(y <= speed * speed * 0.5 / g);
        }
        out_angle = static_cast<float>(y > 0 ? QUARTER_TURN : y < 0 ? -QUARTER_TURN : 0.0);
    }
    if (speed <= 0.0) return true;
    if (g == 0.0) {
        out_angle = static_cast<float>(std::atan2(y, x));
        return false;
    }
    auto height = [&](double theta) {
        const double c = std::cos(theta);
        return x * std::tan(theta) - g * x * x / (2.0 * speed * speed * c * c);
    };
    const double theta0 = std::atan(speed * speed / (g * x));
    if (height(theta0) < y) return true;
    // Bisect below the highest-reaching angle: the lower of the two trajectories.
    double angle = theta0;
    double step = (theta0 + QUARTER_TURN) / 2.0;
    for (int i = 0; i < 20; ++i) {
        const double d = height(angle) - y;
        if (d > 0)
            angle -= step;
        else if (d < 0)
            angle += step;
        else
            break;
        step /= 2.0;
    }
    out_angle = static_cast<float>(angle);
    return false;
}

// Lets the held item fly from the hand that holds it toward the target, then out of every grasp.
void launch_held(ItemInstance* item, CreatureEntry& thrower, float angle, float speed, const ThingRef& target) {
    const CreatureEntry* aimed = target_entry(target);
    Creature* creature = creature_of_entry(&thrower);
    if (!item || !aimed || !creature) return;
    const double h = speed * std::cos(angle);
    const double v = speed * std::sin(angle);
    double dx = 0, dy = 0, dz = 0;
    difference(thrower, *aimed, dx, dy, dz);
    const double d = std::sqrt(dx * dx + dy * dy);
    const float vx = d > 0 ? static_cast<float>(dx * h / d) : 0.0f;
    const float vy = d > 0 ? static_cast<float>(dy * h / d) : 0.0f;
    GraspSet& grasps = creature->grasps;
    for (size_t g = grasps.grasps.size(); g-- > 0;) {
        const Grasp& grasp = *grasps.grasps[g];
        for (size_t k = 0; k < grasp.held.size(); ++k) {
            const ThingRef* held = grasp.held[k].get();
            if (!held || held->kind != THING_ITEM || held->item != item) continue;
            LooseObject* flying = launch_held_item(thrower, grasps, static_cast<int32_t>(g), static_cast<int32_t>(k),
                                                   vx, vy, static_cast<float>(v), 0.0f, 0.0f, 0.0f);
            if (flying && d > 0) {
                flying->orientation[0] = static_cast<float>(dx / d);
                flying->orientation[1] = static_cast<float>(-dy / d);
                flying->orientation[2] = 0.0f;
            }
            drop_back_refs_of_kind(item->back_refs, BACKREF_GRASP);
            return;
        }
    }
}

bool is_player_actor(int32_t creature_index, const Creature& creature) {
    return creature_index == player_index || creature.id == player_creature_id;
}

ThingRef item_thing(ItemInstance* item, int16_t component) {
    ThingRef ref;
    ref.kind = THING_ITEM;
    ref.item = item;
    ref.components[0] = component;
    return ref;
}

template <class Payload>
Payload* action_payload(int32_t creature_index, int32_t action_index, CreatureEntry*& entry, Creature*& creature) {
    if (creature_index < 0 || static_cast<size_t>(creature_index) >= creature_list.size()) return nullptr;
    entry = creature_list[static_cast<size_t>(creature_index)].get();
    creature = creature_of_entry(entry);
    if (!creature || action_index < 0 || static_cast<size_t>(action_index) >= creature->active_actions.size())
        return nullptr;
    return std::get_if<Payload>(&creature->active_actions[static_cast<size_t>(action_index)]->payload);
}

}  // namespace

bool plan_throw(const ThingRef& thing, const CreatureEntry& thrower, float& out_angle, float& out_speed,
                const ThingRef& target) {
    out_angle = 0.0f;
    out_speed = 0.0f;
    const CreatureEntry* aimed = target_entry(target);
    if (!aimed) return true;
    const double strength = static_cast<double>(body_strength_sum(thrower));
    const double weight = thing.kind == THING_ITEM && thing.item ? item_weight(*thing.item) : 0.0;
    const double speed = std::min(weight > 0 ? strength / weight * 0.0005 : TOP_SPEED, TOP_SPEED);
    return aim(thrower, *aimed, speed, out_angle, out_speed);
}

bool plan_shot(const ThingRef& ammunition, const ThingRef& weapon, const CreatureEntry& shooter, float& out_angle,
               float& out_speed, const ThingRef& target) {
    out_angle = 0.0f;
    out_speed = 0.0f;
    const CreatureEntry* aimed = target_entry(target);
    if (!aimed) return true;
    const double weight = weapon.kind == THING_ITEM && weapon.item ? item_weight(*weapon.item) : 0.0;
    const double length = ammunition.kind == THING_ITEM && ammunition.item
                              ? get_component_length(*ammunition.item, ammunition.components[0])
                              : 0.0;
    const double drive = weight > length ? length : static_cast<double>(body_strength_sum(shooter));
    double speed = 0.0;
    if (weight <= 0)
        speed = TOP_SPEED;
    else if (drive > 0)
        speed = drive / weight * 0.0025;
    return aim(shooter, *aimed, std::min(speed, TOP_SPEED), out_angle, out_speed);
}

void launch_thrown_item(const ThingRef& thing, CreatureEntry& thrower, float angle, float speed,
                        const ThingRef& target) {
    if (thing.kind != THING_ITEM) return;
    launch_held(thing.item, thrower, angle, speed, target);
}

void launch_shot(const ThingRef& ammunition, const ThingRef&, CreatureEntry& shooter, float angle, float speed,
                 const ThingRef& target) {
    if (ammunition.kind != THING_ITEM) return;
    launch_held(ammunition.item, shooter, angle, speed, target);
}

bool complete_throw(int32_t creature_index, int32_t action_index) {
    CreatureEntry* entry = nullptr;
    Creature* creature = nullptr;
    ThrowPayload* payload = action_payload<ThrowPayload>(creature_index, action_index, entry, creature);
    if (!payload) return true;
    const ThingRef thing = item_thing(payload->strike.thrown.item, payload->strike.thrown.component);
    float angle = 0.0f, speed = 0.0f;
    if (plan_throw(thing, *entry, angle, speed, payload->target)) {
        if (is_player_actor(creature_index, *creature)) add_log_message("&cWThe item is too heavy to reach the target.");
        return true;
    }
    launch_thrown_item(thing, *entry, angle, speed, payload->target);
    return true;
}

bool complete_fire(int32_t creature_index, int32_t action_index) {
    CreatureEntry* entry = nullptr;
    Creature* creature = nullptr;
    FirePayload* payload = action_payload<FirePayload>(creature_index, action_index, entry, creature);
    if (!payload) return true;
    const ThingRef ammunition = item_thing(payload->strike.ammunition.item, payload->strike.ammunition.component);
    const ThingRef weapon = item_thing(payload->strike.weapon.item, payload->strike.weapon.component);
    float angle = 0.0f, speed = 0.0f;
    if (plan_shot(ammunition, weapon, *entry, angle, speed, payload->target)) {
        if (is_player_actor(creature_index, *creature))
            add_log_message("&cWThe ammunition is too heavy to reach the target.");
        return true;
    }
    launch_shot(ammunition, weapon, *entry, angle, speed, payload->target);
    return true;
}
