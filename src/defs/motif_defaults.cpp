// The default motif, the check of material choices before a motif is written, and the motif
// frees.
#include "defs/motif.h"

// The one shared motif list. new_motif leaves it holding a single default motif, and
// clear_motif_list empties it. Its entries may be null, so a loop over it has to test each one
// first.
RecordList<Motif> motif_list;

namespace {

// Used for both ends of the default temperature range, so the range starts out with no width.
constexpr int32_t DEFAULT_BODY_TEMPERATURE = 3100;

// Stored as single-precision values by the editor that made the defaults.
constexpr double DEFAULT_SOCKET_FORCE_LOW = static_cast<double>(0.01f);
// Widening a float keeps its rounding: 0.2f becomes about 0.200000003, which does not equal the
// double 0.2. Writing the plain double here would change the stored default.
constexpr double DEFAULT_SOCKET_FORCE_HIGH = static_cast<double>(0.2f);

// Swapping with an empty temporary hands the old buffer to that temporary, which frees it at the
// end of the statement. A plain clear() would destroy the elements but keep the capacity.
template <class T>
void release(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

// Repairs the choices in place even though the layer list is const, because constness stops at the
// pointers and does not reach the layers. Null layers are skipped, and the scar material is looked
// at only where one is set.
void check_layer_choices(const Motif& motif, const RecordList<TissueLayerTemplate>& layers) {
    for (const auto& layer : layers) {
        if (!layer) continue;
        check_material_choice(motif, layer->material);
        if (layer->scar_material) check_material_choice(motif, *layer->scar_material);
    }
}

}  // namespace

// Returns static strings, so the caller must not free them. Sections 0 to 5 have names, 6 up to
// BODY_SECTION_COUNT - 1 give "Not Used", and a negative or larger number gives an empty string,
// never null.
const char* body_section_name(int16_t section) {
    static const char* const names[] = {"Body", "Head", "Arm", "Leg", "Hand", "Foot"};
    if (section >= 0 && section < 6) return names[section];
    if (section >= 6 && section < BODY_SECTION_COUNT) return "Not Used";
    return "";
}

// Frees what the block holds before a fresh value overwrites it, so it works on a used block as
// well as a new one. Settings not listed here end up at the ComponentTemplate defaults.
void init_default_building_block(ComponentTemplate& block, int16_t kind) {
    free_component_template(block);
    block = ComponentTemplate();
    block.shape_kind = kind;
    block.muscles = MUSCLES_FROM_PARENT;
    block.socket = 0;
    block.socket_force = {DEFAULT_SOCKET_FORCE_LOW, DEFAULT_SOCKET_FORCE_HIGH};
}

void init_default_attribute_template(AttributeTemplate& attribute) {
    attribute.modifier = {0, 50, 3};
    // Value, potential, difficulty, rust speed, demote speed.
    attribute.low = {{{100, 5, 1}, {20, 5, 3}, {4000, 500, 2}, {2000, 250, 2}, {2000, 250, 2}}};
    attribute.high = {{{100, 50, 3}, {50, 10, 3}, {6000, 1000, 3}, {3000, 500, 3}, {3000, 500, 3}}};
}

// Works on a new or a used motif. The contents must be freed first because the building blocks are
// appended at the end: without that, a second call would leave two blocks for each shape kind.
void init_default_motif(Motif& motif) {
    free_motif_contents(motif);
    motif.name = "New Motif";
    motif.adjective = "New Motifish";
    motif.plural = "New Motifs";
    // The whole 10000 goes to one system and the others are set to 0 explicitly, since a reused
    // motif may still carry other chances. The diet frequencies below follow the same pattern.
    motif.caste_systems[CASTE_SYSTEM_NONE].chance = 10000;
    motif.caste_systems[CASTE_SYSTEM_GENDER].chance = 0;
    motif.caste_systems[CASTE_SYSTEM_COMPLEX].chance = 0;
    motif.section_component_sets.fill(0);
    motif.muscles = MUSCLES_FROM_PARENT;
    motif.circulation = CIRCULATION_CLOSED;
    motif.respiration = RESPIRATION_BY_ORGAN;
    motif.consciousness = CONSCIOUSNESS_CENTRALIZED;
    motif.body_temperature_min = DEFAULT_BODY_TEMPERATURE;
    motif.body_temperature_max = DEFAULT_BODY_TEMPERATURE;
    motif.diet_frequencies.fill(0);
    motif.diet_frequencies[DIET_CARNIVORE] = 10000;
    motif.pass_out_chance = 10000;
    motif.nausea_chance = 10000;
    motif.stun_chance = 10000;
    motif.pain_chance = 10000;
    motif.energy_chance = 10000;
    // The blood: the second state of the motif's own first material spec.
    MaterialChoice& blood = motif.circulatory_material;
    init_motif_variation_lists(blood);
    // The choice points into the motif's specs by index, so a material reference left from earlier
    // use is dropped. Spec and state both count from zero: state 1 is the second one.
    blood.material.reset();
    blood.kind = MATERIAL_CHOICE_SPEC;
    blood.spec = 0;
    blood.state = 1;
    for (AttributeTemplate& attribute : motif.physical) init_default_attribute_template(attribute);
    motif.size_min = 100;
    motif.size_max = 500000;
    motif.size_divisor = 1.0;
    motif.variability_min = 100;
    motif.variability_max = 1000;
    motif.averages_min = 1;
    motif.averages_max = 10;
    // Blocks are added in kind order to a list that was just emptied, so the block at index k has
    // shape kind k.
    for (int16_t kind = 0; kind < SHAPE_KIND_COUNT; ++kind) {
        auto block = std::make_unique<ComponentTemplate>();
        init_default_building_block(*block, kind);
        motif.building_blocks.push_back(std::move(block));
    }
}

// Replaces the whole list, so pointers and references to earlier motifs are invalid afterwards.
void new_motif() {
    clear_motif_list();
    auto motif = std::make_unique<Motif>();
    init_default_motif(*motif);
    motif_list.push_back(std::move(motif));
}

// Changes the motif where a choice no longer fits the material it names. It covers the layers of
// building blocks and adjuncts, the growths and the blood, skipping null entries.
void check_motif_material_choices(Motif& motif) {
    for (const auto& block : motif.building_blocks)
        if (block) check_layer_choices(motif, block->tissue_layers);
    for (const auto& adjunct : motif.adjunct_templates)
        if (adjunct) check_layer_choices(motif, adjunct->component.tissue_layers);
    for (const auto& growth : motif.growth_definitions)
        if (growth) check_material_choice(motif, growth->material);
    check_material_choice(motif, motif.circulatory_material);
}

void check_material_choice(const Motif& motif, MaterialChoice& choice) {
    if (choice.kind != MATERIAL_CHOICE_FIXED) {
        // An index outside the spec list leaves the choice untouched. This is the case for the
        // blood of a fresh default motif, which names spec 0 while the list is still empty.
        if (choice.spec < 0 || static_cast<size_t>(choice.spec) >= motif.material_specs.size()) return;
        const MaterialSpecTemplate* spec = motif.material_specs[static_cast<size_t>(choice.spec)].get();
        // A null spec counts as having no states, so the choice falls back to state 0 and any
        // special properties are dropped.
        const size_t states = spec ? spec->states.size() : 0;
        // A negative state is no state of the spec either; generation would index with it.
        if (choice.state < 0 || static_cast<size_t>(choice.state) >= states) choice.state = 0;
        // The special properties need one entry per state of the spec. With three states and two
        // entries, both lists are emptied together, so no chances remain without their properties.
        if (choice.special_properties.size() != states) {
            choice.special_properties.clear();
            choice.special_chances.clear();
        }
        return;
    }
    if (!choice.material) return;
    const Material* material = resolve_material_ref(*choice.material);
    // Overrides must match the material's state count or they are all dropped. If the reference
    // does not resolve, there is no count to compare with and they stay as they are.
    if (material && choice.material->overrides.size() != material->states.size()) choice.material->overrides.clear();
}

// Empties the motif but leaves its plain numbers alone, so it can be filled again. Each list is
// walked first to free what its entries own, then cleared; in the other order the entries would be
// gone before they could be freed.
void free_motif_contents(Motif& motif) {
    motif.name.reset();
    motif.adjective.reset();
    motif.plural.reset();
    motif.allowed_forms.clear();
    for (auto& block : motif.building_blocks)
        if (block) free_component_template(*block);
    motif.building_blocks.clear();
    clear_material_choice(motif.circulatory_material);
    for (auto& spec : motif.material_specs)
        if (spec) free_material_spec_template(*spec);
    motif.material_specs.clear();
    motif.alterations.clear();
    for (auto& set : motif.component_sets)
        if (set) free_form_node_components(*set);
    motif.component_sets.clear();
    for (auto& adjunct : motif.adjunct_templates)
        if (adjunct) free_adjunct_template(*adjunct);
    motif.adjunct_templates.clear();
    for (auto& tract : motif.tracts)
        if (tract) clear_tract_nodes(*tract);
    motif.tracts.clear();
    for (auto& cluster : motif.clusters)
        if (cluster) free_cluster_template(*cluster);
    motif.clusters.clear();
    motif.relations.clear();
    for (auto& growth : motif.growth_definitions)
        if (growth) free_growth_definition(*growth);
    motif.growth_definitions.clear();
    // The caste systems themselves stay, with their chances; only their alterations go.
    for (MotifCasteSystem& system : motif.caste_systems) system.alterations.clear();
}

// Gives back the list storage that clearing keeps. It does not call the free functions of the
// entries, so free_motif_contents has to run first, as clear_motif_list does.
void destroy_motif(Motif& motif) {
    release(motif.allowed_forms);
    for (MotifCasteSystem& system : motif.caste_systems) release(system.alterations);
    release(motif.building_blocks);
    release(motif.material_specs);
    release(motif.growth_definitions);
    release(motif.alterations);
    release(motif.component_sets);
    release(motif.adjunct_templates);
    release(motif.tracts);
    release(motif.clusters);
    release(motif.relations);
    release(motif.circulatory_material.special_chances);
    release(motif.circulatory_material.special_properties);
}

void clear_motif_list() {
    for (auto& motif : motif_list) {
        if (!motif) continue;
        free_motif_contents(*motif);
        destroy_motif(*motif);
    }
    // The records themselves are destroyed only here, after the loop has emptied each one.
    motif_list.clear();
}
