/*
 * Rewrites the indices stored in one motif, or in the caste bodies of one species, through a
 * Remap, one kind of index per call. Each entry point walks the nested structure, skipping null
 * entries, and hands the values it finds to remap_index or to shared helpers for references and
 * patterns. Records are changed in place and nothing marks them as done, so applying the same kind
 * again would map values that are already mapped. Motifs hold material choices and shape ranges,
 * while bodies hold settled references and shapes, so each has its own set of walkers.
 */
#include "stock/catalogue_motif_remap.h"

#include <set>

#include "defs/body_component.h"
#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/motif_material.h"
#include "defs/species.h"
#include "stock/material.h"

// ---- Motifs ----

static void remap_choice_colours(MaterialChoice& choice, const Remap& remap) {
    // Only a fixed choice has its material reference rewritten. The special property patterns
    // below are visited whatever the choice's kind.
    if (choice.kind == MATERIAL_CHOICE_FIXED && choice.material) remap_ref_colours(*choice.material, remap);
    for (auto& pattern : choice.special_properties)
        if (pattern) remap_template_pattern_colours(*pattern, remap);
}

static void remap_choice_symbols(MaterialChoice& choice, const Remap& remap) {
    if (choice.kind == MATERIAL_CHOICE_FIXED && choice.material) remap_ref_symbols(*choice.material, remap);
}

// The reference's own kind is not consulted: a fixed choice always names material_list.
static void remap_choice_material(MaterialChoice& choice, const Remap& remap) {
    if (choice.kind == MATERIAL_CHOICE_FIXED && choice.material) remap_index(choice.material->index, remap);
}

// Applies f to a main material choice and then to its scar choice, which is optional and skipped
// when null. Tissue layers and growths both keep this pair, so the passes share the helper.
template <class F>
static void for_each_choice_and_scar(MaterialChoice& choice, std::unique_ptr<MaterialChoice>& scar, F f) {
    f(choice);
    if (scar) f(*scar);
}

// Reaches both places where a motif keeps component templates: the building blocks themselves and
// the component held inside each adjunct template. A pass that looped over the building blocks
// alone would leave the adjuncts' indices in the file's own counting.
template <class F>
static void for_each_component_template(Motif& motif, F f) {
    for (auto& block : motif.building_blocks)
        if (block) f(*block);
    for (auto& adjunct : motif.adjunct_templates)
        if (adjunct) f(adjunct->component);
}

void remap_motif(Motif& motif, MotifRemapKind kind, const Remap& remap) {
    switch (kind) {
    case MotifRemapKind::colours:
    case MotifRemapKind::symbols: {
        // Colours and symbols sit in nearly the same places, so one walk serves both and this flag
        // picks the helper at each stop.
        bool colours = kind == MotifRemapKind::colours;
        auto choice = [&](MaterialChoice& c) {
            colours ? remap_choice_colours(c, remap) : remap_choice_symbols(c, remap);
        };
        auto block = [&](ShapeRangeBlock& b, int16_t shape_kind) {
            colours ? remap_range_block_colours(b, shape_kind, remap) : remap_range_block_symbols(b, shape_kind, remap);
        };
        choice(motif.circulatory_material);
        for (auto& growth : motif.growth_definitions) {
            if (!growth) continue;
            for_each_choice_and_scar(growth->material, growth->scar_material, choice);
            block(growth->shape, growth->shape_kind);
        }
        for_each_component_template(motif, [&](ComponentTemplate& t) {
            block(t.shape, t.shape_kind);
            for (auto& layer : t.tissue_layers)
                if (layer) for_each_choice_and_scar(layer->material, layer->scar_material, choice);
        });
        // The patterns in the material specs' states are visited on the colour pass only.
        if (colours)
            for (auto& spec : motif.material_specs)
                if (spec)
                    for (auto& state : spec->states)
                        if (state) remap_template_pattern_colours(state->pattern, remap);
        return;
    }
    // Same choices as the colour and symbol walk, but without the shape blocks.
    case MotifRemapKind::materials: {
        auto choice = [&](MaterialChoice& c) { remap_choice_material(c, remap); };
        choice(motif.circulatory_material);
        for (auto& growth : motif.growth_definitions)
            if (growth) for_each_choice_and_scar(growth->material, growth->scar_material, choice);
        for_each_component_template(motif, [&](ComponentTemplate& t) {
            for (auto& layer : t.tissue_layers)
                if (layer) for_each_choice_and_scar(layer->material, layer->scar_material, choice);
        });
        return;
    }
    case MotifRemapKind::fields:
        for_each_component_template(motif, [&](ComponentTemplate& t) {
            // The field index is rewritten only for functions of this type; for other types it is
            // left as it stands.
            for (auto& function : t.functions)
                if (function && function->type == FUNCTION_SENSE_CUSTOM_FIELD) remap_index(function->field, remap);
        });
        return;
    case MotifRemapKind::material_classes:
        for (auto& spec : motif.material_specs)
            if (spec)
                for (int16_t& c : spec->classes) remap_index(c, remap);
        return;
    case MotifRemapKind::forms:
        // Forms pass OutOfRemap::none explicitly, where the other kinds in this switch rely on the
        // default handling.
        for (int32_t& form : motif.allowed_forms) remap_index(form, remap, OutOfRemap::none);
        return;
    }
}

// ---- Caste bodies ----

static void remap_pattern_if_present(std::unique_ptr<ColourPattern>& pattern, const Remap& remap) {
    if (pattern) remap_pattern_colours(*pattern, remap);
}

// The shape kind decides which patterns are looked at: iris and pupil for an eye, stamen and
// pistil for a flower. Other kinds pass through unchanged, and a null pattern is skipped.
static void remap_shape_colours(ShapeBlock& shape, int16_t shape_kind, const Remap& remap) {
    if (shape_kind == SHAPE_EYE) {
        remap_pattern_if_present(shape.iris_pattern, remap);
        remap_pattern_if_present(shape.pupil_pattern, remap);
    } else if (shape_kind == SHAPE_FLOWER) {
        remap_pattern_if_present(shape.stamen_pattern, remap);
        remap_pattern_if_present(shape.pistil_pattern, remap);
    }
}

// The field is reached through a getter and setter, while remap_index changes its argument in
// place, so the value is copied out, mapped and stored back.
template <class T>
static void remap_shape_field(ShapeBlock& shape, ShapeField<T> field, const Remap& remap) {
    T value = get_shape_field(shape, field);
    remap_index(value, remap);
    set_shape_field(shape, field, value);
}

static void remap_pattern_symbol_if_present(std::unique_ptr<ColourPattern>& pattern, const Remap& remap) {
    if (pattern) remap_pattern_symbol(*pattern, remap);
}

static void remap_shape_symbols(ShapeBlock& shape, int16_t shape_kind, const Remap& remap) {
    // The eye's and flower's patterns are whole colour patterns: their symbol counts in the same
    // file list as every other pattern's, so it is rewritten with them.
    if (shape_kind == SHAPE_EYE) {
        remap_pattern_symbol_if_present(shape.iris_pattern, remap);
        remap_pattern_symbol_if_present(shape.pupil_pattern, remap);
    } else if (shape_kind == SHAPE_FLOWER) {
        remap_pattern_symbol_if_present(shape.stamen_pattern, remap);
        remap_pattern_symbol_if_present(shape.pistil_pattern, remap);
    }
    if (shape_kind == SHAPE_COMPLEX_SHAPE) remap_shape_field(shape, COMPLEX_SHAPE.symbol, remap);
    // The pupil shape is mapped only when the eye's has_pupil field is nonzero; otherwise its
    // stored value stays untouched.
    if (shape_kind == SHAPE_EYE && get_shape_field(shape, EYE_SHAPE.has_pupil))
        remap_shape_field(shape, EYE_SHAPE.pupil_shape, remap);
}

// A reference into the material list has its index mapped. A reference to a species' own material
// keeps its index and gets the species' position instead: with species_index 12, a reference to
// material 3 still says 3 but now names species 12. Other reference kinds are left alone.
static void remap_body_ref_material(MaterialRef& ref, int32_t species_index, const Remap& remap) {
    if (ref.kind == REF_MATERIAL_LIST) remap_index(ref.index, remap);
    else if (ref.kind == REF_SPECIES_MATERIAL) ref.species = species_index;
}

// Handles one component for a single kind. The two lambdas choose the work by kind and do nothing
// for kinds they don't list, so on the materials pass the shape calls have no effect while the
// references are still rewritten.
static void remap_component(BodyComponent& component, int32_t species_index, SpeciesRemapKind kind,
                            const Remap& remap) {
    auto ref = [&](MaterialRef& r) {
        if (kind == SpeciesRemapKind::colours) remap_ref_colours(r, remap);
        else if (kind == SpeciesRemapKind::symbols) remap_ref_symbols(r, remap);
        else if (kind == SpeciesRemapKind::materials) remap_body_ref_material(r, species_index, remap);
    };
    auto shape = [&](ShapeBlock& s, int16_t shape_kind) {
        if (kind == SpeciesRemapKind::colours) remap_shape_colours(s, shape_kind, remap);
        else if (kind == SpeciesRemapKind::symbols) remap_shape_symbols(s, shape_kind, remap);
    };
    // Field indices are found only in the component's functions, so this pass ends before the
    // shapes and tissue layers.
    if (kind == SpeciesRemapKind::fields) {
        for (auto& function : component.functions)
            if (function && function->type == FUNCTION_SENSE_CUSTOM_FIELD) remap_index(function->field, remap);
        return;
    }
    shape(component.shape, component.shape_kind);
    for (auto& layer : component.tissue_layers) {
        if (!layer) continue;
        ref(layer->material);
        if (layer->scar_material) ref(*layer->scar_material);
        for (auto& growth : layer->growths) {
            if (!growth) continue;
            shape(growth->shape, growth->shape_kind);
            ref(growth->material);
            if (growth->scar_material) ref(*growth->scar_material);
            // The growth's symbol index is mapped only when its pattern type says that a symbol is
            // used.
            if (kind == SpeciesRemapKind::symbols && growth->pattern_type == GROWTH_PATTERN_SYMBOL)
                remap_index(growth->pattern_symbol, remap);
        }
    }
}

// Forms, motifs and material classes are held by the body itself and return from the switch. The
// remaining kinds go through every part and its adjuncts first, then the body's own materials and
// colour variations.
static void remap_body(BodyDefinition& body, int32_t species_index, SpeciesRemapKind kind, const Remap& remap,
                       std::set<const VariationColour*>& seen_colours) {
    switch (kind) {
    case SpeciesRemapKind::forms: remap_index(body.form, remap, OutOfRemap::none); return;
    case SpeciesRemapKind::motifs: remap_index(body.motif, remap, OutOfRemap::none); return;
    case SpeciesRemapKind::material_classes:
        for (auto& spec : body.material_specs)
            if (spec)
                for (int16_t& c : spec->classes) remap_index(c, remap);
        return;
    default: break;
    }
    for (auto& part : body.parts) {
        if (!part) continue;
        remap_component(part->component, species_index, kind, remap);
        for (auto& adjunct : part->adjuncts)
            if (adjunct) remap_component(adjunct->component, species_index, kind, remap);
    }
    if (kind == SpeciesRemapKind::fields) return;
    // Of the body's own data, only the circulatory material is rewritten on this pass; the
    // material specs are not visited.
    if (kind == SpeciesRemapKind::materials) {
        if (body.circulatory_material) remap_body_ref_material(*body.circulatory_material, species_index, remap);
        return;
    }
    bool colours = kind == SpeciesRemapKind::colours;
    for (auto& spec : body.material_specs)
        if (spec) colours ? remap_material_colours(spec->material, remap) : remap_material_symbols(spec->material, remap);
    if (body.circulatory_material)
        colours ? remap_ref_colours(*body.circulatory_material, remap)
                : remap_ref_symbols(*body.circulatory_material, remap);
    // Colour variations hold colour indices only, so the symbol pass stops here.
    if (!colours) return;
    // Variations may share their colour entries; each entry is rewritten once.
    for (auto& variation : body.colour_variations)
        if (variation)
            for (auto& colour : variation->colours)
                if (colour && seen_colours.insert(colour.get()).second) remap_index(colour->colour, remap);
}

// Does nothing for a species that is not fully specified or has no caste set. species_index must
// be the species' position in the table, since the materials pass writes it into references to
// species materials.
void remap_species_bodies(Species& species, int32_t species_index, SpeciesRemapKind kind, const Remap& remap) {
    if (species.type != SPECIES_FULLY_SPECIFIED || !species.castes) return;
    // Shared by all castes of this call, so a colour entry reached from two castes is also mapped
    // once. If the remap sends 0 to 5 and 5 to 9, a second visit would turn the correct 5 into 9.
    std::set<const VariationColour*> seen_colours;
    for (auto& caste : species.castes->castes)
        if (caste && caste->body) remap_body(*caste->body, species_index, kind, remap, seen_colours);
}
