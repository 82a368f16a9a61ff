// Checks of a motif that the game's reader and generation take on trust: an index out of range
// there reads past a list, a bad material state is reset without a word when the motif is
// saved, and a body member in the wrong place grows a second set of limbs.
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>

#include "body_fields.h"
#include "defs/motif.h"
#include "material_fields.h"
#include "motif_checks.h"
#include "platform/game_files.h"
#include "stock_kinds.h"

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Checks one material choice, under the key `where`. A fixed choice is passed on to
// check_material_ref; any other must name a spec of the motif and a state of that spec. Code that
// runs after it may index material_specs and states with the choice's numbers without testing them
// again.
void check_choice(BuildContext& c, const Motif& m, const MaterialChoice& choice, const std::string& where) {
    PathScope p(c, where);
    if (choice.kind == MATERIAL_CHOICE_FIXED) {
        if (!choice.material) c.fail("a fixed material choice names no material");
        check_material_ref(c, *choice.material);
        return;
    }
    if (choice.spec < 0 || choice.spec >= static_cast<int16_t>(m.material_specs.size()))
        c.fail("material spec " + std::to_string(choice.spec) + " is not one of the motif's " +
               std::to_string(m.material_specs.size()) + " specs");
    // Reached only once spec is known to be in range, as the failure above does not return.
    const size_t states = m.material_specs[static_cast<size_t>(choice.spec)]->states.size();
    if (choice.state < 0 || static_cast<size_t>(choice.state) >= states)
        c.fail("state " + std::to_string(choice.state) + " is not a state of the motif material (it has " + std::to_string(states) + ")");
    // Both lists empty is fine; otherwise each needs the full length. For three states, 3 and 3
    // pass, while 3 and 0 or 2 and 2 fail.
    if ((!choice.special_chances.empty() || !choice.special_properties.empty()) &&
        (choice.special_chances.size() != states || choice.special_properties.size() != states))
        c.fail("special chances and properties need one entry per state of the motif material (" + std::to_string(states) + ")");
}

// Checks the indexes inside one component, for building blocks and adjunct templates alike. A
// component without layers passes here unless it has functions; callers that need tissue test for
// it themselves.
void check_template(BuildContext& c, const Motif& m, const ComponentTemplate& t) {
    PathScope p(c, "tissue_layers");
    for (size_t i = 0; i < t.tissue_layers.size(); ++i) {
        PathScope q(c, i);
        const TissueLayerTemplate& layer = *t.tissue_layers[i];
        check_choice(c, m, layer.material, "material");
        if (layer.scar_material) check_choice(c, m, *layer.scar_material, "scar_material");
        for (size_t g = 0; g < layer.growth_entries.size(); ++g) {
            PathScope r(c, "growth_entries");
            PathScope s(c, g);
            const int16_t d = layer.growth_entries[g]->growth_definition;
            if (d < 0 || d >= static_cast<int16_t>(m.growth_definitions.size()))
                c.fail("growth definition " + std::to_string(d) + " is not one of the motif's " +
                       std::to_string(m.growth_definitions.size()));
            // A negative tie passes and names no entry. Entry 2 may name 0 or 1 but not itself, so
            // entry 0 can have no tie, and ties cannot form a circle.
            const int32_t tie = layer.growth_entries[g]->symmetry_tie;
            if (tie >= static_cast<int32_t>(g)) c.fail("a symmetry tie names an earlier entry of the same layer");
        }
    }
    for (size_t i = 0; i < t.functions.size(); ++i) {
        const FunctionTemplate& f = *t.functions[i];
        if (f.tissue_layer < 0 || f.tissue_layer >= static_cast<int16_t>(t.tissue_layers.size())) {
            PathScope q(c, "functions");
            PathScope r(c, i);
            c.fail("tissue layer " + std::to_string(f.tissue_layer) + " is not a layer of the block");
        }
    }
}

// The place codes the copies of a member give its parts (generation's rule for linear members).
std::vector<int16_t> member_place_codes(const ComponentChoice& m) {
    // Works from the largest number of copies, and counts at least one. Linear members give 1 to
    // the first copy, 2 to the last and 0 to those between: four copies give 1, 0, 0, 2 and two
    // give 1, 2. A single linear copy stands for every place. With any other connection type all
    // copies share that type as their code.
    const int n = std::max<int>(1, m.number_max);
    std::vector<int16_t> codes;
    if (m.connection_type == FORM_PLACE_LINEAR) {
        if (n == 1) return {FORM_PLACE_ALL};
        for (int i = 0; i < n; ++i) codes.push_back(i == 0 ? 1 : i == n - 1 ? 2 : 0);
        return codes;
    }
    return std::vector<int16_t>(static_cast<size_t>(n), m.connection_type);
}

// The standard sets a section's set may build: itself, or every set a group reaches.
void standard_sets(const Motif& m, int16_t set, std::vector<int16_t>& out, std::set<int16_t>& seen) {
    // Every set is entered once, so a set reached by two routes is listed once and even a circle
    // of groups ends. If group 0 offers set 1 and group 2, and group 2 offers sets 1 and 3, out
    // becomes 1, 3. The caller passes an empty `seen` for each fresh search; a number out of range
    // adds nothing.
    if (set < 0 || set >= static_cast<int16_t>(m.component_sets.size()) || !seen.insert(set).second) return;
    const FormNodeComponentSet& s = *m.component_sets[static_cast<size_t>(set)];
    if (s.kind != COMPONENT_SET_GROUP) {
        out.push_back(set);
        return;
    }
    for (const auto& option : s.members) standard_sets(m, option->building_block, out, seen);
}

// A part takes its model from its member (an adjunct template's from its component).
bool member_modelled(const ComponentChoice& member) { return member.model_file && !member.model_file->empty(); }

// A part model named by a member or template must be one of the stock part models, when the
// build gathered them ("mdl": one model per file, named by the file).
void check_model_name(BuildContext& c, const OwnedText& model) {
    if (!model || model->empty()) return;
    auto it = c.names.find("mdl");
    // Without gathered part models there is nothing to compare with, so the name passes unchecked.
    if (it == c.names.end()) return;
    for (const auto& [file, names] : it->second)
        if (names_equal(file, *model)) return;
    PathScope p(c, "model_file");
    c.fail("no part model named \"" + *model + "\" is built");
}

// Generation draws a size in [low, high] and divides it by the divisor: a divisor below 1 (the
// records' default is 0) makes sizes without end.
template <class T>
void check_size(BuildContext& c, T low, T high, double divisor, const char* size_key, const char* divisor_key) {
    // A range of one size, such as 10 to 10, passes; 0 to 5 and 10 to 5 fail.
    if (low < 1 || high < low) {
        PathScope p(c, size_key);
        c.fail("the size range " + std::to_string(low) + " to " + std::to_string(high) + " must run upwards from 1");
    }
    // Written as a negated >= so that a NaN divisor fails too.
    if (!(divisor >= 1)) {
        PathScope p(c, divisor_key);
        c.fail("the divisor " + std::to_string(divisor) + " must be at least 1");
    }
}

}  // namespace

// Checks everything that can be judged from the motif alone, and stops at the first failure. The
// order matters: later steps use numbers as indexes that earlier ones have put in range, such as
// the blood's spec and state or a member's building block and parent. The search for circles comes
// last, after the options of each group have been checked.
void check_motif(BuildContext& c, const Motif& m) {
    if (m.allowed_forms.empty()) {
        PathScope p(c, "allowed_forms");
        c.fail("a motif needs at least one allowed form (generation draws one)");
    }
    const int16_t set_count = static_cast<int16_t>(m.component_sets.size());
    {
        // A spec without states makes a material nothing can refer to; a temperature change
        // between states it lacks is skipped when the species material changes state.
        PathScope p(c, "material_specs");
        for (size_t i = 0; i < m.material_specs.size(); ++i) {
            PathScope q(c, i);
            const MaterialSpecTemplate& spec = *m.material_specs[i];
            if (spec.states.empty()) c.fail("a material spec needs at least one state");
            const int16_t states = static_cast<int16_t>(spec.states.size());
            for (size_t k = 0; k < spec.changes.size(); ++k) {
                const StateChangeTemplate& ch = *spec.changes[k];
                // Only temperature changes have their states compared here; other types are passed
                // over.
                if (ch.type != CHANGE_TEMPERATURE) continue;
                PathScope r(c, "changes");
                PathScope t(c, k);
                if (ch.low_state < 0 || ch.low_state >= states || ch.high_state < 0 || ch.high_state >= states)
                    c.fail("a temperature change between states the motif material does not have");
            }
        }
    }
    {
        PathScope p(c, "building_blocks");
        for (size_t i = 0; i < m.building_blocks.size(); ++i) {
            PathScope q(c, i);
            // A block without tissue layers is accepted at this point, and fails below only if a
            // member of a standard set uses it.
            check_template(c, m, *m.building_blocks[i]);
        }
    }
    {
        PathScope p(c, "adjunct_templates");
        for (size_t i = 0; i < m.adjunct_templates.size(); ++i) {
            PathScope q(c, i);
            PathScope r(c, "component");
            check_template(c, m, m.adjunct_templates[i]->component);
            check_model_name(c, m.adjunct_templates[i]->component.model_file);
            // Unlike a building block, an adjunct template must have tissue whether or not
            // anything uses it.
            if (m.adjunct_templates[i]->component.tissue_layers.empty()) c.fail("the adjunct template has no tissue layers");
            check_size(c, m.adjunct_templates[i]->component.size.low, m.adjunct_templates[i]->component.size.high,
                       m.adjunct_templates[i]->component.divisor, "size", "divisor");
        }
    }
    {
        PathScope p(c, "growth_definitions");
        for (size_t i = 0; i < m.growth_definitions.size(); ++i) {
            PathScope q(c, i);
            check_choice(c, m, m.growth_definitions[i]->material, "material");
            check_size(c, m.growth_definitions[i]->size.low, m.growth_definitions[i]->size.high,
                       m.growth_definitions[i]->divisor, "size", "divisor");
            if (m.growth_definitions[i]->scar_material) check_choice(c, m, *m.growth_definitions[i]->scar_material, "scar_material");
        }
    }
    {
        // Tract nodes connect to nodes of their own tract.
        PathScope p(c, "tracts");
        for (size_t i = 0; i < m.tracts.size(); ++i) {
            PathScope q(c, i);
            const auto& nodes = m.tracts[i]->nodes;
            // Each connection is tested on its own: it must lie in the tract and lead to a
            // different node. Whether the other node connects back is not asked.
            for (size_t k = 0; k < nodes.size(); ++k)
                for (int16_t to : nodes[k]->connections)
                    if (to < 0 || to >= static_cast<int16_t>(nodes.size()) || to == static_cast<int16_t>(k)) {
                        PathScope r(c, "nodes");
                        PathScope t(c, k);
                        c.fail("connection " + std::to_string(to) + " is not another node of the tract");
                    }
        }
    }
    // Runs even when the motif has no circulation, so the choice must be valid in either case. The
    // lookups just below depend on it having passed.
    check_choice(c, m, m.circulatory_material, "circulatory_material");
    // Only a choice made from the motif's specs is tested for being liquid; a fixed material has
    // its reference checked and no more.
    if (m.circulation != CIRCULATION_NONE && m.circulatory_material.kind != MATERIAL_CHOICE_FIXED) {
        const MaterialSpecTemplate& spec = *m.material_specs[static_cast<size_t>(m.circulatory_material.spec)];
        if (spec.states[static_cast<size_t>(m.circulatory_material.state)]->type != STATE_LIQUID) {
            PathScope p(c, "circulatory_material");
            c.fail("the blood's state is not a liquid");
        }
    }
    {
        PathScope p(c, "component_sets");
        for (size_t i = 0; i < m.component_sets.size(); ++i) {
            PathScope q(c, i);
            const FormNodeComponentSet& s = *m.component_sets[i];
            for (size_t k = 0; k < s.members.size(); ++k) {
                PathScope r(c, s.kind == COMPONENT_SET_GROUP ? "options" : "members");
                PathScope t(c, k);
                const ComponentChoice& member = *s.members[k];
                // In a group the field building_block holds the number of another set, not of a
                // block, so it is compared with set_count and the checks for real parts are
                // skipped.
                if (s.kind == COMPONENT_SET_GROUP) {
                    if (member.building_block < 0 || member.building_block >= set_count)
                        c.fail("set " + std::to_string(member.building_block) + " is not one of the motif's sets");
                    // Catches the shortest circle where the exact option can be named; longer ones
                    // are left to the walk at the end.
                    if (member.building_block == static_cast<int16_t>(i)) c.fail("a group set picks itself");
                    continue;
                }
                if (member.building_block < 0 || member.building_block >= static_cast<int16_t>(m.building_blocks.size()))
                    c.fail("building block " + std::to_string(member.building_block) + " is not one of the motif's " +
                           std::to_string(m.building_blocks.size()));
                // Negative means no parent within the set. Member 3 may name 0 to 2, so parents
                // come before their children, and the lookup of the parent's model below stays in
                // range.
                if (member.parent_member >= static_cast<int16_t>(k)) c.fail("the parent member must be an earlier member");
                check_size(c, member.size_min, member.size_max, member.size_divisor, "size", "size_divisor");
                // Equal ends are allowed, 0 to 0 included; 2 to 1 and anything starting below 0
                // fail.
                if (member.number_max < member.number_min || member.number_min < 0) {
                    PathScope q(c, "number");
                    c.fail("the number range must run upwards from 0");
                }
                // A part without tissue has nothing to hit, hold or heal (the default blocks have none).
                if (m.building_blocks[static_cast<size_t>(member.building_block)]->tissue_layers.empty())
                    c.fail("building block " + std::to_string(member.building_block) + " has no tissue layers");
                // A member without a name is searched as an empty string, so only its block's
                // shape can then call for rigidity.
                const std::string n = lower(member.name ? *member.name : "");
                const int16_t kind = m.building_blocks[static_cast<size_t>(member.building_block)]->shape_kind;
                // The words are looked for anywhere in the name, so "Left Wing" and "forehead"
                // both count. A block shaped as a wing counts whatever the member is called.
                const bool needs_rigid = n.find("neck") != std::string::npos || n.find("tail") != std::string::npos ||
                                         n.find("wing") != std::string::npos || n.find("head") != std::string::npos ||
                                         kind == SHAPE_WING;
                if (needs_rigid && !member.adjunct_part && !member.held_rigid)
                    c.fail("\"" + n + "\": heads, necks, tails and wings must be held rigid");
                check_model_name(c, member.model_file);
                // Looks only at the direct parent, but as every member passes through here, a
                // modelled member needs models all the way up its chain.
                if (member_modelled(member) && member.parent_member >= 0 &&
                    !member_modelled(*s.members[static_cast<size_t>(member.parent_member)]))
                    c.fail("\"" + n + "\" has a part model but its parent member has none");
            }
        }
    }
    for (size_t i = 0; i < m.section_component_sets.size(); ++i) {
        // The max lets 0 pass when the motif has no sets at all; standard_sets then finds nothing
        // for that section.
        if (m.section_component_sets[i] < 0 || m.section_component_sets[i] >= std::max<int16_t>(set_count, 1)) {
            PathScope p(c, "section_component_sets");
            c.fail("section " + body_section_words().word_of(static_cast<int64_t>(i)) + " names no set of the motif");
        }
    }
    // Group sets must end in standard sets: generation follows them without a limit.
    for (int16_t i = 0; i < set_count; ++i) {
        // Holds only the sets between the start and the current one. Two groups that both offer
        // set 3 are therefore no circle, while 1 to 2 and back to 1 is.
        std::set<int16_t> on_path;
        // A std::function rather than auto, because the lambda calls itself by name.
        std::function<void(int16_t)> walk = [&](int16_t s) {
            if (s < 0 || s >= set_count) return;
            if (!on_path.insert(s).second) {
                PathScope p(c, "component_sets");
                PathScope q(c, static_cast<size_t>(i));
                c.fail("group sets pick each other in a circle");
            }
            const FormNodeComponentSet& set = *m.component_sets[static_cast<size_t>(s)];
            if (set.kind == COMPONENT_SET_GROUP)
                for (const auto& option : set.members) walk(option->building_block);
            // Leaving a set takes it off the path, so that a sibling option may reach it again.
            on_path.erase(s);
        };
        // Starting from every set finds circles that no section uses. The set named in the failure
        // is the start of the walk, which may lead into the circle without being part of it.
        walk(i);
    }

}

// Checks that need the form's node tree, not only its types: run with the whole form.
void check_motif_forms(BuildContext& c, const Motif& m, const std::vector<std::vector<FormNode>>& forms,
                       const std::set<int64_t>& mapped_sections) {
    // `forms` must be in the order of the motif's allowed forms, since the position in it is what
    // a failure reports. The numbers in `mapped_sections` must be valid indexes into
    // section_component_sets, which is read by node type below.
    PathScope p(c, "allowed_forms");
    for (size_t f = 0; f < forms.size(); ++f) {
        PathScope q(c, f);
        const std::vector<FormNode>& nodes = forms[f];
        for (size_t n = 0; n < nodes.size(); ++n) {
            const FormNode& node = nodes[n];
            // Comes first for each node because the lookups that follow rely on its type being
            // mapped.
            if (!mapped_sections.count(node.type))
                c.fail("node " + std::to_string(n) + " is a " + body_section_words().word_of(node.type) +
                       " node, and section_component_sets names no set for it");
            if (node.type == SECTION_HEAD) {
                // Whatever a head node is built of is a head or a neck.
                std::vector<int16_t> head_sets;
                std::set<int16_t> seen_head;
                standard_sets(m, m.section_component_sets[SECTION_HEAD], head_sets, seen_head);
                // Names play no part here: any member that could build a head node must be rigid,
                // adjuncts excepted. This reaches members the search for words in check_motif
                // would miss.
                for (int16_t hs : head_sets)
                    for (const auto& member : m.component_sets[static_cast<size_t>(hs)]->members)
                        if (!member->adjunct_part && !member->held_rigid)
                            c.fail("\"" + (member->name ? *member->name : std::string()) + "\" of set " + std::to_string(hs) +
                                   " builds a head node: heads and necks must be held rigid");
            }
            // The form's first node is skipped, as is any node whose parent number is out of
            // range: there is no parent part to compare with.
            if (n > 0 && node.parent >= 0 && static_cast<size_t>(node.parent) < nodes.size()) {
                // The first members of a node hang on the parent node's parts of its place.
                const FormNode& parent = nodes[static_cast<size_t>(node.parent)];
                std::vector<int16_t> own_sets, parent_sets;
                std::set<int16_t> seen_own, seen_parent;
                standard_sets(m, m.section_component_sets[static_cast<size_t>(node.type)], own_sets, seen_own);
                standard_sets(m, m.section_component_sets[static_cast<size_t>(parent.type)], parent_sets, seen_parent);
                // Tries every set the node may be built from against every set its parent may be,
                // so one bad pairing is enough to fail.
                for (int16_t os : own_sets)
                    for (const auto& member : m.component_sets[static_cast<size_t>(os)]->members) {
                        // Members with a parent in their own set do not hang on the parent node,
                        // and a member without a model needs none above it.
                        if (member->parent_member >= 0 || member->adjunct_part || !member_modelled(*member)) continue;
                        for (int16_t ps : parent_sets)
                            for (const auto& pm : m.component_sets[static_cast<size_t>(ps)]->members) {
                                if (pm->adjunct_part || member_modelled(*pm)) continue;
                                // Takes the parent part's codes from member_place_codes. A single
                                // linear part counts for every place, so it must have a model
                                // whichever place this node hangs at.
                                for (int16_t code : member_place_codes(*pm))
                                    if (code == node.connection_type || code == FORM_PLACE_ALL)
                                        c.fail("\"" + (member->name ? *member->name : std::string()) +
                                               "\" has a part model but the part it hangs on, \"" +
                                               (pm->name ? *pm->name : std::string()) + "\", has none");
                            }
                    }
            }
            // A set, so several children at one place are checked once.
            std::set<int16_t> child_places;
            for (const FormNode& child : nodes)
                if (child.parent == static_cast<int16_t>(n)) child_places.insert(child.connection_type);
            if (child_places.empty()) continue;
            std::vector<int16_t> sets;
            std::set<int16_t> seen;
            standard_sets(m, m.section_component_sets[static_cast<size_t>(node.type)], sets, seen);
            // Whichever set is drawn must make exactly one part for each place that has children.
            // One linear member with three copies gives 1, 0, 2 and serves each of those places
            // once; with four copies it gives 1, 0, 0, 2, and place 0 fails with two parts.
            for (int16_t s : sets) {
                const FormNodeComponentSet& set = *m.component_sets[static_cast<size_t>(s)];
                for (int16_t place : child_places) {
                    int parts = 0;
                    for (const auto& member : set.members) {
                        // Adjuncts do not count as parts for child nodes to grow on.
                        if (member->adjunct_part) continue;
                        for (int16_t code : member_place_codes(*member))
                            if (code == place || code == FORM_PLACE_ALL) ++parts;
                    }
                    if (parts > 1)
                        c.fail("set " + std::to_string(s) + " makes " + std::to_string(parts) +
                               " parts with place code " + form_node_place_words().word_of(place) + ", so a " +
                               body_section_words().word_of(node.type) +
                               " node's children would grow once on each: give the other members another place");
                    // Zero parts fail as well: the children would have nothing to hang on. A set
                    // whose only members are adjuncts ends here.
                    if (parts == 0)
                        c.fail("set " + std::to_string(s) + " makes no part with place code " +
                               form_node_place_words().word_of(place) + " for the child nodes of a " +
                               body_section_words().word_of(node.type) + " node to grow on");
                }
            }
        }
    }
}
