// The item and model checks, over the default universe's catalogue: every creature's starting equipment
// comes from item classes 3 (its weapon) and 4 (its second item, which must be an edged work
// tool: gutting, skinning and butchering need an edge), and a class's parts must be makeable.
// Starting equipment draws each component's material at random from the material list until
// one passes the component's material rules, with no bound on the draws: a component whose
// rules no material meets never ends the draw, and one whose rules let liquids, gases or fire
// through makes a sword of water. Every part model a generated body names must load, or the
// caste's model shows a box and loses the part.
#include <algorithm>
#include <string>
#include <vector>

#include "defs/species.h"
#include "defs/species_generation.h"
#include "items/item_class.h"
#include "platform/host.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/model_file.h"
#include "stock_kinds.h"
#include "wield_tree_count.h"

namespace {

constexpr int16_t KIND_SIMPLE_BLADE = 1;
constexpr int16_t KIND_ADVANCED_BLADE = 2;
// What a blade's edges start at before the material caps them.
constexpr int16_t BLADE_EDGE = 10;

std::string class_label(size_t index, const ItemClass& k) {
    return "item class " + std::to_string(index) + " (\"" + (k.name ? *k.name : std::string()) + "\")";
}
std::string component_label(const ItemClass& k, int e) {
    const bool named = e >= 0 && e < static_cast<int>(k.component_names.size()) && k.component_names[e];
    return "component " + std::to_string(e) + (named ? " (\"" + *k.component_names[e] + "\")" : "");
}

// Whether the material rules of component e accept state `state` of material_list entry
// `index`, as the maker's draw tests them.
bool passes_material_rules(const ItemClass& k, int e, int32_t index, int16_t state) {
    const MaterialState& s = *material_list[index]->material.states[state];
    MaterialRef ref;
    init_material_ref(ref);
    ref.kind = REF_MATERIAL_LIST;
    ref.index = index;
    ref.state = state;
    for (const auto& r : k.restrictions) {
        if (r->component != e) continue;
        switch (r->type) {
        case RESTRICT_MATERIAL_RIGIDITY:
            if (s.kind != STATE_SOLID || s.solid.rigidity < r->value_a || s.solid.rigidity > r->value_b) return false;
            break;
        case RESTRICT_MATERIAL_EDGE_MAX:
            if (s.kind != STATE_SOLID || s.solid.maximum_edge < r->value_a || s.solid.maximum_edge > r->value_b)
                return false;
            break;
        case RESTRICT_MATERIAL_CLASS: {
            if (r->value_a < 0 || r->value_a >= static_cast<int32_t>(material_class_list.size())) return false;
            bool member = false;
            for (const auto& m : material_class_list[r->value_a]->members)
                if (match_material_ref(*m, ref)) member = true;
            if (!member) return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

// The component kinds the "Type" rules allow (none given: Simple).
std::vector<int32_t> allowed_kinds(const ItemClass& k, int e) {
    std::vector<int32_t> kinds;
    for (const auto& r : k.restrictions)
        if (r->component == e && r->type == RESTRICT_TYPE) kinds.push_back(r->value_a);
    if (kinds.empty()) kinds.push_back(0);
    return kinds;
}

// Fails unless every index the class stores names something: its components, the parent of
// every connection rule (an earlier component: the model builder hangs a child only on a
// parent built before it), its material classes and its wield tree node.
void check_class_indices(BuildContext& c, size_t index, const ItemClass& k) {
    const int count = static_cast<int>(k.component_names.size());
    const std::string what = class_label(index, k);
    if (count == 0) c.fail(what + " has no components");
    if (k.grasp_component < 0 || k.grasp_component >= count)
        c.fail(what + ": the grasp component " + std::to_string(k.grasp_component) + " is not one of its components");
    if (k.attack_component < -1 || k.attack_component >= count)
        c.fail(what + ": the attack component " + std::to_string(k.attack_component) + " is not one of its components");
    if (k.wield_type < -1 || k.wield_type >= static_cast<int32_t>(loaded_wield_tree_node_count()))
        c.fail(what + ": wield type " + std::to_string(k.wield_type) + " is not a node of the wield tree");
    for (size_t i = 0; i < k.restrictions.size(); ++i) {
        const ItemRestriction& r = *k.restrictions[i];
        const std::string rule = what + ", restriction " + std::to_string(i);
        if (r.component < 0 || r.component >= count) c.fail(rule + " names no component of the class");
        const bool connection = r.type >= RESTRICT_CONNECTION && r.type <= RESTRICT_CONNECT_HOLLOW_PORTIONS;
        if (connection && (r.value_a < 0 || r.value_a >= r.component))
            c.fail(rule + ": the parent must be an earlier component than " + component_label(k, r.component));
        if (r.type == RESTRICT_MATERIAL_CLASS &&
            (r.value_a < 0 || r.value_a >= static_cast<int32_t>(material_class_list.size())))
            c.fail(rule + ": material class " + std::to_string(r.value_a) + " is not loaded");
        if (r.type == RESTRICT_TYPE && (r.value_a < 0 || r.value_a > 6))
            c.fail(rule + ": " + std::to_string(r.value_a) + " is not a kind a class can make");
    }
}

// Fails unless the draw for component e ends on a solid: some state of some material passes
// its rules, and every one that passes is a solid.
void check_component_materials(BuildContext& c, size_t index, const ItemClass& k, int e) {
    size_t accepted = 0;
    for (size_t i = 0; i < material_list.size(); ++i) {
        const Material& m = material_list[i]->material;
        for (size_t s = 0; s < m.states.size(); ++s) {
            if (!passes_material_rules(k, e, static_cast<int32_t>(i), static_cast<int16_t>(s))) continue;
            if (m.states[s]->kind != STATE_SOLID)
                c.fail(class_label(index, k) + ", " + component_label(k, e) + ": its material rules let state " +
                       std::to_string(s) + " of \"" + (m.name ? *m.name : std::string()) +
                       "\", which is not a solid, through (add a material class of solids or a Material Rigidity rule)");
            ++accepted;
        }
    }
    if (accepted == 0)
        c.fail(class_label(index, k) + ", " + component_label(k, e) +
               ": no solid of the material list passes its material rules, so the material draw never ends");
}

// Fails unless the class's attack component is a blade whose every possible material holds an
// edge, so the made tool's edge is above 0.
void check_edged_tool(BuildContext& c, size_t index, const ItemClass& k) {
    const std::string what = class_label(index, k) + ", the second item every creature starts with,";
    if (k.work_over_combat != 1) c.fail(what + " is not a work tool (work_over_combat must be 1)");
    const int e = k.attack_component;
    if (e < 0) c.fail(what + " has no attack component to cut with");
    for (int32_t kind : allowed_kinds(k, e))
        if (kind != KIND_SIMPLE_BLADE && kind != KIND_ADVANCED_BLADE)
            c.fail(what + " may make its attack component " + component_label(k, e) + " as kind " +
                   std::to_string(kind) + ", which has no edge: it must be a blade");
    for (size_t i = 0; i < material_list.size(); ++i) {
        const Material& m = material_list[i]->material;
        for (size_t s = 0; s < m.states.size(); ++s) {
            if (!passes_material_rules(k, e, static_cast<int32_t>(i), static_cast<int16_t>(s))) continue;
            const int16_t edge = std::min<int16_t>(BLADE_EDGE, m.states[s]->solid.maximum_edge);
            if (edge <= 0)
                c.fail(what + " may make its blade of \"" + (m.name ? *m.name : std::string()) +
                       "\", which holds no edge (maximum edge " + std::to_string(m.states[s]->solid.maximum_edge) +
                       "): give the blade a Material Edge Max rule from 1");
        }
    }
}

// Fails unless the named part model loads and has a mesh to glue on: vertices, triangles and
// add-points for its children.
void check_part_model(BuildContext& c, const std::string& where, const std::string& name) {
    ModelRecord model;
    const bool loaded = load_model_file(name, model);
    const std::string boxes = recorded_box_texts();
    clear_recorded_boxes();
    if (!loaded) c.fail(where + " names the part model \"" + name + "\", which does not load: " + boxes);
    if (model.vertices.empty() || model.triangles.empty() || model.add_points.empty())
        c.fail(where + " names the part model \"" + name + "\", which has no mesh or no add-points");
}

// Every model file named by a part or adjunct of every caste of every species.
void check_part_models(BuildContext& c) {
    std::vector<std::string> checked;
    auto check = [&](const std::string& where, const OwnedText& file) {
        if (!file) return;
        for (const std::string& n : checked)
            if (n == *file) return;
        check_part_model(c, where, *file);
        checked.push_back(*file);
    };
    for (size_t s = 0; s < species_table.size(); ++s) {
        if (!species_table[s]) continue;
        ensure_species_generated(static_cast<int32_t>(s));
        const Species& species = *species_table[s];
        if (!species.castes) continue;
        const std::string name = species.name ? *species.name : "species " + std::to_string(s);
        for (const auto& caste : species.castes->castes) {
            if (!caste || !caste->body) continue;
            for (const auto& part : caste->body->parts) {
                if (!part) continue;
                const std::string where = name + ", part \"" + (part->name ? *part->name : std::string()) + "\"";
                check(where, part->component.model_file);
                for (const auto& adjunct : part->adjuncts)
                    if (adjunct) check(where + ", an adjunct", adjunct->component.model_file);
            }
        }
    }
}

}  // namespace

void check_items(BuildContext& c) {
    load_default_universe_catalogue(c);
    if (item_classes.size() < 5)
        c.fail("the default universe has " + std::to_string(item_classes.size()) +
               " item classes: every creature starts with classes 3 and 4, so it needs at least five");
    for (size_t i = 0; i < item_classes.size(); ++i) {
        const ItemClass& k = *item_classes[i];
        check_class_indices(c, i, k);
        for (int e = 0; e < static_cast<int>(k.component_names.size()); ++e) check_component_materials(c, i, k, e);
    }
    check_edged_tool(c, 4, *item_classes[4]);
    if (item_classes[3]->attack_component < 0)
        c.fail(class_label(3, *item_classes[3]) + ", every creature's starting weapon, has no attack component");
    check_part_models(c);
}
