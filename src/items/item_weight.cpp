#include "items/item_weight.h"

#include "items/grasp.h"
#include "items/item_instance.h"
#include "stock/material.h"

namespace {

// The density of the state the reference names; 0 when it names none.
double reference_density(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    if (!material || ref.state < 0 || static_cast<size_t>(ref.state) >= material->states.size()) return 0;
    const MaterialState* state = material->states[static_cast<size_t>(ref.state)].get();
    return state ? state_density(*state) : 0;
}

}  // namespace

double get_component_weight(const ItemComponent& component) {
    const SimpleData* simple = component.as<SimpleData>();
    if (component.kind != COMPONENT_SIMPLE || !simple) return 0;
    const SimpleData& data = *simple;
    const double d = reference_density(data.material);
    const double a = data.size1, b = data.size2, c = data.size3;
    double raw = 0;
    switch (data.shape) {
        case SIMPLE_RECTANGLE:
        case SIMPLE_HANDLE:
        case SIMPLE_CHAIN: raw = d * a * b * c * 0.001; break;
        case SIMPLE_DISK:
        case SIMPLE_CYLINDER: raw = d * a * a * b * 0.00314; break;
        default:
            if (data.shape > SIMPLE_CHAIN) return 0;
            raw = d * a * a * a * 0.004;
    }
    return raw * data.made.mass_factor;
}

double item_weight(const ItemInstance& item) {
    double total = 0;
    for (const ItemComponent& component : item.components) total += get_component_weight(component);
    return total;
}

double get_held_items_weight(const GraspSet& set) {
    double total = 0;
    for (const auto& grasp : set.grasps)
        for (const auto& ref : grasp->held)
            if (ref->kind == THING_ITEM && ref->item) total += item_weight(*ref->item);
    return total;
}
