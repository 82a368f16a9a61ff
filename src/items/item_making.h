// Making a new item from its class. Stand-in until items are made from every rule of their
// class: each class component becomes one simple rectangle of the first stock material that is
// solid at the temperature it is made at (so it neither melts nor boils in the hand), enough to
// be held, weighed and to strike.
#pragma once

#include <cstdint>

struct BodyDefinition;
struct CreatureMind;
struct ItemClass;
struct ItemInstance;
// The make-item order's chosen ingredients and kinds; starting equipment passes none.
struct MakeItemPayload;

// Makes the item, registers it in world_items (next item id and serial) and returns it through
// out. Every component's temperature is `temperature`. body_def, species, caste, request and
// maker_mind are what the full maker reads; the stand-in only records the class index.
// A class with no component names gives an item without components.
void make_item_from_class(ItemInstance*& out, const ItemClass& item_class, int32_t class_index,
                          int32_t temperature, const BodyDefinition* body_def, int32_t species,
                          int32_t caste, const MakeItemPayload* request, CreatureMind* maker_mind);

// The first stock material whose state at `temperature` (tenths of a kelvin) is solid, with
// that state; false when material_list holds none. Made items take their material from here.
bool find_solid_stock_material(int32_t temperature, int32_t& material, int16_t& state);
