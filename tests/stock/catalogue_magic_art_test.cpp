// The catalogue's rewrites of a magic art file's stored indices, row by row: appearances,
// spells, ritual power sources and every requirement that keys a definition.
#include "catalogue_fixture.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "sim/skill_kind.h"
#include "stock/ability_requirement.h"
#include "world/universe_state.h"

namespace {

// A marker that stands for no kind. Code here tests for it before asking for a tag or list,
// because tag would answer "other" for it.
constexpr CatalogueKind NOT_REMAPPED = CATALOGUE_KIND_COUNT;

// The art file's sixteen lists in file order, with the kind each names (none: left empty).
constexpr CatalogueKind kArtLists[] = {CATALOGUE_COLORS,   CATALOGUE_SYMBOLS,      CATALOGUE_MATERIALS,
                                       NOT_REMAPPED,       NOT_REMAPPED,           NOT_REMAPPED,
                                       CATALOGUE_FORMS,    CATALOGUE_MOTIFS,       CATALOGUE_GROUPINGS,
                                       CATALOGUE_CREATURES, CATALOGUE_ITEM_CLASSES, CATALOGUE_WIELD_TREES,
                                       CATALOGUE_ABILITIES, NOT_REMAPPED,          CATALOGUE_SPELLS,
                                       CATALOGUE_RITUALS};

// A skill requirement's keys and what each names in the art file's counting: NOT_REMAPPED keys
// are kept as stored.
struct SkillRow {
    // The kind and sub-kind together decide which table, if any, each key refers to.
    int32_t skill_kind;
    uint8_t subkind;
    CatalogueKind key1_kind;
    int32_t key1;
    CatalogueKind key2_kind;
    int32_t key2;
};

// The remapping turns 0 1 2 3 4 into 2 3 4 0 1, and for one-record files 0 1 into 1 0, so no valid
// index maps to itself. A key that should be rewritten but is not therefore fails, and so does a
// kept key that is rewritten. For example, the row with sub-kind 11 stores 0 and 2, which must end
// as 2 (wld_a0) and 4 (itm_a2).
constexpr SkillRow kSkillRows[] = {
    {SKILL_KNOWLEDGE, 13, CATALOGUE_MATERIALS, 4, NOT_REMAPPED, 4},
    {SKILL_BODY_FAMILIARITY, 1, CATALOGUE_FORMS, 0, NOT_REMAPPED, 3},
    {SKILL_KNOWLEDGE, 1, CATALOGUE_FORMS, 3, NOT_REMAPPED, 0},
    {SKILL_KNOWLEDGE, 6, CATALOGUE_FORMS, 2, NOT_REMAPPED, 1},
    {SKILL_BODY_FAMILIARITY, 0, CATALOGUE_MOTIFS, 1, NOT_REMAPPED, 2},
    {SKILL_KNOWLEDGE, 0, CATALOGUE_MOTIFS, 0, NOT_REMAPPED, 3},
    {SKILL_KNOWLEDGE, 5, CATALOGUE_MOTIFS, 1, NOT_REMAPPED, 4},
    {SKILL_BODY_FAMILIARITY, 4, CATALOGUE_GROUPINGS, 4, NOT_REMAPPED, 2},
    {SKILL_KNOWLEDGE, 2, CATALOGUE_GROUPINGS, 1, NOT_REMAPPED, 0},
    {SKILL_KNOWLEDGE, 7, CATALOGUE_GROUPINGS, 3, NOT_REMAPPED, 1},
    {SKILL_BODY_FAMILIARITY, 2, CATALOGUE_CREATURES, 0, NOT_REMAPPED, 4},
    {SKILL_BODY_FAMILIARITY, 3, CATALOGUE_CREATURES, 1, NOT_REMAPPED, 3},
    {SKILL_KNOWLEDGE, 3, CATALOGUE_CREATURES, 1, NOT_REMAPPED, 2},
    {SKILL_KNOWLEDGE, 4, CATALOGUE_CREATURES, 0, NOT_REMAPPED, 1},
    {SKILL_KNOWLEDGE, 8, CATALOGUE_CREATURES, 1, NOT_REMAPPED, 0},
    {SKILL_KNOWLEDGE, 9, CATALOGUE_CREATURES, 0, NOT_REMAPPED, 4},
    {SKILL_KNOWLEDGE, 14, NOT_REMAPPED, 3, CATALOGUE_CREATURES, 1},
    {SKILL_KNOWLEDGE, 10, CATALOGUE_WIELD_TREES, 4, NOT_REMAPPED, 2},
    {SKILL_KNOWLEDGE, 11, CATALOGUE_WIELD_TREES, 0, CATALOGUE_ITEM_CLASSES, 2},
    {SKILL_KNOWLEDGE, 12, CATALOGUE_WIELD_TREES, 3, CATALOGUE_ITEM_CLASSES, 4},
    // Sub-kinds and kinds that key nothing of a listed kind.
    {SKILL_KNOWLEDGE, 15, NOT_REMAPPED, 2, NOT_REMAPPED, 3},
    {SKILL_BODY_FAMILIARITY, 5, NOT_REMAPPED, 4, NOT_REMAPPED, 1},
    {SKILL_COORDINATION, 1, NOT_REMAPPED, 3, NOT_REMAPPED, 2},
};
// Taken from the table, so a new row is both written and checked without further change.
constexpr size_t kRowCount = sizeof kSkillRows / sizeof kSkillRows[0];

std::unique_ptr<Appearance> appearance(int16_t colour, int16_t symbol) {
    auto a = std::make_unique<Appearance>();
    init_appearance(*a);
    a->kind = APPEARANCE_GLOW;  // a kind that stores its pattern; its symbol is rewritten all the same
    a->pattern.entries = {ColourEntry{colour, 11, 22, 33}};
    // Kept equal to the number of entries set above.
    a->pattern.count = 1;
    a->pattern.symbol = symbol;
    return a;
}

// Here the appearance is held by value, so it is moved out of the temporary that appearance()
// returns.
std::unique_ptr<StepAppearance> step_appearance(int16_t colour, int16_t symbol) {
    auto a = std::make_unique<StepAppearance>();
    a->appearance = std::move(*appearance(colour, symbol));
    return a;
}

// Fills both index and species whatever the type, so that a test can see the field the type does
// not use come back unchanged.
std::unique_ptr<AttributeRequirement> attribute(uint8_t type, int16_t index, int16_t species) {
    auto r = std::make_unique<AttributeRequirement>();
    r->type = type;
    r->index = index;
    r->species = species;
    return r;
}

// Writes art files and gives the same view of an art's requirement lists before saving and after
// loading, so that a row can be found again by its number alone.
class CatalogueMagicArtTest : public CatalogueRowsTest {
protected:
    void write_art(const std::string& name, const RecordList<MagicArt>& arts, bool second) {
        std::vector<StringList> lists;
        // Slots that are not remapped still get an empty list, which keeps the later lists in
        // their places.
        for (CatalogueKind kind : kArtLists)
            lists.push_back(kind == NOT_REMAPPED ? StringList{} : second ? second_list(kind) : first_list(kind));
        std::vector<const StringList*> pointers;
        for (auto& l : lists) pointers.push_back(&l);
        write_file(magic_art_file_io(), name, arts, pointers);
    }

    // The four holders of requirement lists, row i going to holder i % 4.
    static std::vector<RecordList<SkillRequirement>*> skill_holders(MagicArt& art) {
        // The first spell skill, effect skill and power source must exist, as second_art ensures.
        // The pointers lead into the art and are good only while it lives. The order must stay
        // fixed, since writing and checking both pick a holder by position.
        return {&art.skill_requirements, &art.spell_skills[0]->skill_requirements,
                &art.effect_skills[0]->skill_requirements, &art.power_sources[0]->skill_requirements};
    }
    static std::vector<RecordList<AttributeRequirement>*> attribute_holders(MagicArt& art) {
        // The same four owners in the same order as skill_holders, with the same need for their
        // first elements.
        return {&art.attribute_requirements, &art.spell_skills[0]->attribute_requirements,
                &art.effect_skills[0]->attribute_requirements, &art.power_sources[0]->attribute_requirements};
    }
};

// Builds an art with one of each holder of appearances. Across the five appearances the colours
// are 4 0 1 2 3 and the symbols 3 2 4 1 0, each value used once, so an appearance mixed up with
// another or a skipped holder shows in the names.
MagicArt second_art() {
    MagicArt art;
    art.name = "second";
    art.caster_appearances.push_back(appearance(4, 3));
    art.effects.push_back(std::make_unique<ArtEffect>());
    art.effects[0]->appearances.push_back(appearance(0, 2));
    art.effects[0]->type = STEP_SUMMON_CREATURE;
    // Replaces the whole data block, so the creature index must be set after it.
    art.effects[0]->data = art_effect_type_defaults(STEP_SUMMON_CREATURE);
    art.effects[0]->data.creature_index = 0;
    art.spells.push_back(std::make_unique<ArtSpell>());
    // Spell 3 in this file's counting is spl_b0.
    art.spells[0]->template_index = 3;
    art.spells[0]->appearances.push_back(step_appearance(1, 4));
    art.effect_skills.push_back(std::make_unique<EffectSkill>());
    art.effect_skills[0]->appearances.push_back(appearance(2, 1));
    art.spell_skills.push_back(std::make_unique<SpellSkill>());
    art.spell_skills[0]->appearances.push_back(step_appearance(3, 0));
    art.power_sources.push_back(std::make_unique<PowerSource>());
    art.power_sources[0]->type = POWER_RITUAL;
    // For a ritual source the amount is an index: 4 means rit_b1, at 1 in the table.
    art.power_sources[0]->amount = 4;
    art.power_sources.push_back(std::make_unique<PowerSource>());
    art.power_sources[1]->type = POWER_CONCENTRATION;
    // Were this taken for a ritual index, the 2 would come back as 4.
    art.power_sources[1]->amount = 2;  // an amount, not a ritual
    return art;
}

TEST_F(CatalogueMagicArtTest, EveryStoredIndexNamesTheRecordOfItsListedFile) {
    // Puts the files of each listed kind in place before the art files that name them are loaded.
    for (CatalogueKind kind : kArtLists)
        if (kind != NOT_REMAPPED) write_pairs({kind});
    RecordList<MagicArt> first;
    // An art without references, there so that its lists load tag_b ahead of tag_a.
    first.push_back(std::make_unique<MagicArt>());
    first[0]->name = "first";
    write_art("first", first, false);

    RecordList<MagicArt> second;
    second.push_back(std::make_unique<MagicArt>(second_art()));
    // Refers to the record inside the list, so the requirements added below are part of what is
    // written.
    MagicArt& art = *second[0];
    auto skills = skill_holders(art);
    // Deals the 23 rows out in turn, so the holders get 6, 6, 6 and 5. Row 22 goes to holder 2 as
    // its sixth entry.
    for (size_t i = 0; i < kRowCount; ++i) {
        const SkillRow& row = kSkillRows[i];
        auto r = std::make_unique<SkillRequirement>();
        r->skill_kind = row.skill_kind;
        r->subkind = row.subkind;
        r->key1 = row.key1;
        r->key2 = row.key2;
        // No kind uses this key as an index, so 4 must survive; a rewrite would make it 1.
        r->key3 = 4;
        skills[i % skills.size()]->push_back(std::move(r));
    }
    // Wielding: the wield-tree entry in the leading four bytes, the item class in key 1.
    auto wielding = std::make_unique<SkillRequirement>();
    wielding->skill_kind = SKILL_WIELDING;
    // The sub-kind is the low byte of the four-byte index, so this stores wield tree 2.
    wielding->subkind = 2;
    wielding->key1 = 3;
    wielding->key2 = 1;
    // Added after the rows, so it is the last entry of this holder and does not shift the
    // positions the row check computes.
    art.effect_skills[0]->skill_requirements.push_back(std::move(wielding));
    auto attributes = attribute_holders(art);
    for (size_t h = 0; h < attributes.size(); ++h) {
        int16_t n = static_cast<int16_t>(h);
        // The species here is the index to rewrite and has only two valid values, hence h % 2. The
        // other number, 4 - n, must come back as it was.
        attributes[h]->push_back(attribute(REQUIRE_SPECIES_ABILITY, static_cast<int16_t>(4 - n), static_cast<int16_t>(h % 2)));
        // The roles are swapped: n indexes the abilities and the species field is only carried
        // along.
        attributes[h]->push_back(attribute(REQUIRE_GENERAL_ABILITY, n, static_cast<int16_t>(3 - n)));
    }
    write_art("second", second, true);

    UniverseState u;
    u.magic_art_files = catalogue_names({"first", "second"});
    build_encyclopedia(u);
    // The streamed text is evaluated only on failure, so boxes()[0] is not touched when the list
    // is empty.
    ASSERT_TRUE(boxes().empty()) << boxes()[0].first << " / " << boxes()[0].second;
    ASSERT_EQ(magic_art_list.size(), 2u);
    // Arts load in the order of magic_art_files, so the second file's art is at 1.
    MagicArt& got = *magic_art_list[1];

    // Appearances: colours and symbols.
    auto colour = [](const Appearance& a) { return named(CATALOGUE_COLORS, a.pattern.entries[0].colour); };
    auto symbol = [](const Appearance& a) { return named(CATALOGUE_SYMBOLS, a.pattern.symbol); };
    EXPECT_EQ(colour(*got.caster_appearances[0]), "col_b1");
    EXPECT_EQ(symbol(*got.caster_appearances[0]), "sym_b0");
    EXPECT_EQ(colour(*got.effects[0]->appearances[0]), "col_a0");
    EXPECT_EQ(symbol(*got.effects[0]->appearances[0]), "sym_a2");
    EXPECT_EQ(colour(got.spells[0]->appearances[0]->appearance), "col_a1");
    EXPECT_EQ(symbol(got.spells[0]->appearances[0]->appearance), "sym_b1");
    EXPECT_EQ(colour(*got.effect_skills[0]->appearances[0]), "col_a2");
    EXPECT_EQ(symbol(*got.effect_skills[0]->appearances[0]), "sym_a1");
    EXPECT_EQ(colour(got.spell_skills[0]->appearances[0]->appearance), "col_b0");
    EXPECT_EQ(symbol(got.spell_skills[0]->appearances[0]->appearance), "sym_a0");
    EXPECT_EQ(named(CATALOGUE_CREATURES, got.effects[0]->data.creature_index), "cre_a");
    // Spells and ritual power sources.
    EXPECT_EQ(named(CATALOGUE_SPELLS, got.spells[0]->template_index), "spl_b0");
    EXPECT_EQ(named(CATALOGUE_RITUALS, got.power_sources[0]->amount), "rit_b1");
    EXPECT_EQ(got.power_sources[1]->amount, 2);

    // Skill requirements, row by row, from the four holders.
    auto got_skills = skill_holders(got);
    for (size_t i = 0; i < kRowCount; ++i) {
        const SkillRow& row = kSkillRows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // Undoes the dealing above: the remainder picks the holder and the quotient the place
        // within it. Row 13 is at place 3 of holder 1.
        const RecordList<SkillRequirement>& list = *got_skills[i % got_skills.size()];
        // Stops before the access below if entries were lost in loading.
        ASSERT_GT(list.size(), i / got_skills.size());
        const SkillRequirement& r = *list[i / got_skills.size()];
        if (row.key1_kind == NOT_REMAPPED) EXPECT_EQ(r.key1, row.key1);
        else EXPECT_EQ(named(row.key1_kind, r.key1), second_named(row.key1_kind, row.key1));
        if (row.key2_kind == NOT_REMAPPED) EXPECT_EQ(r.key2, row.key2);
        else EXPECT_EQ(named(row.key2_kind, r.key2), second_named(row.key2_kind, row.key2));
        EXPECT_EQ(r.key3, 4);
        EXPECT_EQ(r.subkind, row.subkind);
    }
    const SkillRequirement& w = *got.effect_skills[0]->skill_requirements.back();
    ASSERT_EQ(w.skill_kind, SKILL_WIELDING);
    // Rebuilds the index from its four bytes, lowest first, because the rewrite covers all of them
    // and not just the sub-kind. Stored 2 becomes 4, so the bytes read 4 0 0 0.
    int32_t lead = w.subkind | (w.spare_1[0] << 8) | (w.spare_1[1] << 16) | (w.spare_1[2] << 24);
    EXPECT_EQ(named(CATALOGUE_WIELD_TREES, lead), "wld_a2");
    EXPECT_EQ(named(CATALOGUE_ITEM_CLASSES, w.key1), "itm_b0");
    // For wielding, key 2 is no index and keeps its 1.
    EXPECT_EQ(w.key2, 1);

    // Attribute requirements: species of type 2, abilities of type 3; the other field stays.
    auto got_attributes = attribute_holders(got);
    for (size_t h = 0; h < got_attributes.size(); ++h) {
        SCOPED_TRACE("holder " + std::to_string(h));
        const RecordList<AttributeRequirement>& list = *got_attributes[h];
        // Each holder got exactly two entries, the species one first; the checks below rely on
        // both the count and the order.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(named(CATALOGUE_CREATURES, list[0]->species), second_named(CATALOGUE_CREATURES, h % 2));
        // Holder 1 stored 3 and must still have 3, although 3 would be a valid ability index.
        EXPECT_EQ(list[0]->index, 4 - static_cast<int>(h));
        EXPECT_EQ(named(CATALOGUE_ABILITIES, list[1]->index), second_named(CATALOGUE_ABILITIES, h));
        EXPECT_EQ(list[1]->species, 3 - static_cast<int>(h));
    }
}

}  // namespace
