// The species generation driver: the choice of motif, form, sentience and caste system, the caste
// loop, caste 0's body step by step, size normalisation, caste alterations, and the species'
// materials in the material classes.
#include "gen/species_generation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "defs/clade.h"
#include "defs/form.h"
#include "gen/body_links.h"
#include "gen/body_plan.h"
#include "gen/body_plan_features.h"
#include "gen/material_generation.h"
#include "gen/shape_generation.h"
#include "platform/random.h"
#include "render/model_template.h"
#include "stock/material_class_file.h"

namespace {

// Builds the castes of a species from its seed and keeps the material classes in line with them.
// generate_species_castes swaps the seed into random_state, lets choose_basis settle what the
// species is made from, makes caste 0 in full and derives the others as altered copies, then puts
// the old state back. Since the steps share that one stream, their order is part of the result.
// Registering and unregistering walk the finished castes through for_each_species_class, so a
// species must leave its classes before its castes are freed, as release_generated_species does.
constexpr CasteName CASTELESS_NAMES[] = {{"Being", "Beings", PRONOUN_IT}};
// The position in these arrays is the caste index: 0 is the female and 1 the male.
constexpr CasteName GENDER_NAMES[] = {{"Female", "Females", PRONOUN_SHE}, {"Male", "Males", PRONOUN_HE}};
// The number of entries must match caste_count_of_system, because caste_name clamps to that count
// and then indexes this array.
constexpr CasteName COMPLEX_NAMES[] = {{"Queen", "Queens", PRONOUN_SHE},
                                       {"Soldier", "Soldiers", PRONOUN_SHE},
                                       {"Worker", "Workers", PRONOUN_SHE},
                                       {"Drone", "Drones", PRONOUN_HE}};

// The byte a species material's class member keeps where a listed material keeps its state:
// 255, any state.
constexpr int8_t SPECIES_MEMBER_STATE = -1;

// True for an index that is in range and whose slot is not null. The sign is tested first, since a
// negative index turned into size_t would be a huge number.
template <class List>
bool has_index(const List& list, int64_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)];
}

// What the species is made from.
struct SpeciesBasis {
    // A plain pointer into the cladogram, which keeps ownership; null unless the species comes
    // from a clade node.
    const Clade* clade = nullptr;
    int32_t motif = -1;
    int32_t form = -1;
    bool sentient = false;
    uint8_t caste_system = CASTE_SYSTEM_NONE;
    bool buildable = false;  // motif and form exist and the form has nodes
};

// The tests run from left to right, so the form is looked up only once its index is known to be
// good. generate_caste_zero relies on this and indexes both lists without a check.
bool is_buildable(const SpeciesBasis& basis) {
    return has_index(motif_list, basis.motif) && has_index(form_list, basis.form) &&
           !form_list[static_cast<size_t>(basis.form)]->nodes.empty();
}

// An unknown code from a clade becomes the casteless system, because the value later indexes the
// motif's caste_systems.
uint8_t known_caste_system(uint8_t system) {
    return system <= CASTE_SYSTEM_COMPLEX ? system : uint8_t{CASTE_SYSTEM_NONE};
}

// There are three ways in: no clade draws a motif, a clade node fixes everything without a draw,
// and any other node gives a motif whose form and caste system are then drawn. A dead end returns
// a basis that is not buildable, which yields castes without bodies.
SpeciesBasis choose_basis(const Species& species) {
    SpeciesBasis basis;
    if (species.clade_index == -1) {
        // With an empty motif list the index drawn here fails the has_index test below.
        basis.motif = random_below(static_cast<uint32_t>(motif_list.size()));
    } else {
        if (!has_index(cladogram, species.clade_index)) return basis;
        const CladeNode& node = *cladogram[static_cast<size_t>(species.clade_index)];
        if (node.kind == CLADE_NODE_CLADE) {
            if (!node.clade) return basis;
            basis.clade = node.clade.get();
            basis.motif = basis.clade->motif;
            basis.form = basis.clade->form;
            basis.sentient = basis.clade->sentient != 0;
            basis.caste_system = known_caste_system(basis.clade->caste_system);
            basis.buildable = is_buildable(basis);
            return basis;
        }
        basis.motif = node.motif;
    }
    if (!has_index(motif_list, basis.motif)) return basis;
    const Motif& motif = *motif_list[static_cast<size_t>(basis.motif)];
    // Drawn even when no forms are allowed, so the caste system draw after it gets the same number
    // in either case.
    const int32_t pick = random_below(static_cast<uint32_t>(motif.allowed_forms.size()));
    if (!motif.allowed_forms.empty()) basis.form = motif.allowed_forms[static_cast<size_t>(pick)];
    basis.sentient = false;
    // A draw that the chances do not reach gives one caste.
    const int32_t r = random_below(10000);
    // The chances are parts of 10000. With 5000 and 3000 for the first two systems, an r of 6500
    // passes the first (5000) and takes index 1 (8000).
    int32_t running = 0;
    for (int s = 0; s < MOTIF_CASTE_SYSTEM_COUNT; ++s) {
        running += motif.caste_systems[static_cast<size_t>(s)].chance;
        if (running > r) {
            basis.caste_system = static_cast<uint8_t>(s);
            break;
        }
    }
    basis.buildable = is_buildable(basis);
    return basis;
}

// random_below(n + 1) for a bound that may be negative in bad data (then 0, still one draw).
int32_t draw_up_to(int32_t n) { return random_below(n >= 0 ? static_cast<uint32_t>(n) + 1u : 0u); }

// Hands the growths of a component to visit by reference, so the caller can change them in place.
// Null layers and null growths are skipped.
template <class Visit>
void for_each_growth(BodyComponent& component, Visit visit) {
    for (auto& layer : component.tissue_layers)
        if (layer)
            for (auto& growth : layer->growths)
                if (growth) visit(*growth);
}

// The sizes that count toward the body's total: every part, and every adjunct not embedded.
double countable_size(const BodyDefinition& body) {
    double sum = 0;
    for (const auto& part : body.parts) {
        if (!part) continue;
        sum += part->component.size;
        for (const auto& adjunct : part->adjuncts)
            if (adjunct && !adjunct->embedded) sum += adjunct->component.size;
    }
    return sum;
}

// Scales every part, adjunct and growth so that the countable sizes sum to `target`, then sets
// the total and the blood. A sum of 0 (or an unusable target) leaves the sizes as they are.
void scale_body_to(BodyDefinition& body, double target, bool target_usable) {
    // Parts of 60 and 30 with a free adjunct of 10 sum to 100, so a target of 50 gives m 0.5. An
    // embedded adjunct of 4 shrinks to 2 as well but is not counted, and the total comes to 50.
    const double sum = countable_size(body);
    double m = target_usable && sum != 0 ? target / sum : 1.0;
    // A tiny sum can push the quotient to infinity. A factor of 1 keeps that out of the sizes.
    if (!std::isfinite(m)) m = 1.0;
    body.size = 0;
    for (auto& part : body.parts) {
        if (!part) continue;
        part->component.size *= m;
        body.size += part->component.size;
        for_each_growth(part->component, [&](Growth& g) { g.size *= m; });
        for (auto& adjunct : part->adjuncts) {
            if (!adjunct) continue;
            adjunct->component.size *= m;
            // The total must follow the same rule as countable_size. Adding embedded adjuncts here
            // would put body.size above the target.
            if (!adjunct->embedded) body.size += adjunct->component.size;
            for_each_growth(adjunct->component, [&](Growth& g) { g.size *= m; });
        }
    }
    body.blood_amount = body.size * 0.1;
    // A body smaller than 10 would get less than one unit of blood: size 4 gives 0.4, which is
    // raised to 1.
    if (body.blood_amount < 1) body.blood_amount = 1.0;
}

// Returns the first matching entry, so a second size alteration for the same caste has no effect.
// The pointer belongs to the list.
const CasteAlteration* find_size_alteration(const RecordList<CasteAlteration>& list, int caste) {
    for (const auto& alteration : list)
        if (alteration && alteration->type == CASTE_ALTERATION_SIZE && alteration->caste_affected == caste)
            return alteration.get();
    return nullptr;
}

// Keeps the smallest of number_of_averages + 1 draws, which pulls the factor toward the centre:
// the more draws, the rarer an extreme size. A coin toss then picks the end to move toward. With
// centre 1, maximum 1.5 and r 4000 the factor is (6000 * 1 + 1.5 * 4000) * 0.0001 = 1.2.
void alter_caste_size(BodyDefinition& body, const CasteAlteration& alteration) {
    int32_t r = random_below(10001);
    for (int a = 0; a < alteration.number_of_averages; ++a) r = std::min(r, random_below(10001));
    const double far_end = random_below(2) == 1 ? alteration.max_size_factor : alteration.min_size_factor;
    const double factor = ((10000 - r) * alteration.center_size_factor + far_end * r) * 0.0001;
    // The target is worked out from the old total and passed by value, before scale_body_to sets
    // body.size to 0.
    scale_body_to(body, factor * body.size, true);
}

// Measures the difference from caste 0 in thousandths: against a size of 100, a body of 120 gives
// 200 and one of 80 gives -200. A caste 0 of size 0 counts as no difference.
void rank_caste_size(BodyDefinition& body, double caste_zero_size, const Clade* clade) {
    double ratio = caste_zero_size != 0 ? (body.size - caste_zero_size) * 1000 / caste_zero_size : 0;
    if (!std::isfinite(ratio)) ratio = 0;
    // Capped before the cast, since turning a double beyond the int32_t range into int32_t is
    // undefined.
    const auto magnitude = static_cast<int32_t>(std::min(std::fabs(std::trunc(ratio)), static_cast<double>(INT32_MAX)));
    FeatureMatch match;
    match.kind = FEATURE_KIND_CASTE;
    RankedFeature feature;
    feature.kind = FEATURE_KIND_CASTE;
    feature.type = FEATURE_CASTE_SIZE;
    feature.value = body.size < caste_zero_size ? -magnitude : magnitude;
    // The weight uses the magnitude without its sign, so a much smaller caste stands out as much
    // as a much larger one. The bonus is added in 64 bits and then clamped, so the sum cannot
    // wrap.
    feature.weight = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(magnitude) + find_feature_bonus(clade, match, FEATURE_CASTE_SIZE), INT32_MIN, INT32_MAX));
    insert_ranked_feature(body, feature);
}

void roll_mental_attributes(AttributeBlock& block, bool sentient) {
    for (AttributeSpec& spec : block) {
        spec = AttributeSpec();
        // Gives -25 to 25 for a sentient species and -75 to -50 otherwise, with one draw per
        // attribute in both cases. The triples below are fixed and draw nothing.
        spec.modifier = sentient ? random_below(51) - 25 : random_below(26) - 75;
        spec.value = {100, 60, 3};
        spec.potential = {50, 20, 3};
        spec.difficulty = {5000, 1000, 2};
        spec.rust_speed = {2000, 500, 2};
        spec.demote_speed = {2000, 500, 2};
    }
}

void set_body_header(BodyDefinition& body, const Motif& motif, const SpeciesBasis& basis) {
    body.consciousness = motif.consciousness;
    body.respiration = motif.respiration;
    body.circulation = motif.circulation;
    body.body_temperature = draw_between(motif.body_temperature_min, motif.body_temperature_max);
    // This and the four lines after it compare with chances in parts of 10000. The draw is made
    // even for a chance of 0 or 10000, so a motif's settings do not shift later draws.
    body.can_pass_out = random_below(10000) < motif.pass_out_chance;
    body.can_be_stunned = random_below(10000) < motif.stun_chance;
    body.can_become_nauseated = random_below(10000) < motif.nausea_chance;
    body.feels_pain = random_below(10000) < motif.pain_chance;
    body.uses_energy = random_below(10000) < motif.energy_chance;
    body.motif = basis.motif;
    body.form = basis.form;
    body.features = {};
}

// Reads body.circulation, so set_body_header must have run. The old material and variations are
// dropped before the early return, so a body without circulation ends up with neither.
void make_circulatory_material(BodyDefinition& body, const Motif& motif, const CasteSet& set) {
    body.circulatory_material.reset();
    body.circulatory_variations.clear();
    if (body.circulation == CIRCULATION_NONE) return;
    body.circulatory_material = std::make_unique<MaterialRef>();
    init_material_ref(*body.circulatory_material);
    PatternRequestKey key;
    key.part = -1;  // the blood belongs to no part
    make_component_material(*body.circulatory_material, motif.circulatory_material, motif, set, 0, false, key,
                            body.colour_variations, body.circulatory_variations, nullptr);
}

void normalise_body_size(BodyDefinition& body, const Motif& motif, const Clade* clade) {
    int32_t size_min = motif.size_min, size_max = motif.size_max;
    double divisor = motif.size_divisor;
    int32_t variability_min = motif.variability_min, variability_max = motif.variability_max;
    int32_t averages_min = motif.averages_min, averages_max = motif.averages_max;
    if (clade) {
        const CladeSizeModifier* override_size = nullptr;
        // The loop overwrites its result, so the last size modifier of the clade wins. Null
        // modifiers and other payload types are passed over.
        for (const auto& modifier : clade->modifiers)
            if (const auto* size = modifier ? std::get_if<CladeSizeModifier>(&modifier->payload) : nullptr)
                override_size = size;
        if (override_size) {
            // All seven values are replaced together, so a clade's size range is not mixed with
            // the motif's divisor.
            size_min = override_size->size_min;
            size_max = override_size->size_max;
            divisor = override_size->divisor;
            variability_min = override_size->variability_min;
            variability_max = override_size->variability_max;
            averages_min = override_size->averages_min;
            averages_max = override_size->averages_max;
        }
    }
    // For a reversed pair such as 80 to 60 both bounds become 60, where draw_between by itself
    // would have given 80.
    if (size_max < size_min) size_min = size_max;
    const int32_t size = draw_between(size_min, size_max);
    // The divisor allows fractional sizes from whole bounds: 150 with divisor 100 gives a target
    // of 1.5. A divisor of 0 marks the target as unusable and the sizes stay as built.
    scale_body_to(body, divisor != 0 ? size / divisor : 0, divisor != 0);
    body.size_variability = draw_between(variability_min, variability_max);
    body.size_averages = draw_between(averages_min, averages_max);
}

// Caste 0's body and mental attributes, in the order the seed fixes.
void generate_caste_zero(CasteSet& set, Caste& caste, const SpeciesBasis& basis) {
    const Motif& motif = *motif_list[static_cast<size_t>(basis.motif)];
    const Form& form = *form_list[static_cast<size_t>(basis.form)];
    caste.mental = std::make_unique<AttributeBlock>();
    roll_mental_attributes(*caste.mental, basis.sentient);
    // Attached before it is made, so that anything resolving this species' materials meanwhile
    // finds the body it is being made into.
    caste.body = std::make_unique<BodyDefinition>();
    BodyDefinition& body = *caste.body;
    set_body_header(body, motif, basis);
    std::vector<FormNode> nodes;
    // A null node becomes an empty one instead of being left out, so the positions in this list
    // still match those in the form.
    for (const auto& node : form.nodes) nodes.push_back(node ? *node : FormNode());
    apply_node_alterations(nodes, motif);
    make_species_materials(body, motif);
    make_circulatory_material(body, motif, set);
    for (const auto& growth : motif.growth_definitions) {
        // Null definitions get empty names, which keeps the index of a name equal to the index of
        // its growth definition.
        body.growth_names.push_back(growth ? growth->name : OwnedText());
        body.growth_group_names.push_back(growth ? growth->group_name : OwnedText());
    }
    std::vector<int32_t> growth_seeds;
    // One seed per definition, null ones included, so seeds line up by index and the stream moves
    // by the size of the list.
    for (size_t g = 0; g < motif.growth_definitions.size(); ++g) growth_seeds.push_back(step_random());
    const ComponentContext components{motif, set, 0, growth_seeds, body.colour_variations};
    // The nodes move into the run, so the local list must not be used after this line.
    BodyPlanRun run{body, motif, basis.clade, components, std::move(nodes), {}, {}, {}};
    build_body_plan(run);
    apply_part_alterations(run);
    for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i)
        roll_physical_attribute_spec(body.physical[static_cast<size_t>(i)], motif.physical[static_cast<size_t>(i)]);
    place_adjunct_templates(run);
    make_body_clusters(run);
    make_body_relations(run);
    make_body_tracts(run);
    choose_body_colour_patterns(body);
    // Runs after the adjuncts are placed, because scaling sums the parts and free adjuncts present
    // at that time.
    normalise_body_size(body, motif, basis.clade);
    build_body_model_template(body);
}

// Castes 1 and up: caste 0's copy, altered in size by the clade's or the motif's alteration.
void derive_caste(const CasteSet& set, Caste& caste, int index, const SpeciesBasis& basis) {
    // Caste 0 is already in the set here, since generate_species_castes adds each caste before it
    // turns to the next.
    const Caste& first = *set.castes.front();
    copy_caste(caste, first, false);
    // A species whose basis was not buildable has no body to copy, so its further castes get a
    // name and nothing more.
    if (!caste.body) return;
    BodyDefinition& body = *caste.body;
    // Clears the rankings copied from caste 0, so that this caste's list starts with its own size
    // feature.
    for (RankedFeature& feature : body.features) feature.type = FEATURE_NONE;
    // The clade's alteration takes precedence, and the motif's is looked up only when the clade
    // has none for this caste. If neither exists, the caste keeps caste 0's size and draws
    // nothing.
    const CasteAlteration* alteration =
        basis.clade ? find_size_alteration(basis.clade->caste_alterations, index) : nullptr;
    if (!alteration && has_index(motif_list, basis.motif))
        alteration = find_size_alteration(
            motif_list[static_cast<size_t>(basis.motif)]->caste_systems[basis.caste_system].alterations, index);
    if (alteration) alter_caste_size(body, *alteration);
    rank_caste_size(body, first.body->size, basis.clade);
    build_body_model_template(body);
}

// The state is left out of the comparison, so members are told apart by material, species and
// caste alone.
bool is_member_of(const MaterialClassMember& member, int32_t spec, int32_t species, int32_t caste) {
    return member.kind == REF_SPECIES_MATERIAL && member.index == spec && member.species == species &&
           member.caste == caste;
}

// Calls visit with the class, the position of the material and the position of the caste. A class
// listed twice by one material is visited twice, so a visitor has to cope with repeats.
template <class Visit>
void for_each_species_class(int32_t species_index, Visit visit) {
    if (!has_index(species_table, species_index)) return;
    const Species& species = *species_table[static_cast<size_t>(species_index)];
    if (!species.castes) return;
    const auto& castes = species.castes->castes;
    for (size_t c = 0; c < castes.size(); ++c) {
        if (!castes[c] || !castes[c]->body) continue;
        const auto& specs = castes[c]->body->material_specs;
        for (size_t s = 0; s < specs.size(); ++s) {
            if (!specs[s]) continue;
            for (int16_t class_index : specs[s]->classes)
                if (has_index(material_class_list, class_index))
                    visit(*material_class_list[static_cast<size_t>(class_index)], static_cast<int32_t>(s),
                          static_cast<int32_t>(c));
        }
    }
}

// Does nothing past the end, because a degree list may be shorter than the member list it runs
// beside.
template <class T>
void erase_at(std::vector<T>& list, size_t i) {
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

int caste_count_of_system(uint8_t caste_system) {
    switch (caste_system) {
    case CASTE_SYSTEM_GENDER: return 2;
    case CASTE_SYSTEM_COMPLEX: return 4;
    default: return 1;
    }
}

const CasteName& caste_name(uint8_t caste_system, int caste) {
    const int count = caste_count_of_system(caste_system);
    // An index outside the system is clamped to its nearest caste: caste 5 of a gender system
    // reads as 1, the male.
    const int i = std::clamp(caste, 0, count - 1);
    switch (caste_system) {
    case CASTE_SYSTEM_GENDER: return GENDER_NAMES[i];
    case CASTE_SYSTEM_COMPLEX: return COMPLEX_NAMES[i];
    default: return CASTELESS_NAMES[0];
    }
}

void roll_physical_attribute_spec(AttributeSpec& out, const AttributeTemplate& source) {
    // Takes the smallest of averages + 1 draws as the distance from the mean, so larger distances
    // grow rarer. With mean 50, variability 20 and draws of 12 and 5 the distance is 5, and a coin
    // toss makes it 55 or 45.
    int32_t d = draw_up_to(source.modifier.variability);
    for (int a = 0; a < source.modifier.averages; ++a) d = std::min(d, draw_up_to(source.modifier.variability));
    out.modifier = random_below(2) == 1 ? source.modifier.mean + d : source.modifier.mean - d;
    // The order of these pointers must match the index order of source.low and source.high, and it
    // also fixes the order of the fifteen draws below.
    AttributeTriple* triples[] = {&out.value, &out.potential, &out.difficulty, &out.rust_speed, &out.demote_speed};
    for (size_t i = 0; i < 5; ++i) {
        triples[i]->mean = draw_between(source.low[i].mean, source.high[i].mean);
        triples[i]->variability = draw_between(source.low[i].variability, source.high[i].variability);
        triples[i]->averages = draw_between(source.low[i].averages, source.high[i].averages);
    }
}

void generate_species_castes(CasteSet& set, int32_t species_index, const Species& species) {
    // The caller's stream is set aside and restored at the end, so generating a species does not
    // disturb other draws, and the same seed can be replayed later.
    const int32_t saved = random_state;
    random_state = species.seed;
    const SpeciesBasis basis = choose_basis(species);
    set.species_index = species_index;
    set.caste_system = basis.caste_system;
    set.castes.clear();
    const int count = caste_count_of_system(basis.caste_system);
    for (int s = 0; s < count; ++s) {
        auto caste = std::make_unique<Caste>();
        if (s > 0) derive_caste(set, *caste, s, basis);
        const CasteName& name = caste_name(basis.caste_system, s);
        caste->name = name.name;
        caste->adjective = name.name;
        caste->plural = name.plural;
        caste->index = s;
        caste->pronoun = name.sex;
        set.castes.push_back(std::move(caste));
        // Caste 0 is built after it joins the set and is reached through front(), since the local
        // pointer was moved away in the line above.
        if (s == 0 && basis.buildable) generate_caste_zero(set, *set.castes.front(), basis);
    }
    random_state = saved;
}

void register_species_material_classes(int32_t species_index) {
    for_each_species_class(species_index, [&](MaterialClass& material_class, int32_t spec, int32_t caste) {
        // An equal member ends the visit, so registering a species twice adds nothing.
        for (const auto& member : material_class.members)
            if (member && is_member_of(*member, spec, species_index, caste)) return;
        auto member = std::make_unique<MaterialClassMember>();
        member->kind = REF_SPECIES_MATERIAL;
        member->index = spec;
        member->species = species_index;
        member->caste = caste;
        member->state = SPECIES_MEMBER_STATE;
        material_class.members.push_back(std::move(member));
    });
}

void unregister_species_material_classes(int32_t species_index) {
    for_each_species_class(species_index, [&](MaterialClass& material_class, int32_t spec, int32_t caste) {
        // Walks backwards, so an erase shifts only members that were already looked at.
        for (size_t i = material_class.members.size(); i-- > 0;) {
            const auto& member = material_class.members[i];
            if (!member || !is_member_of(*member, spec, species_index, caste)) continue;
            material_class.members.erase(material_class.members.begin() + static_cast<std::ptrdiff_t>(i));
            // The degree lists run parallel to the members. Leaving an entry behind would hand its
            // degree to the next member.
            erase_at(material_class.byte_degrees, i);
            erase_at(material_class.short_degrees, i);
            erase_at(material_class.long_degrees, i);
        }
    });
}

void release_generated_species(int32_t species_index) {
    if (!has_index(species_table, species_index)) return;
    Species& species = *species_table[static_cast<size_t>(species_index)];
    // Only generated species with castes are released, so a second call finds no castes and
    // returns.
    if (species.type != SPECIES_GENERATED || !species.castes) return;
    // This has to come before the castes are freed, because the classes to clean up are found
    // through the materials of their bodies.
    unregister_species_material_classes(species_index);
    free_castes(*species.castes);
    species.castes.reset();
}
