// The ground checks. The ground of a cell is drawn from every material of the global list whose
// state at the cell's temperature is solid: a temperature at which none is leaves the cell with
// no ground, and a material a body is made of that can be drawn puts flesh or bone in the soil.
// Cells take the base value of the world's temperature field, held between its minimum and
// maximum. (The fallback for a world without a temperature layer never applies: every world
// gets the built-in layer.)
#include <string>
#include <vector>

#include "defs/species.h"
#include "defs/species_generation.h"
#include "stock/material.h"
#include "stock_kinds.h"
#include "world/builtin_fields.h"

namespace {

std::vector<int32_t> cell_temperatures() {
    init_builtin_fields();
    const FieldDescriptor& t = builtin_fields[BUILTIN_TEMPERATURE];
    std::vector<int32_t> out;
    for (int32_t v = t.minimum; v <= t.maximum; ++v) out.push_back(v);
    return out;
}

bool solid_at(const Material& m, int32_t temperature) {
    const int16_t s = find_material_state_at_temperature(m, temperature);
    return s >= 0 && static_cast<size_t>(s) < m.states.size() && m.states[s] && m.states[s]->kind == STATE_SOLID;
}

// The first cell temperature at which the ground can draw the material, or -1.
int32_t drawn_at(const Material& m, const std::vector<int32_t>& temperatures) {
    for (int32_t t : temperatures)
        if (solid_at(m, t)) return t;
    return -1;
}

std::string text_of(const OwnedText& t, const std::string& fallback) { return t ? *t : fallback; }

struct TissueWalk {
    BuildContext& c;
    const std::vector<int32_t>& temperatures;
    std::string caste;  // "Human, caste Female"

    void ref(const MaterialRef* r, const std::string& where) const {
        if (!r) return;
        const Material* m = resolve_material_ref(*r);
        if (!m) return;
        for (size_t i = 0; i < material_list.size(); ++i) {
            if (!material_list[i] || &material_list[i]->material != m) continue;
            const int32_t t = drawn_at(*m, temperatures);
            if (t >= 0)
                c.fail(caste + ": " + where + " is made of the global material \"" + text_of(m->name, "#" + std::to_string(i)) +
                       "\", which the ground draws where the air is " + std::to_string(t) +
                       " (tenths of a kelvin): give the tissue a material of the motif's own");
        }
    }

    void component(const BodyComponent& comp, const std::string& where) const {
        for (size_t l = 0; l < comp.tissue_layers.size(); ++l) {
            if (!comp.tissue_layers[l]) continue;
            const TissueLayer& layer = *comp.tissue_layers[l];
            const std::string lw = where + ", layer " + text_of(layer.name, std::to_string(l));
            ref(&layer.material, lw);
            ref(layer.scar_material.get(), lw + " (scar)");
            for (size_t g = 0; g < layer.growths.size(); ++g) {
                if (!layer.growths[g]) continue;
                const Growth& growth = *layer.growths[g];
                const std::string gw = lw + ", growth " + text_of(growth.name, std::to_string(g));
                ref(&growth.material, gw);
                ref(growth.scar_material.get(), gw + " (scar)");
            }
        }
    }
};

}  // namespace

void check_ground(BuildContext& c) {
    load_default_universe_catalogue(c);
    const std::vector<int32_t> temperatures = cell_temperatures();

    if (material_list.empty()) c.fail("the default universe has no global material for the ground");
    for (int32_t t : temperatures) {
        bool any = false;
        for (const auto& e : material_list) any = any || (e && solid_at(e->material, t));
        if (!any)
            c.fail("no global material is solid at " + std::to_string(t) +
                   " tenths of a kelvin, so a cell that warm has no ground");
    }

    for (size_t s = 0; s < species_table.size(); ++s) {
        ensure_species_generated(static_cast<int32_t>(s));
        const Species* species = species_table[s].get();
        if (!species || !species->castes) continue;
        for (size_t k = 0; k < species->castes->castes.size(); ++k) {
            const Caste* caste = species->castes->castes[k].get();
            if (!caste || !caste->body) continue;
            const BodyDefinition& body = *caste->body;
            TissueWalk walk{c, temperatures,
                            text_of(species->name, "species " + std::to_string(s)) + ", caste " +
                                text_of(caste->name, std::to_string(k))};
            walk.ref(body.circulatory_material.get(), "the circulatory material");
            for (size_t p = 0; p < body.parts.size(); ++p) {
                if (!body.parts[p]) continue;
                const BodyPartDef& part = *body.parts[p];
                const std::string pw = "part " + text_of(part.name, std::to_string(p));
                walk.component(part.component, pw);
                for (size_t a = 0; a < part.adjuncts.size(); ++a)
                    if (part.adjuncts[a])
                        walk.component(part.adjuncts[a]->component,
                                       pw + ", adjunct " + text_of(part.adjuncts[a]->name, std::to_string(a)));
            }
        }
    }
}
