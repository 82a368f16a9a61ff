// The catalogue's rewrites of a groupings file's nodes, row by row: part description range
// blocks, clade forms and motifs, motif node targets.
#include "catalogue_fixture.h"
#include "world/universe_state.h"

namespace {

// The position in this array is the list slot handed to write_groupings_file, so the order matters
// as much as the contents.
constexpr CatalogueKind kGroupingsLists[GROUPINGS_LIST_COUNT] = {
    CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_MATERIAL_CLASSES, CATALOGUE_FORMS,
    CATALOGUE_MOTIFS};

// The parent is an index into the same file's nodes, with -1 for a root. The form, motif and name
// are set after init_new_clade so that its defaults do not replace them.
std::unique_ptr<CladeNode> clade_node(const char* name, int16_t parent, int16_t form, int16_t motif) {
    auto node = std::make_unique<CladeNode>();
    node->kind = CLADE_NODE_CLADE;
    node->parent = parent;
    node->clade = std::make_unique<Clade>();
    init_new_clade(*node->clade);
    node->clade->name = name;
    node->clade->form = form;
    node->clade->motif = motif;
    return node;
}

// Leaves clade null and keeps the motif index on the node itself, unlike a clade node, whose motif
// is a field of its clade.
std::unique_ptr<CladeNode> motif_node(int16_t parent, int32_t motif) {
    auto node = std::make_unique<CladeNode>();
    node->kind = CLADE_NODE_MOTIF;
    node->parent = parent;
    node->motif = motif;
    return node;
}

// Appends a part description and returns a reference into it for the caller to fill. The reference
// survives later calls because the list holds pointers, so its growth does not move the modifiers.
CladePartDescription& add_description(Clade& clade, int16_t shape_kind) {
    clade.modifiers.push_back(std::make_unique<CladeModifier>());
    init_clade_modifier(*clade.modifiers.back(), CLADE_MODIFIER_PART_DESCRIPTION);
    auto& d = std::get<CladePartDescription>(clade.modifiers.back()->payload);
    d.shape_kind = shape_kind;
    return d;
}

class CatalogueGroupingsTest : public CatalogueRowsTest {
protected:
    // With second false each list names tag_b alone; with true it names tag_a and then tag_b,
    // which is what makes the stored indices differ from the table's.
    void write_tree(const std::string& name, const RecordList<CladeNode>& nodes, bool second) {
        std::vector<StringList> lists;
        for (CatalogueKind kind : kGroupingsLists) lists.push_back(second ? second_list(kind) : first_list(kind));
        // Addresses are taken only once lists is complete, since growing it would move its
        // elements and leave earlier pointers dangling.
        std::vector<const StringList*> pointers;
        for (auto& l : lists) pointers.push_back(&l);
        ByteWriter out;
        write_groupings_file(out, pointers, nodes);
        write_stock_file(name + groupings_file_layout().kind->extension, out.bytes());
    }
};

TEST_F(CatalogueGroupingsTest, NodesNameTheRecordsOfTheirListedFiles) {
    write_pairs({CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_MATERIAL_CLASSES,
                 CATALOGUE_FORMS, CATALOGUE_MOTIFS});
    RecordList<CladeNode> first;
    // This tree refers to nothing. Its lists alone matter: they bring tag_b into the tables first.
    first.push_back(clade_node("first root", -1, -1, -1));
    write_tree("tree1", first, false);

    RecordList<CladeNode> second;
    // Form 3 is the fourth listed record, frm_b0, at table index 0. Motif 1 is mtf_b, also at 0.
    second.push_back(clade_node("root", -1, 3, 1));
    Clade& root = *second[0]->clade;
    root.modifiers.push_back(std::make_unique<CladeModifier>());
    init_clade_modifier(*root.modifiers.back(), CLADE_MODIFIER_SIZE);  // no range block
    // Colours 4 and 0 must become 1 and 2, and pupil shapes {2, 3} must become {4, 0}.
    make_eye(add_description(root, SHAPE_EYE).shape, 4, 0, {2, 3});
    CladePartDescription& complex = add_description(root, SHAPE_COMPLEX_SHAPE);
    complex.shape.complex_shapes = {4, 0};
    complex.shape.complex_shape_chances = {60, 40};
    CladePartDescription& flower = add_description(root, SHAPE_FLOWER);
    set_shape_field(flower.shape, FLOWER_RANGE.number_of_stamens.high(), int16_t{5});
    set_shape_field(flower.shape, FLOWER_RANGE.number_of_pistils.high(), int16_t{1});
    flower.shape.stamen_colours = colours_pattern(1);
    flower.shape.pistil_colours = colours_pattern(3);
    second.push_back(clade_node("leaf", 0, -1, -1));  // none stays none
    // Motif 0 is mtf_a in this file but sits at 1 in the table, after mtf_b.
    second.push_back(motif_node(0, 0));
    second.push_back(motif_node(2, 5));  // past the two listed motifs: none
    write_tree("tree2", second, true);

    UniverseState u;
    // The order here is the load order, and tree1 has to come first for tag_b to lead the tables.
    u.clade_files = catalogue_names({"tree1", "tree2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    // Both files' materials and classes lists were included, though nothing indexes them.
    EXPECT_EQ(material_list.size(), 5u);
    // Two records from tag_b and three from tag_a: tag_b counts once although both trees list it.
    EXPECT_EQ(material_class_list.size(), 5u);
    ASSERT_EQ(cladogram.size(), 5u);
    std::vector<int16_t> parents;
    for (auto& n : cladogram) parents.push_back(n->parent);
    // One node of tree1 precedes tree2's, so parents 0 and 2 move up to 1 and 3, while -1 stays a
    // root.
    EXPECT_EQ(parents, (std::vector<int16_t>{-1, -1, 1, 1, 3}));

    const Clade& got = *cladogram[1]->clade;
    EXPECT_EQ(named(CATALOGUE_FORMS, got.form), "frm_b0");
    EXPECT_EQ(named(CATALOGUE_MOTIFS, got.motif), "mtf_b");
    // The size modifier is at 0 and the descriptions follow at 1 to 3 in the order they were
    // added; std::get below would throw on the size modifier.
    ASSERT_EQ(got.modifiers.size(), 4u);
    const auto& eye = std::get<CladePartDescription>(got.modifiers[1]->payload).shape;
    EXPECT_EQ(named(CATALOGUE_COLORS, (*eye.iris_colours.colours)[0]->colour), "col_b1");
    EXPECT_EQ(named(CATALOGUE_COLORS, (*eye.pupil_colours.colours)[0]->colour), "col_a0");
    ASSERT_EQ(eye.pupil_shapes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, eye.pupil_shapes[0]), "sym_a2");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, eye.pupil_shapes[1]), "sym_b0");
    const auto& shapes = std::get<CladePartDescription>(got.modifiers[2]->payload).shape.complex_shapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, shapes[0]), "sym_b1");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, shapes[1]), "sym_a0");
    const auto& bloom = std::get<CladePartDescription>(got.modifiers[3]->payload).shape;
    EXPECT_EQ(named(CATALOGUE_COLORS, (*bloom.stamen_colours.colours)[0]->colour), "col_a1");
    EXPECT_EQ(named(CATALOGUE_COLORS, (*bloom.pistil_colours.colours)[0]->colour), "col_b0");

    EXPECT_EQ(cladogram[2]->clade->form, -1);
    EXPECT_EQ(cladogram[2]->clade->motif, -1);
    EXPECT_EQ(named(CATALOGUE_MOTIFS, cladogram[3]->motif), "mtf_a");
    // Motif 5 was out of range in its own file's counting, so it becomes none rather than some
    // other record.
    EXPECT_EQ(cladogram[4]->motif, -1);
}

}  // namespace
