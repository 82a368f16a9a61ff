/*
 * Carries out the fire, strike option, throw, attack and pick-up commands for the player. Each
 * verb looks the player up, checks that acting is possible, then, except for the attack and strike
 * option, gathers candidates in view.targets. No candidate gives a log message, a single one is
 * acted on at once, and several open the bottom panel's chooser with the list left in place as its
 * rows. Throws and shots become prepared actions whose strikers name the holding grasp; attacks go
 * to plan_attack. Because view.targets is shared, anything needed from it must be copied before it
 * is refilled or cleared.
 */
#include "ui/view_verbs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "platform/message_log.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "sim/action_queues.h"
#include "sim/behaviour.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "ui/view_standins.h"

namespace {

// Items lie within reach when at most this far from the player, in world units.
constexpr float PICK_UP_REACH = 15.0f;
// Edge of a tile in world units. Offsets inside a tile use the same unit, so the two can be added.
constexpr float TILE_UNITS = 20.0f;
// A chooser shows six rows of 20 pixels before it scrolls.
constexpr int32_t CHOOSER_VISIBLE_ROWS = 6;
constexpr int32_t CHOOSER_ROW_PIXELS = 20;

// Borrowed pointers, looked up again by each function that needs them and not kept between calls,
// since the creature list and the intents can change in the meantime.
struct Player {
    CreatureEntry* entry = nullptr;
    Creature* creature = nullptr;
    MindIntent* intent = nullptr;
};

// The player's entry, creature and current intent; false when any is missing.
bool find_player(Player& player) {
    player.entry = find_player_entry();
    player.creature = creature_of_entry(player.entry);
    // The verbs use entry, creature and intent without further null checks, so a caller must stop
    // when this returns false.
    if (!player.creature || player_mind_index < 0 ||
        static_cast<size_t>(player_mind_index) >= player.creature->intents.size())
        return false;
    player.intent = player.creature->intents[static_cast<size_t>(player_mind_index)].get();
    return player.intent != nullptr;
}

// The creature the player's secondary target names, or null when it names none or an entry that
// is no longer in creature_list (a stale pointer must not reach the planner).
CreatureEntry* secondary_target_creature(const MindIntent& intent) {
    const ThingRef& target = intent.secondary_target;
    if (target.kind != THING_CREATURE || !target.creature) return nullptr;
    // Only addresses are compared, so the target pointer is not dereferenced until a listed entry
    // has matched it.
    for (const auto& entry : creature_list)
        if (entry.get() == target.creature) return target.creature;
    return nullptr;
}

// The checks shared by F, K, T and k: a designated creature, then idleness.
CreatureEntry* target_when_free(const Player& player, const char* busy_message) {
    // The target is checked before idleness, so a busy player without a target sees only the
    // message about designating one.
    CreatureEntry* target = secondary_target_creature(*player.intent);
    if (!target) {
        add_log_message("&WYou must designate a target first.");
        return nullptr;
    }
    if (!is_creature_idle(*player.entry->handle, 0)) {
        add_log_message(busy_message);
        return nullptr;
    }
    return target;
}

// The held striker of a payload: the item and component a reference names, held in the player's
// grasps; false when no grasp of the player holds it.
bool fill_held_striker(HeldStriker& striker, GraspSet& grasps, const ThingRef& thing) {
    if (thing.kind != THING_ITEM || !thing.item) return false;
    // The striker is written only after a holding grasp is found; on false it keeps its old
    // contents. The component comes from the reference passed in, while held points at the grasp's
    // own reference.
    const HoldingGrasp holding = find_holding_grasp(grasps, thing.item);
    if (!holding.grasp) return false;
    striker.item = thing.item;
    striker.component = thing.components[0];
    striker.grasp_set = &grasps;
    striker.grasp = holding.grasp;
    striker.held = holding.held;
    return true;
}

// A whole-item reference (kind 2 with its indices reset) to the item.
ThingRef whole_item_ref(ItemInstance* item) {
    ThingRef ref;
    ref.kind = THING_ITEM;
    reset_thing_ref(ref);
    ref.item = item;
    return ref;
}

// The component a pick-up takes hold of: the class's grasp component, or the first one left
// when that one is gone; -1 when every component is gone.
int16_t component_to_hold(const ItemInstance& item) {
    // Component 0 is tried first when the item's class is not found. Example: with a grasp
    // component of 2 that is gone and component 0 gone too, the loop below returns 1.
    int32_t wanted = 0;
    if (item.class_index >= 0 && static_cast<size_t>(item.class_index) < item_classes.size() &&
        item_classes[static_cast<size_t>(item.class_index)])
        wanted = item_classes[static_cast<size_t>(item.class_index)]->grasp_component;
    if (wanted >= 0 && static_cast<size_t>(wanted) < item.components.size() &&
        !item.components[static_cast<size_t>(wanted)].gone)
        return static_cast<int16_t>(wanted);
    for (size_t i = 0; i < item.components.size(); ++i)
        if (!item.components[i].gone) return static_cast<int16_t>(i);
    return -1;
}

// The items lying within reach of the player, block by block from the last loaded one.
void gather_items_in_reach(GameViewState& view, const CreatureEntry& player) {
    // The test compares b before lowering it, so the body sees size - 1 down to 0 and an empty
    // list makes no pass. An unsigned index could not be tested with >= 0.
    for (size_t b = loaded_blocks.size(); b-- > 0;) {
        const MapBlock* block = loaded_blocks[b];
        if (!block) continue;
        for (int x = 0; x < BLOCK_TILES_X; ++x)
            for (int y = 0; y < BLOCK_TILES_Y; ++y)
                for (int z = 0; z < BLOCK_TILES_Z; ++z) {
                    const MapTile& tile = block->tiles[static_cast<size_t>(block_tile_index(x, y, z))];
                    // The index is looked up in this block's own_kinds only when the tile carries
                    // the flag; other tiles are skipped.
                    if (!(tile.flags & TILE_OWN_KIND)) continue;
                    if (tile.kind_index < 0 || static_cast<size_t>(tile.kind_index) >= block->own_kinds.size()) continue;
                    const TileKind* kind = block->own_kinds[static_cast<size_t>(tile.kind_index)].get();
                    if (!kind) continue;
                    // Tile differences in integers first, so far tiles keep their precision.
                    const float dx = static_cast<float>(block->origin_x + x - player.world_tile_x) * TILE_UNITS;
                    const float dy = static_cast<float>(block->origin_y + y - player.world_tile_y) * TILE_UNITS;
                    const float dz = static_cast<float>(block->origin_z + z - player.world_tile_z) * TILE_UNITS;
                    for (size_t i = kind->contents.size(); i-- > 0;) {
                        const MapContent* content = kind->contents[i];
                        if (!content || content->kind != CONTENT_ITEM_PLACEMENT || !content->placement) continue;
                        const GroundItemPlacement& placed = *content->placement;
                        if (!placed.item) continue;
                        // Tile distance plus the difference of the offsets inside the tiles.
                        // Example: an item one tile east at offset 2, with the player at offset
                        // 12, gives 20 + 2 - 12 = 10, within reach on that axis. With equal
                        // offsets it would be 20 and out of reach. A distance of exactly 15 still
                        // counts.
                        const float ex = dx + placed.offset_x - player.offset_x;
                        const float ey = dy + placed.offset_y - player.offset_y;
                        const float ez = dz + placed.height - player.offset_z;
                        if (std::sqrt(ex * ex + ey * ey + ez * ez) > PICK_UP_REACH) continue;
                        const int16_t component = component_to_hold(*placed.item);
                        if (component < 0) continue;  // nothing of it is left to take hold of
                        ThingRef ref = whole_item_ref(placed.item);
                        // The row carries the component to take hold of, so it reaches
                        // queue_pick_up along with the item.
                        ref.components[0] = component;
                        view.targets.push_back(ref);
                    }
                }
    }
}

}

HoldingGrasp find_holding_grasp(GraspSet& set, const ItemInstance* item) {
    HoldingGrasp found;
    // Without this, a null item would match a held item reference whose own item is null.
    if (!item) return found;
    for (const auto& grasp : set.grasps) {
        if (!grasp) continue;
        // The search goes on after a match, so a later grasp replaces an earlier one.
        for (const auto& held : grasp->held)
            if (held && held->kind == THING_ITEM && held->item == item) {
                found.grasp = grasp.get();
                found.held = held.get();
            }
    }
    return found;
}

void open_chooser(GameViewState& view, int16_t mode) {
    size_t rows = view.targets.size();
    Player player;
    // Strike options are not in view.targets; their rows are counted from the player's intent, and
    // a missing player counts as none.
    if (mode == CHOOSER_STRIKE_OPTION) rows = find_player(player) ? player.intent->strike_options.size() : 0;
    view.chooser_mode = mode;
    view.bottom_panel_open = 1;
    view.bottom_panel_size = 0;
    view.chooser_scroll = 0;
    // Nine rows give (9 - 6) * 20 = 60 pixels of scroll; four rows give -40, raised to 0. The
    // count is made signed before the subtraction, as an unsigned one would wrap round for short
    // lists.
    view.chooser_scroll_limit =
        std::max<int32_t>(0, (static_cast<int32_t>(rows) - CHOOSER_VISIBLE_ROWS) * CHOOSER_ROW_PIXELS);
    // Comes last so that the layout is computed with the panel fields already changed.
    compute_screen_layout(view);
}

void queue_throw_order(const ThingRef& thing) {
    Player player;
    if (!find_player(player)) return;
    ThrowPayload payload;
    // A thing that no grasp holds any more ends the call before an order is made. Target and
    // idleness are not checked here; throw_command does that before calling.
    if (!fill_held_striker(payload.strike.thrown, player.creature->grasps, thing)) return;
    payload.target = player.intent->secondary_target;
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_THROW;
    order->payload = std::move(payload);
    // Ownership of the order passes to the queue function, so it must not be used after this line.
    queue_prepared_action(*player.entry->handle, *player.intent, std::move(order));
}

void queue_fire_order(const ThingRef& ammunition, const ThingRef& weapon) {
    Player player;
    if (!find_player(player)) return;
    FirePayload payload;
    // Ammunition and weapon must both be found in the player's grasps; if either is missing,
    // nothing is queued.
    if (!fill_held_striker(payload.strike.ammunition, player.creature->grasps, ammunition)) return;
    if (!fill_held_striker(payload.strike.weapon, player.creature->grasps, weapon)) return;
    payload.target = player.intent->secondary_target;
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_FIRE;
    order->payload = std::move(payload);
    queue_prepared_action(*player.entry->handle, *player.intent, std::move(order));
}

void fire_command(GameViewState& view) {
    Player player;
    if (!find_player(player)) return;
    if (!target_when_free(player, "&WYou cannot fire anything right now.")) return;
    GraspSet& grasps = player.creature->grasps;
    list_firing_weapons(view, grasps);
    if (view.targets.size() > 1) {
        // Clears the weapon of an earlier shot, so it is not taken for the current choice while
        // the weapon chooser is open.
        view.chosen_weapon = ThingRef{};
        open_chooser(view, CHOOSER_WEAPON);
        return;
    }
    if (view.targets.empty()) {
        add_log_message("&cWYou don't have anything to fire.");
        return;
    }
    // Copied out because list_ammunition refills view.targets, which would invalidate a reference
    // to its first row.
    view.chosen_weapon = view.targets.front();
    list_ammunition(view, grasps, view.chosen_weapon);
    if (view.targets.size() > 1) {
        open_chooser(view, CHOOSER_AMMUNITION);
        return;
    }
    if (view.targets.empty()) {
        add_log_message("&cWYou don't have anything to fire.");
        return;
    }
    // A copy, since clearing the list destroys the row that front() refers to.
    const ThingRef ammunition = view.targets.front();
    view.targets.clear();
    queue_fire_order(ammunition, view.chosen_weapon);
}

void strike_option_command(GameViewState& view) {
    Player player;
    if (!find_player(player)) return;
    CreatureEntry* target = target_when_free(player, "&WYou cannot act right now.");
    if (!target) return;
    const size_t options = player.intent->strike_options.size();
    if (options > 1) {
        open_chooser(view, CHOOSER_STRIKE_OPTION);
    } else if (options == 1) {
        // The last argument is 0, which is also the index of the only option; attack_command
        // passes -1 there.
        plan_attack(player_index, *target, player_mind_index, 0, 0);
    } else {
        add_log_message("&cWYou don't have actions prepared.");
    }
}

void throw_command(GameViewState& view) {
    Player player;
    if (!find_player(player)) return;
    if (!target_when_free(player, "&WYou cannot throw right now.")) return;
    view.targets.clear();
    for (const auto& grasp : player.creature->grasps.grasps) {
        if (!grasp || grasp->mode != GRASP_HELD) continue;
        for (const auto& held : grasp->held) {
            if (!held || held->kind != THING_ITEM || !held->item) continue;
            // An item held in two hands appears in two grasps. Listing it once keeps a lone
            // two-handed item from opening a chooser with two identical rows.
            const bool listed = std::any_of(view.targets.begin(), view.targets.end(),
                                            [&](const ThingRef& ref) { return ref.item == held->item; });
            if (!listed) view.targets.push_back(whole_item_ref(held->item));
        }
    }
    if (view.targets.size() > 1) {
        open_chooser(view, CHOOSER_THROW);
        return;
    }
    if (view.targets.empty()) {
        add_log_message("&cWYou don't have anything to throw.");
        return;
    }
    const ThingRef thing = view.targets.front();
    view.targets.clear();
    queue_throw_order(thing);
}

void attack_command(GameViewState& view) {
    (void)view;
    Player player;
    if (!find_player(player)) return;
    CreatureEntry* target = target_when_free(player, "&WYou cannot attack right now.");
    if (!target) return;
    plan_attack(player_index, *target, player_mind_index, 0, -1);
}

void pick_up_command(GameViewState& view) {
    Player player;
    if (!find_player(player) || !player.creature->body) return;
    const BodyDefinition* definition = player.creature->body->body_definition;
    // Having no grasps is reported before being busy. This verb needs no target, so it tests
    // idleness itself instead of calling target_when_free.
    if (!definition || definition->contacts.empty()) {
        add_log_message("&cWYou have no grasps with which to pick things up.");
        return;
    }
    if (!is_creature_idle(*player.entry->handle, 0)) {
        add_log_message("&cWYou cannot pick things up right now.");
        return;
    }
    view.targets.clear();
    gather_items_in_reach(view, *player.entry);
    view.spell_target_mode = 0;
    if (view.targets.size() > 1) {
        open_chooser(view, CHOOSER_PICK_UP);
        return;
    }
    if (view.targets.empty()) {
        add_log_message("&cWThere is nothing here.");
        return;
    }
    const ThingRef thing = view.targets.front();
    view.targets.clear();
    queue_pick_up(*player.entry->handle, thing, player_mind_index);
}
