/*
 * Checks whether an item can go onto a body, and ties it on or takes it off by editing a grasp
 * set. A worn item is simply held by a grasp in GRASP_TIED mode, whose grasping side names the
 * wearer's part and whose held side names the item. can_put_on only reads the payload, and
 * put_on_item does not call it, so a caller that cares about lost parts or components has to ask
 * first. With parts listed, tie_on makes the ties agree with the list; with none, the item is
 * dropped.
 */
#include "sim/put_on.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_kind_data.h"
#include "sim/action_payloads.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/action_completion.h"
#include "sim/thing_ref.h"

namespace {

// Null covers a target of another kind as well as a creature or component without a body;
// can_put_on then skips its part check.
CreatureBody* target_body(const ThingRef& target) {
    if (target.kind == THING_CREATURE) {
        Creature* creature = creature_of_entry(target.creature);
        return creature ? creature->body.get() : nullptr;
    }
    if (target.kind == THING_ITEM && target.item) {
        // A component of -1 names the item as a whole, and its body is looked for in component 0.
        const int32_t index = target.components[0] == -1 ? 0 : target.components[0];
        if (index < 0 || static_cast<size_t>(index) >= target.item->components.size()) return nullptr;
        const ItemBodyData* data = target.item->components[static_cast<size_t>(index)].as<ItemBodyData>();
        return data ? data->body.get() : nullptr;
    }
    return nullptr;
}

// A part or adjunct the body does not have counts as gone.
bool component_gone(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const auto& parts = body.parts.parts;
    if (part < 0 || static_cast<size_t>(part) >= parts.size() || !parts[static_cast<size_t>(part)]) return true;
    const BodyPart& body_part = *parts[static_cast<size_t>(part)];
    // An adjunct of -1 asks about the part itself.
    if (adjunct == -1) return body_part.state.gone != 0;
    if (adjunct < 0 || static_cast<size_t>(adjunct) >= body_part.adjuncts.size() ||
        !body_part.adjuncts[static_cast<size_t>(adjunct)])
        return true;
    return body_part.adjuncts[static_cast<size_t>(adjunct)]->state.gone != 0;
}

bool holds_item(const Grasp& grasp, const ItemInstance* item) {
    for (const auto& held : grasp.held)
        if (held && held->kind == THING_ITEM && held->item == item) return true;
    return false;
}

bool grasps_with_part(const Grasp& grasp, const CreatureEntry* creature, int32_t part, int32_t adjunct) {
    for (const auto& ref : grasp.grasping)
        if (ref && ref->kind == THING_CREATURE && ref->creature == creature && ref->part == part &&
            ref->adjunct == adjunct)
            return true;
    return false;
}

// Compares addresses and never looks through `grasp`, so a pointer to a grasp already removed
// gives -1 instead of a bad read.
int32_t index_in_set(const GraspSet& set, const Grasp* grasp) {
    for (size_t i = 0; i < set.grasps.size(); ++i)
        if (set.grasps[i].get() == grasp) return static_cast<int32_t>(i);
    return -1;
}

// The adjunct and component lists run parallel to the part list but may be shorter; a missing
// entry reads as the fallback.
int32_t entry_at(const std::vector<int32_t>& list, size_t j, int32_t fallback) {
    return j < list.size() ? list[j] : fallback;
}

void tie_on(PutOnPayload& payload, CreatureEntry& target, Creature& creature, GraspSet& set) {
    // The hands let go of what they carry to be put on.
    // A listed grasp is looked up in the set before it is read: one listed twice is gone by its
    // second turn, and one no longer in the set is only dropped from the list.
    for (size_t i = payload.grasps.size(); i-- > 0;) {
        if (i >= payload.grasps.size()) continue;
        const int32_t at = index_in_set(set, payload.grasps[i]);
        // Grasps already tied stay both in the set and in the payload's list; only carrying ones
        // are let go.
        if (at >= 0 && set.grasps[static_cast<size_t>(at)]->mode == GRASP_TIED) continue;
        if (at >= 0) remove_grasp(set, at, false, true);
        payload.grasps.erase(payload.grasps.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Marks where the old grasps end. `kept` has one byte for each of them, and the last loop
    // stays below the mark. With ties on parts 2 and 7 and a list of 2 and 5, the tie on 2 is
    // kept, 5 gets a new one and 7 comes undone.
    const size_t before = set.grasps.size();
    std::vector<uint8_t> kept(before, 0);
    for (size_t j = 0; j < payload.parts.size(); ++j) {
        const int32_t part = payload.parts[j];
        const int32_t adjunct = entry_at(payload.adjuncts, j, -1);
        bool found = false;
        for (size_t g = 0; g < before && g < set.grasps.size(); ++g) {
            const Grasp* grasp = set.grasps[g].get();
            // The mode is not looked at: whichever old grasp joins this item to this part and
            // adjunct counts, and no second one is made.
            if (grasp && holds_item(*grasp, payload.item) && grasps_with_part(*grasp, &target, part, adjunct)) {
                kept[g] = 1;
                found = true;
                break;
            }
        }
        if (found) continue;
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->creature = &target;
        holder->part = static_cast<int16_t>(part);
        holder->adjunct = static_cast<int16_t>(adjunct);
        grasp->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = payload.item;
        held->components[0] = static_cast<int16_t>(entry_at(payload.first_item_indices, j, -1));
        held->components[1] = static_cast<int16_t>(entry_at(payload.second_item_indices, j, -1));
        grasp->held.push_back(std::move(held));
        grasp->mode = GRASP_TIED;
        grasp->grip = GRIP_TIGHT;
        grasp->defending = 1;
        grasp->supporting = 0;
        attach_grasp(set, creature.body.get(), std::move(grasp), false);
    }
    // Ties on parts no longer listed come undone.
    for (size_t g = std::min(before, set.grasps.size()); g-- > 0;) {
        // Going from the end, a removal cannot shift the slots still to be visited, so `g` stays
        // in step with `kept`.
        const Grasp* grasp = set.grasps[g].get();
        if (!kept[g] && grasp && holds_item(*grasp, payload.item))
            remove_grasp(set, static_cast<int32_t>(g), false, true);
    }
}

}  // namespace

bool can_put_on(const PutOnPayload& payload) {
    if (!payload.item) return false;
    if (const CreatureBody* body = target_body(payload.target))
        for (size_t j = 0; j < payload.parts.size(); ++j)
            if (component_gone(*body, payload.parts[j], entry_at(payload.adjuncts, j, -1))) return false;
    const auto& components = payload.item->components;
    for (int32_t index : payload.first_item_indices) {
        // One lost component is enough to refuse the item when it goes on as a whole.
        if (index == -1) {  // the whole item
            for (const ItemComponent& component : components)
                if (component.gone) return false;
            continue;
        }
        if (index < 0 || static_cast<size_t>(index) >= components.size()) return false;
        if (components[static_cast<size_t>(index)].gone) return false;
    }
    return true;
}

void put_on_item(PutOnPayload& payload) {
    if (payload.target.kind != THING_CREATURE || !payload.target.creature || !payload.item) return;
    CreatureEntry& target = *payload.target.creature;
    Creature* creature = creature_of_entry(&target);
    if (!creature || !creature->body) return;
    if (!payload.parts.empty()) {
        // The payload may bring its own grasp set; otherwise the ties go into the creature's.
        tie_on(payload, target, *creature, payload.grasp_set ? *payload.grasp_set : creature->grasps);
        return;
    }
    drop_held_item(target, *creature, payload.item);
}
