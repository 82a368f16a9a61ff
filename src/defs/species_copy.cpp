// Copies and frees of species, castes and body plans. The records own what they hold, so the
// frees mostly hand things to destructors; they exist by name because callers empty records in
// place (a caste keeps its names while the editor copies another caste into it).
#include <algorithm>

#include "defs/species.h"

// Replaces dst with newly allocated records, one per source slot and in the same order. Body
// records refer to each other by position (a part's parent, a cluster member's part), so keeping
// the count and order keeps those indices valid in the copy. dst and src must be different lists:
// the clear would otherwise empty the source before it is read.
template <class T, class CopyOne>
static void copy_record_list(RecordList<T>& dst, const RecordList<T>& src, CopyOne copy_one) {
    dst.clear();
    dst.reserve(src.size());
    for (const auto& s : src) {
        auto d = std::make_unique<T>();
        // A null source slot becomes a default record instead of being dropped: with slots A,
        // null, B the copy has three entries and B stays at index 2.
        if (s) copy_one(*d, *s);
        dst.push_back(std::move(d));
    }
}

// ---- Copies ---------------------------------------------------------------------------------

void copy_attribute_block(AttributeBlock& dst, const AttributeBlock& src) { dst = src; }

void copy_body_relation(BodyRelation& dst, const BodyRelation& src) { dst = src; }

// The two lists are parallel, entry i of one belonging to entry i of the other, so they are
// replaced together.
void copy_body_contact(BodyContact& dst, const BodyContact& src) {
    dst.member_parts = src.member_parts;
    dst.member_adjuncts = src.member_adjuncts;
}

void copy_body_cluster(BodyCluster& dst, const BodyCluster& src) {
    dst.host_part = src.host_part;
    dst.host_adjunct = src.host_adjunct;
    dst.name = src.name;
    dst.members = src.members;
}

// Plain assignment is enough for a node, which holds only numbers and vectors of numbers. Its
// connections are positions in this same tract and still fit, because the nodes keep their order.
void copy_tract(Tract& dst, const Tract& src) {
    copy_record_list(dst.nodes, src.nodes, [](TractNode& d, const TractNode& s) { d = s; });
    dst.type = src.type;
}

// The colour entries stay shared: the new variation holds the same entries as its source.
void copy_colour_variation(ColourVariation& dst, const ColourVariation& src) {
    std::copy(std::begin(src.source_key), std::end(src.source_key), std::begin(dst.source_key));
    dst.colours = src.colours;
    std::copy(std::begin(src.pattern_weights), std::end(src.pattern_weights), std::begin(dst.pattern_weights));
    dst.pattern_detail = src.pattern_detail;
    dst.roughness = src.roughness;
    dst.moistness = src.moistness;
    std::copy(std::begin(src.reserved), std::end(src.reserved), std::begin(dst.reserved));
}

void copy_adjunct_def(AdjunctDef& dst, const AdjunctDef& src) {
    copy_body_component(dst.component, src.component);
    dst.name = src.name;
    dst.number = src.number;
    dst.depth = src.depth;
    dst.embedded = src.embedded;
}

// `parent` is copied as a bare index into the body's part list, so it is only meaningful when the
// whole list is copied in order, as copy_body_definition_lists does.
void copy_body_part_def(BodyPartDef& dst, const BodyPartDef& src) {
    copy_body_component(dst.component, src.component);
    dst.parent = src.parent;
    dst.designation = src.designation;
    dst.form_group = src.form_group;
    dst.form_node_type = src.form_node_type;
    dst.form_node_place = src.form_node_place;
    dst.name = src.name;
    copy_record_list(dst.adjuncts, src.adjuncts, copy_adjunct_def);
}

static void copy_material_spec(MaterialSpec& dst, const MaterialSpec& src) {
    copy_material(dst.material, src.material);
    dst.classes = src.classes;
    dst.degrees = src.degrees;
}

// Clusters, relations and tracts name parts by index, so they are copied along with the part list
// they point into. Whatever dst held in these lists is dropped.
void copy_body_definition_lists(BodyDefinition& dst, const BodyDefinition& src) {
    copy_record_list(dst.parts, src.parts, copy_body_part_def);
    copy_record_list(dst.clusters, src.clusters, copy_body_cluster);
    copy_record_list(dst.relations, src.relations, copy_body_relation);
    copy_record_list(dst.material_specs, src.material_specs, copy_material_spec);
    copy_record_list(dst.tracts, src.tracts, copy_tract);
    dst.growth_names = src.growth_names;
    dst.growth_group_names = src.growth_group_names;
}

// dst must not be src, since its lists are cleared before the source's are read. With build_model
// false the model fields of dst are left as they were; copy_caste passes a newly made body, so
// there they start at their defaults.
void copy_body_definition(BodyDefinition& dst, const BodyDefinition& src, bool build_model) {
    copy_body_definition_lists(dst, src);
    copy_record_list(dst.default_attacks, src.default_attacks, [](DefaultAttack& d, const DefaultAttack& s) { d = s; });
    copy_record_list(dst.colour_variations, src.colour_variations, copy_colour_variation);
    copy_record_list(dst.contacts, src.contacts, copy_body_contact);
    dst.stance_parts = src.stance_parts;
    dst.stance_adjuncts = src.stance_adjuncts;
    dst.physical = src.physical;
    // Reset first, so that a source without a circulatory material leaves dst without one too
    // instead of keeping its old one.
    dst.circulatory_material.reset();
    if (src.circulatory_material) {
        dst.circulatory_material = std::make_unique<MaterialRef>();
        init_material_ref(*dst.circulatory_material);
        deep_copy_material_ref(*dst.circulatory_material, *src.circulatory_material);
    }
    dst.circulatory_variations = src.circulatory_variations;
    dst.blood_amount = src.blood_amount;
    dst.consciousness = src.consciousness;
    dst.respiration = src.respiration;
    dst.circulation = src.circulation;
    dst.body_temperature = src.body_temperature;
    dst.can_pass_out = src.can_pass_out;
    dst.can_become_nauseated = src.can_become_nauseated;
    dst.can_be_stunned = src.can_be_stunned;
    dst.feels_pain = src.feels_pain;
    dst.uses_energy = src.uses_energy;
    dst.size = src.size;
    dst.size_variability = src.size_variability;
    dst.size_averages = src.size_averages;
    dst.motif = src.motif;
    dst.form = src.form;
    // The features and the model are not copied: the features belong to the caste they were
    // ranked for, and the model is built from the copy's own parts.
    if (build_model) build_body_model_template(dst);
}

// With full false, dst keeps its own index, pronoun and names and takes over only the body, mental
// block and abilities; the body then comes without a built model. dst and src must be different
// castes, because dst's body is destroyed before src's is read.
void copy_caste(Caste& dst, const Caste& src, bool full) {
    if (full) {
        dst.index = src.index;
        dst.pronoun = src.pronoun;
        dst.name = src.name;
        dst.adjective = src.adjective;
        dst.plural = src.plural;
    }
    // The old body is discarded and not overwritten, so none of its features or model can linger
    // in the copy. A source without a body leaves null here.
    dst.body.reset();
    if (src.body) {
        dst.body = std::make_unique<BodyDefinition>();
        copy_body_definition(*dst.body, *src.body, full);
    }
    dst.mental.reset();
    if (src.mental) {
        dst.mental = std::make_unique<AttributeBlock>();
        copy_attribute_block(*dst.mental, *src.mental);
    }
    copy_record_list(dst.abilities, src.abilities, copy_ability);
}

// ---- Frees ----------------------------------------------------------------------------------

void clear_tract_nodes(Tract& tract) { tract.nodes.clear(); }

void free_cluster_members(BodyCluster& cluster) {
    cluster.members.clear();
    cluster.name.reset();
}

// Classes and degrees are parallel lists and are emptied together to keep their lengths equal.
void free_material_spec(MaterialSpec& spec) {
    spec.classes.clear();
    spec.degrees.clear();
    clear_material(spec.material);
}

void free_adjunct_def(AdjunctDef& adjunct) {
    free_body_component(adjunct.component);
    adjunct.name.reset();
}

// The adjuncts' contents are released before the list is cleared, as clearing destroys the records
// themselves. Slots may be null, hence the test. Scalars such as parent and designation keep their
// values.
void free_body_part_def(BodyPartDef& part) {
    free_body_component(part.component);
    part.name.reset();
    for (auto& adjunct : part.adjuncts)
        if (adjunct) free_adjunct_def(*adjunct);
    part.adjuncts.clear();
}

// Records that own further data are emptied through their own free function before their list is
// cleared; relations hold only numbers, so clearing their list is enough.
void free_body_definition_lists(BodyDefinition& body) {
    for (auto& part : body.parts)
        if (part) free_body_part_def(*part);
    body.parts.clear();
    for (auto& cluster : body.clusters)
        if (cluster) free_cluster_members(*cluster);
    body.clusters.clear();
    body.relations.clear();
    for (auto& tract : body.tracts)
        if (tract) clear_tract_nodes(*tract);
    body.tracts.clear();
    for (auto& spec : body.material_specs)
        if (spec) free_material_spec(*spec);
    body.material_specs.clear();
    body.growth_names.clear();
    body.growth_group_names.clear();
}

// The body object survives with its plain values, such as size and motif, unchanged.
void free_body_definition_contents(BodyDefinition& body) {
    free_body_definition_lists(body);
    body.circulatory_material.reset();
    body.stance_parts.clear();
    body.stance_adjuncts.clear();
    body.default_attacks.clear();
    body.contacts.clear();
    // A variation lets go of its colour entries; entries another variation holds stay.
    body.colour_variations.clear();
    free_model_template(body.model);
}

// With free_names false the caste keeps its names, and its index and pronoun stay in either case.
// The body is emptied and then destroyed, so the pointer is null afterwards.
void free_caste_contents(Caste& caste, bool free_names) {
    if (free_names) {
        caste.name.reset();
        caste.adjective.reset();
        caste.plural.reset();
    }
    caste.mental.reset();
    if (caste.body) free_body_definition_contents(*caste.body);
    caste.body.reset();
    caste.abilities.clear();
}

// species_index and caste_system are kept, so the set still knows its owner and can be filled
// again.
void free_castes(CasteSet& set) {
    for (auto& caste : set.castes)
        if (caste) free_caste_contents(*caste, true);
    set.castes.clear();
}

// Seed, type, clade and the other plain fields remain. The castes are emptied while the set still
// exists, then the set itself is destroyed.
void free_species_contents(Species& species) {
    species.name.reset();
    species.plural.reset();
    species.adjective.reset();
    if (species.castes) free_castes(*species.castes);
    species.castes.reset();
}
