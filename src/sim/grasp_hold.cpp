/*
 * Tests whether a hand can still carry its load and empties it when it cannot. The parts' strength
 * is summed and compared with the need; on failure each held item is launched with a random speed,
 * reported if someone should know, and the grasp is removed last.
 */
#include "sim/grasp_hold.h"

#include <string>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_names.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "world/loose_objects.h"

namespace {

// A dropped item leaves the hand at up to 0.2 units a tick along each axis.
constexpr float DROP_SPEED_STEP = 0.008f;

float draw_drop_speed() { return static_cast<float>(random_below(51) - 25) * DROP_SPEED_STEP; }

}  // namespace

// Only creature parts in the grasp add force. A sum of 1239 counts as 123, so it meets a need of
// 123 but not of 124. Without a body the force is 0.
bool grasp_is_strong_enough(Creature& creature, const Grasp& grasp, int32_t need) {
    int64_t force = 0;
    if (creature.body) {
        for (const auto& ref : grasp.grasping) {
            if (ref->kind != THING_CREATURE || ref->part < 0) continue;
            force += part_strength(*creature.body, ref->part, ref->adjunct, true);
        }
    }
    return static_cast<int64_t>(static_cast<double>(force) * 0.1) >= need;
}

bool check_grasp_hold(CreatureEntry& entry, int32_t grasp_index, int32_t need, bool visible, bool jolted) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || grasp_index < 0 || static_cast<size_t>(grasp_index) >= creature->grasps.grasps.size()) return false;
    Grasp& grasp = *creature->grasps.grasps[static_cast<size_t>(grasp_index)];
    if (grasp_is_strong_enough(*creature, grasp, need)) return false;

    const bool is_player = creature->id == player_creature_id;
    for (size_t i = 0; i < grasp.held.size(); ++i) {
        const ThingRef& held = *grasp.held[i];
        if (held.kind != THING_ITEM || !held.item) continue;
        const float vx = draw_drop_speed();
        const float vy = draw_drop_speed();
        const float vz = draw_drop_speed();
        // Three more draws once turned the item; they are kept so the draws stay in step.
        random_below(51);
        random_below(51);
        random_below(51);
        // The pointer is copied out before the launch, so the name below is not read through the
        // grasp's own record.
        ItemInstance* item = held.item;
        launch_held_item(entry, creature->grasps, grasp_index, static_cast<int32_t>(i), vx, vy, vz, 0, 0, 0);
        // Visibility is tested after the draws and the launch, so it changes neither the random
        // sequence nor what falls.
        if (!visible && !is_player) continue;
        const std::string name = get_item_name(*item, false);
        std::string text = "&cYThe " + name + (jolted ? " is jolted from " : " falls from ");
        if (is_player) {
            text += "your";
        } else {
            const CreatureBody* body = creature->body.get();
            text += std::string(body ? text_or_empty(body->name) : "") + " the " +
                    species_name(body ? body->species : -1) + "'s";
        }
        text += " ineffectual grasp.  ";
        add_log_message(text);
    }
    // Removed only after the loop, which still uses the grasp and its index.
    remove_grasp(creature->grasps, grasp_index, false, true);
    return true;
}
