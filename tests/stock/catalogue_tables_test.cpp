// The catalogue's rewrites of material, field, material class and reaction files, row by row: each
// stored index must name the record it named in its own file; indices of other kinds stay.
#include <stdexcept>

#include "catalogue_fixture.h"
#include "stock/reaction_file.h"
#include "world/universe_state.h"

namespace {

// Colour and symbol are positions in the file's lists; 5, 6 and 7 are not read back by these
// tests. count is set to match the single entry.
std::unique_ptr<ColourPattern> pattern(int16_t colour, int16_t symbol) {
    auto p = std::make_unique<ColourPattern>();
    p->entries = {ColourEntry{colour, 5, 6, 7}};
    p->count = 1;
    p->symbol = symbol;
    return p;
}

// Each test puts its records in the second of two files and builds the catalogue from both. The
// first file has no records, but its lists load tag_b's two records ahead of tag_a's three. In a
// table holding nothing else, stored 0 (tag_a's first) must become 2 and stored 3 (tag_b's first)
// must become 0, so an index left alone names the wrong record.
class CatalogueTablesTest : public CatalogueRowsTest {
protected:
    // The first file of a pair lists only each kind's tag_b, the second {tag_a, tag_b}; `kinds`
    // in the file's list order.
    template <class T>
    void write_pair_of(const DefRecordIo<T>& io, const std::string& stem, std::initializer_list<CatalogueKind> kinds,
                       RecordList<T> first, RecordList<T> second) {
        // Writes stem1, then stem2. The tests name them to the universe in that order, which is
        // what puts the first file's lists ahead.
        for (bool is_second : {false, true}) {
            std::vector<StringList> lists;
            for (CatalogueKind kind : kinds) lists.push_back(is_second ? second_list(kind) : first_list(kind));
            std::vector<const StringList*> pointers;
            // A separate loop, because push_back above can move the lists and would leave pointers
            // taken earlier dangling.
            for (auto& l : lists) pointers.push_back(&l);
            write_file(io, stem + (is_second ? "2" : "1"), is_second ? second : first, pointers);
        }
    }
    template <class T>
    static RecordList<T> one(std::unique_ptr<T> record) {
        // Filled by push_back because a braced list would have to copy the unique_ptr.
        RecordList<T> list;
        list.push_back(std::move(record));
        return list;
    }
};

// Three fields cover three treatments of a manifested reference: into the material list, where
// index and patterns are rewritten; without the manifest flag, where all is kept; and with an
// embedded material, where only the patterns inside change.
TEST_F(CatalogueTablesTest, FieldsRewriteManifestedMaterialsAndFollowedFields) {
    write_pairs({CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS});
    RecordList<FieldDescriptor> fields;
    auto manifests = std::make_unique<FieldDescriptor>();
    manifests->name = "mist";
    manifests->flags |= FIELD_MANIFESTS_AS_MATERIAL;
    manifests->manifested.kind = REF_MATERIAL_LIST;
    // With the flag and this kind set, 4 is a position among the listed materials and becomes
    // mat_b1. The override's 2 and 3 become col_a2 and sym_b0.
    manifests->manifested.index = 4;
    manifests->manifested.overrides.push_back(pattern(2, 3));
    // The number is a field index for the first two types only. Altitude gets 4, which would also
    // resolve as a stored field position, so a rewrite that ignored the type would change it.
    for (auto [type, field] : {std::pair<int16_t, int16_t>{DEPENDS_ON_FIELD, 1}, {DEPENDS_ON_SUBFIELD, 3},
                               {DEPENDS_ON_ALTITUDE, 4}})
        manifests->dependences.push_back(std::make_unique<FieldDependence>(FieldDependence{type, field, 9}));
    fields.push_back(std::move(manifests));
    // Not manifesting as a material: its reference is not a table entry and stays as read.
    auto plain = std::make_unique<FieldDescriptor>();
    plain->name = "heat";
    // Clears the bit whatever the default is; the cast brings the int produced by ~ back to eight
    // bits.
    plain->flags &= static_cast<uint8_t>(~FIELD_MANIFESTS_AS_MATERIAL);
    // The index 2 and the pattern's 1 and 1 would all resolve through the file's lists, so the
    // cleared flag alone has to keep them.
    plain->manifested.index = 2;
    plain->manifested.overrides.push_back(pattern(1, 1));
    fields.push_back(std::move(plain));
    // An embedded material takes the colours and symbols; a reference of another kind keeps its index.
    auto embedded = std::make_unique<FieldDescriptor>();
    embedded->name = "ooze";
    embedded->flags |= FIELD_MANIFESTS_AS_MATERIAL;
    embedded->manifested.kind = REF_SPECIES_MATERIAL;
    embedded->manifested.index = 3;
    embedded->manifested.embedded = std::make_unique<Material>();
    init_material(*embedded->manifested.embedded);
    embedded->manifested.embedded->states.push_back(std::make_unique<MaterialState>());
    // The state holds its colours by value, so the contents are moved out of the temporary
    // pattern, which lives until the end of the statement.
    embedded->manifested.embedded->states[0]->colour = std::move(*pattern(0, 4));
    fields.push_back(std::move(embedded));
    write_pair_of(field_file_io(), "fields",
                  {CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS}, {},
                  std::move(fields));

    UniverseState u;
    u.field_files = catalogue_names({"fields1", "fields2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    // user_fields also holds the fields of the tag files, so the three are found by name and not
    // by position. An absent one throws, which fails the test where there would be nothing to
    // return a reference to.
    auto find = [](const char* name) -> FieldDescriptor& {
        for (auto& f : user_fields)
            if (std::string(text_or_empty(f->name)) == name) return *f;
        throw std::runtime_error(name);
    };
    const FieldDescriptor& mist = find("mist");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, mist.manifested.index), "mat_b1");
    EXPECT_EQ(named(CATALOGUE_COLORS, mist.manifested.overrides[0]->entries[0].colour), "col_a2");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, mist.manifested.overrides[0]->symbol), "sym_b0");
    ASSERT_EQ(mist.dependences.size(), 3u);
    EXPECT_EQ(named(CATALOGUE_FIELDS, mist.dependences[0]->field), "fld_a1");
    EXPECT_EQ(named(CATALOGUE_FIELDS, mist.dependences[1]->field), "fld_b0");
    EXPECT_EQ(mist.dependences[2]->field, 4);
    // The modifier sits next to a rewritten field number and must come through unchanged.
    EXPECT_EQ(mist.dependences[1]->modifier, 9);
    const FieldDescriptor& heat = find("heat");
    // Compared as plain numbers, because these must be exactly the values written to the file.
    EXPECT_EQ(heat.manifested.index, 2);
    EXPECT_EQ(heat.manifested.overrides[0]->entries[0].colour, 1);
    EXPECT_EQ(heat.manifested.overrides[0]->symbol, 1);
    const FieldDescriptor& ooze = find("ooze");
    EXPECT_EQ(ooze.manifested.index, 3);
    EXPECT_EQ(named(CATALOGUE_COLORS, ooze.manifested.embedded->states[0]->colour.entries[0].colour), "col_a0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, ooze.manifested.embedded->states[0]->colour.symbol), "sym_b1");
}

TEST_F(CatalogueTablesTest, MaterialsRewriteEveryStatesColoursAndSymbol) {
    write_pairs({CATALOGUE_COLORS, CATALOGUE_SYMBOLS});
    auto entry = std::make_unique<MaterialListEntry>();
    init_material(entry->material);
    entry->material.name = "bronze";
    // Each column takes one record from each tag: colours 3 and 0 become col_b0 and col_a0,
    // symbols 4 and 1 become sym_b1 and sym_a1. A rewrite that stopped after the first state would
    // fail on the second.
    for (auto [colour, symbol] : {std::pair<int16_t, int16_t>{3, 4}, {0, 1}}) {
        entry->material.states.push_back(std::make_unique<MaterialState>());
        entry->material.states.back()->colour = std::move(*pattern(colour, symbol));  // not a symbol pattern
    }
    write_pair_of(material_file_io(), "mats", {CATALOGUE_COLORS, CATALOGUE_SYMBOLS}, {}, one(std::move(entry)));

    UniverseState u;
    u.material_files = catalogue_names({"mats1", "mats2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    // The first file is empty, so bronze is the table's one record.
    ASSERT_EQ(material_list.size(), 1u);
    const auto& states = material_list[0]->material.states;
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(named(CATALOGUE_COLORS, states[0]->colour.entries[0].colour), "col_b0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, states[0]->colour.symbol), "sym_b1");
    EXPECT_EQ(named(CATALOGUE_COLORS, states[1]->colour.entries[0].colour), "col_a0");
    EXPECT_EQ(named(CATALOGUE_SYMBOLS, states[1]->colour.symbol), "sym_a1");
}

TEST_F(CatalogueTablesTest, MaterialClassesRewriteOnlyMaterialListMembers) {
    write_pairs({CATALOGUE_MATERIALS});
    auto cls = std::make_unique<MaterialClass>();
    cls->name = "metals";
    // The two list members take one record from each tag, 3 for mat_b0 and 2 for mat_a2. The third
    // member's 4 would resolve too, but its kind does not point into the material list, so it has
    // to stay 4.
    for (auto [kind, index] : {std::pair<uint8_t, int32_t>{REF_MATERIAL_LIST, 3}, {REF_MATERIAL_LIST, 2},
                               {REF_SPECIES_MATERIAL, 4}}) {
        cls->members.push_back(std::make_unique<MaterialClassMember>());
        cls->members.back()->kind = kind;
        cls->members.back()->index = index;
        cls->members.back()->species = 1;
    }
    // Each of the three arrays has one value for each of the three members.
    cls->byte_degrees = {10, 20, 30};
    cls->short_degrees = {10, 20, 30};
    cls->long_degrees = {10, 20, 30};
    write_pair_of(material_class_file_io(), "classes", {CATALOGUE_MATERIALS}, {}, one(std::move(cls)));

    UniverseState u;
    u.material_class_files = catalogue_names({"classes1", "classes2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(material_class_list.size(), 1u);
    const auto& members = material_class_list[0]->members;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(named(CATALOGUE_MATERIALS, members[0]->index), "mat_b0");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, members[1]->index), "mat_a2");
    EXPECT_EQ(members[2]->index, 4);
}

TEST_F(CatalogueTablesTest, ReactionsRewriteReactorsByType) {
    write_pairs({CATALOGUE_MATERIALS, CATALOGUE_FIELDS, CATALOGUE_MATERIAL_CLASSES});
    // One reactor and its expected treatment: the type and index to write, and the table in which
    // the rewritten index is looked up.
    struct Row {
        int16_t type;
        int32_t stored;
        CatalogueKind kind;  // CATALOGUE_KIND_COUNT: kept as read
    };
    // Material occurs twice to try both tags, 1 for tag_a and 3 for tag_b. The last two rows store
    // 3 and 2, numbers that would resolve in a rewritten table, so only their type keeps them as
    // they are.
    const Row rows[] = {{REACTOR_MATERIAL, 1, CATALOGUE_MATERIALS},
                        {REACTOR_CUSTOM_FIELD, 4, CATALOGUE_FIELDS},
                        {REACTOR_MATERIAL_CLASS, 0, CATALOGUE_MATERIAL_CLASSES},
                        {REACTOR_MATERIAL, 3, CATALOGUE_MATERIALS},
                        {REACTOR_SPECIES_MATERIAL, 3, CATALOGUE_KIND_COUNT},
                        {REACTOR_TEMPERATURE, 2, CATALOGUE_KIND_COUNT}};
    auto reaction = std::make_unique<MaterialReaction>();
    reaction->name = "rust";
    for (const Row& row : rows) {
        reaction->reactors.push_back(std::make_unique<Reactor>());
        reaction->reactors.back()->type = row.type;
        reaction->reactors.back()->index = row.stored;
        reaction->reactors.back()->amount = 7;
    }
    // Fields come first here because this is the slot order of the reaction file. The write_pairs
    // call above, which just writes the files, has the kinds in another order.
    write_pair_of(reaction_file_io(), "reactions",
                  {CATALOGUE_FIELDS, CATALOGUE_MATERIALS, CATALOGUE_MATERIAL_CLASSES}, {}, one(std::move(reaction)));

    UniverseState u;
    u.reaction_files = catalogue_names({"reactions1", "reactions2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(reaction_list.size(), 1u);
    const auto& reactors = reaction_list[0]->reactors;
    // One index walks both sequences below, so their sizes must agree first.
    ASSERT_EQ(reactors.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Adds the reactor's number to any failure message from this pass of the loop.
        SCOPED_TRACE("reactor " + std::to_string(i));
        // The expected name is worked out from the stored position in the second file's counting,
        // so no table position is written into the test. The first row, stored 1, expects tag_a's
        // second material.
        if (rows[i].kind == CATALOGUE_KIND_COUNT) EXPECT_EQ(reactors[i]->index, rows[i].stored);
        else EXPECT_EQ(named(rows[i].kind, reactors[i]->index), second_named(rows[i].kind, rows[i].stored));
        EXPECT_EQ(reactors[i]->amount, 7);
    }
}

}  // namespace
