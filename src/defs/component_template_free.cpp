// The free routines of the motif sub-records other than templates: material specs and their
// states, form-node component sets, tract templates, adjunct and cluster templates. The motif's
// own free walks its lists with these, and the editors call them when one element is deleted.
#include "defs/component_template.h"
#include "defs/motif.h"
#include "defs/motif_material.h"

void free_material_state_template(MaterialStateTemplate& state) {
    state.name.reset();
    free_pointed_pointer_list(state.pattern.colours);
}

void free_material_spec_template(MaterialSpecTemplate& spec) {
    for (auto& state : spec.states)
        if (state) free_material_state_template(*state);
    spec.states.clear();
    spec.name.reset();
    spec.classes.clear();
    spec.degrees.clear();
}

void destroy_material_spec_template(MaterialSpecTemplate& spec) {
    for (auto& state : spec.states)
        if (state) free_material_state_template(*state);
    spec.name.reset();
    RecordList<MaterialStateTemplate>().swap(spec.states);
    RecordList<StateChangeTemplate>().swap(spec.changes);
    std::vector<int16_t>().swap(spec.classes);
    std::vector<int32_t>().swap(spec.degrees);
}

void free_component_choice_contents(ComponentChoice& choice) {
    choice.name.reset();
    choice.attack.reset();
    choice.model_file.reset();
}

void free_form_node_components(FormNodeComponentSet& set) {
    if (set.kind == COMPONENT_SET_STANDARD)
        for (auto& member : set.members)
            if (member) free_component_choice_contents(*member);
    set.members.clear();
}

void clear_tract_nodes(TractTemplate& tract) {
    for (auto& node : tract.nodes) {
        if (!node) continue;
        std::vector<int16_t>().swap(node->connections);
        std::vector<int16_t>().swap(node->roles);
    }
    tract.nodes.clear();
}

void free_adjunct_template(AdjunctTemplate& adjunct) {
    adjunct.name.reset();
    free_component_template(adjunct.component);
}

void destroy_adjunct_template_lists(AdjunctTemplate& adjunct) { destroy_component_template_lists(adjunct.component); }

void free_cluster_template(ClusterTemplate& cluster) {
    cluster.name.reset();
    cluster.members.clear();
}
