// Material records in memory: defaults, copies, comparison, resolution of references through
// the material list and species bodies, and the physics that reads materials.
#include <gtest/gtest.h>

#include <climits>

#include "defs/species.h"
#include "stock/material.h"

namespace {

// The kind is set before default_state_properties runs because the defaults are chosen by it.
// Without a name argument the name is left as the constructor made it.
std::unique_ptr<MaterialState> make_state(int16_t kind, const char* name = nullptr) {
    auto s = std::make_unique<MaterialState>();
    s->kind = kind;
    default_state_properties(*s);
    if (name) s->name = name;
    return s;
}

// The type is left at its initial value, which the temperature tests below rely on as the kind of
// change that bounds states. The point is ten times coarser than the temperatures it is compared
// with: a point of 1000 gives a bound of 10000.
std::unique_ptr<StateChange> temperature_change(int32_t point, int16_t low, int16_t high) {
    auto c = std::make_unique<StateChange>();
    c->point = point;
    c->low_state = low;
    c->high_state = high;
    return c;
}

// The order of the kinds fixes the state indices, so {STATE_SOLID, STATE_LIQUID} makes state 0
// solid and state 1 liquid. Tests and override positions count on that order.
std::unique_ptr<MaterialListEntry> list_material(const char* name, std::initializer_list<int16_t> kinds) {
    auto e = std::make_unique<MaterialListEntry>();
    e->material.name = name;
    for (int16_t k : kinds) e->material.states.push_back(make_state(k));
    return e;
}

// The index is stored unchecked, so callers can also build references that point before or past
// the end of the list.
MaterialRef list_ref(int32_t index) {
    MaterialRef r;
    init_material_ref(r);
    r.index = index;
    return r;
}

// Builds a kind-2 reference into species 0, caste 0, with one element in each of the four path
// lists. An adjunct of -1 means the part's own layers, and a growth of -1 means the layer itself
// rather than something growing on it.
MaterialRef tissue_ref(int16_t part, int16_t adjunct, int16_t layer, int16_t growth) {
    MaterialRef r;
    init_material_ref(r);
    r.kind = REF_BODY_TISSUE;
    r.species = 0;
    r.caste = 0;
    r.path = std::make_unique<MaterialPath>();
    r.path->part = {part};
    r.path->adjunct = {adjunct};
    r.path->layer = {layer};
    r.path->growth = {growth};
    return r;
}

// The single entry has four distinct non-zero values, so a test can change one of them to 0 or 99
// and be sure that the patterns then differ. The count is kept equal to the number of entries.
std::unique_ptr<ColourPattern> pattern_of_kind(int16_t kind) {
    auto p = std::make_unique<ColourPattern>();
    p->kind = kind;
    p->count = 1;
    p->entries = {ColourEntry{3, 4, 5, 6}};
    return p;
}

// material_list: "Granite" (solid), "Sap" (solid, liquid). Species 0, caste 0 has the material
// MaterialSpec "Bone"; body part 0 has tissue layer 0 made of it, with growth 0 made of Sap; its
// adjunct 0 has a layer whose material is a kind-2 reference to that growth, with overrides.
class MaterialResolutionTest : public ::testing::Test {
protected:
    // Fills the global tables from the inside out: each object is finished before it is moved into
    // its owner, since the local pointer is null after the move. The tests address these objects
    // by position, so adding something ahead of an existing entry shifts the indices they use.
    void SetUp() override {
        material_list.push_back(list_material("Granite", {STATE_SOLID}));
        material_list.push_back(list_material("Sap", {STATE_SOLID, STATE_LIQUID}));

        auto body = std::make_unique<BodyDefinition>();
        auto material_spec = std::make_unique<MaterialSpec>();
        material_spec->material.name = "Bone";
        material_spec->material.states.push_back(make_state(STATE_SOLID));
        body->material_specs.push_back(std::move(material_spec));

        auto part = std::make_unique<BodyPartDef>();
        auto layer = std::make_unique<TissueLayer>();
        init_material_ref(layer->material);
        layer->material.kind = REF_SPECIES_MATERIAL;
        layer->material.index = 0;
        auto growth = std::make_unique<Growth>();
        growth->material = list_ref(1);
        // An override's position is the index of the state it applies to: checkered goes to Sap's
        // state 0 and mottled to its state 1.
        growth->material.overrides.push_back(pattern_of_kind(PATTERN_CHECKERED));
        growth->material.overrides.push_back(pattern_of_kind(PATTERN_MOTTLED));
        layer->growths.push_back(std::move(growth));
        part->component.tissue_layers.push_back(std::move(layer));

        auto adjunct = std::make_unique<AdjunctDef>();
        auto adjunct_layer = std::make_unique<TissueLayer>();
        // Adjunct -1 makes this reference point back at the part's own layer 0, growth 0, and that
        // growth in turn refers to list entry 1. Resolving the adjunct layer therefore takes
        // several hops.
        adjunct_layer->material = tissue_ref(0, -1, 0, 0);
        adjunct->component.tissue_layers.push_back(std::move(adjunct_layer));
        part->adjuncts.push_back(std::move(adjunct));
        body->parts.push_back(std::move(part));

        auto caste = std::make_unique<Caste>();
        caste->body = std::move(body);
        auto species = std::make_unique<Species>();
        species->type = SPECIES_FULLY_SPECIFIED;
        species->castes = std::make_unique<CasteSet>();
        species->castes->castes.push_back(std::move(caste));
        species->castes->castes.push_back(std::make_unique<Caste>());  // caste 1: no body
        species_table.push_back(std::move(species));
    }
    // Both tables are global and outlive the fixture. If they were not emptied, the next SetUp
    // would append to them and index 0 would still find the objects of the test before.
    void TearDown() override {
        clear_material_list();
        species_table.clear();
    }
    // Keeps a reference that leads nowhere apart from one that reaches a material without a name.
    // The text belongs to the material, so the pointer must not be used after that material is
    // gone.
    static const char* resolved_name(const MaterialRef& r) {
        const Material* m = resolve_material_ref(r);
        return m ? (m->name ? m->name->c_str() : "(unnamed)") : "(nothing)";
    }
    // Hands out the stored layer itself, not a copy, so a test can rewrite the reference in the
    // middle of a chain before resolving through it.
    TissueLayer& adjunct_layer() { return *species_table[0]->castes->castes[0]->body->parts[0]->adjuncts[0]->component.tissue_layers[0]; }
};

// For each kind of reference, the valid indices are tried together with the first one past the end
// and a selection of negative ones. A failing lookup at any step must give null, not a
// neighbouring entry.
TEST_F(MaterialResolutionTest, EachKindResolvesOnlyWithinItsLists) {
    struct Case {
        const char* what;
        MaterialRef ref;
        const char* expected;
    };
    auto species_ref = [](int32_t species, int32_t caste, int32_t index) {
        MaterialRef r;
        init_material_ref(r);
        r.kind = REF_SPECIES_MATERIAL;
        r.species = species;
        r.caste = caste;
        r.index = index;
        return r;
    };
    // The cases are pushed one by one because MaterialRef holds unique_ptr members, and a braced
    // initializer list would have to copy its elements.
    std::vector<Case> cases;
    cases.push_back({"list entry 0", list_ref(0), "Granite"});
    cases.push_back({"list entry 1", list_ref(1), "Sap"});
    cases.push_back({"list index -1", list_ref(-1), "(nothing)"});
    cases.push_back({"list index = size", list_ref(2), "(nothing)"});
    cases.push_back({"species material", species_ref(0, 0, 0), "Bone"});
    cases.push_back({"material material_spec index out of range", species_ref(0, 0, 1), "(nothing)"});
    cases.push_back({"species out of range", species_ref(1, 0, 0), "(nothing)"});
    cases.push_back({"negative species", species_ref(-1, 0, 0), "(nothing)"});
    // The species has castes 0 and 1, so 2 is the first index past the end. The next case uses
    // caste 1, which exists but has a null body, and so takes a different path to the same result.
    cases.push_back({"caste out of range", species_ref(0, 2, 0), "(nothing)"});
    cases.push_back({"caste without body", species_ref(0, 1, 0), "(nothing)"});
    // With adjunct and growth both -1 the path stops at the part's layer 0, whose kind-1 reference
    // gives the species material Bone.
    cases.push_back({"layer of the part", tissue_ref(0, -1, 0, -1), "Bone"});
    cases.push_back({"growth of the layer", tissue_ref(0, -1, 0, 0), "Sap"});
    // Adjunct 0, layer 0 holds a reference to growth 0 of the part's layer, and that growth holds
    // list index 1. The lookup has to follow both to arrive at Sap.
    cases.push_back({"adjunct layer leads on to the growth", tissue_ref(0, 0, 0, -1), "Sap"});
    cases.push_back({"no such part", tissue_ref(1, -1, 0, -1), "(nothing)"});
    cases.push_back({"negative part", tissue_ref(-1, -1, 0, -1), "(nothing)"});
    cases.push_back({"no such adjunct", tissue_ref(0, 1, 0, -1), "(nothing)"});
    // Of the negative adjunct values, -1 has the special meaning of no adjunct. -2 is an index out
    // of range and must not be taken for the part itself.
    cases.push_back({"adjunct -2", tissue_ref(0, -2, 0, -1), "(nothing)"});
    cases.push_back({"no such layer", tissue_ref(0, -1, 1, -1), "(nothing)"});
    cases.push_back({"no such growth", tissue_ref(0, -1, 0, 1), "(nothing)"});
    MaterialRef no_path = tissue_ref(0, -1, 0, -1);
    no_path.path.reset();
    cases.push_back({"kind 2 without a path", std::move(no_path), "(nothing)"});
    MaterialRef empty_path = tissue_ref(0, -1, 0, -1);
    // One emptied list is enough to make the path unusable, although part, adjunct and layer still
    // have their element.
    empty_path.path->growth.clear();
    cases.push_back({"kind 2 with an empty path list", std::move(empty_path), "(nothing)"});
    MaterialRef other_kind = list_ref(0);
    // Index 0 would be valid in the material list, so getting nothing shows that an unknown kind
    // does not fall back to a list lookup.
    other_kind.kind = 3;
    cases.push_back({"kind 3", std::move(other_kind), "(nothing)"});
    // Species 99 does not exist, so the name can come from nowhere but the embedded material,
    // which is taken before the indices are looked at.
    MaterialRef embedded = species_ref(99, 0, 0);
    embedded.embedded = std::make_unique<Material>();
    embedded.embedded->name = "Own";
    cases.push_back({"embedded wins over a kind-1 index out of range", std::move(embedded), "Own"});

    for (const Case& c : cases) EXPECT_STREQ(resolved_name(c.ref), c.expected) << c.what;
}

// The chain runs from ref to the adjunct layer's reference, then to the growth's reference, then
// to Sap. Overrides are applied from the far end back: state 0 becomes checkered and then spots,
// while state 1 becomes mottled and keeps it because the outer override there is null.
TEST_F(MaterialResolutionTest, CopyAppliesInnerOverridesThenOuterOnes) {
    // Outer: the adjunct layer's reference, with its own override at state 0 (and one beyond
    // the states, which has nowhere to go).
    MaterialRef& outer = adjunct_layer().material;
    outer.overrides.push_back(pattern_of_kind(PATTERN_SPOTS));
    outer.overrides.push_back(nullptr);
    outer.overrides.push_back(pattern_of_kind(PATTERN_SYMBOL));

    // This reference carries no overrides of its own, so the patterns found in the copy come from
    // the references met along the way.
    MaterialRef ref = tissue_ref(0, 0, 0, -1);
    Material copy;
    copy_resolved_material(copy, ref);
    EXPECT_EQ(copy.name, "Sap");
    ASSERT_EQ(copy.states.size(), 2u);
    EXPECT_EQ(copy.states[0]->colour.kind, PATTERN_SPOTS);    // the outer one wins
    EXPECT_EQ(copy.states[1]->colour.kind, PATTERN_MOTTLED);  // the inner one where the outer is null
    // The stored material is untouched.
    EXPECT_EQ(material_list[1]->material.states[0]->colour.kind, PATTERN_MONOTONE);
    clear_material(copy);
    EXPECT_TRUE(copy.states.empty());
}

// Index 2 is one past the end of the list. The target starts with a name and a state, so the test
// also shows that old contents are cleared when there is nothing to copy.
TEST_F(MaterialResolutionTest, NothingDenotedLeavesTheCopyEmpty) {
    Material copy;
    copy.name = "stale";
    copy.states.push_back(make_state(STATE_GAS));
    copy_resolved_material(copy, list_ref(2));
    EXPECT_FALSE(copy.name.has_value());
    EXPECT_TRUE(copy.states.empty());
}

// Following this chain leads back to the same reference each time, so the lookup has to give up by
// itself. Each function that resolves must come back with its own result for nothing: null, an
// empty copy, or the amount unchanged.
TEST_F(MaterialResolutionTest, AChainThatLoopsEndsInNothing) {
    // The adjunct layer's reference names the adjunct layer itself.
    adjunct_layer().material = tissue_ref(0, 0, 0, -1);
    MaterialRef ref = tissue_ref(0, 0, 0, -1);
    EXPECT_EQ(resolve_material_ref(ref), nullptr);
    Material copy;
    copy_resolved_material(copy, ref);
    EXPECT_TRUE(copy.states.empty());
    EXPECT_DOUBLE_EQ(get_material_amount_mass(ref, 2.0), 2.0);
}

// At state 1, the liquid, an amount of 2.0 with density 1.5 weighs 3.0. The solid state 0, the
// indices 2 and -1 that name no state, and a reference past the end of the list all give the
// amount back as 2.0.
TEST_F(MaterialResolutionTest, MassOfAnAmountUsesTheLiquidsDensityOnly) {
    material_list[1]->material.states[1]->liquid.density = 1.5;
    MaterialRef ref = list_ref(1);
    struct Case {
        int16_t state;
        double mass;
    };
    for (Case c : {Case{1, 3.0}, Case{0, 2.0}, Case{2, 2.0}, Case{-1, 2.0}}) {
        ref.state = c.state;
        EXPECT_DOUBLE_EQ(get_material_amount_mass(ref, 2.0), c.mass) << c.state;
    }
    EXPECT_DOUBLE_EQ(get_material_amount_mass(list_ref(5), 2.0), 2.0);
}

// ---- Defaults and copies --------------------------------------------------------------------

TEST(MaterialState, DefaultsFollowTheKind) {
    // The moistness default tells the kinds apart in a field that they share: 0 for a solid and
    // 10000 for a liquid.
    auto solid = make_state(STATE_SOLID);
    EXPECT_EQ(solid->solid.durability, 5);
    EXPECT_EQ(solid->solid.rigidity, 10000);
    EXPECT_EQ(solid->solid.occurs_as[0], 10000);
    EXPECT_EQ(solid->solid.occurs_as[1], 0);
    EXPECT_EQ(solid->solid.number_of_rays, 6);
    EXPECT_EQ(solid->solid.heat_capacity, 100);
    EXPECT_EQ(solid->solid.taste.flags, TASTE_IGNORE_STANDARD_FOUR);
    EXPECT_DOUBLE_EQ(solid->solid.density, 1.0);
    EXPECT_EQ(solid->feel.moistness, 0);
    auto liquid = make_state(STATE_LIQUID);
    EXPECT_EQ(liquid->liquid.viscosity, 5000);
    EXPECT_EQ(liquid->liquid.heat_capacity, 100);
    EXPECT_EQ(liquid->feel.moistness, 10000);
    auto gas = make_state(STATE_GAS);
    EXPECT_EQ(gas->gas.conductivity, 5000);
    EXPECT_DOUBLE_EQ(gas->gas.mass, 1.0);
    auto energy = make_state(STATE_ENERGY);
    EXPECT_EQ(energy->energy.form, ENERGY_FLAME);
    EXPECT_EQ(energy->energy.predictability, 5000);
    EXPECT_EQ(energy->energy.affects_light, 0);
    // Another kind is left as it was.
    MaterialState other;
    // Kind 4 has no defaults. The preset values must survive both in the shared feel data and in
    // the solid data.
    other.kind = 4;
    other.feel.moistness = 33;
    other.solid.durability = 9;
    default_state_properties(other);
    EXPECT_EQ(other.feel.moistness, 33);
    EXPECT_EQ(other.solid.durability, 9);
}

// Copies are checked in both directions that matter: the target gets the contents of the source,
// and later edits to the target do not reach the source through a shared pointer.
TEST(MaterialCopy, CopiesAreDeepAndIndependent) {
    Material src;
    src.name = "Amber";
    src.states.push_back(make_state(STATE_SOLID, "Resin"));
    src.states[0]->colour = *pattern_of_kind(PATTERN_FADES);
    src.changes.push_back(temperature_change(500, 0, 1));
    Material dst;
    // The target already owns a gas state, so ending with exactly one state named Resin proves
    // that copying replaces the old states instead of appending to them.
    dst.states.push_back(make_state(STATE_GAS));
    copy_material(dst, src);
    ASSERT_EQ(dst.states.size(), 1u);
    EXPECT_EQ(dst.states[0]->name, "Resin");
    EXPECT_EQ(dst.states[0]->colour.entries.size(), 1u);
    dst.states[0]->colour.entries[0].colour = 99;
    dst.changes[0]->point = 1;
    EXPECT_EQ(src.states[0]->colour.entries[0].colour, 3);
    EXPECT_EQ(src.changes[0]->point, 500);

    MaterialRef ref = list_ref(4);
    ref.embedded = std::make_unique<Material>();
    copy_material(*ref.embedded, src);
    ref.path = std::make_unique<MaterialPath>();
    ref.path->extra = {7, 8};
    // A null override must be copied as null and keep its place. Dropping it would move the
    // striped pattern from state 1 to state 0.
    ref.overrides.push_back(nullptr);
    ref.overrides.push_back(pattern_of_kind(PATTERN_STRIPED));
    MaterialRef copy;
    deep_copy_material_ref(copy, ref);
    EXPECT_EQ(copy.index, 4);
    ASSERT_TRUE(copy.embedded && copy.path);
    EXPECT_NE(copy.embedded.get(), ref.embedded.get());
    EXPECT_EQ(copy.path->extra, (std::vector<int16_t>{7, 8}));
    ASSERT_EQ(copy.overrides.size(), 2u);
    EXPECT_EQ(copy.overrides[0], nullptr);
    EXPECT_EQ(copy.overrides[1]->kind, PATTERN_STRIPED);

    // Freeing releases the embedded material, the path and the override patterns, but the override
    // list keeps its length and is left holding nulls.
    free_material_ref_contents(copy);
    EXPECT_FALSE(copy.embedded || copy.path);
    EXPECT_EQ(copy.overrides.size(), 2u);
    EXPECT_EQ(copy.overrides[1], nullptr);
}

// ---- Comparison -----------------------------------------------------------------------------

TEST(MaterialRefs, EqualityComparesTheValuesThatMatter) {
    // Each case starts from two equal references and applies its change to b alone, while the kind
    // is set on both. The lambdas capture nothing and so convert to plain function pointers.
    struct Case {
        const char* what;
        void (*change)(MaterialRef& b);
        uint8_t kind;
        bool equal;
    };
    // Species and caste count for kind 1 but not for kind 0, where the index alone finds the
    // material. In the last case a single null override against an empty list is already a
    // difference, unlike two non-empty lists of different length, which are tested further down.
    const Case cases[] = {
        {"identical", [](MaterialRef&) {}, 0, true},
        {"kind 0 differing species", [](MaterialRef& b) { b.species = 9; }, 0, true},
        {"kind 0 differing caste", [](MaterialRef& b) { b.caste = 9; }, 0, true},
        {"kind 1 differing species", [](MaterialRef& b) { b.species = 9; }, 1, false},
        {"kind 1 differing caste", [](MaterialRef& b) { b.caste = 9; }, 1, false},
        {"differing form", [](MaterialRef& b) { b.form = FORM_DUST; }, 0, false},
        {"differing state", [](MaterialRef& b) { b.state = 1; }, 0, false},
        {"differing index", [](MaterialRef& b) { b.index = 1; }, 0, false},
        {"embedded material", [](MaterialRef& b) { b.embedded = std::make_unique<Material>(); }, 0, false},
        {"path ignored", [](MaterialRef& b) { b.path = std::make_unique<MaterialPath>(); }, 2, true},
        {"one side has overrides", [](MaterialRef& b) { b.overrides.push_back(nullptr); }, 0, false},
    };
    for (const Case& c : cases) {
        MaterialRef a = list_ref(0), b = list_ref(0);
        a.kind = b.kind = c.kind;
        c.change(b);
        EXPECT_EQ(material_refs_equal(a, b), c.equal) << c.what;
    }
    // Overrides position by position: nulls agree, a null against a pattern does not.
    MaterialRef a = list_ref(0), b = list_ref(0);
    a.overrides.push_back(nullptr);
    a.overrides.push_back(pattern_of_kind(PATTERN_SPOTS));
    b.overrides.push_back(nullptr);
    b.overrides.push_back(pattern_of_kind(PATTERN_SPOTS));
    EXPECT_TRUE(material_refs_equal(a, b));
    // The entry was built without zeros, so this changes one value inside a pattern whose kind and
    // count still agree. The comparison has to look at the entries.
    b.overrides[1]->entries[0].shine = 0;
    EXPECT_FALSE(material_refs_equal(a, b));
    b.overrides.resize(1);  // shorter second list: its missing positions count as null
    EXPECT_FALSE(material_refs_equal(a, b));
    // Now a holds two nulls and b holds one. The missing second position of b counts as null, so
    // the lists are equal in spite of their lengths.
    a.overrides[1].reset();
    EXPECT_TRUE(material_refs_equal(a, b));
}

// A class member whose state is left at its initial value accepts each of the states 0, 1 and 7,
// while one with state 0 accepts that state alone. The swapped function must give the same answers
// with its arguments the other way round.
TEST(MaterialRefs, ClassMembersMatchByKindIndexStateAndSpecies) {
    MaterialClassMember any_state;
    any_state.kind = REF_SPECIES_MATERIAL;
    any_state.index = 2;
    any_state.species = 5;
    any_state.caste = 1;
    MaterialClassMember state_zero = any_state;
    state_zero.state = 0;
    MaterialRef r;
    r.kind = REF_SPECIES_MATERIAL;
    r.index = 2;
    r.species = 5;
    r.caste = 1;
    for (int16_t state : {0, 1, 7}) {
        r.state = state;
        EXPECT_TRUE(match_material_ref(any_state, r)) << state;
        EXPECT_EQ(match_material_ref(state_zero, r), state == 0) << state;
        EXPECT_EQ(match_material_ref_swapped(r, state_zero), state == 0) << state;
    }
    r.state = 0;
    r.caste = 2;
    EXPECT_FALSE(match_material_ref(any_state, r));
    // Both sides change to the list kind while the castes still differ, 1 against 2, so the match
    // that follows depends on the kind.
    r.kind = REF_MATERIAL_LIST;
    any_state.kind = REF_MATERIAL_LIST;
    EXPECT_TRUE(match_material_ref(any_state, r));  // kind 0 ignores species and caste
    r.index = 3;
    EXPECT_FALSE(match_material_ref(any_state, r));
}

// ---- Physics --------------------------------------------------------------------------------

TEST(MaterialStateAtTemperature, BoundsComeFromTemperatureChanges) {
    // The changes at 1000 and 2000 give three ranges: state 0 up to 10000, state 1 from 10000 to
    // 20000, and state 2 from 20000. Bounds are inclusive and the first state that fits wins, so
    // 10000 still belongs to state 0 and 10001 is the first value of state 1.
    Material m;
    for (int16_t k : {STATE_SOLID, STATE_LIQUID, STATE_GAS}) m.states.push_back(make_state(k));
    m.changes.push_back(temperature_change(1000, 0, 1));
    m.changes.push_back(temperature_change(2000, 1, 2));
    struct Case {
        int32_t t;
        int16_t state;
    };
    for (Case c : {Case{INT32_MIN, 0}, Case{0, 0}, Case{10000, 0}, Case{10001, 1}, Case{20000, 1}, Case{20001, 2},
                   Case{INT32_MAX, 2}})
        EXPECT_EQ(find_material_state_at_temperature(m, c.t), c.state) << c.t;

    // Changes of other types and changes naming states that do not exist add no bounds.
    auto damage = temperature_change(500, 0, 1);
    damage->type = CHANGE_DAMAGE_ABOVE_TEMP;
    m.changes.push_back(std::move(damage));
    // State 3 does not exist, so the whole change is skipped, including its valid low side.
    // Otherwise state 2 would end at 30000 and could not hold the 30001 tested below.
    m.changes.push_back(temperature_change(3000, 2, 3));
    m.changes.push_back(temperature_change(3000, -1, 2));
    EXPECT_EQ(find_material_state_at_temperature(m, 30001), 2);
}

// Without any states the result is -1. With states, one that has no bounds is used when no bounded
// state holds the temperature.
TEST(MaterialStateAtTemperature, StatesWithoutBoundsAreTheFallback) {
    Material m;
    EXPECT_EQ(find_material_state_at_temperature(m, 3100), -1);
    m.states.push_back(make_state(STATE_SOLID));
    m.states.push_back(make_state(STATE_LIQUID));
    EXPECT_EQ(find_material_state_at_temperature(m, 3100), 0);  // no type-0 changes at all

    // The change (1000 K, low 1, high 0): state 1 has only an upper bound of 10000, state 0
    // only a lower bound of 10000. At 10000 both hold and the first wins.
    Material two;
    two.states.push_back(make_state(STATE_SOLID));
    two.states.push_back(make_state(STATE_LIQUID));
    two.changes.push_back(temperature_change(1000, 1, 0));
    // At 0 the second state is chosen, because the first one has a lower bound of 10000 that is
    // not met.
    for (auto [t, state] : {std::pair{0, 1}, std::pair{10000, 0}, std::pair{10001, 0}})
        EXPECT_EQ(find_material_state_at_temperature(two, t), state) << t;

    // A state whose bounds contradict holds nothing; a temperature no state holds goes to the
    // first state without bounds.
    Material gap;
    for (int16_t k : {STATE_SOLID, STATE_LIQUID, STATE_GAS}) gap.states.push_back(make_state(k));
    gap.changes.push_back(temperature_change(1000, 1, 2));  // state 1 up to 10000, state 2 from 10000
    gap.changes.push_back(temperature_change(2000, 2, 1));  // state 2 up to 20000, state 1 from 20000
    // At 15000 state 2 wins although the unbounded state 0 comes before it, so unbounded states
    // are tried after the bounded ones. At 25000 and 5000 state 2 is out of range and state 1
    // would need to be both at least 20000 and at most 10000, which leaves state 0.
    for (auto [t, state] : {std::pair{15000, 2}, std::pair{25000, 0}, std::pair{5000, 0}})
        EXPECT_EQ(find_material_state_at_temperature(gap, t), state) << t;

    // A later change overwrites an earlier bound.
    Material moved;
    moved.states.push_back(make_state(STATE_SOLID));
    moved.states.push_back(make_state(STATE_LIQUID));
    moved.changes.push_back(temperature_change(1000, 0, 1));
    // The second change moves both sides of the boundary from 10000 to 15000. With the earlier
    // bound still in force, 12000 would give state 1.
    moved.changes.push_back(temperature_change(1500, 0, 1));
    EXPECT_EQ(find_material_state_at_temperature(moved, 12000), 0);
    EXPECT_EQ(find_material_state_at_temperature(moved, 15001), 1);
}

// One whole unit costs the state's heat capacity times the scale. The delta is added to the
// remainder, whole units move into the count and the rest stays: 60 + 50 = 110 gives one unit and
// leaves 10.
TEST(HeatCarry, AddsWholeUnitsAndKeepsTheRemainder) {
    Material m;
    m.states.push_back(make_state(STATE_SOLID));  // heat capacity 100
    m.states.push_back(make_state(STATE_ENERGY));
    struct Case {
        const char* what;
        int32_t units, remainder;
        int16_t state;
        double scale;
        int32_t delta, limit;
        int mode;
        int32_t want_units, want_remainder;
    };
    // Division truncates towards zero, so -250 gives -2 and -50. Reaching a limit drops the
    // remainder: 250 with an upper limit of 2 ends at 2 and 0, but with a limit of 3 it keeps the
    // 50. A scale of 2.5 makes a unit 250, so 600 gives 2 and 100. With scale 0 a unit counts as 1
    // and the sum stops at INT32_MAX instead of wrapping.
    const Case cases[] = {
        {"adds", 0, 0, 0, 1.0, 250, 0, CARRY_NO_LIMIT, 2, 50},
        {"subtracts", 0, 0, 0, 1.0, -250, 0, CARRY_NO_LIMIT, -2, -50},
        {"remainder carries", 10, 60, 0, 1.0, 50, 0, CARRY_NO_LIMIT, 11, 10},
        {"upper limit drops a positive remainder", 0, 0, 0, 1.0, 250, 2, CARRY_UPPER_LIMIT, 2, 0},
        {"upper limit clamps", 0, 0, 0, 1.0, 950, 5, CARRY_UPPER_LIMIT, 5, 0},
        {"upper limit not reached", 0, 0, 0, 1.0, 250, 3, CARRY_UPPER_LIMIT, 2, 50},
        {"lower limit drops a negative remainder", 0, 0, 0, 1.0, -250, -2, CARRY_LOWER_LIMIT, -2, 0},
        {"any other mode is a lower limit", 0, 0, 0, 1.0, -950, -3, 7, -3, 0},
        {"scale", 0, 0, 0, 2.5, 600, 0, CARRY_NO_LIMIT, 2, 100},
        {"a unit below one counts as one", 0, 0, 0, 0.001, 7, 0, CARRY_NO_LIMIT, 7, 0},
        {"delta 0 changes nothing", 3, 40, 0, 1.0, 0, 0, CARRY_UPPER_LIMIT, 3, 40},
        {"energy changes nothing", 3, 40, 1, 1.0, 500, 0, CARRY_NO_LIMIT, 3, 40},
        {"no such state", 3, 40, 2, 1.0, 500, 0, CARRY_NO_LIMIT, 3, 40},
        {"saturates", INT32_MAX, 0, 0, 0.0, INT32_MAX, 0, CARRY_NO_LIMIT, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        // The function updates both values in place, so the const case is copied into locals
        // first.
        int32_t units = c.units, remainder = c.remainder;
        add_amount_with_carry(units, remainder, m, c.state, c.scale, c.delta, c.limit, c.mode);
        EXPECT_EQ(units, c.want_units) << c.what;
        EXPECT_EQ(remainder, c.want_remainder) << c.what;
    }
}

}  // namespace
