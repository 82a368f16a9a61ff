// Deep copies and frees of body components, tissue layers and growths.
#include "defs/body_component.h"

namespace {

// A null reference stays null in the copy, so an owner without one does not gain an empty one. A
// present one is filled through deep_copy_material_ref rather than by assignment, and the new
// object belongs to the caller alone.
std::unique_ptr<MaterialRef> copy_optional_ref(const std::unique_ptr<MaterialRef>& src) {
    if (!src) return nullptr;
    auto copy = std::make_unique<MaterialRef>();
    deep_copy_material_ref(*copy, *src);
    return copy;
}

// AttackPart goes through its copy constructor in one step, so a member added to it is duplicated
// only as far as that constructor does it. Null stays null.
std::unique_ptr<AttackPart> copy_attack(const std::unique_ptr<AttackPart>& src) {
    return src ? std::make_unique<AttackPart>(*src) : nullptr;
}

// What a layer owns besides its growths and name: its variation lists, the parts of its
// material reference and its scar material.
void free_tissue_layer_rest(TissueLayer& layer) {
    // The lists are emptied while the layer object itself survives; free_body_component destroys
    // it afterwards by clearing the list that holds it.
    layer.material_variations.clear();
    layer.scar_variations.clear();
    free_material_ref_contents(layer.material);
    layer.scar_material.reset();
}

}  // namespace

// ---- Copies ---------------------------------------------------------------------------------

void copy_function_entry(PartFunction& dst, const PartFunction& src) { dst = src; }

// Works member by member on an existing growth, replacing what dst held. A member added to Growth
// has to be added here as well, or dst silently keeps its old value.
void copy_growth(Growth& dst, const Growth& src) {
    if (&dst == &src) return;
    // The kind comes from src because dst.shape_kind is still the old one here, and the kind
    // decides which colour patterns are copied. A dst that was a Flower and receives an Eye must
    // be copied as an Eye.
    copy_shape_block(dst.shape, src.shape, src.shape_kind);
    dst.shape_kind = src.shape_kind;
    deep_copy_material_ref(dst.material, src.material);
    dst.pattern_type = src.pattern_type;
    dst.pattern_symbol = src.pattern_symbol;
    dst.pattern_detail = src.pattern_detail;
    dst.pattern_number = src.pattern_number;
    dst.location = src.location;
    dst.location_adjunct = src.location_adjunct;
    dst.number = src.number;
    dst.circulation = src.circulation;
    dst.pain = src.pain;
    dst.nerves = src.nerves;
    dst.size = src.size;
    // The new reference is complete before the assignment releases the one dst held.
    dst.scar_material = copy_optional_ref(src.scar_material);
    dst.heal_time = src.heal_time;
    dst.pain_decrease_time = src.pain_decrease_time;
    dst.scar_depth_low = src.scar_depth_low;
    dst.scar_depth_high = src.scar_depth_high;
    dst.attack = copy_attack(src.attack);
    dst.force_attack = src.force_attack;
    dst.socket = src.socket;
    dst.socket_force = src.socket_force;
    dst.model_frill = src.model_frill;
    dst.shared_name_index = src.shared_name_index;
    dst.name = src.name;
    dst.group_name = src.group_name;
    dst.material_variations = src.material_variations;
    dst.scar_variations = src.scar_variations;
}

void copy_tissue_layer(TissueLayer& dst, const TissueLayer& src) {
    // Without this guard, clearing dst.growths further down would empty the source list before the
    // loop walks it.
    if (&dst == &src) return;
    deep_copy_material_ref(dst.material, src.material);
    dst.depth = src.depth;
    dst.circulation = src.circulation;
    dst.pain = src.pain;
    dst.nerves = src.nerves;
    dst.structural = src.structural;
    dst.scar_material = copy_optional_ref(src.scar_material);
    dst.heal_time = src.heal_time;
    dst.pain_decrease_time = src.pain_decrease_time;
    dst.scar_depth_low = src.scar_depth_low;
    dst.scar_depth_high = src.scar_depth_high;
    dst.name = src.name;
    dst.growths.clear();
    for (const auto& g : src.growths) {
        // A null entry in src becomes a default Growth, so both lists keep the same length and
        // indices: {a, null, b} gives three entries with b still at index 2.
        auto growth = std::make_unique<Growth>();
        if (g) copy_growth(*growth, *g);
        dst.growths.push_back(std::move(growth));
    }
    dst.material_variations = src.material_variations;
    dst.scar_variations = src.scar_variations;
}

void copy_body_component(BodyComponent& dst, const BodyComponent& src) {
    // As with a layer, a copy onto itself would clear its own lists of layers, functions and
    // textures before reading them.
    if (&dst == &src) return;
    copy_shape_block(dst.shape, src.shape, src.shape_kind);
    dst.shape_kind = src.shape_kind;
    dst.size = src.size;
    dst.stance_part = src.stance_part;
    dst.attack = copy_attack(src.attack);
    dst.mobility_group = src.mobility_group;
    dst.held_rigid = src.held_rigid;
    dst.mobility_flags = src.mobility_flags;
    dst.muscles = src.muscles;
    dst.template_value = src.template_value;
    dst.connection_location = src.connection_location;
    dst.model_number = src.model_number;
    dst.shares_part_model = src.shares_part_model;
    dst.state_byte = src.state_byte;
    // The old layers are destroyed here, so pointers into dst's former layers or growths dangle
    // after a copy. The new ones are built by copy_tissue_layer, which copies their growths in
    // turn.
    dst.tissue_layers.clear();
    for (const auto& l : src.tissue_layers) {
        auto layer = std::make_unique<TissueLayer>();
        if (l) copy_tissue_layer(*layer, *l);
        dst.tissue_layers.push_back(std::move(layer));
    }
    dst.functions.clear();
    for (const auto& f : src.functions) {
        // Null functions follow the rule of null layers: a default entry takes their place and
        // later indices do not shift.
        auto function = std::make_unique<PartFunction>();
        if (f) copy_function_entry(*function, *f);
        dst.functions.push_back(std::move(function));
    }
    dst.socket = src.socket;
    dst.socket_force = src.socket_force;
    dst.body_temperature_modifier = src.body_temperature_modifier;
    dst.model_file = src.model_file;
    dst.custom_textures.clear();
    for (const auto& t : src.custom_textures) {
        auto texture = std::make_unique<CustomTexture>();
        // Initialising comes before the test of t, so that a null source entry still yields an
        // initialised texture; for a present one the assignment then overwrites it.
        init_custom_texture_entry(*texture);
        if (t) *texture = *t;
        dst.custom_textures.push_back(std::move(texture));
    }
    dst.deformation_types = src.deformation_types;
    dst.deformation_degree_low = src.deformation_degree_low;
    dst.deformation_mid_point = src.deformation_mid_point;
    dst.deformation_degree_high = src.deformation_degree_high;
    dst.deformation_averages = src.deformation_averages;
    dst.symmetry_body_part = src.symmetry_body_part;
    dst.symmetry_adjunct = src.symmetry_adjunct;
    dst.rotation_low = src.rotation_low;
    dst.rotation_mid_point = src.rotation_mid_point;
    dst.rotation_high = src.rotation_high;
    dst.rotation_averages = src.rotation_averages;
    dst.direction_low = src.direction_low;
    dst.direction_mid_point = src.direction_mid_point;
    dst.direction_high = src.direction_high;
    dst.direction_averages = src.direction_averages;
}

// ---- Frees ----------------------------------------------------------------------------------

void free_growth_contents(Growth& growth) {
    // The growth's own material reference and its two variation lists are left in place here;
    // free_tissue_layer_growths releases those right after this call.
    growth.name.reset();
    growth.group_name.reset();
    growth.scar_material.reset();
    growth.attack.reset();
    free_shape_patterns(growth.shape);
}

void free_tissue_layer_growths(TissueLayer& layer) {
    // Contents are released while the Growth objects still exist; the clear after the loop then
    // destroys the objects. Null entries have nothing to release and are skipped.
    for (auto& growth : layer.growths) {
        if (!growth) continue;
        free_growth_contents(*growth);
        growth->material_variations.clear();
        growth->scar_variations.clear();
        free_material_ref_contents(growth->material);
    }
    layer.growths.clear();
    // The layer's name goes here and not in free_tissue_layer_rest, so it takes both calls to
    // empty a layer.
    layer.name.reset();
}

void free_body_component(BodyComponent& component) {
    // Only the patterns leave the shape. Its bytes, the shape kind and plain values such as the
    // size stay as they were, so the component is not reset to defaults.
    free_shape_patterns(component.shape);
    component.attack.reset();
    for (auto& layer : component.tissue_layers) {
        if (!layer) continue;
        // Growths first, then the layer's own lists and materials; the layer object goes with the
        // clear after the loop.
        free_tissue_layer_growths(*layer);
        free_tissue_layer_rest(*layer);
    }
    component.tissue_layers.clear();
    component.functions.clear();
    component.model_file.reset();
    for (auto& texture : component.custom_textures)
        if (texture) texture->file_name.reset();
    component.custom_textures.clear();
    component.deformation_types.clear();
    component.deformation_degree_low.clear();
    component.deformation_mid_point.clear();
    component.deformation_degree_high.clear();
    component.deformation_averages.clear();
}
