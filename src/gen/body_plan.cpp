// Form-node expansion, component sets, body parts and member adjuncts with their names, and the
// motif's alterations before and after the expansion.
#include "gen/body_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <variant>

#include "gen/body_plan_features.h"
#include "gen/body_plan_parts.h"
#include "gen/shape_generation.h"
#include "platform/random.h"

namespace {

// One ordinal per right and left pair, each with its trailing space; the last entry serves every
// pair from the tenth on.
constexpr const char* PART_ORDINALS[] = {"First ", "Second ",  "Third ",  "Fourth ", "Fifth ",
                                         "Sixth ", "Seventh ", "Eighth ", "Ninth ",  "Xth "};
constexpr const char* ADJUNCT_ORDINALS[] = {"First",   "Second", "Third", "Fourth", "Fifth",  "Sixth",
                                            "Seventh", "Eighth", "Ninth", "Tenth",  "Another"};

int16_t section_block(const Motif& motif, int16_t type) {
    // -1 passes through find_block as no set, so a node of an unknown type builds nothing.
    if (type < 0 || type >= BODY_SECTION_COUNT) return -1;
    return motif.section_component_sets[static_cast<size_t>(type)];
}

const FormNodeComponentSet* find_block(const Motif& motif, int16_t block) {
    if (block < 0 || static_cast<size_t>(block) >= motif.component_sets.size()) return nullptr;
    return motif.component_sets[static_cast<size_t>(block)].get();
}

// Place code of copy i of n: a "by side" member (4) marks the ends, any other its own type.
int16_t member_place_code(int16_t connection_type, int i, int n) {
    if (connection_type != FORM_PLACE_LINEAR) return connection_type;
    // Must come first: a single copy is both ends at once, and FORM_PLACE_ALL lets build_body_plan
    // attach children to it under whichever place they ask for. Three copies get central, none and
    // outer.
    if (n == 1) return FORM_PLACE_ALL;
    if (i == 0) return FORM_PLACE_CENTRAL;
    if (i == n - 1) return FORM_PLACE_OUTER;
    return FORM_PLACE_NONE;
}

}  // namespace

// The pieces come in a fixed order. With 4 node copies, node_copy 3 gives ordinal 3 / 2 = 1,
// "Second ", and being odd "Left "; the middle of three member copies adds "Central ", and the
// last of two nodes of its type "Rear ", which makes "Second Left Central Rear ".
std::string part_name_prefix(const NodeInstance& at, int member_copy, int member_count) {
    std::string prefix;
    if (at.node_copies > 2) prefix += PART_ORDINALS[std::min(at.node_copy / 2, 9)];
    if (at.node_copies > 1) prefix += at.node_copy % 2 == 0 ? "Right " : "Left ";
    if (member_count == 2)
        prefix += member_copy == 0 ? "Upper " : "Lower ";
    else if (member_count >= 3)
        prefix += member_copy == 0 ? "Upper " : member_copy == member_count - 1 ? "Lower " : "Central ";
    if (at.node_type_count >= 2)
        prefix += at.node_running == 0 ? "Front " : at.node_running == at.node_type_count - 1 ? "Rear " : "Middle ";
    return prefix;
}

std::string adjunct_name_prefix(int member_copy, int member_count) {
    if (member_count <= 1) return "";
    return std::string(ADJUNCT_ORDINALS[std::clamp(member_copy, 0, 10)]) + " ";
}

// ---- Alterations ------------------------------------------------------------------------------

static void add_nodes(std::vector<FormNode>& nodes, const MotifAlteration& alteration) {
    // The count is fixed before the loop, so nodes added here are not matched themselves, even
    // when value1 equals value3.
    const size_t present = nodes.size();
    for (size_t i = 0; i < present && nodes.size() < MAX_FORM_NODES; ++i) {
        if (nodes[i].type != alteration.value3) continue;
        FormNode added;
        added.type = alteration.value1;
        added.number = alteration.value2;
        if (alteration.child) {
            added.parent = static_cast<int16_t>(i);
            added.connection_type = alteration.value4;
        } else {
            // The new node goes between node i and its parent. It has to copy i's parent and
            // connection before i is pointed at it, or it would become its own parent;
            // nodes.size() is the index the push gives it.
            added.parent = nodes[i].parent;
            added.connection_type = nodes[i].connection_type;
            nodes[i].parent = static_cast<int16_t>(nodes.size());
            nodes[i].connection_type = alteration.value4;
        }
        nodes.push_back(added);
    }
}

static void remove_nodes(std::vector<FormNode>& nodes, int16_t type) {
    // Runs from the back so that erasing does not shift nodes still to be looked at.
    for (size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i].type != type) continue;
        const auto removed = static_cast<int16_t>(i);
        const int16_t grandparent = nodes[i].parent;
        // The children move up to the removed node's parent, then every parent index above the gap
        // drops by one. With node 2 under 0 removed, a parent of 2 becomes 0 and a parent of 4
        // becomes 3.
        for (FormNode& node : nodes)
            if (node.parent == removed) node.parent = grandparent;
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        for (FormNode& node : nodes)
            if (node.parent > removed) --node.parent;
    }
}

// Alterations act in list order, each on the nodes as the earlier ones left them.
void apply_node_alterations(std::vector<FormNode>& nodes, const Motif& motif) {
    for (const auto& alteration : motif.alterations) {
        // Drawn before the tests, so an empty slot or a kind this pass ignores still takes its
        // number. The draw is 0 to 99: probability 100 applies every time, 0 not once.
        const int32_t draw = random_below(100);
        if (!alteration || draw >= alteration->probability) continue;
        switch (alteration->type) {
        case ALTERATION_ADDITION: add_nodes(nodes, *alteration); break;
        case ALTERATION_REPLACEMENT:
            for (FormNode& node : nodes)
                if (node.type == alteration->value1) node.type = alteration->value2;
            break;
        case ALTERATION_REMOVAL: remove_nodes(nodes, alteration->value1); break;
        // Movements and mobility flips need finished parts and are left to apply_part_alterations.
        default: break;
        }
    }
}

// Movement: the side a part joins at turns toward the middle (0), the bottom (1) or the top (2).
static int16_t moved_connection(int16_t code, int16_t toward) {
    struct Move {
        int16_t from_a, from_b, to;
    };
    // One row per value of toward. The two triples of codes never mix: with toward 0, 20 and 23
    // become 19 while 29 and 32 become 28. A code already at its target, or outside both triples,
    // matches nothing and is returned unchanged.
    static const Move MOVES[3][2] = {
        {{20, 23, 19}, {29, 32, 28}},
        {{19, 20, 23}, {28, 29, 32}},
        {{19, 23, 20}, {28, 32, 29}},
    };
    if (toward < 0 || toward > 2) return code;
    for (const Move& m : MOVES[toward])
        if (code == m.from_a || code == m.from_b) return m.to;
    return code;
}

static void swap_mobility_group(BodyComponent& component) {
    if (component.mobility_group == MOBILITY_ONE)
        component.mobility_group = MOBILITY_TWO;
    else if (component.mobility_group == MOBILITY_TWO)
        component.mobility_group = MOBILITY_ONE;
}

// Has to run after build_body_plan, which writes the form_node_type, form_node_place and
// form_group read here. The alterations are drawn for afresh, apart from the draws of
// apply_node_alterations.
void apply_part_alterations(BodyPlanRun& run) {
    auto& parts = run.body.parts;
    for (const auto& alteration : run.motif.alterations) {
        const int32_t draw = random_below(100);
        if (!alteration || draw >= alteration->probability) continue;
        auto targeted = [&](const BodyPartDef& part) {
            return part.form_node_type == alteration->value1 && part.form_node_place == alteration->value2;
        };
        if (alteration->type == ALTERATION_MOVEMENT) {
            for (auto& part : parts)
                if (part && targeted(*part) && part->form_group != 0)
                    part->component.connection_location =
                        moved_connection(part->component.connection_location, alteration->value3);
        } else if (alteration->type == ALTERATION_MOBILITY_GROUP_FLIP) {
            // Parents come before their children, so one pass marks whole subtrees.
            std::vector<bool> marked(parts.size(), false);
            for (size_t i = 0; i < parts.size(); ++i) {
                if (!parts[i]) continue;
                const int16_t parent = parts[i]->parent;
                // A part that is targeted itself and also lies under a marked one is still flipped
                // once, since the mark is a flag and not a count. A parent index not below i is
                // ignored.
                marked[i] = targeted(*parts[i]) ||
                            (parent >= 0 && static_cast<size_t>(parent) < i && marked[static_cast<size_t>(parent)]);
                if (!marked[i]) continue;
                swap_mobility_group(parts[i]->component);
                for (auto& adjunct : parts[i]->adjuncts)
                    if (adjunct) swap_mobility_group(adjunct->component);
            }
        }
    }
}

// ---- Component sets -----------------------------------------------------------------------------

static void expand_group_set(BodyPlanRun& run, int16_t block, const FormNodeComponentSet& set, int16_t parent,
                             const NodeInstance& at, std::vector<int16_t>& made_parts,
                             std::vector<int16_t>& place_codes) {
    // In a group set a member's designation field holds its weight; an empty slot weighs 0 but
    // keeps its place, so weights and members share their indices.
    std::vector<int32_t> weights;
    for (const auto& member : set.members) weights.push_back(member ? member->designation : 0);
    // The clade may replace weights for this set; when two modifiers name the same member the
    // later one wins.
    if (run.clade)
        for (const auto& modifier : run.clade->modifiers) {
            const auto* weight = modifier ? std::get_if<CladeGroupProbability>(&modifier->payload) : nullptr;
            if (!weight || weight->component_set != block) continue;
            if (weight->member >= 0 && static_cast<size_t>(weight->member) < weights.size())
                weights[static_cast<size_t>(weight->member)] = weight->probability;
        }
    int64_t sum = 0;
    for (int32_t w : weights) sum += w;
    const int64_t r = random_below(sum > 0 ? static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)) : 0);
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // Weights 20, 0 and 30 give r from 0 to 49: 19 picks the first member, 20 the third, and
        // the second, with weight 0, is not picked.
        if (running <= r) continue;
        if (!set.members[i]) return;
        build_body_plan_node(run, set.members[i]->building_block, parent, at, made_parts, place_codes);
        return;
    }
}

// The copies of one member under one parent part (or under one instance of its parent member).
static void make_member_copies(BodyPlanRun& run, int16_t block, int16_t member_index, int16_t parent,
                               const NodeInstance& at, bool under_instance, std::vector<int16_t>& instances,
                               std::vector<int16_t>& made_parts, std::vector<int16_t>& place_codes) {
    const ComponentChoice& member = *find_block(run.motif, block)->members[static_cast<size_t>(member_index)];
    const int32_t count = draw_between(member.number_min, member.number_max);
    const auto n = static_cast<int16_t>(std::clamp<int32_t>(count, 0, INT16_MAX));
    if (member.adjunct_part && !member.arrange_linearly && under_instance) {
        // One adjunct standing for all the copies.
        if (n > 0) make_member_adjunct(run, block, member_index, parent, at, 0, n, n);
        return;
    }
    // In a linear run each copy hangs on the one before: three copies become a chain of parent,
    // first, second, third, and only the third is an instance that child members attach to.
    // Otherwise all copies share the parent and each is an instance.
    int16_t current = parent;
    for (int16_t i = 0; i < n; ++i) {
        const int16_t made = make_body_part(run, block, member_index, current, at, i, n);
        if (made < 0) continue;
        made_parts.push_back(made);
        if (!member.arrange_linearly || i == n - 1) instances.push_back(made);
        place_codes.push_back(member_place_code(member.connection_type, i, n));
        if (member.arrange_linearly) current = made;
    }
}

static void expand_standard_set(BodyPlanRun& run, int16_t block, const FormNodeComponentSet& set, int16_t parent,
                                const NodeInstance& at, std::vector<int16_t>& made_parts,
                                std::vector<int16_t>& place_codes) {
    std::vector<std::vector<int16_t>> instances(set.members.size());
    for (size_t m = 0; m < set.members.size(); ++m) {
        if (!set.members[m]) continue;
        const auto index = static_cast<int16_t>(m);
        const int16_t parent_member = set.members[m]->parent_member;
        if (parent_member < 0) {
            make_member_copies(run, block, index, parent, at, false, instances[m], made_parts, place_codes);
        } else if (static_cast<size_t>(parent_member) < set.members.size()) {
            // These are the instances made so far, so a member has to be listed after its parent
            // member to get any host.
            const std::vector<int16_t> hosts = instances[static_cast<size_t>(parent_member)];
            for (int16_t host : hosts)
                make_member_copies(run, block, index, host, at, true, instances[m], made_parts, place_codes);
        }
    }
}

void build_body_plan_node(BodyPlanRun& run, int16_t block, int16_t parent, const NodeInstance& at,
                          std::vector<int16_t>& made_parts, std::vector<int16_t>& place_codes) {
    const FormNodeComponentSet* set = find_block(run.motif, block);
    if (!set) return;
    // A set that (through group sets) names itself would expand for ever.
    if (std::find(run.block_path.begin(), run.block_path.end(), block) != run.block_path.end()) return;
    // Holds only the sets being expanded at this moment. After the pop the same set can be built
    // again elsewhere in the plan.
    run.block_path.push_back(block);
    if (set->kind == COMPONENT_SET_GROUP)
        expand_group_set(run, block, *set, parent, at, made_parts, place_codes);
    else if (set->kind == COMPONENT_SET_STANDARD)
        expand_standard_set(run, block, *set, parent, at, made_parts, place_codes);
    run.block_path.pop_back();
}

// Returns the new part's index, or -1 when no part was made: the member does not exist, it became
// an adjunct of the parent, or the limit on parts is reached.
int16_t make_body_part(BodyPlanRun& run, int16_t block, int16_t member, int16_t parent, const NodeInstance& at,
                       int16_t member_copy, int16_t member_count) {
    const FormNodeComponentSet* set = find_block(run.motif, block);
    if (!set || member < 0 || static_cast<size_t>(member) >= set->members.size() ||
        !set->members[static_cast<size_t>(member)])
        return -1;
    const ComponentChoice& choice = *set->members[static_cast<size_t>(member)];
    if (choice.adjunct_part) {
        make_member_adjunct(run, block, member, parent, at, member_copy, member_count, 1);
        return -1;
    }
    if (run.body.parts.size() >= MAX_GENERATED_PARTS) return -1;
    auto part = std::make_unique<BodyPartDef>();
    // The index the part will have once it is pushed. The component is made before that, so the
    // site has to carry this index while the part is not yet in the list.
    const auto index = static_cast<int16_t>(run.body.parts.size());
    part->name = part_name_prefix(at, member_copy, member_count) + text_or_empty(choice.name);
    part->parent = parent;
    part->designation = choice.designation;
    const MemberSite site{block, member, at, member_copy, index, -1, parent};
    make_member_component(run, part->component, choice, site);
    run.body.parts.push_back(std::move(part));
    return index;
}

// ---- Form-node expansion ------------------------------------------------------------------------

static void record_made(BodyPlanRun& run, size_t node, const std::vector<int16_t>& made_parts,
                        const std::vector<int16_t>& place_codes, const NodeInstance& at) {
    for (size_t i = 0; i < made_parts.size(); ++i)
        run.made.push_back(
            MadePart{static_cast<int16_t>(node), made_parts[i], place_codes[i], at.node_copy, at.node_copies});
}

void build_body_plan(BodyPlanRun& run) {
    // How many nodes have each type, counted ahead so that names can tell the last of them from
    // the middle ones; running counts those already passed.
    std::map<int16_t, int16_t> type_count;
    std::map<int16_t, int16_t> running;
    for (const FormNode& node : run.nodes) ++type_count[node.type];
    for (size_t n = 0; n < run.nodes.size(); ++n) {
        const FormNode node = run.nodes[n];
        const int16_t block = section_block(run.motif, node.type);
        NodeInstance at;
        at.node_running = running[node.type];
        at.node_type_count = type_count[node.type];
        // The first node is the root: it is built once with no parent, whatever its number says.
        if (n == 0) {
            std::vector<int16_t> made_parts, place_codes;
            build_body_plan_node(run, block, -1, at, made_parts, place_codes);
            record_made(run, n, made_parts, place_codes, at);
        } else {
            // Every instance of the node draws the same numbers and so becomes the same subtree.
            const int32_t saved = random_state;
            // record_made appends to run.made inside this loop. The fixed count limits the hosts
            // to parts of earlier nodes, and host is a copy because an append can move the
            // entries.
            const size_t known = run.made.size();
            for (size_t r = 0; r < known; ++r) {
                const MadePart host = run.made[r];
                if (host.node != node.parent) continue;
                if (host.place != node.connection_type && host.place != FORM_PLACE_ALL) continue;
                for (int16_t copy = 0; copy < node.number; ++copy) {
                    random_state = saved;
                    // A single node takes over its host's numbering, so what hangs on copy 1 of a
                    // pair is also named "Left "; a node with several copies starts its own
                    // numbering.
                    at.node_copy = node.number > 1 ? copy : host.node_copy;
                    at.node_copies = node.number > 1 ? node.number : host.node_copies;
                    std::vector<int16_t> made_parts, place_codes;
                    build_body_plan_node(run, block, host.part, at, made_parts, place_codes);
                    record_made(run, n, made_parts, place_codes, at);
                }
            }
        }
        ++running[node.type];
    }
    for (const MadePart& made : run.made) {
        BodyPartDef& part = *run.body.parts[static_cast<size_t>(made.part)];
        part.form_group = made.node;
        part.form_node_type = run.nodes[static_cast<size_t>(made.node)].type;
        part.form_node_place = made.place;
    }
}
