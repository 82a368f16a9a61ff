#include "items/item_names.h"

#include "items/item_class.h"
#include "items/item_instance.h"
#include "stock/material.h"

void get_item_name(const ItemInstance& item, std::string& buffer, bool coloured) {
    buffer.clear();
    if (coloured) buffer += "&cW";
    const bool has_class = item.class_index >= 0 && static_cast<size_t>(item.class_index) < item_classes.size() &&
                           item_classes[static_cast<size_t>(item.class_index)];
    if (!has_class) {
        buffer += item.name ? *item.name : std::string("something");
        return;
    }
    bool fragment = false;
    for (const ItemComponent& component : item.components)
        if (component.gone) fragment = true;
    if (!item.components.empty() && item.components[0].simple) {
        const Material* material = resolve_material_ref(item.components[0].simple->material);
        if (material && material->name && !material->name->empty()) {
            buffer += *material->name;
            buffer += ' ';
        }
    }
    const ItemClass& item_class = *item_classes[static_cast<size_t>(item.class_index)];
    buffer += text_or_empty(item_class.name);
    if (fragment) {
        if (coloured) buffer += "&cO";
        buffer += " Fragment";
    }
}
