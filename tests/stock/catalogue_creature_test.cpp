// The catalogue's rewrites of a creature file's stored indices, row by row, and the fix-up of the
// catalogued species: every index must name the record it named in its own file.
#include "../defs/species_builder.h"
#include "catalogue_fixture.h"
#include "stock/creature_file.h"
#include "stock/model_file.h"
#include "world/universe_state.h"

namespace {

using namespace species_builder;

constexpr CatalogueKind kCreatureKinds[] = {CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS,
                                            CATALOGUE_FIELDS, CATALOGUE_MATERIAL_CLASSES, CATALOGUE_FORMS,
                                            CATALOGUE_MOTIFS};

class CatalogueCreatureTest : public CatalogueRowsTest {
protected:
    // The stored castes name these part models; building their templates loads them.
    void SetUp() override {
        CatalogueRowsTest::SetUp();
        for (const char* name : {"skull", "fang", "tail"}) ASSERT_TRUE(save_model_file(name, ModelRecord{}));
    }
    void write_creature(const std::string& name, const std::string& groupings, const Species& species, bool second) {
        std::vector<StringList> lists(CREATURE_LIST_COUNT);
        auto put = [&](int list, CatalogueKind kind) { lists[list] = second ? second_list(kind) : first_list(kind); };
        put(CREATURE_COLOR_LIST, CATALOGUE_COLORS);
        put(CREATURE_SYMBOL_LIST, CATALOGUE_SYMBOLS);
        put(CREATURE_MATERIAL_LIST, CATALOGUE_MATERIALS);
        put(CREATURE_FIELD_LIST, CATALOGUE_FIELDS);
        put(CREATURE_MATERIAL_CLASS_LIST, CATALOGUE_MATERIAL_CLASSES);
        put(CREATURE_FORM_LIST, CATALOGUE_FORMS);
        put(CREATURE_MOTIF_LIST, CATALOGUE_MOTIFS);
        std::vector<const StringList*> pointers;
        for (auto& l : lists) pointers.push_back(&l);
        ByteWriter out;
        write_creature_file(out, OwnedText(groupings), pointers, species);
        write_stock_file(name + creature_file_layout().kind->extension, out.bytes());
    }

    // The first creature's castes are not stored: only its clade index is rewritten. Its lists
    // load every tag_b first; its groupings file grp_b (2 nodes) comes before grp_a (3).
    void write_first_creature() {
        Species first;
        first.name = "first";
        first.type = SPECIES_GENERATED;
        first.clade_index = 1;
        write_creature("first", "grp_b", first, false);
    }

    static ColourEntry& entry(std::unique_ptr<ColourPattern>& p) { return p->entries.at(0); }
};

// Every stored index of the second creature, in its file's counting of {tag_a, tag_b}.
TEST_F(CatalogueCreatureTest, CasteBodyIndicesNameTheRecordsOfTheirListedFiles) {
    for (CatalogueKind kind : kCreatureKinds) write_pairs({kind});
    write_pairs({CATALOGUE_GROUPINGS});
    write_first_creature();

    auto species = make_species();
    species->name = "second";
    species->clade_index = 2;
    BodyDefinition& body = *species->castes->castes[0]->body;
    BodyComponent& eye = body.parts[0]->component;  // an eye with iris and pupil patterns
    entry(eye.shape.iris_pattern).colour = 4;
    entry(eye.shape.pupil_pattern).colour = 0;
    eye.shape.iris_pattern->symbol = 3;  // a striped pattern: its symbol is rewritten all the same
    set_shape_field(eye.shape, EYE_SHAPE.pupil_shape, int16_t{2});
    TissueLayer& layer = *eye.tissue_layers[0];
    layer.material.index = 3;
    layer.material.overrides.push_back(make_pattern(0));
    entry(layer.material.overrides[0]).colour = 2;
    layer.material.overrides[0]->symbol = 1;
    layer.scar_material->kind = REF_MATERIAL_LIST;
    layer.scar_material->index = 1;  // independently of the layer's own reference
    Growth& growth = *layer.growths[0];
    growth.material.kind = REF_SPECIES_MATERIAL;
    growth.material.species = 77;  // whatever the file held: the species' place in the table
    growth.scar_material->index = 4;
    growth.pattern_type = GROWTH_PATTERN_SYMBOL;
    growth.pattern_symbol = 4;
    eye.functions[0]->field = 3;
    BodyComponent& tooth = body.parts[0]->adjuncts[0]->component;
    tooth.tissue_layers[0]->material.index = 2;
    tooth.functions[0]->field = 1;
    auto spec_state = body.material_specs[0]->material.states[0].get();
    spec_state->colour.entries = {ColourEntry{1, 11, 12, 13}};
    spec_state->colour.count = 1;
    spec_state->colour.symbol = 0;
    body.material_specs[0]->classes = {3, 1};
    body.circulatory_material->index = 0;
    entry(body.circulatory_material->overrides[0]).colour = 3;
    body.circulatory_material->overrides[0]->symbol = 2;
    body.colour_variations[0]->colours[0]->colour = 4;
    body.colour_variations[0]->colours[1]->colour = 0;
    body.form = 3;
    body.motif = 0;
    write_creature("second", "grp_a", *species, true);

    UniverseState u;
    u.creature_files = catalogue_names({"first", "second"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(species_table.size(), 2u);
    ASSERT_TRUE(species_table[1]->castes);
    const BodyDefinition& got = *species_table[1]->castes->castes[0]->body;
    const BodyComponent& got_eye = got.parts[0]->component;
    const TissueLayer& got_layer = *got_eye.tissue_layers[0];
    const Growth& got_growth = *got_layer.growths[0];
    const BodyComponent& got_tooth = got.parts[0]->adjuncts[0]->component;
    const MaterialState& got_state = *got.material_specs[0]->material.states[0];

    // Colours.
    EXPECT_EQ(named(CATALOGUE_COLORS, got_eye.shape.iris_pattern->entries[0].colour), "col_b1");
    EXPECT_EQ(named(CATALOGUE_COLORS, got_eye.shape.pupil_pattern->entries[0].colour), "col_a0");
    EXPECT_EQ(named(CATALOGUE_COLORS, got_layer.material.overrides[0]->entries[0].colour), "col_a2");
    EXPECT_EQ(named(CATALOGUE_COLORS, got_state.colour.entries[0].colour), "col_a1");
    EXPECT_EQ(named(CATALOGUE_COLORS, got.circulatory_material->overrides[0]->entries[0].colour), "col_b0");
    EXPECT_EQ(named(CATALOGUE_COLORS, got.colour_variations[0]->colours[0]->colour), "col_b1");
    EXPECT_EQ(named(CATALOGUE_COLORS, got.colour_variations[0]->colours[1]->colour), "col_a0");
    EXPECT_EQ(got.colour_variations[0]->colours[0]->chance, 700);
    // Symbols.
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, got_eye.shape.iris_pattern->symbol), "sym_b0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, get_shape_field(got_eye.shape, EYE_SHAPE.pupil_shape)), "sym_a2");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, got_layer.material.overrides[0]->symbol), "sym_a1");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, got_growth.pattern_symbol), "sym_b1");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, got_state.colour.symbol), "sym_a0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, got.circulatory_material->overrides[0]->symbol), "sym_a2");
    // Materials: list references rewritten, the species' own materials take its table place.
    EXPECT_EQ(named(CATALOGUE_MATERIALS, got_layer.material.index), "mat_b0");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, got_layer.scar_material->index), "mat_a1");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, got_growth.scar_material->index), "mat_b1");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, got_tooth.tissue_layers[0]->material.index), "mat_a2");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, got.circulatory_material->index), "mat_a0");
    EXPECT_EQ(got_growth.material.kind, REF_SPECIES_MATERIAL);
    EXPECT_EQ(got_growth.material.species, 1);
    // Fields of the sense-custom-field functions, parts and adjuncts.
    EXPECT_EQ(named(CATALOGUE_FIELDS, got_eye.functions[0]->field), "fld_b0");
    EXPECT_EQ(named(CATALOGUE_FIELDS, got_tooth.functions[0]->field), "fld_a1");
    // Material classes of the material specs.
    ASSERT_EQ(got.material_specs[0]->classes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_MATERIAL_CLASSES, got.material_specs[0]->classes[0]), "mcl_b0");
    EXPECT_EQ(named(CATALOGUE_MATERIAL_CLASSES, got.material_specs[0]->classes[1]), "mcl_a1");
    // Form and motif (a name remap: motif_list holds mtf_b, then mtf_a).
    EXPECT_EQ(named(CATALOGUE_FORMS, got.form), "frm_b0");
    EXPECT_EQ(named(CATALOGUE_MOTIFS, got.motif), "mtf_a");
    // Clade indices: grp_b's two nodes, then grp_a's three.
    ASSERT_EQ(cladogram.size(), 5u);
    EXPECT_EQ(named(CATALOGUE_GROUPINGS, species_table[0]->clade_index), "grp_b1");
    EXPECT_EQ(named(CATALOGUE_GROUPINGS, species_table[1]->clade_index), "grp_a2");
}

// A creature that lists no files of a kind keeps every index of that kind as read; none (-1)
// stays none, and an index its remap does not reach is kept or becomes none as its field allows.
TEST_F(CatalogueCreatureTest, UnlistedKindsNoneAndOutOfRangeIndicesAreLeftSafe) {
    write_pairs({CATALOGUE_FORMS, CATALOGUE_MOTIFS, CATALOGUE_GROUPINGS});
    auto species = make_species();
    species->name = "lone";
    species->clade_index = 9;  // grp_a holds three nodes
    BodyDefinition& body = *species->castes->castes[0]->body;
    body.form = 7;
    body.motif = -1;
    body.parts[0]->component.tissue_layers[0]->material.index = 6;
    body.parts[0]->component.shape.iris_pattern->entries[0].colour = 8;
    std::vector<StringList> lists(CREATURE_LIST_COUNT);
    lists[CREATURE_FORM_LIST] = second_list(CATALOGUE_FORMS);
    lists[CREATURE_MOTIF_LIST] = second_list(CATALOGUE_MOTIFS);
    std::vector<const StringList*> pointers;
    for (auto& l : lists) pointers.push_back(&l);
    ByteWriter out;
    write_creature_file(out, OwnedText("grp_a"), pointers, *species);
    write_stock_file(std::string("lone") + creature_file_layout().kind->extension, out.bytes());

    UniverseState u;
    u.creature_files = catalogue_names({"lone"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    const BodyDefinition& got = *species_table[0]->castes->castes[0]->body;
    EXPECT_EQ(got.parts[0]->component.tissue_layers[0]->material.index, 6);  // no material list
    EXPECT_EQ(got.parts[0]->component.shape.iris_pattern->entries[0].colour, 8);
    EXPECT_EQ(got.form, -1);   // past the five forms: none
    EXPECT_EQ(got.motif, -1);  // none stays none
    EXPECT_EQ(species_table[0]->clade_index, -1);
}

// After loading, each stored-caste species gets its table place as caste set index, its bodies'
// model numbers from its template and all twenty-five feature slots emptied.
TEST_F(CatalogueCreatureTest, FixUpNumbersModelsEmptiesFeaturesAndSetsCasteSetIndex) {
    write_first_creature();
    write_pairs({CATALOGUE_GROUPINGS});
    auto species = make_species();
    species->name = "second";
    species->castes->species_index = 0;  // as its file says: it was species 0 of the editor
    BodyDefinition& body = *species->castes->castes[0]->body;
    for (RankedFeature& f : body.features) f.type = 11;
    body.parts[0]->component.model_number = 40;
    body.parts[1]->component.model_file = "tail";
    body.parts[1]->component.model_number = 41;
    write_creature("second", "", *species, true);
    write_pairs({CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS,
                 CATALOGUE_MATERIAL_CLASSES, CATALOGUE_FORMS, CATALOGUE_MOTIFS});

    UniverseState u;
    u.creature_files = catalogue_names({"first", "second"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    const CasteSet& castes = *species_table[1]->castes;
    EXPECT_EQ(castes.species_index, 1);
    const BodyDefinition& got = *castes.castes[0]->body;
    for (const RankedFeature& f : got.features) EXPECT_EQ(f.type, 0);
    // Parts in order, each followed by its adjuncts: skull, fang, tail.
    EXPECT_EQ(got.parts[0]->component.model_number, 0);
    EXPECT_EQ(got.parts[0]->adjuncts[0]->component.model_number, 1);
    EXPECT_EQ(got.parts[1]->component.model_number, 2);
    EXPECT_EQ(got.model.model_parts, (std::vector<int16_t>{0, 0, 1}));
    EXPECT_EQ(got.model.model_adjuncts, (std::vector<int16_t>{-1, 0, -1}));
    EXPECT_FALSE(castes.castes[1]->body);
}

}  // namespace
