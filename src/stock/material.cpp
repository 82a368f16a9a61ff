/*
 * Builds, empties, copies and compares material records and the references that name them.
 * Materials and references own their parts through unique_ptr, so a copy rebuilds the parts and
 * freeing means resetting pointers and emptying vectors. Position carries meaning: states are
 * found by index and overrides are per state, so the copies keep or fill a null position and do
 * not skip it. The comparisons work on the stored fields and do not resolve a reference to its
 * material.
 */
#include "stock/material.h"

#include <algorithm>
#include <climits>
#include <cmath>

RecordList<MaterialListEntry> material_list;

// ---- Construction and freeing ---------------------------------------------------------------

void init_material(Material& material) { material = Material(); }

void init_colour_pattern(ColourPattern& pattern) { pattern = ColourPattern(); }

void init_material_ref(MaterialRef& ref) {
    ref.kind = REF_MATERIAL_LIST;
    ref.embedded.reset();
    ref.overrides.clear();
    ref.path.reset();
}

void clear_material_feel(MaterialFeel& feel) { feel = MaterialFeel(); }

// Replaces just the block that state.kind selects, so kind must be set before the call; name,
// colour and the other blocks stay. A known kind starts from a fresh block, so a field not listed
// below becomes 0 even if it held something.
MaterialState& default_state_properties(MaterialState& state) {
    TasteBlock taste;
    taste.flags = TASTE_IGNORE_STANDARD_FOUR;
    switch (state.kind) {
    case STATE_SOLID: {
        SolidProperties& p = state.solid = SolidProperties();
        p.durability = 5;
        p.hardness = 5;
        p.rigidity = 10000;
        p.density = 1.0;
        p.occurs_as[0] = 10000;  // fibrous growth
        p.number_of_rays = 6;
        p.taste = taste;
        p.heat_capacity = 100;
        break;
    }
    case STATE_LIQUID: {
        LiquidProperties& p = state.liquid = LiquidProperties();
        p.viscosity = 5000;
        p.density = 1.0;
        p.taste = taste;
        p.heat_capacity = 100;
        break;
    }
    case STATE_GAS: {
        GasProperties& p = state.gas = GasProperties();
        p.conductivity = 5000;
        p.mass = 1.0;
        p.heat_capacity = 100;
        break;
    }
    case STATE_ENERGY: {
        EnergyProperties& p = state.energy = EnergyProperties();
        p.mass = 1.0;
        p.taste = taste;
        p.predictability = 5000;
        p.crackliness = 5000;
        p.form = ENERGY_FLAME;
        break;
    }
    default:
        return state;
    }
    state.feel.moistness = state.kind == STATE_LIQUID ? 10000 : 0;
    return state;
}

void clear_material(Material& material) {
    material.name.reset();
    // Swapping with a temporary gives the storage back at once; clear() would destroy the elements
    // but keep the capacity.
    std::vector<std::unique_ptr<MaterialState>>().swap(material.states);
    std::vector<std::unique_ptr<StateChange>>().swap(material.changes);
}

void destroy_material(Material& material) { clear_material(material); }

void empty_material(Material& material) {
    material.name.reset();
    material.states.clear();
    material.changes.clear();
}

void clear_material_list(RecordList<MaterialListEntry>& list) { list.clear(); }

void clear_material_list() { clear_material_list(material_list); }

void destroy_material_state(MaterialState& state) {
    state.name.reset();
    destroy_colour_pattern(state.colour);
}

void destroy_colour_pattern(ColourPattern& pattern) { std::vector<ColourEntry>().swap(pattern.entries); }

// Destroying the entries leaves count alone; zeroing it here keeps the two in step, so a pattern
// of 3 colours does not end up empty with count 3.
void clear_colour_pattern(ColourPattern& pattern) {
    destroy_colour_pattern(pattern);
    pattern.count = 0;
}

void destroy_material_path(MaterialPath& path) { path = MaterialPath(); }

void destroy_material_ref(MaterialRef& ref) {
    ref.embedded.reset();
    ref.path.reset();
    std::vector<std::unique_ptr<ColourPattern>>().swap(ref.overrides);
}

void free_material_ref_contents(MaterialRef& ref) {
    ref.embedded.reset();
    ref.path.reset();
    for (auto& o : ref.overrides) o.reset();
}

// ---- Copies ---------------------------------------------------------------------------------

void copy_colour_pattern(ColourPattern& dst, const ColourPattern& src) { dst = src; }

// Copies just the block that src.kind selects. The other blocks of dst keep what they had, which
// for copy_material means the defaults, as it passes a new state.
static void copy_state(MaterialState& dst, const MaterialState& src) {
    dst.kind = src.kind;
    dst.name = src.name;
    switch (src.kind) {
    case STATE_SOLID: dst.solid = src.solid; break;
    case STATE_LIQUID: dst.liquid = src.liquid; break;
    case STATE_GAS: dst.gas = src.gas; break;
    case STATE_ENERGY: dst.energy = src.energy; break;
    default: break;
    }
    copy_colour_pattern(dst.colour, src.colour);
    dst.feel = src.feel;
}

void copy_material(Material& dst, const Material& src) {
    // Emptying dst comes first, so without this test a self-copy would wipe its own source.
    if (&dst == &src) return;
    empty_material(dst);
    dst.name = src.name;
    for (const auto& s : src.states) {
        auto state = std::make_unique<MaterialState>();
        // A null source state becomes a default one rather than being skipped: with states {A,
        // null, C}, C must stay at index 2 for references that hold a state index.
        if (s) copy_state(*state, *s);
        dst.states.push_back(std::move(state));
    }
    for (const auto& c : src.changes) dst.changes.push_back(std::make_unique<StateChange>(c ? *c : StateChange()));
}

void deep_copy_material_ref(MaterialRef& dst, const MaterialRef& src) {
    if (&dst == &src) return;
    dst.kind = src.kind;
    dst.index = src.index;
    dst.species = src.species;
    dst.caste = src.caste;
    dst.state = src.state;
    dst.form = src.form;
    dst.embedded.reset();
    if (src.embedded) {
        dst.embedded = std::make_unique<Material>();
        copy_material(*dst.embedded, *src.embedded);
    }
    dst.path = src.path ? std::make_unique<MaterialPath>(*src.path) : nullptr;
    dst.overrides.clear();
    for (const auto& o : src.overrides) dst.overrides.push_back(o ? std::make_unique<ColourPattern>(*o) : nullptr);
}

// ---- Comparison -----------------------------------------------------------------------------

bool colour_entries_equal(const ColourEntry& a, const ColourEntry& b) {
    return a.colour == b.colour && a.shine == b.shine && a.lightness == b.lightness &&
           a.transparency == b.transparency;
}

bool colour_patterns_equal(const ColourPattern& a, const ColourPattern& b) {
    // Count is compared apart from the entries because an empty pattern may hold a stored 0 or -1,
    // and those two count as different.
    if (a.count != b.count || a.kind != b.kind || a.symbol != b.symbol || a.clarity != b.clarity) return false;
    if (a.entries.size() != b.entries.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i)
        if (!colour_entries_equal(a.entries[i], b.entries[i])) return false;
    return true;
}

bool material_refs_equal(const MaterialRef& a, const MaterialRef& b) {
    if (a.kind != b.kind || a.index != b.index || a.state != b.state || a.form != b.form) return false;
    // For kind 0 species and caste mean nothing and may hold leftovers, which init_material_ref
    // does not reset, so they must not split two otherwise equal references.
    if (a.kind != REF_MATERIAL_LIST && (a.species != b.species || a.caste != b.caste)) return false;
    // Embedded materials are not compared, so even two copies of one reference are unequal when
    // they carry one.
    if (a.embedded || b.embedded) return false;
    if (a.overrides.empty() && b.overrides.empty()) return true;
    if (a.overrides.empty() != b.overrides.empty()) return false;
    // A position the second reference lacks counts as null there.
    for (size_t i = 0; i < a.overrides.size(); ++i) {
        const ColourPattern* pa = a.overrides[i].get();
        const ColourPattern* pb = i < b.overrides.size() ? b.overrides[i].get() : nullptr;
        if (!pa && !pb) continue;
        if (!pa || !pb) return false;
        if (!colour_patterns_equal(*pa, *pb)) return false;
    }
    return true;
}

// Form, overrides and embedded material play no part. A kind 0 member with index 12 and state -1
// takes index 12 in state 0 or 3 alike; with state 1 it takes state 1 alone.
bool match_material_ref(const MaterialClassMember& member, const MaterialRef& ref) {
    if (member.kind != ref.kind || member.index != ref.index) return false;
    if (member.state != -1 && member.state != ref.state) return false;
    return ref.kind == REF_MATERIAL_LIST || (member.species == ref.species && member.caste == ref.caste);
}

bool match_material_ref_swapped(const MaterialRef& ref, const MaterialClassMember& member) {
    return match_material_ref(member, ref);
}
