/*
 * Holds the owning list of items and takes items out of it again. Removal first undoes the records
 * that depend on the item, then unlinks its slot, then frees its contents, component by component.
 * Freeing a body's grasp set can take held items out of the same list, so slots may shift during a
 * removal and an index taken earlier may no longer fit.
 */
#include "items/item_world.h"

#include <type_traits>

#include "items/grasp.h"
#include "sim/body_teardown.h"

std::vector<std::unique_ptr<ItemInstance>> world_items;

ItemInstance* add_item_to_world(std::unique_ptr<ItemInstance> item) {
    // Taken before the move, which leaves `item` null.
    ItemInstance* added = item.get();
    world_items.push_back(std::move(item));
    return added;
}

// Linear scan from the front; empty slots are skipped.
ItemInstance* find_item_by_id(int32_t id, size_t* index) {
    for (size_t i = 0; i < world_items.size(); ++i) {
        if (world_items[i] && world_items[i]->id == id) {
            if (index) *index = i;
            return world_items[i].get();
        }
    }
    if (index) *index = world_items.size();
    return nullptr;
}

namespace {

void free_entries(DamageList& damage, CoatingList& coatings) {
    damage.clear();
    // The material references go before the coatings that hold them are cleared.
    for (auto& coating : coatings)
        if (coating) destroy_material_ref(coating->material);
    coatings.clear();
}

// The body's grasps let go while the body still exists: letting go of a tied item erases its tie
// record from one of the body's parts.
void free_body_data(ItemBodyData& data, bool remove_held, bool release) {
    if (data.grasps) {
        // delete_grasp_set works by index, so the set's slot is looked up from the pointer first.
        // The loop stops right after the deletion, and the pointer is nulled so that nothing later
        // follows it.
        for (size_t i = 0; i < grasp_sets.size(); ++i)
            if (grasp_sets[i].get() == data.grasps) {
                delete_grasp_set(static_cast<int32_t>(i), remove_held, release);
                break;
            }
        data.grasps = nullptr;
    }
    if (data.body) {
        free_creature_body(*data.body);
        data.body.reset();
    }
}

// Picks the cleanup by the type the variant holds. Body, tissue and growth components have their
// own branches; the remaining types share the last one, which relies on them having values,
// damage, coatings and material.
void free_component_data(ItemComponent& component, bool remove_held, bool release) {
    std::visit(
        [&](auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, ItemBodyData>) {
                free_body_data(d, remove_held, release);
            } else if constexpr (std::is_same_v<T, TissueChunkData>) {
                free_entries(d.damage, d.coatings);
                clear_growth_states(d.tissue);
                free_layer_state(d.tissue);
            } else if constexpr (std::is_same_v<T, GrowthClumpData>) {
                free_entries(d.damage, d.coatings);
            } else if constexpr (!std::is_same_v<T, std::monostate>) {
                d.values.clear();
                free_entries(d.damage, d.coatings);
                destroy_material_ref(d.material);
            }
        },
        component.data);
    // An emptied component matches no branch above, so freeing it a second time does nothing.
    component.data = std::monostate{};
}

}  // namespace

void free_item_contents(ItemInstance& item, bool remove_held, bool release) {
    release_item_model(item);
    for (auto& placement : item.placements) placement.reset();
    item.name.reset();
    for (ItemComponent& component : item.components) free_component_data(component, remove_held, release);
    item.components.clear();
    item.components.shrink_to_fit();
}

void remove_item(ItemInstance* item, bool remove_held, int32_t index) {
    if (!item) return;
    drop_all_back_refs(item->back_refs);
    // The undo may have moved the slots; a slot that does not hold this item is never erased,
    // since that would free another item.
    size_t slot = world_items.size();
    if (index >= 0 && static_cast<size_t>(index) < world_items.size() &&
        world_items[static_cast<size_t>(index)].get() == item)
        slot = static_cast<size_t>(index);
    else
        for (size_t i = 0; i < world_items.size(); ++i)
            if (world_items[i].get() == item) {
                slot = i;
                break;
            }
    // Keeps the record alive until the function returns, since `item` is still used after its slot
    // is erased. Stays null when the item was not in the list.
    std::unique_ptr<ItemInstance> owned;
    if (slot < world_items.size()) {
        owned = std::move(world_items[slot]);
        world_items.erase(world_items.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    // Runs after the unlinking, so held items leaving the list here cannot upset the slot found
    // above.
    free_item_contents(*item, remove_held, true);
}

void remove_flagged_items() {
    size_t index = world_items.size();
    while (index > 0) {
        --index;
        ItemInstance* item = world_items[index].get();
        if (!item || !(item->flags & ITEM_ALL_GONE)) continue;
        remove_item(item, true, static_cast<int32_t>(index));
        // With 10 items, removing a corpse at 8 together with three held items leaves 6; index
        // drops from 8 to 6 and the next turn reads slot 5. Without this it would read slot 7,
        // past the end.
        if (index > world_items.size()) index = world_items.size();
    }
}
