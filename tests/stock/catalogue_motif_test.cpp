// The catalogue's rewrites of a motif file's stored indices, row by row: each index must name
// the record it named in its own file.
#include "catalogue_fixture.h"
#include "defs/component_template.h"
#include "defs/motif_material.h"
#include "stock/creature_file.h"
#include "world/universe_state.h"

namespace {

// The test body writes the paired files for these six kinds, and write_motif fills one list slot
// for each of them. A further kind stored in motifs needs an entry in both places.
constexpr CatalogueKind kMotifKinds[] = {CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS,
                                         CATALOGUE_MATERIAL_CLASSES, CATALOGUE_FORMS};

// A fixed material choice whose reference has one override pattern.
MaterialChoice fixed_choice(int32_t material, int16_t colour, int16_t symbol) {
    // The arguments are positions in the motif file's own counting of each kind, where 0 to 2 are
    // tag_a's records and 3 and 4 are tag_b's. fixed_choice(4, 1, 0) must therefore come out as
    // mat_b1, col_a1 and sym_a0.
    MaterialChoice c;
    c.kind = MATERIAL_CHOICE_FIXED;
    c.material = std::make_unique<MaterialRef>();
    init_material_ref(*c.material);
    c.material->kind = REF_SPECIES_MATERIAL;  // not consulted: a fixed choice names material_list
    c.material->index = material;
    auto pattern = std::make_unique<ColourPattern>();
    // The colour is the only index in the entry; the test does not read 20, 30 and 40 back. count
    // below has to match the number of entries.
    pattern->entries = {ColourEntry{colour, 20, 30, 40}};
    pattern->count = 1;
    pattern->symbol = symbol;
    // One pattern is always pushed, because ref_colour and ref_symbol in the test read
    // overrides[0] without checking the size.
    c.material->overrides.push_back(std::move(pattern));
    return c;
}

// Both choices own their contents through unique_ptr, so they are taken by value and moved on. The
// template keeps its main material inline but its scar behind a pointer, hence the extra
// allocation.
std::unique_ptr<TissueLayerTemplate> layer(MaterialChoice material, MaterialChoice scar) {
    auto l = std::make_unique<TissueLayerTemplate>();
    l->material = std::move(material);
    l->scar_material = std::make_unique<MaterialChoice>(std::move(scar));
    return l;
}

// Sets the type together with the index, since the number is meant as a position among the listed
// fields: 3 must come out as fld_b0 and 0 as fld_a0.
std::unique_ptr<FunctionTemplate> sense_field(int32_t field) {
    auto f = std::make_unique<FunctionTemplate>();
    f->type = FUNCTION_SENSE_CUSTOM_FIELD;
    f->field = field;
    return f;
}

// Every index in the counting of {tag_a, tag_b}; the motif file before it named only tag_b.
Motif second_motif() {
    // The values below draw on both tags for every kind. The earlier motif brings in tag_b's
    // records first, so a position left unrewritten would name another record: 0 means a tag_a
    // record here but a tag_b record in the table.
    Motif m;
    m.name = "second";
    m.circulatory_material = fixed_choice(4, 1, 0);

    auto eye_growth = std::make_unique<GrowthDefinition>();
    eye_growth->shape_kind = SHAPE_EYE;
    // Iris colour 2, pupil colour 4 and a single pupil shape, symbol 3, which must come out as
    // col_a2, col_b1 and sym_b0.
    make_eye(eye_growth->shape, 2, 4, {3});
    eye_growth->material = fixed_choice(0, 0, 4);
    eye_growth->scar_material = std::make_unique<MaterialChoice>(fixed_choice(2, 4, 1));
    m.growth_definitions.push_back(std::move(eye_growth));
    auto flower = std::make_unique<GrowthDefinition>();
    flower->shape_kind = SHAPE_FLOWER;
    set_shape_field(flower->shape, FLOWER_RANGE.number_of_stamens.high(), int16_t{3});
    set_shape_field(flower->shape, FLOWER_RANGE.number_of_pistils.high(), int16_t{2});
    flower->shape.stamen_colours = colours_pattern(0);
    flower->shape.pistil_colours = colours_pattern(1);
    flower->material = fixed_choice(3, 2, 2);
    m.growth_definitions.push_back(std::move(flower));

    auto block = std::make_unique<ComponentTemplate>();
    block->shape_kind = SHAPE_COMPLEX_SHAPE;
    // Only the shapes are symbol indices; the chances beside them are plain numbers. The order has
    // to survive, since the checks expect sym_b1 first and sym_a1 second.
    block->shape.complex_shapes = {4, 1};
    block->shape.complex_shape_chances = {70, 30};
    // Material first, then scar, with different numbers in each, so a rewrite that reached only
    // one of them or swapped them shows up in the checks.
    block->tissue_layers.push_back(layer(fixed_choice(1, 3, 3), fixed_choice(3, 0, 2)));
    block->functions.push_back(sense_field(3));
    m.building_blocks.push_back(std::move(block));

    auto adjunct = std::make_unique<AdjunctTemplate>();
    adjunct->name = "lash";
    adjunct->component.shape_kind = SHAPE_EYE;
    make_eye(adjunct->component.shape, 1, 3, {0, 4});
    MaterialChoice from_spec;  // a spec choice: only its special patterns take colours
    from_spec.kind = MATERIAL_CHOICE_SPEC;
    from_spec.special_chances = {250};
    from_spec.special_properties.push_back(std::make_unique<PatternTemplate>(colours_pattern(2)));
    // from_spec owns its pattern and has to be moved into the layer. It is given no material
    // reference here, so the checks read its special pattern and not ref_colour.
    adjunct->component.tissue_layers.push_back(layer(std::move(from_spec), fixed_choice(4, 2, 0)));
    adjunct->component.functions.push_back(sense_field(0));
    m.adjunct_templates.push_back(std::move(adjunct));

    auto spec = std::make_unique<MaterialSpecTemplate>();
    spec->name = "sap";
    auto state = std::make_unique<MaterialStateTemplate>();
    state->pattern = colours_pattern(4);
    spec->states.push_back(std::move(state));
    // Classes 4 and 0 are tag_b's second record and tag_a's first; the degrees are not indices.
    spec->classes = {4, 0};
    spec->degrees = {10, 20};
    m.material_specs.push_back(std::move(spec));
    m.allowed_forms = {3, 1, 9};
    return m;
}

// Uses the paired files and list helpers of the row fixture and adds what is particular to motifs:
// which list slot of the motif file belongs to which kind.
class CatalogueMotifTest : public CatalogueRowsTest {
protected:
    void write_motif(const std::string& name, Motif& motif, bool second) {
        // One list for each slot of the format. Slots that no put call fills stay empty but still
        // get a pointer, because the writer is handed the lists by position.
        std::vector<StringList> lists(MOTIF_LIST_COUNT);
        auto put = [&](int list, CatalogueKind kind) { lists[list] = second ? second_list(kind) : first_list(kind); };
        put(MOTIF_COLOR_LIST, CATALOGUE_COLORS);
        put(MOTIF_SYMBOL_LIST, CATALOGUE_SYMBOLS);
        put(MOTIF_MATERIAL_LIST, CATALOGUE_MATERIALS);
        put(MOTIF_FIELD_LIST, CATALOGUE_FIELDS);
        put(MOTIF_MATERIAL_CLASS_LIST, CATALOGUE_MATERIAL_CLASSES);
        put(MOTIF_FORM_LIST, CATALOGUE_FORMS);
        std::vector<const StringList*> pointers;
        // Addresses are taken once the vector has its final size; growing it afterwards would
        // leave them dangling.
        for (auto& l : lists) pointers.push_back(&l);
        ByteWriter out;
        write_motif_file(out, pointers, motif);
        // The name on disk carries the extension, while lists in other files refer to the motif by
        // its bare name.
        write_stock_file(name + motif_file_layout().kind->extension, out.bytes());
    }
};

TEST_F(CatalogueMotifTest, EveryStoredIndexNamesTheRecordOfItsListedFile) {
    // Motif files store only the names of the files they count, so the files of all six kinds must
    // be on disk by the time the catalogue is built.
    for (CatalogueKind kind : kMotifKinds) write_pairs({kind});
    Motif first;
    // Holds nothing but a name. It matters for its lists, which make tag_b's records load ahead of
    // tag_a's, so that second's positions differ from the table's.
    first.name = "first";
    write_motif("first", first, false);
    Motif second = second_motif();
    write_motif("second", second, true);
    // Motifs are reached through a creature that names both.
    Species host;
    host.name = "host";
    host.type = SPECIES_GENERATED;
    host.clade_index = -1;
    std::vector<StringList> lists(CREATURE_LIST_COUNT);
    // The order matters twice: first has to load before second to fix the table order, and the
    // checks take second from motif_list[1].
    lists[CREATURE_MOTIF_LIST] = catalogue_names({"first", "second"});
    std::vector<const StringList*> pointers;
    for (auto& l : lists) pointers.push_back(&l);
    ByteWriter out;
    write_creature_file(out, OwnedText(""), pointers, host);
    write_stock_file(std::string("host") + creature_file_layout().kind->extension, out.bytes());

    UniverseState u;
    // The universe names just the creature file. The build finds the motifs through host's list,
    // and the files of each kind through the motifs' lists.
    u.creature_files = catalogue_names({"host"});
    build_encyclopedia(u);
    // A listed file that cannot be loaded leaves a recorded box, so this and the size check stop
    // the test before motif_list[1] is dereferenced.
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(motif_list.size(), 2u);
    const Motif& m = *motif_list[1];
    // This and the next three lambdas turn a rewritten index back into a record name, so the
    // checks do not depend on table positions.
    auto colour = [](const PatternTemplate& p) { return named(CATALOGUE_COLORS, (*p.colours)[0]->colour); };
    auto ref_colour = [](const MaterialChoice& c) {
        return named(CATALOGUE_COLORS, c.material->overrides[0]->entries[0].colour);
    };
    auto ref_symbol = [](const MaterialChoice& c) { return named(CATALOGUE_SYMBOLS, c.material->overrides[0]->symbol); };
    auto material = [](const MaterialChoice& c) { return named(CATALOGUE_MATERIALS, c.material->index); };

    // Circulatory material (a fixed choice's file holds no special patterns).
    EXPECT_EQ(ref_colour(m.circulatory_material), "col_a1");
    EXPECT_EQ(ref_symbol(m.circulatory_material), "sym_a0");
    EXPECT_EQ(material(m.circulatory_material), "mat_b1");
    // Growth definitions: material and scar choices, eye and flower range blocks.
    const GrowthDefinition& eye = *m.growth_definitions[0];
    EXPECT_EQ(colour(eye.shape.iris_colours), "col_a2");
    EXPECT_EQ(colour(eye.shape.pupil_colours), "col_b1");
    // Asserted before the element is read, so a list that came back empty ends the test here and
    // is not indexed past its end.
    ASSERT_EQ(eye.shape.pupil_shapes.size(), 1u);
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, eye.shape.pupil_shapes[0]), "sym_b0");
    EXPECT_EQ(ref_colour(eye.material), "col_a0");
    EXPECT_EQ(ref_symbol(eye.material), "sym_b1");
    EXPECT_EQ(material(eye.material), "mat_a0");
    EXPECT_EQ(ref_colour(*eye.scar_material), "col_b1");
    EXPECT_EQ(ref_symbol(*eye.scar_material), "sym_a1");
    EXPECT_EQ(material(*eye.scar_material), "mat_a2");
    const GrowthDefinition& flower = *m.growth_definitions[1];
    EXPECT_EQ(colour(flower.shape.stamen_colours), "col_a0");
    EXPECT_EQ(colour(flower.shape.pistil_colours), "col_a1");
    EXPECT_EQ(material(flower.material), "mat_b0");
    // Building block: complex shapes, layer choices, its sense-custom-field function.
    const ComponentTemplate& block = *m.building_blocks[0];
    ASSERT_EQ(block.shape.complex_shapes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, block.shape.complex_shapes[0]), "sym_b1");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, block.shape.complex_shapes[1]), "sym_a1");
    const TissueLayerTemplate& block_layer = *block.tissue_layers[0];
    EXPECT_EQ(ref_colour(block_layer.material), "col_b0");
    EXPECT_EQ(ref_symbol(block_layer.material), "sym_b0");
    EXPECT_EQ(material(block_layer.material), "mat_a1");
    EXPECT_EQ(ref_colour(*block_layer.scar_material), "col_a0");
    EXPECT_EQ(ref_symbol(*block_layer.scar_material), "sym_a2");
    EXPECT_EQ(material(*block_layer.scar_material), "mat_b0");
    EXPECT_EQ(named(CATALOGUE_FIELDS, block.functions[0]->field), "fld_b0");
    // Adjunct template: eye block, a spec choice's special pattern, the scar choice, its function.
    const ComponentTemplate& lash = m.adjunct_templates[0]->component;
    EXPECT_EQ(colour(lash.shape.iris_colours), "col_a1");
    EXPECT_EQ(colour(lash.shape.pupil_colours), "col_b0");
    ASSERT_EQ(lash.shape.pupil_shapes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, lash.shape.pupil_shapes[0]), "sym_a0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, lash.shape.pupil_shapes[1]), "sym_b1");
    EXPECT_EQ(colour(*lash.tissue_layers[0]->material.special_properties[0]), "col_a2");
    EXPECT_EQ(material(*lash.tissue_layers[0]->scar_material), "mat_b1");
    EXPECT_EQ(ref_colour(*lash.tissue_layers[0]->scar_material), "col_a2");
    EXPECT_EQ(named(CATALOGUE_FIELDS, lash.functions[0]->field), "fld_a0");
    // Material spec templates: state patterns and classes.
    const MaterialSpecTemplate& spec = *m.material_specs[0];
    EXPECT_EQ(colour(spec.states[0]->pattern), "col_b1");
    ASSERT_EQ(spec.classes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_MATERIAL_CLASSES, spec.classes[0]), "mcl_b1");
    EXPECT_EQ(named(CATALOGUE_MATERIAL_CLASSES, spec.classes[1]), "mcl_a0");
    // Allowed forms; one past the five forms becomes none.
    ASSERT_EQ(m.allowed_forms.size(), 3u);
    EXPECT_EQ(named(CATALOGUE_FORMS, m.allowed_forms[0]), "frm_b0");
    EXPECT_EQ(named(CATALOGUE_FORMS, m.allowed_forms[1]), "frm_a1");
    // Stored as 9. The result is a marker and not a position, so it is compared directly and not
    // looked up through named.
    EXPECT_EQ(m.allowed_forms[2], -1);
}

}  // namespace
