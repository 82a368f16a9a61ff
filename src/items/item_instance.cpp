/*
 * Frees an item's model and offers two small tests on items and values.
 */
#include "items/item_instance.h"

void release_item_model(ItemInstance& item) {
    // Textures go first, while the model still exists.
    if (item.model) release_item_model_textures(*item.model);
    item.model.reset();
}

bool has_flagged_component(const ItemInstance& item) {
    for (const ItemComponent& component : item.components)
        if (component.connection_flags & CONNECTION_HAS_SECOND) return true;
    return false;
}

bool is_not_equal(int32_t a, int32_t b) { return a != b; }
