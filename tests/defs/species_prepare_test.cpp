// Species as material resolution and the editor's save preparation see them: references of
// kinds 1 and 2 resolved through a species read back from its record, and the variation lists
// that prepare_species_for_save empties or keeps.
#include <gtest/gtest.h>

#include "defs/species_builder.h"
#include "defs/species_file.h"

namespace {

using species_builder::list_ref;

// Builds a named material with the given number of states, whose kinds run 0, 1, 2 and so on. The
// tests compare the number of states with the length of a variation list, so that count matters
// more than what each state holds.
std::unique_ptr<MaterialListEntry> list_material(const char* name, int states) {
    auto e = std::make_unique<MaterialListEntry>();
    e->material.name = name;
    for (int i = 0; i < states; ++i) {
        auto s = std::make_unique<MaterialState>();
        s->kind = static_cast<int16_t>(i);
        e->material.states.push_back(std::move(s));
    }
    return e;
}

// material_list: "Granite" (one state), "Sap" (two states).
class SpeciesMaterialTest : public ::testing::Test {
protected:
    // Order counts here: references name an entry by its position, so Granite has to be 0 and Sap
    // 1. An index such as 99 then lies past the end.
    void SetUp() override {
        material_list.push_back(list_material("Granite", 1));
        material_list.push_back(list_material("Sap", 2));
    }
    // Both tables are global and outlive a test. They are emptied here so that the next test's
    // species lands at index 0 again, which the references and caste() rely on. A null slot in the
    // species table is skipped.
    void TearDown() override {
        clear_material_list();
        for (auto& s : species_table)
            if (s) free_species_contents(*s);
        // Only after the loop, since clearing destroys the entries the loop still reads.
        species_table.clear();
    }
    // Always gives a non-null string, so EXPECT_STREQ can tell an unresolved reference from a
    // material that has no name. The pointer may lead into the material itself, so use it before
    // the tables change.
    static const char* resolved_name(const MaterialRef& r) {
        const Material* m = resolve_material_ref(r);
        return m ? (m->name ? m->name->c_str() : "(unnamed)") : "(nothing)";
    }
};

// The initialiser runs first because the four fields set afterwards would otherwise be overwritten
// by its defaults.
MaterialRef species_ref(uint8_t kind, int32_t species, int32_t caste, int32_t index) {
    MaterialRef r;
    init_material_ref(r);
    r.kind = kind;
    r.species = species;
    r.caste = caste;
    r.index = index;
    return r;
}

// Each step of the path is a list with one element. An adjunct of -1 means the layer belongs to
// the part itself, and a growth of -1 means the layer rather than one of its growths. The species
// is fixed at 0, the only one the tests load.
MaterialRef tissue_ref(int32_t caste, int16_t part, int16_t adjunct, int16_t layer, int16_t growth) {
    MaterialRef r = species_ref(REF_BODY_TISSUE, 0, caste, 0);
    r.path = std::make_unique<MaterialPath>();
    r.path->part = {part};
    r.path->adjunct = {adjunct};
    r.path->layer = {layer};
    r.path->growth = {growth};
    return r;
}

// The species goes through its record first, so that resolution walks what the reader built.
TEST_F(SpeciesMaterialTest, ReferencesResolveThroughASpeciesReadFromItsRecord) {
    ByteWriter out;
    write_species(out, *species_builder::make_species());
    ByteReader in(out.bytes());
    auto species = std::make_unique<Species>();
    // An assertion rather than an expectation, so a species that was only partly read never
    // reaches the table.
    ASSERT_TRUE(read_species(in, *species, 0, file_version));
    species_table.push_back(std::move(species));

    struct Case {
        const char* what;
        MaterialRef ref;
        const char* expected;
    };
    // Most cases step just outside one bound while the other indexes stay valid, so a failure
    // points at a single check. The species has two castes, hence caste 2 is past the end, while
    // caste 1 exists but has no body. The path 0, 1, 0, 0, 0 goes through caste 0, part 1, adjunct
    // 0, layer 0 to growth 0, and gives Sap.
    Case cases[] = {
        {"own material", species_ref(REF_SPECIES_MATERIAL, 0, 0, 0), "ichor"},
        {"own material past the end", species_ref(REF_SPECIES_MATERIAL, 0, 0, 1), "(nothing)"},
        {"negative own material", species_ref(REF_SPECIES_MATERIAL, 0, 0, -1), "(nothing)"},
        {"caste without a body", species_ref(REF_SPECIES_MATERIAL, 0, 1, 0), "(nothing)"},
        {"caste past the end", species_ref(REF_SPECIES_MATERIAL, 0, 2, 0), "(nothing)"},
        {"species past the end", species_ref(REF_SPECIES_MATERIAL, 1, 0, 0), "(nothing)"},
        {"layer of a part", tissue_ref(0, 0, -1, 0, -1), "Granite"},
        {"growth of an adjunct's layer", tissue_ref(0, 1, 0, 0, 0), "Sap"},
        {"adjunct past the end", tissue_ref(0, 1, 1, 0, 0), "(nothing)"},
        {"layer past the end", tissue_ref(0, 0, -1, 1, -1), "(nothing)"},
        {"growth past the end", tissue_ref(0, 0, -1, 0, 1), "(nothing)"},
        {"part past the end", tissue_ref(0, 2, -1, 0, -1), "(nothing)"},
    };
    for (const Case& c : cases) EXPECT_STREQ(resolved_name(c.ref), c.expected) << c.what;
}

// Adds one species whose references carry wrong castes (5, 7 and 9, where only 0 and 1 exist) and
// whose variation lists partly disagree with their materials, so each correction or omission shows
// in the values.
class PrepareForSaveTest : public SpeciesMaterialTest {
protected:
    void SetUp() override {
        SpeciesMaterialTest::SetUp();
        auto s = species_builder::make_species();
        // Caste 1 gets a body whose first layer names the caste's own material by a reference
        // that still carries a stale caste.
        Caste& worker = *s->castes->castes[1];
        // Caste 1 comes without a body, and layer() dereferences the body unchecked, so this has
        // to precede the next line.
        worker.body = species_builder::make_body(20);
        TissueLayer& own = layer(worker, 0);
        own.material = species_ref(REF_SPECIES_MATERIAL, 0, 5, 0);
        own.material_variations = {1, 2};

        Caste& queen = *s->castes->castes[0];
        layer(queen, 0).material.caste = 9;
        layer(queen, 0).material_variations = {0, 1, 2};           // Granite has one state
        layer(queen, 1).material = list_ref(99, 0);                // resolves to nothing
        // Three entries with no material to measure them against; the list is expected to survive.
        layer(queen, 1).material_variations = {5, 5, 5};
        layer(queen, 0).growths[0]->scar_variations = {0, 0};      // Granite again
        queen.body->circulatory_variations = {1};                  // Sap has two
        queen.body->circulatory_material->caste = 7;
        species_table.push_back(std::move(s));
    }
    // Layer 0 of part `part`'s own component.
    static TissueLayer& layer(Caste& c, size_t part) { return *c.body->parts[part]->component.tissue_layers[0]; }
    // Valid only after SetUp has put the species in slot 0.
    Caste& caste(size_t i) { return *species_table[0]->castes->castes[i]; }
};

// A list stays when it has one entry per state of its material and is emptied otherwise, whether
// too long (three entries for Granite's one state) or too short (one entry for Sap's two). An
// entry of -1 is as good as any other for this count.
TEST_F(PrepareForSaveTest, EmptiesListsThatNoLongerFitTheirMaterial) {
    prepare_species_for_save(*species_table[0]);
    Caste& queen = caste(0);
    EXPECT_EQ(layer(queen, 0).material.caste, 0);
    EXPECT_TRUE(layer(queen, 0).material_variations.empty());
    EXPECT_EQ(layer(queen, 0).scar_material->caste, 0);
    EXPECT_EQ(layer(queen, 0).scar_variations, (std::vector<int32_t>{-1, 0}));  // Sap: fits
    EXPECT_EQ(layer(queen, 1).material_variations, (std::vector<int32_t>{5, 5, 5}));
    const Growth& growth = *layer(queen, 0).growths[0];
    EXPECT_EQ(growth.material_variations, (std::vector<int32_t>{0, -1}));  // Sap: fits
    EXPECT_TRUE(growth.scar_variations.empty());
    EXPECT_EQ(growth.scar_material->caste, 0);
    const TissueLayer& adjunct_layer = *queen.body->parts[1]->adjuncts[0]->component.tissue_layers[0];
    EXPECT_EQ(adjunct_layer.material_variations, (std::vector<int32_t>{0}));
    // Emptied although the reference keeps its stale caste: a reference into the material list
    // resolves without it.
    EXPECT_TRUE(queen.body->circulatory_variations.empty());
    EXPECT_EQ(queen.body->circulatory_material->caste, 7);  // left as it was

    // The caste's own material resolves only once the reference names the right caste.
    Caste& worker = caste(1);
    EXPECT_EQ(layer(worker, 0).material.caste, 1);
    // A list whose material resolves to nothing is kept, as with the queen's layer 1. Finding this
    // one empty therefore shows that caste 5 was corrected to 1 before the list was measured.
    EXPECT_TRUE(layer(worker, 0).material_variations.empty());
    EXPECT_EQ(worker.body->parts[1]->adjuncts[0]->component.tissue_layers[0]->material.caste, 1);
}

TEST_F(PrepareForSaveTest, GeneratedSpeciesIsNotTouched) {
    // Changed after SetUp, so the same stale castes and ill-fitting lists are in place; the type
    // alone makes the difference.
    species_table[0]->type = SPECIES_GENERATED;
    prepare_species_for_save(*species_table[0]);
    EXPECT_EQ(layer(caste(0), 0).material.caste, 9);
    EXPECT_EQ(layer(caste(0), 0).material_variations.size(), 3u);
    EXPECT_EQ(caste(0).body->circulatory_variations.size(), 1u);
    EXPECT_EQ(layer(caste(1), 0).material.caste, 5);
}

}  // namespace
