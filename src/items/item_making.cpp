/*
 * Builds a plain item for a class: one 50 mm block per component name, in the first stock material
 * solid at the given temperature. The material is looked up once and shared by all components. The
 * finished item is handed to add_item_to_world, whose result goes back to the caller.
 */
#include "items/item_making.h"

#include <memory>

#include "items/item_class.h"
#include "items/item_ids.h"
#include "items/item_world.h"
#include "stock/material.h"

// Scans in list order and leaves material and state untouched when it returns false.
bool find_solid_stock_material(int32_t temperature, int32_t& material, int16_t& state) {
    for (size_t m = 0; m < material_list.size(); ++m) {
        const Material& candidate = material_list[m]->material;
        const int16_t s = find_material_state_at_temperature(candidate, temperature);
        // The state may be negative, past the end of the list or an empty slot; such a material is
        // passed over.
        if (s >= 0 && static_cast<size_t>(s) < candidate.states.size() && candidate.states[static_cast<size_t>(s)] &&
            candidate.states[static_cast<size_t>(s)]->kind == STATE_SOLID) {
            material = static_cast<int32_t>(m);
            state = s;
            return true;
        }
    }
    return false;
}

void make_item_from_class(ItemInstance*& out, const ItemClass& item_class, int32_t class_index,
                          int32_t temperature, const BodyDefinition* /*body_def*/, int32_t /*species*/,
                          int32_t /*caste*/, const MakeItemPayload* /*request*/, CreatureMind* /*maker_mind*/) {
    auto item = std::make_unique<ItemInstance>();
    item->class_index = class_index;
    item->id = item_next_id++;
    item->serial = item_next_serial++;
    int32_t material = 0;
    int16_t state = 0;
    const bool has_material = find_solid_stock_material(temperature, material, state);
    // New components keep parent -1, so each is a root.
    item->components.resize(item_class.component_names.size());
    for (size_t e = 0; e < item->components.size(); ++e) {
        ItemComponent& component = item->components[e];
        component.kind = COMPONENT_SIMPLE;
        component.name_index = static_cast<int16_t>(e);
        component.data = SimpleData{};
        SimpleData& data = std::get<SimpleData>(component.data);
        data.size1 = data.size2 = data.size3 = 50;
        // A reference to nothing weighs nothing rather than pretending to be some material.
        if (has_material) {
            data.material.kind = REF_MATERIAL_LIST;
            data.material.index = material;
            data.material.state = state;
        } else {
            data.material.kind = 0xFF;
        }
        data.made.temperature = temperature;
        data.made.temperature_remainder = 0;
    }
    // Ownership goes to the world; out is what it hands back.
    out = add_item_to_world(std::move(item));
}
