// The species checks: over the default universe's catalogue, the motifs' sums and forms, the
// cladogram's indices, then every species generated and every caste's body checked for what
// keeps it alive at its health checks and what makes it a body at all.
#include <cmath>
#include <string>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "defs/species_generation.h"
#include "stock/material.h"
#include "stock_kinds.h"

namespace {

// A body temperature above this (tenths of a kelvin, 27 degrees) is one the body must keep up
// by itself: without a Regulate Temperature function it drifts to the air's.
constexpr int32_t WARM_BLOODED_TEMPERATURE = 3000;
// Body volumes the game's creatures span: a mouse-sized beast to a tower-high giant.
constexpr double SMALLEST_BODY = 100;
constexpr double LARGEST_BODY = 200000000;

// Messages are built for records that may have no name, so a null text gives the fallback instead
// of being dereferenced.
std::string text_of(const OwnedText& t, const std::string& fallback) { return t ? *t : fallback; }

// Null entries in the function list are passed over, and one function of the type is enough.
bool has_function(const BodyComponent& component, int16_t type) {
    for (const auto& f : component.functions)
        if (f && f->type == type) return true;
    return false;
}

// The component a tract node stands on, or null when it names no part or adjunct of the body.
const BodyComponent* node_component(const BodyDefinition& body, const TractNode& node) {
    // The range is tested before the list is indexed, and the null test comes last, so a stray
    // index gives null. With 5 parts, part 4 is looked up while -1 and 5 both return null.
    if (node.part < 0 || static_cast<size_t>(node.part) >= body.parts.size() || !body.parts[node.part]) return nullptr;
    const BodyPartDef& part = *body.parts[node.part];
    // An adjunct of -1 stands for the part itself. Other negative values fall to the next test and
    // give null.
    if (node.adjunct == -1) return &part.component;
    if (node.adjunct < 0 || static_cast<size_t>(node.adjunct) >= part.adjuncts.size() || !part.adjuncts[node.adjunct])
        return nullptr;
    return &part.adjuncts[node.adjunct]->component;
}

// Looks in each part's own component and in its adjuncts, so a function held by an embedded organ
// counts as much as one held by the part around it.
bool any_component(const BodyDefinition& body, int16_t function) {
    for (const auto& part : body.parts) {
        if (!part) continue;
        if (has_function(part->component, function)) return true;
        for (const auto& adjunct : part->adjuncts)
            if (adjunct && has_function(adjunct->component, function)) return true;
    }
    return false;
}

// Carries the caste's description so that each failure says whose body it is about.
// BuildContext::fail does not return, as the noreturn mark here promises, so the lines after a
// failed test may rely on what the test established. The context is held by reference and must
// outlive this object.
struct CasteCheck {
    BuildContext& c;
    std::string where;  // "Human (human), caste Female"
    [[noreturn]] void fail(const std::string& what) const { c.fail(where + ": " + what); }
};

// Serves both a part's own component and an adjunct's; the part argument is just the text that
// opens the message.
void check_component(const CasteCheck& k, const BodyComponent& component, const std::string& part) {
    if (component.tissue_layers.empty()) k.fail(part + " has no tissue");
    for (size_t i = 0; i < component.tissue_layers.size(); ++i) {
        const TissueLayer* layer = component.tissue_layers[i].get();
        if (!layer || !resolve_material_ref(layer->material))
            k.fail(part + ", tissue layer " + std::to_string(i) + " is of no material");
    }
    // Written as a negated comparison so that a NaN size fails too; an infinite size passes the
    // first test and is caught by the second.
    if (!(component.size > 0) || !std::isfinite(component.size))
        k.fail(part + " has size " + std::to_string(component.size));
    // A function points at a tissue layer of its own component by position, and optionally at a
    // growth within that layer.
    for (const auto& f : component.functions) {
        if (!f) continue;
        const bool layer_ok = f->tissue_layer >= 0 && static_cast<size_t>(f->tissue_layer) < component.tissue_layers.size();
        // A growth of -1 names the layer itself. The layer is tested first because the growth
        // count is read from it. With 3 layers, tissue_layer 3 fails without a lookup; on a layer
        // with 2 growths, growth 1 passes and growth 2 fails.
        const bool growth_ok =
            layer_ok && (f->growth == -1 || (f->growth >= 0 && static_cast<size_t>(f->growth) <
                                                                   component.tissue_layers[f->tissue_layer]->growths.size()));
        // The remainder keeps the name lookup inside the table even when the type itself is out of
        // range, so building the message cannot read past its end.
        if (!growth_ok)
            k.fail(part + ": its " + FUNCTION_TYPE_NAMES[static_cast<size_t>(f->type) % FUNCTION_TYPE_NAMES.size()] +
                   " function names a tissue it does not have");
    }
}

// Every node of the tract type with the role stands on a component with the function.
void check_role(const CasteCheck& k, const BodyDefinition& body, int32_t tract_type, int16_t role, int16_t function) {
    // Nodes that have the role are judged one by one, and a single bad one fails the body. A body
    // with no tract of this type, or no node with the role, passes, unlike has_thought, which
    // demands at least one good node.
    for (const auto& tract : body.tracts) {
        if (!tract || tract->type != tract_type) continue;
        for (const auto& node : tract->nodes) {
            if (!node) continue;
            bool has_role = false;
            // A node can hold several roles, so the whole list is searched.
            for (int16_t r : node->roles) has_role = has_role || r == role;
            if (!has_role) continue;
            const BodyComponent* component = node_component(body, *node);
            if (!component) k.fail(std::string("a \"") + TRACT_NODE_ROLE_NAMES[role] + "\" node names no part");
            if (!has_function(*component, function))
                k.fail(std::string("its \"") + TRACT_NODE_ROLE_NAMES[role] + "\" node has no " +
                       FUNCTION_TYPE_NAMES[static_cast<size_t>(function)] + " function, so the body fails there");
        }
    }
}

// One thought node on a conscious component is enough. A node that names no component is passed
// over here rather than reported, because another node may still serve.
bool has_thought(const BodyDefinition& body) {
    for (const auto& tract : body.tracts) {
        if (!tract || tract->type != TRACT_NERVOUS) continue;
        for (const auto& node : tract->nodes) {
            if (!node) continue;
            for (int16_t r : node->roles) {
                if (r != ROLE_NERVOUS_THOUGHT) continue;
                const BodyComponent* component = node_component(body, *node);
                if (component && has_function(*component, FUNCTION_CONSCIOUSNESS)) return true;
            }
        }
    }
    return false;
}

// Parts and adjuncts are checked before the tracts, since the tract checks look up components in
// them. Null parts and adjuncts are failures here, although the search helpers above tolerate
// them.
void check_body(const CasteCheck& k, const BodyDefinition& body) {
    if (body.parts.empty()) k.fail("the body has no parts");
    for (const auto& part : body.parts) {
        if (!part) k.fail("a body part is missing");
        const std::string name = text_of(part->name, "a part");
        check_component(k, part->component, name);
        for (const auto& adjunct : part->adjuncts) {
            if (!adjunct) k.fail(name + " holds a missing adjunct");
            check_component(k, adjunct->component, name + "'s " + text_of(adjunct->name, "adjunct"));
        }
    }
    // Both limits are allowed: 100 passes and 99 fails. The negated form also rejects NaN, for
    // which both comparisons are false.
    if (!(body.size >= SMALLEST_BODY && body.size <= LARGEST_BODY))
        k.fail("the body's size " + std::to_string(body.size) + " is not between " + std::to_string(SMALLEST_BODY) +
               " and " + std::to_string(LARGEST_BODY));
    // The condition check lays a body with nothing to stand on down at once, for good.
    if (body.stance_parts.empty()) k.fail("no part of the body stands on the ground");
    if (body.consciousness == CONSCIOUSNESS_CENTRALIZED && !has_thought(body))
        k.fail("it needs consciousness but no thought node stands on a part with a Consciousness function: it dies at "
               "its first health check");
    // Other kinds of respiration put no demand on the respiratory tract, so its roles are tested
    // for breathing by organ alone.
    if (body.respiration == RESPIRATION_BY_ORGAN) {
        check_role(k, body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_MOVEMENT, FUNCTION_MOVEMENT);
        check_role(k, body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_RESPIRATE, FUNCTION_RESPIRATION);
    }
    if (body.circulation != CIRCULATION_NONE) {
        check_role(k, body, TRACT_CIRCULATORY, ROLE_CIRCULATORY_PUMP, FUNCTION_CIRCULATION);
        // A missing reference and one that resolves to nothing both end as a null blood. Once that
        // has failed, circulatory_material is known to be set and can be dereferenced below.
        const Material* blood = body.circulatory_material ? resolve_material_ref(*body.circulatory_material) : nullptr;
        if (!blood) k.fail("it has a circulation but its blood is of no material");
        const int16_t state = body.circulatory_material->state;
        // The reference's state is an index into the material's states, so range and presence are
        // tested before its kind is read.
        if (state < 0 || static_cast<size_t>(state) >= blood->states.size() || !blood->states[state] ||
            blood->states[state]->kind != STATE_LIQUID)
            k.fail("its blood (" + text_of(blood->name, "a material") + ", state " + std::to_string(state) +
                   ") is not a liquid");
    }
    // The comparison is strict: a body at exactly 3000 needs no regulating function, one at 3001
    // does.
    if (body.body_temperature > WARM_BLOODED_TEMPERATURE && !any_component(body, FUNCTION_REGULATE_TEMPERATURE))
        k.fail("it is warm-blooded (" + std::to_string(body.body_temperature) +
               ") but no part has a Regulate Temperature function");
}

// Both sets of chances must total exactly 10000: 6000, 3000 and 1000 pass, while a total of 9999
// fails.
void check_motifs(BuildContext& c) {
    for (size_t i = 0; i < motif_list.size(); ++i) {
        const Motif* m = motif_list[i].get();
        // The description is built before the null test, so it has to cope with a motif that did
        // not load.
        const std::string where = "motif " + std::to_string(i) + " (" + (m ? text_of(m->name, "no name") : "none") + ")";
        if (!m) c.fail(where + " did not load");
        int32_t castes = 0;
        for (const MotifCasteSystem& s : m->caste_systems) castes += s.chance;
        if (castes != 10000) c.fail(where + ": its caste-system chances total " + std::to_string(castes) + ", not 10000");
        // The 16-bit frequencies are summed in 32 bits so that a total too large for their own
        // type is still reported correctly.
        int32_t diets = 0;
        for (int16_t d : m->diet_frequencies) diets += d;
        if (diets != 10000) c.fail(where + ": its diet frequencies total " + std::to_string(diets) + ", not 10000");
        if (m->allowed_forms.empty()) c.fail(where + " allows no form");
        for (int32_t f : m->allowed_forms)
            if (f < 0 || static_cast<size_t>(f) >= form_list.size())
                c.fail(where + " allows form " + std::to_string(f) + ", which is not loaded");
    }
}

void check_cladogram(BuildContext& c) {
    for (size_t i = 0; i < cladogram.size(); ++i) {
        const CladeNode* n = cladogram[i].get();
        const std::string where = "cladogram node " + std::to_string(i);
        if (!n) c.fail(where + " is missing");
        // A parent of -1 means none. Any other value must be the index of a loaded node, and a
        // node may not be its own parent.
        if (n->parent != -1 && (n->parent < 0 || static_cast<size_t>(n->parent) >= cladogram.size() ||
                                n->parent == static_cast<int16_t>(i)))
            c.fail(where + " has parent " + std::to_string(n->parent));
        if (n->kind == CLADE_NODE_MOTIF) {
            if (n->motif < 0 || static_cast<size_t>(n->motif) >= motif_list.size() || !motif_list[n->motif])
                c.fail(where + " names motif " + std::to_string(n->motif) + ", which is not loaded");
        } else if (n->kind == CLADE_NODE_CLADE) {
            if (!n->clade) c.fail(where + " has no clade");
            const Clade& clade = *n->clade;
            const std::string name = where + " (" + text_of(clade.name, "no name") + ")";
            if (clade.motif < 0 || static_cast<size_t>(clade.motif) >= motif_list.size() || !motif_list[clade.motif])
                c.fail(name + " names motif " + std::to_string(clade.motif) + ", which is not loaded");
            // The order matters: the motif and form indices are proved good here, because the
            // lines below use both to index their lists without testing again.
            if (clade.form < 0 || static_cast<size_t>(clade.form) >= form_list.size())
                c.fail(name + " names form " + std::to_string(clade.form) + ", which is not loaded");
            if (form_list[clade.form]->nodes.empty()) c.fail(name + "'s form has no nodes");
            // The motif maps the sections of its own forms only; another form's sections would be
            // built from its first component set.
            bool allowed = false;
            for (int32_t f : motif_list[clade.motif]->allowed_forms) allowed = allowed || f == clade.form;
            if (!allowed)
                c.fail(name + "'s form " + text_of(form_list[clade.form]->name, std::to_string(clade.form)) +
                       " is not one its motif allows");
        } else {
            // Motif and clade are the two kinds accepted; an unknown value fails instead of being
            // passed over.
            c.fail(where + " is of kind " + std::to_string(n->kind));
        }
    }
}

}  // namespace

// The motifs and the cladogram are checked before any species is generated, so a bad index among
// them is reported by its own message first.
void check_species(BuildContext& c) {
    load_default_universe_catalogue(c);
    check_motifs(c);
    check_cladogram(c);
    for (size_t s = 0; s < species_table.size(); ++s) {
        Species* species = species_table[s].get();
        if (!species) c.fail("species " + std::to_string(s) + " did not load");
        const std::string name = text_of(species->name, "species " + std::to_string(s));
        // The node is tested before generation is asked for. A generated species may have a
        // clade_index of -1, and species of other types are not tested for it.
        if (species->type == SPECIES_GENERATED && species->clade_index != -1 &&
            (species->clade_index < 0 || static_cast<size_t>(species->clade_index) >= cladogram.size()))
            c.fail(name + " names cladogram node " + std::to_string(species->clade_index) + ", which is not loaded");
        // The castes are read after this call, since a generated species may not have them until
        // then.
        ensure_species_generated(static_cast<int32_t>(s));
        if (!species->castes || species->castes->castes.empty()) c.fail(name + " has no castes");
        for (const auto& caste : species->castes->castes) {
            // The description is made before the null test below, so a missing caste is still
            // reported with its species' name.
            CasteCheck k{c, name + ", caste " + (caste ? text_of(caste->name, "no name") : "missing")};
            if (!caste || !caste->body) k.fail("the caste has no body");
            check_body(k, *caste->body);
        }
    }
}
