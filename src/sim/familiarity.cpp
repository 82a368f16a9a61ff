/*
 * Turns a creature into a small set of ids and matches them against the keys of Body Familiarity
 * records in a skill list. Practice runs through the refresh, which advances the records that
 * match and then hands over to the default adder for the ones still lacking. Lookup walks the same
 * list with the same matching test. The handle versions only unpack the creature and do nothing
 * when there is none.
 */
#include "sim/familiarity.h"

#include <algorithm>

#include "defs/clade.h"
#include "defs/species.h"
#include "sim/creature.h"
#include "sim/skills.h"

FamiliarBody familiar_body_of(const Creature& creature) {
    FamiliarBody b;
    b.creature_id = creature.id;
    if (!creature.body) return b;
    const CreatureBody& body = *creature.body;
    b.species = body.species;
    b.caste = body.caste;
    if (body.body_definition) {
        b.form = body.body_definition->form;
        b.motif = body.body_definition->motif;
    }
    if (body.species >= 0 && body.species < static_cast<int32_t>(species_table.size()) &&
        species_table[static_cast<size_t>(body.species)])
        b.clade_node = species_table[static_cast<size_t>(body.species)]->clade_index;
    return b;
}

// The first key field holds the species, form, motif or clade node, the second a caste and the
// third a creature id. A caste of -1 in a species record matches every caste of that species. The
// clade test first rules out a body without a node, which would otherwise match a key of -1.
bool familiarity_applies(const SkillRecord& r, const FamiliarBody& b) {
    if (r.kind != SKILL_BODY_FAMILIARITY) return false;
    switch (key_subkind(r.key)) {
        case FAMILIARITY_INDIVIDUAL: return r.key.k3 == b.creature_id;
        case FAMILIARITY_SPECIES: return r.key.k1 == b.species && (r.key.k2 == b.caste || r.key.k2 == -1);
        case FAMILIARITY_FORM: return r.key.k1 == b.form;
        case FAMILIARITY_MOTIF: return r.key.k1 == b.motif;
        case FAMILIARITY_CLADE: return b.clade_node != -1 && r.key.k1 == b.clade_node;
        default: return false;
    }
}

// The clade nodes from the species' own node toward the root; motif nodes are passed over. Stops
// at a parent outside the cladogram and at a loop.
static std::vector<int32_t> clade_chain(int32_t node) {
    std::vector<int32_t> visited;
    std::vector<int32_t> clades;
    const auto n = static_cast<int32_t>(cladogram.size());
    while (node >= 0 && node < n && std::find(visited.begin(), visited.end(), node) == visited.end()) {
        visited.push_back(node);
        const CladeNode& c = *cladogram[static_cast<size_t>(node)];
        if (c.kind == CLADE_NODE_CLADE) clades.push_back(node);
        node = c.parent;
    }
    return clades;
}

void add_default_familiarity(const FamiliarBody& b, int32_t points, SkillList& skills) {
    SkillRecord t;
    t.kind = SKILL_BODY_FAMILIARITY;
    t.value.rust_rate = 5000;
    t.value.demote_rate = 5000;
    // One scratch record serves all the calls, so level and progress go back to zero before the
    // points are applied; otherwise each record would start with the gains of the one before.
    auto add = [&](uint8_t subkind, int32_t k1, int32_t k2, int32_t k3, uint16_t cost) {
        t.key = SkillKey{subkind, k1, k2, k3};
        t.value.cost_factor = cost;
        t.value.level = 0;
        t.value.progress = 0;
        advance_skill(t.value, points, SKILL_MAXIMUM);
        find_or_add_skill(t, skills);
    };
    add(FAMILIARITY_SPECIES, b.species, -1, -1, 15000);
    add(FAMILIARITY_SPECIES, b.species, b.caste, -1, 8000);
    add(FAMILIARITY_INDIVIDUAL, b.species, b.caste, b.creature_id, 3000);
    add(FAMILIARITY_FORM, b.form, -1, -1, 30000);
    add(FAMILIARITY_MOTIF, b.motif, -1, -1, 30000);
    for (int32_t node : clade_chain(b.clade_node)) add(FAMILIARITY_CLADE, node, -1, -1, 30000);
}

void refresh_familiarity(const FamiliarBody& b, int32_t points, SkillList& skills) {
    // Existing records advance before the missing ones are added. In the other order a new record
    // would get the points twice.
    for (auto& r : skills)
        if (familiarity_applies(*r, b)) advance_skill(r->value, points, SKILL_MAXIMUM);
    add_default_familiarity(b, points, skills);
}

int32_t find_best_familiarity(const FamiliarBody& b, const SkillList& skills) {
    int32_t best = -1;
    int32_t best_level = -1;
    for (size_t i = 0; i < skills.size(); ++i) {
        const SkillRecord& r = *skills[i];
        // Starting from -1, a record of level 0 still counts. Levels 2, 5, 5 give index 1, because
        // an equal level does not replace the best.
        if (r.kind == SKILL_BODY_FAMILIARITY && r.value.level > best_level && familiarity_applies(r, b)) {
            best = static_cast<int32_t>(i);
            best_level = r.value.level;
        }
    }
    return best;
}

void add_default_familiarity(const CreatureHandle& handle, int32_t points, SkillList& skills) {
    if (handle.creature) add_default_familiarity(familiar_body_of(*handle.creature), points, skills);
}

void refresh_familiarity(const CreatureHandle& handle, int32_t points, SkillList& skills) {
    if (handle.creature) refresh_familiarity(familiar_body_of(*handle.creature), points, skills);
}

int32_t find_best_familiarity(const CreatureHandle& handle, const SkillList& skills) {
    if (!handle.creature) return -1;
    return find_best_familiarity(familiar_body_of(*handle.creature), skills);
}
