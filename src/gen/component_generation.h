// Body components from templates: a part's or adjunct's BodyComponent made from a motif
// ComponentTemplate (codes, functions, tissue layers with their materials, optional growths
// placed with their own seeds, then the shape), and where a growth that lies relative to an
// adjunct ends up once the body's adjuncts exist.
#pragma once

#include <cstdint>
#include <vector>

#include "defs/body_component.h"
#include "defs/clade.h"
#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/material_generation.h"

// What every component of one caste body is made with.
struct ComponentContext {
    const Motif& motif;
    const CasteSet& castes;  // its species index goes into species-material references
    int32_t caste;
    const std::vector<int32_t>& growth_seeds;  // the species' seed per growth definition of the motif
    RecordList<ColourVariation>& requests;     // the body's pattern requests (colour_variations)
};

// What the component being made is, for its growths' ranked features.
struct ComponentFeatures {
    // The part's or adjunct's feature record (kind, block, member, copies, part, adjunct set by
    // the caller); its layer key is set while each layer is made and is -1 afterwards.
    RankedFeature record;
    // Per growth definition of the motif: the clade's bonus for a notable growth of that
    // definition on this part or adjunct (empty, or shorter: 0).
    std::vector<int32_t> growth_bonuses;
    double target_size = 0;  // the part's drawn size divided by its divisor
    // The type-3 features of notable growths, in the order made (a surface growth with an
    // attack that is a spike, claw, tooth, beak, hoof or horn, whose size term is not 0). The
    // caller enters them with insert_ranked_feature, in this order, before the part's own.
    std::vector<RankedFeature> growth_features;
};

// Index keys of RankedFeature::keys that the component makers fill.
constexpr int FEATURE_KEY_GROWTH_DEFINITION = 9;
constexpr int FEATURE_KEY_LAYER = 12;
constexpr int FEATURE_KEY_GROWTH = 13;

// Fills a fresh component from `source`. The shape kind and block come from `replacement` when
// given (a clade's override of the part's description), else from `source`. `request` is the
// material request with part and adjunct set; it is reset to slot 4, growth definition -1 and
// seed 0 here. `notability` becomes the largest colour notability of the layers' materials (0
// when none), which feeds the part's type-2 feature.
void make_body_component(BodyComponent& component, const ComponentTemplate& source, const ComponentContext& context,
                         PatternRequestKey& request, const CladePartDescription* replacement,
                         ComponentFeatures& features, int32_t& notability);

// The optional growths of one growth template on one layer (saves random_state and restores it
// afterwards): a first placement by the template's existence chance, with a fresh seed or the
// species' seed of its definition, then its local tries with fresh seeds. A template whose
// growth definition does not exist places nothing.
void add_optional_growths(TissueLayer& layer, const GrowthEntryTemplate& entry, const ComponentContext& context,
                          PatternRequestKey& request, ComponentFeatures& features);

// One placement of a growth template on a layer: one growth, or a group of two to four made
// together (the first of a group is its base). The definition must exist.
void make_growth(TissueLayer& layer, const GrowthEntryTemplate& entry, const ComponentContext& context,
                 bool extra_placement, PatternRequestKey& request, ComponentFeatures& features);

// In the colour pass, with the running random_state: a growth above, below, beside or over an
// adjunct takes one of the part's adjuncts (of its template when it names one and the part has
// such), or, when the part has none (and always for a growth on an adjunct), a location from
// central to bottom instead. Other growths are left alone.
void place_growth_reference(Growth& growth, const BodyPartDef& part, bool on_adjunct);
