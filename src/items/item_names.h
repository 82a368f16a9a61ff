// The names that lists, messages and the head-up display show for items and their components,
// and the editor names of component kinds. A name carries the colour codes of the item texts
// only when asked for.
#pragma once

#include <cstdint>
#include <string>

struct ItemInstance;

// The display name: from the body a corpse, piece, chunk or clump came from; else from the
// item's class, first material and the condition of its components; else the item's own name.
// coloured: the condition words and the main words carry their colour codes.
std::string get_item_name(const ItemInstance& item, bool coloured);
// The class's name for the component, or "Item" when the item has no class or the class (or the
// component) has no name at that index.
std::string get_component_name(const ItemInstance& item, int32_t component_index);
// Writes the editor name of the made kinds 0-6 into buffer; any other kind leaves it as it was.
void get_component_kind_name(std::string& buffer, int32_t kind);
