/*
 * Splits one component off an item into a new world item, and decides by a random draw whether a
 * blow causes that. check_weapon_break makes the draw, keeps the old name for the messages, calls
 * break_off_piece, then throws first the piece and later the rest of the item with small random
 * speeds. The piece starts as a copy of the whole item, and the gone marks on the components then
 * tell which side has what. The grasps are searched twice: for the body part the piece flies from,
 * and for the slot the item is thrown from.
 */
#include "sim/weapon_break.h"

#include <memory>
#include <string>

#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_copy.h"
#include "items/item_names.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/back_refs.h"
#include "sim/creature.h"
#include "world/loose_objects.h"

namespace {

// The largest draw, 25, gives a speed of about 0.077 on one axis.
constexpr float FLING_SCALE = 0.003076923f;

// Whether the chain of parents above component j reaches `ancestor` (j itself not counted); a
// chain that loops or leaves the item stops.
bool hangs_from(const ItemInstance& item, size_t j, int32_t ancestor) {
    int32_t at = item.components[j].parent;
    for (size_t steps = 0; at >= 0 && static_cast<size_t>(at) < item.components.size() && steps < item.components.size();
         ++steps) {
        if (at == ancestor) return true;
        at = item.components[static_cast<size_t>(at)].parent;
    }
    return false;
}

bool holds_item(const Grasp& grasp, const ItemInstance& item) {
    for (const auto& held : grasp.held)
        if (held && held->kind == THING_ITEM && held->item == &item) return true;
    return false;
}

// One speed: a draw of -25..25 scaled.
float fling() { return static_cast<float>(random_below(51) - 25) * FLING_SCALE; }

}  // namespace

ItemInstance* break_off_piece(ItemInstance& item, int32_t component, bool split) {
    if (component < 0 || static_cast<size_t>(component) >= item.components.size()) return nullptr;
    auto made = std::make_unique<ItemInstance>();
    // The id and serial are set after the copy, so the piece ends up with its own whatever the
    // copy brought along.
    copy_item(*made, item);
    made->id = item_next_id++;
    made->serial = item_next_serial++;
    // The world takes ownership here; the reference is what the rest of the function works on.
    ItemInstance& piece = *add_item_to_world(std::move(made));
    const size_t c = static_cast<size_t>(component);
    if (split)
        split_component(item.components[c].data, piece.components[c].data, item.components[c].kind);
    else
        item.components[c].gone = 1;
    // With parents 0 <- 1 <- 2 and component 1 split, 2 is marked gone in the item, 0 is marked
    // gone in the piece, and 1 stays in both. Without split, 1 is gone in the item and stays in
    // the piece.
    if (item.components.size() > 1)
        for (size_t j = 0; j < item.components.size(); ++j) {
            // Without split this also passes over the component itself, marked gone just above, so
            // the piece keeps it.
            if (item.components[j].gone) continue;
            if (hangs_from(item, j, component))
                item.components[j].gone = 1;
            else if (j != c || !split)
                piece.components[j].gone = 1;
        }
    return &piece;
}

void check_weapon_break(CreatureEntry& holder, ItemInstance& item, int32_t component, int32_t load) {
    Creature* creature = creature_of_entry(&holder);
    if (!creature) return;
    // Damage 500 under load 2000 gives 1000, a chance of 1 in 10. A threshold of 10000 or more
    // breaks for certain, and 0 or less cannot break. The product is taken in 64 bits before the
    // division.
    const int64_t threshold = static_cast<int64_t>(get_component_damage(item, component, false)) * load / 1000;
    if (random_below(10000) >= threshold) return;
    // Named as it was before it broke.
    std::string name = get_item_name(item, false);
    std::string what;
    if (item.components.size() > 1 && item.class_index >= 0) what = get_component_name(item, component) + " of the ";
    ItemInstance* piece = break_off_piece(item, component, true);
    GraspSet& grasps = creature->grasps;
    int32_t part = 0, adjunct = -1;
    for (const auto& grasp : grasps.grasps) {
        if (!grasp || !holds_item(*grasp, item)) continue;
        // The last ref that names the holder with a part other than 1 wins; without one the piece
        // starts from part 0.
        for (const auto& ref : grasp->grasping)
            if (ref && ref->kind == THING_CREATURE && ref->creature == &holder && ref->part != 1) {
                part = ref->part;
                adjunct = ref->adjunct;
            }
        break;
    }
    // The third draw is the first component.
    const float d1 = fling(), d2 = fling(), d3 = fling();
    if (piece) launch_from_body_part(holder, part, adjunct, d3, d2, d1, 0, 0, 0, piece);
    add_log_message("&cOThe " + what + name + " breaks!");
    add_log_message("&cOThe pieces of the " + name + " fall away.");
    // Searches from the last grasp down and stops after one launch, so no index is used again once
    // the item has been thrown.
    for (int32_t g = static_cast<int32_t>(grasps.grasps.size()) - 1; g >= 0; --g) {
        Grasp& grasp = *grasps.grasps[static_cast<size_t>(g)];
        int32_t held = -1;
        for (size_t h = 0; h < grasp.held.size(); ++h)
            if (grasp.held[h] && grasp.held[h]->kind == THING_ITEM && grasp.held[h]->item == &item) held = static_cast<int32_t>(h);
        if (held < 0) continue;
        const float a = fling(), b = fling(), c = fling();
        launch_held_item(holder, grasps, g, held, c, b, a, 0, 0, 0);
        drop_back_refs_of_kind(item.back_refs, BACKREF_GRASP);
        break;
    }
}
