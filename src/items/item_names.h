// The display name of an item. Stand-in until item names are built from every condition word:
// a classed item is named by its first component's material and its class ("&cW" before the
// words when coloured), an item without class by its own name or "something".
#pragma once

#include <string>

struct ItemInstance;

// Replaces what buffer held.
void get_item_name(const ItemInstance& item, std::string& buffer, bool coloured);
