#include "items/item_instance.h"

std::vector<std::unique_ptr<ItemInstance>> world_items;

ItemInstance* add_item_to_world(std::unique_ptr<ItemInstance> item) {
    ItemInstance* added = item.get();
    world_items.push_back(std::move(item));
    return added;
}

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

void release_item_model(ItemInstance& item) { item.model.reset(); }

void free_item_contents(ItemInstance& item, bool /*remove_held*/, bool /*release: no body components yet*/) {
    release_item_model(item);
    for (auto& placement : item.placements) placement.reset();
    item.name.reset();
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
    std::unique_ptr<ItemInstance> owned;
    if (slot < world_items.size()) {
        owned = std::move(world_items[slot]);
        world_items.erase(world_items.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    free_item_contents(*item, remove_held, true);
}
