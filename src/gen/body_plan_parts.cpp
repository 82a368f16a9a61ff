// Body parts and adjuncts beyond their names: clade overrides, components, stance, attack and
// grasp entries, ranked features; and the adjuncts of the motif's adjunct templates.
#include "gen/body_plan_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <variant>

#include "gen/body_plan_features.h"
#include "gen/shape_generation.h"
#include "platform/random.h"

namespace {

// Given to every default attack entered here, whether it belongs to a part, a member adjunct or a
// template adjunct.
constexpr int16_t PRIMARY_ATTACK_FREQUENCY = 60;

// Weights are summed in 64 bits and clamped here, so a large bonus plus a large term ends at
// INT32_MAX instead of wrapping to a negative number.
int32_t saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Drops the fraction toward zero (2.9 gives 2, -2.9 gives -2). The clamp comes before the cast
// because converting an out-of-range double to int32 is undefined in C++; infinity and NaN give 0.
int32_t truncate_to_int32(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A divisor of 0 leaves the size as drawn rather than making it infinite.
double divide_size(int32_t size, double divisor) { return divisor == 0 ? static_cast<double>(size) : size / divisor; }

// Both ends are inclusive: equal bounds select a single index, and a low above the high selects
// nothing.
bool within(int value, int16_t low, int16_t high) { return low <= value && value <= high; }

// All three index ranges must hold at once. A right_left range of 0 to 1 takes in the first right
// and first left copy of the node, 1 to 1 the left one alone.
bool selects_member(const CladePartSelector& s, const MemberSite& site) {
    // A modifier of an adjunct template is not one of a member's, whatever its set and member say.
    return s.adjunct_template < 0 && s.component_set == site.block && s.member == site.member &&
           within(site.at.node_copy, s.right_left_min, s.right_left_max) &&
           within(site.member_copy, s.upper_lower_min, s.upper_lower_max) &&
           within(site.at.node_running, s.front_rear_min, s.front_rear_max);
}

// Walks the clade's modifiers in order and considers those whose payload is a Payload and whose
// part selector passes `selects`. With `last` false the first match wins and the walk stops; with
// `last` true a later match overrides an earlier one. The result points into the clade's own
// modifier, so it must not outlive the clade, and it is null when nothing matches.
template <class Payload, class Selects>
const Payload* find_modifier(const Clade* clade, bool last, Selects selects) {
    if (!clade) return nullptr;
    const Payload* found = nullptr;
    for (const auto& modifier : clade->modifiers) {
        const auto* payload = modifier ? std::get_if<Payload>(&modifier->payload) : nullptr;
        if (!payload || !selects(payload->part)) continue;
        found = payload;
        if (!last) break;
    }
    return found;
}

template <class Payload>
const Payload* find_member_modifier(const Clade* clade, const MemberSite& site, bool last) {
    return find_modifier<Payload>(clade, last, [&](const CladePartSelector& s) { return selects_member(s, site); });
}

// Only the template index is compared; the selector's set, member and copy ranges play no part for
// a template.
template <class Payload>
const Payload* find_template_modifier(const Clade* clade, int16_t template_index, bool last) {
    return find_modifier<Payload>(clade, last,
                                  [&](const CladePartSelector& s) { return s.adjunct_template == template_index; });
}

// The shape is half of the weapon test: callers also require an attack on the component.
bool is_weapon_shape(int16_t kind) {
    return kind == SHAPE_SPIKE || kind == SHAPE_CLAW || kind == SHAPE_TOOTH || kind == SHAPE_BEAK ||
           kind == SHAPE_HOOF || kind == SHAPE_HORN;
}

// The model file and all deformation values are replaced together, so a clade's model never ends
// up with deformations that came from elsewhere.
void apply_model_override(BodyComponent& component, const CladePartModel& model) {
    component.model_file = model.model_file;
    component.deformation_types = model.deformations;
    component.deformation_degree_low = model.degree_min;
    component.deformation_mid_point = model.mid_point;
    component.deformation_degree_high = model.degree_max;
    component.deformation_averages = model.averages;
}

// A null posture puts back the values of a fresh BodyComponent rather than keeping what the
// component holds by then. Only members go through here; template adjuncts keep the posture their
// component was made with.
void apply_posture(BodyComponent& component, const CladePartPosture* posture) {
    if (!posture) {
        const BodyComponent defaults;
        component.rotation_low = defaults.rotation_low;
        component.rotation_mid_point = defaults.rotation_mid_point;
        component.rotation_high = defaults.rotation_high;
        component.rotation_averages = defaults.rotation_averages;
        component.direction_low = defaults.direction_low;
        component.direction_mid_point = defaults.direction_mid_point;
        component.direction_high = defaults.direction_high;
        component.direction_averages = defaults.direction_averages;
        return;
    }
    component.rotation_low = posture->rotation_min;
    component.rotation_mid_point = posture->rotation_mid_point;
    component.rotation_high = posture->rotation_max;
    component.rotation_averages = posture->rotation_averages;
    component.direction_low = posture->direction_min;
    component.direction_mid_point = posture->direction_mid_point;
    component.direction_high = posture->direction_max;
    component.direction_averages = posture->direction_averages;
}

// The attack is referred to by indices, with adjunct -1 for the part's own component, so both
// indices must already be the final ones.
void add_default_attack(BodyDefinition& body, int16_t part, int16_t adjunct) {
    body.default_attacks.push_back(
        std::make_unique<DefaultAttack>(DefaultAttack{part, adjunct, -1, -1, PRIMARY_ATTACK_FREQUENCY}));
}

// The entry joins the first grasp group holding `host` (with adjunct -1 only, when asked), else
// starts a group of its own.
void add_to_grasp_group(BodyDefinition& body, int16_t host, bool host_itself_only, int16_t part, int16_t adjunct) {
    for (auto& contact : body.contacts) {
        if (!contact) continue;
        for (size_t k = 0; k < contact->member_parts.size(); ++k) {
            if (contact->member_parts[k] != host) continue;
            // An entry with no adjunct stored beside it counts as -1, the part itself, which also
            // keeps the index inside the shorter list.
            const int32_t host_adjunct = k < contact->member_adjuncts.size() ? contact->member_adjuncts[k] : -1;
            if (host_itself_only && host_adjunct != -1) continue;
            // The return after these pushes is essential. For an adjunct, `part` equals `host`, so
            // the new entry would match again and the scan would keep feeding itself.
            contact->member_parts.push_back(part);
            contact->member_adjuncts.push_back(adjunct);
            return;
        }
    }
    auto contact = std::make_unique<BodyContact>();
    contact->member_parts.push_back(part);
    contact->member_adjuncts.push_back(adjunct);
    body.contacts.push_back(std::move(contact));
}

// The drawn size of a part or adjunct and the range it came from.
struct DrawnSize {
    // The draw in whole units, before the divisor is applied.
    int32_t size = 0;
    // The range after any clade override, so the size feature is measured against the range that
    // was really drawn from.
    int32_t low = 0;
    int32_t high = 0;
    double stored = 0;  // size / divisor
};

// The feature record of a part, member adjunct or template adjunct before its type and weight.
RankedFeature feature_record(uint8_t kind, int16_t part, int16_t adjunct) {
    RankedFeature record;
    record.kind = kind;
    // Here -1 means none, since 0 is a valid index. The caller then overwrites the keys that
    // belong to its kind.
    record.keys[RANKED_KEY_ADJUNCT_TEMPLATE] = -1;
    record.keys[RANKED_KEY_GROWTH_DEFINITION] = -1;
    record.keys[RANKED_KEY_PART] = part;
    record.keys[RANKED_KEY_ADJUNCT] = adjunct;
    record.keys[RANKED_KEY_LAYER] = -1;
    record.keys[RANKED_KEY_GROWTH] = -1;
    return record;
}

// Per growth definition, the clade's bonus for a notable growth of it on this part.
std::vector<int32_t> growth_bonuses(const BodyPlanRun& run, FeatureMatch match) {
    // One entry is pushed per growth definition, zeros included, so the position in the list is
    // the definition's index. Without a clade the list is empty.
    std::vector<int32_t> bonuses;
    if (!run.clade) return bonuses;
    for (size_t g = 0; g < run.motif.growth_definitions.size(); ++g) {
        // `match` is a copy, so the caller's own match keeps growth definition -1 for the part's
        // bonuses.
        match.growth_definition = static_cast<int16_t>(g);
        bonuses.push_back(find_feature_bonus(run.clade, match, FEATURE_WEAPON));
    }
    return bonuses;
}

// The growths' weapon features first (they were found while the component was made), then the
// part's size, notability and weapon features.
void rank_features(BodyPlanRun& run, const ComponentFeatures& made, RankedFeature record, const FeatureMatch& match,
                   const DrawnSize& drawn, int32_t notability, bool weapon) {
    // The order of the inserts decides ties: on equal weights the earlier entry stays ahead, and
    // in a full list the later one may find no slot.
    for (const RankedFeature& growth : made.growth_features) insert_ranked_feature(run.body, growth);
    const int32_t size_bonus = find_feature_bonus(run.clade, match, FEATURE_SIZE);
    const int32_t notability_bonus = find_feature_bonus(run.clade, match, FEATURE_NOTABILITY);
    // The size feature tells how far the draw lies from the middle of its range, in thousandths of
    // the half range. With low 90, high 110 and a draw of 94, mid is 100, spread is 10 and the
    // term is 6 * 1000 / 10 = 600. The sum is taken in 64 bits so that two large bounds cannot
    // overflow.
    const int64_t mid = (static_cast<int64_t>(drawn.low) + drawn.high) / 2;
    const int64_t spread = drawn.high - mid;
    // A range of a single value has no spread; the term is then 0 and the division is not reached.
    const int64_t size_term = spread == 0 ? 0 : std::llabs(drawn.size - mid) * 1000 / spread;
    const int32_t size_weight = saturate(size_bonus + size_term);
    // The weight carries the distance and the value its direction: without a bonus, draws of 94
    // and 106 from 90 to 110 both weigh 600, but their values are -600 and 600.
    const int32_t value = drawn.size < mid ? saturate(-static_cast<int64_t>(size_weight)) : size_weight;
    // This value stays on the notability and weapon records too; between the inserts only type and
    // weight change.
    record.value = value;
    record.type = FEATURE_SIZE;
    record.weight = size_weight;
    insert_ranked_feature(run.body, record);
    record.type = FEATURE_NOTABILITY;
    record.weight = saturate(static_cast<int64_t>(notability_bonus) + notability);
    insert_ranked_feature(run.body, record);
    record.type = FEATURE_WEAPON;
    record.weight =
        saturate(static_cast<int64_t>(notability_bonus) + (weapon ? truncate_to_int32(drawn.stored * 1000) : 0));
    insert_ranked_feature(run.body, record);
}

// Makes the component from its template and the size drawn, with the features the component
// makers report.
int32_t make_sized_component(BodyPlanRun& run, BodyComponent& component, const ComponentTemplate* source,
                             const CladePartDescription* replacement, const RankedFeature& record,
                             const FeatureMatch& match, const DrawnSize& drawn, ComponentFeatures& features) {
    // These inputs have to be in place before the make call, which returns the growth features
    // through the same struct.
    features.record = record;
    features.target_size = drawn.stored;
    features.growth_bonuses = growth_bonuses(run, match);
    int32_t notability = 0;
    // With no template nothing is built and the notability is 0, but the component still gets its
    // drawn size.
    if (source) {
        PatternRequestKey request;
        request.part = record.keys[RANKED_KEY_PART];
        request.adjunct = record.keys[RANKED_KEY_ADJUNCT];
        make_body_component(component, *source, run.components, request, replacement, features, notability);
    }
    // Written after the make call, so the drawn size is the one that remains.
    component.size = drawn.stored;
    return notability;
}

}  // namespace

// Finds which side of its host a component sits on. For the right/left sides an adjunct goes by
// its own member copy, 0 right and the rest left, while a part goes by its node copy, even right
// and odd left. A part of side SIDE_RIGHT_LEFT on node copy 3 thus gets 28.
int16_t member_connection_code(int16_t side, int16_t member_copy, int16_t node_copy, bool adjunct) {
    // Right and left codes of the sides "Right/Left", "Right/Left, Top" and "Right/Left, Bottom".
    static const int16_t RIGHT[] = {19, 20, 23};
    static const int16_t LEFT[] = {28, 29, 32};
    switch (side) {
    case SIDE_NONE: return 0;
    case SIDE_TOP: return 1;
    case SIDE_BOTTOM: return 10;
    case SIDE_BACK_BOTTOM: return 52;
    case SIDE_RIGHT_LEFT:
    case SIDE_RIGHT_LEFT_TOP:
    case SIDE_RIGHT_LEFT_BOTTOM: {
        // Relies on the three right/left sides being consecutive enum values in the order of the
        // two tables.
        const int k = side - SIDE_RIGHT_LEFT;
        if (adjunct) return member_copy == 0 ? RIGHT[k] : LEFT[k];
        // Second and later copies of a part take the same code as SIDE_BOTTOM, whatever their node
        // copy.
        if (member_copy > 0) return 10;
        return node_copy % 2 == 1 ? LEFT[k] : RIGHT[k];
    }
    default: return 0;
    }
}

// Serves both body parts (site.adjunct is -1) and member adjuncts. The size is drawn before the
// component is made, and swapping the two would change the values a given seed yields.
void make_member_component(BodyPlanRun& run, BodyComponent& component, const ComponentChoice& member,
                           const MemberSite& site) {
    const bool is_adjunct = site.adjunct >= 0;
    DrawnSize drawn{0, member.size_min, member.size_max, 0};
    double divisor = member.size_divisor;
    // The first matching size modifier replaces range and divisor together. A draw of 150 with a
    // divisor of 100 is stored as 1.5.
    if (const auto* size = find_member_modifier<CladePartSize>(run.clade, site, false)) {
        drawn.low = size->size_min;
        drawn.high = size->size_max;
        divisor = size->divisor;
    }
    drawn.size = draw_between(drawn.low, drawn.high);
    drawn.stored = divide_size(drawn.size, divisor);

    RankedFeature record = feature_record(FEATURE_KIND_PART, site.part, site.adjunct);
    record.keys[RANKED_KEY_BLOCK] = site.block;
    record.keys[RANKED_KEY_MEMBER] = site.member;
    record.keys[RANKED_KEY_NODE_COPY_LOW] = 0;
    // The record stands for all copies of the node. With two copies the pair is 0 to 1 on the
    // right and on the left instance alike, so insert_ranked_feature treats them as one feature
    // and keeps the first. Member copy and running index hold a single value each, so those
    // instances stay apart.
    record.keys[RANKED_KEY_NODE_COPY_HIGH] = static_cast<int16_t>(site.at.node_copies - 1);
    record.keys[RANKED_KEY_MEMBER_COPY_LOW] = site.member_copy;
    record.keys[RANKED_KEY_MEMBER_COPY_HIGH] = site.member_copy;
    record.keys[RANKED_KEY_NODE_RUNNING_LOW] = site.at.node_running;
    record.keys[RANKED_KEY_NODE_RUNNING_HIGH] = site.at.node_running;
    // Unlike the record, the match names the exact node copy, so a clade modifier can apply to the
    // left instance alone.
    FeatureMatch match;
    match.kind = FEATURE_KIND_PART;
    match.block = site.block;
    match.member = site.member;
    match.node_copy = site.at.node_copy;
    match.member_copy = site.member_copy;
    match.node_running = site.at.node_running;

    const auto& blocks = run.motif.building_blocks;
    // A negative index, one past the end or an empty slot all lead to null, and the member is then
    // made without a template.
    const ComponentTemplate* source =
        member.building_block >= 0 && static_cast<size_t>(member.building_block) < blocks.size()
            ? blocks[static_cast<size_t>(member.building_block)].get()
            : nullptr;
    ComponentFeatures features;
    const int32_t notability =
        make_sized_component(run, component, source, find_member_modifier<CladePartDescription>(run.clade, site, false),
                             record, match, drawn, features);

    // Model and posture take the last matching modifier, whereas size and description above take
    // the first.
    if (const auto* model = find_member_modifier<CladePartModel>(run.clade, site, true))
        apply_model_override(component, *model);
    else
        component.model_file = member.model_file;
    apply_posture(component, find_member_modifier<CladePartPosture>(run.clade, site, true));

    component.stance_part = member.stance_part;
    component.held_rigid = member.held_rigid;
    component.mobility_flags = member.mobility_flags;
    if (member.primary_stance) {
        // The two stance lists run in parallel, so they must always grow together.
        run.body.stance_parts.push_back(site.part);
        run.body.stance_adjuncts.push_back(site.adjunct);
    }
    // Groups alternate with the node copy: a member of MOBILITY_ONE keeps it on copies 0 and 2 and
    // gets MOBILITY_TWO on copies 1 and 3, and the other way round. Right and left instances thus
    // fall into opposite groups.
    const bool even = site.at.node_copy % 2 == 0;
    component.mobility_group = member.mobility_group == MOBILITY_ONE   ? (even ? MOBILITY_ONE : MOBILITY_TWO)
                               : member.mobility_group == MOBILITY_TWO ? (even ? MOBILITY_TWO : MOBILITY_ONE)
                                                                       : MOBILITY_NONE;
    component.connection_location =
        member_connection_code(member.connection_location, site.member_copy, site.at.node_copy, is_adjunct);

    component.attack.reset();
    if (member.attack) {
        // Each component owns its own copy of the attack, so a change to one does not reach the
        // motif or the other copies.
        component.attack = std::make_unique<AttackPart>(*member.attack);
        if (member.attack->primary_attacker) add_default_attack(run.body, site.part, site.adjunct);
    }
    // An adjunct joins a group that holds its host part or any adjunct on it. A part joins only
    // where its parent itself is entered, not merely one of the parent's adjuncts.
    if (member.primary_grasp) {
        if (is_adjunct)
            add_to_grasp_group(run.body, site.part, false, site.part, site.adjunct);
        else
            add_to_grasp_group(run.body, site.parent, true, site.part, -1);
    }
    // Has to follow the attack assignment above, since a weapon shape without an attack does not
    // count.
    const bool weapon = component.attack && is_weapon_shape(component.shape_kind);
    rank_features(run, features, record, match, drawn, notability, weapon);
}

// `block` and `member` must be valid indices, as they are used unchecked. A missing parent or a
// full host makes nothing, and the return comes before any draw.
void make_member_adjunct(BodyPlanRun& run, int16_t block, int16_t member, int16_t parent, const NodeInstance& at,
                         int16_t member_copy, int16_t member_count, int16_t number) {
    if (parent < 0 || static_cast<size_t>(parent) >= run.body.parts.size() ||
        !run.body.parts[static_cast<size_t>(parent)])
        return;
    BodyPartDef& host = *run.body.parts[static_cast<size_t>(parent)];
    // Keeps the new index within int16: the highest one handed out is 32766.
    if (host.adjuncts.size() >= MAX_GENERATED_PARTS) return;
    const ComponentChoice& choice =
        *run.motif.component_sets[static_cast<size_t>(block)]->members[static_cast<size_t>(member)];
    auto adjunct = std::make_unique<AdjunctDef>();
    // This is the position the adjunct will have once appended. Stance, attack, grasp and feature
    // entries store it before the push_back, so nothing else may be added to this host in between.
    const auto index = static_cast<int16_t>(host.adjuncts.size());
    adjunct->name = adjunct_name_prefix(member_copy, member_count) + text_or_empty(choice.name);
    adjunct->number = number;
    adjunct->depth = 0;
    adjunct->embedded = choice.embedded;
    const MemberSite site{block, member, at, member_copy, parent, index, host.parent};
    make_member_component(run, adjunct->component, choice, site);
    host.adjuncts.push_back(std::move(adjunct));
}

// ---- Adjunct templates --------------------------------------------------------------------------

int16_t make_adjunct_parts(BodyPlanRun& run, int16_t part_index, int16_t template_index) {
    // All refusals come before the first draw, so a result of -1 leaves random_state as it was.
    if (part_index < 0 || static_cast<size_t>(part_index) >= run.body.parts.size() ||
        !run.body.parts[static_cast<size_t>(part_index)])
        return -1;
    if (template_index < 0 || static_cast<size_t>(template_index) >= run.motif.adjunct_templates.size() ||
        !run.motif.adjunct_templates[static_cast<size_t>(template_index)])
        return -1;
    BodyPartDef& part = *run.body.parts[static_cast<size_t>(part_index)];
    if (part.adjuncts.size() >= MAX_GENERATED_PARTS) return -1;
    const AdjunctTemplate& t = *run.motif.adjunct_templates[static_cast<size_t>(template_index)];
    const ComponentTemplate& source = t.component;
    auto adjunct = std::make_unique<AdjunctDef>();
    const auto index = static_cast<int16_t>(part.adjuncts.size());
    BodyComponent& component = adjunct->component;
    adjunct->name = t.name;
    // Number, depth, size, the component's own draws and the location roll follow in this order; a
    // draw added or moved among them changes everything after it for the same seed.
    adjunct->number = static_cast<int16_t>(draw_between(t.number_min, t.number_max));
    const int32_t depth = draw_between(t.depth_min, t.depth_max);
    // Stored in eight bits, so a draw of 300 becomes 255 and a negative one 0. The unclamped draw
    // decides about ranking further down.
    adjunct->depth = static_cast<uint8_t>(std::clamp<int32_t>(depth, 0, UINT8_MAX));
    adjunct->embedded = t.embedded;

    DrawnSize drawn{0, source.size.low, source.size.high, 0};
    double divisor = source.divisor;
    if (const auto* size = find_template_modifier<CladePartSize>(run.clade, template_index, false)) {
        drawn.low = size->size_min;
        drawn.high = size->size_max;
        divisor = size->divisor;
    }
    drawn.size = draw_between(drawn.low, drawn.high);
    drawn.stored = divide_size(drawn.size, divisor);

    RankedFeature record = feature_record(FEATURE_KIND_ADJUNCT_TEMPLATE, part_index, index);
    record.keys[RANKED_KEY_ADJUNCT_TEMPLATE] = template_index;
    FeatureMatch match;
    match.kind = FEATURE_KIND_ADJUNCT_TEMPLATE;
    match.adjunct_template = template_index;
    ComponentFeatures features;
    // For a template the last matching description wins, where a member takes the first.
    const int32_t notability = make_sized_component(
        run, component, &source, find_template_modifier<CladePartDescription>(run.clade, template_index, true), record,
        match, drawn, features);
    if (const auto* model = find_template_modifier<CladePartModel>(run.clade, template_index, true))
        apply_model_override(component, *model);
    else
        component.model_file = source.model_file;

    if (source.primary_stance) {
        run.body.stance_parts.push_back(part_index);
        run.body.stance_adjuncts.push_back(index);
    }
    // A draw past the summed weights places the adjunct nowhere in particular (code 0).
    const int32_t r = random_below(10000);
    int64_t running = 0;
    component.connection_location = CONNECTION_NONE;
    // Chances are used as running sums. With 0, 2500 and 7500 a roll of 2499 gives code 1 and a
    // roll of 2500 gives code 2; since the comparison is strict, a chance of 0 is never picked.
    for (size_t code = 0; code < source.connection_chances.size(); ++code) {
        running += source.connection_chances[code];
        if (running > r) {
            component.connection_location = static_cast<int16_t>(code);
            break;
        }
    }
    component.stance_part = source.stance_part;
    component.held_rigid = source.held_rigid;
    component.mobility_flags = source.mobility_flags;
    component.mobility_group = source.mobility_group;
    component.attack.reset();
    if (source.attack) {
        component.attack = std::make_unique<AttackPart>(*source.attack);
        if (source.attack->primary_attacker) add_default_attack(run.body, part_index, index);
    }
    if (source.primary_grasp) add_to_grasp_group(run.body, part_index, false, part_index, index);
    // Only an adjunct drawn at depth 0 is ranked itself; at other depths just the features of its
    // growths are entered.
    if (depth == 0) {
        const bool weapon = component.attack && is_weapon_shape(component.shape_kind);
        rank_features(run, features, record, match, drawn, notability, weapon);
    } else {
        for (const RankedFeature& growth : features.growth_features) insert_ranked_feature(run.body, growth);
    }
    part.adjuncts.push_back(std::move(adjunct));
    return index;
}

void place_adjunct_templates(BodyPlanRun& run) {
    // Put back at the end, so the generation that follows does not depend on how many templates
    // there are or how much they draw.
    const int32_t saved = random_state;
    const auto& templates = run.motif.adjunct_templates;
    std::vector<int32_t> seeds(templates.size(), 0);
    for (size_t t = 0; t < templates.size(); ++t) {
        const int16_t tie = templates[t] ? templates[t]->symmetry_tie : -1;
        // A tie to a template that has no seed yet (itself, a later one, none at all) counts as none.
        seeds[t] = tie >= 0 && static_cast<size_t>(tie) < t ? seeds[static_cast<size_t>(tie)] : step_random();
        // A tied template starts from the same state as its partner and so replays the same
        // stream. The state is not reset between templates, so the seed of a later untied one
        // depends on the draws made before it.
        random_state = seeds[t];
        // The skip comes after the seed is taken, so a missing or not always placed template still
        // uses its step and can still be tied to.
        if (!templates[t] || !templates[t]->always_place) continue;
        const AdjunctTemplate& adjunct = *templates[t];
        // Parts are visited in index order and continue one stream, so duplicates on several parts
        // can differ from each other.
        for (size_t p = 0; p < run.body.parts.size(); ++p) {
            if (!run.body.parts[p] || run.body.parts[p]->designation != adjunct.site_designation) continue;
            const int16_t made = make_adjunct_parts(run, static_cast<int16_t>(p), static_cast<int16_t>(t));
            if (made >= 0)
                run.placements.push_back(AdjunctPlacement{static_cast<int16_t>(t), static_cast<int16_t>(p), made});
            // Without duplicates the search ends at the first part of the right designation, even
            // if no adjunct could be made there.
            if (!adjunct.allow_duplicates) break;
        }
    }
    random_state = saved;
}
