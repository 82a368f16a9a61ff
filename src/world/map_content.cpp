#include "world/map_content.h"

#include <algorithm>

#include "items/item_instance.h"
#include "world/ground_objects.h"

void register_ground_object(MapContent* content) {
    if (content && content->kind == CONTENT_ITEM_PLACEMENT && content->placement && content->placement->item)
        add_back_ref(content->placement->item->back_refs, BACKREF_GROUND, content, nullptr, nullptr);
}

void free_tile_object(MapContent* content, bool /*erase_from_tile: no tiles yet*/) {
    if (!content) return;
    if (content->kind == CONTENT_ITEM_PLACEMENT && content->placement && content->placement->item)
        remove_back_ref(content->placement->item->back_refs, BACKREF_GROUND, content, nullptr, nullptr);
    drop_all_back_refs(content->back_refs);
    auto it = std::find(ground_objects.begin(), ground_objects.end(), content);
    if (it != ground_objects.end()) ground_objects.erase(it);
    delete content;
}
