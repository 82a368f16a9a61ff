// Magic arts: the .mag record of every version with an effect of every type, refusal of damaged
// files, the defaults of new records, the destructor and the appending loader.
#include <gtest/gtest.h>

#include "art_fixture.h"
#include "magic/magic_art.h"
#include "stock/clean_tables.h"
#include "stock/truncation.h"

namespace {

using namespace art_fixture;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. A failed parse therefore still reaches the caller, which should check the
// number of records before indexing them.
ParsedDefFile<MagicArt> parse(const std::vector<uint8_t>& bytes) {
    ParsedDefFile<MagicArt> file;
    EXPECT_EQ(parse_def_file(magic_art_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    return file;
}

// Sends the parsed records and the name lists of the same file back through write_def_file. The
// list pointers refer into the file argument and are used only during this call.
std::vector<uint8_t> written(const ParsedDefFile<MagicArt>& file) {
    std::vector<const StringList*> lists;
    for (const StringList& l : file.lists) lists.push_back(&l);
    ByteWriter out;
    write_def_file(magic_art_file_io(), file.records, lists, out);
    return out.bytes();
}

// Finds an effect by name, so the tests do not depend on its position. When there is no match it
// records a failure and returns the first effect merely to have a valid reference, so the art must
// have at least one.
const ArtEffect& effect_named(const MagicArt& art, const char* name) {
    for (const auto& e : art.effects)
        if (e->name == name) return *e;
    ADD_FAILURE() << "no effect " << name;
    return *art.effects[0];
}

TEST(MagicArtFile, EveryPartReadsIntoItsFieldsAndWritesTheSameBytes) {
    const RecordList<MagicArt> sample = sample_arts();
    const std::vector<uint8_t> bytes = file_bytes(sample, 45100);
    ParsedDefFile<MagicArt> file = parse(bytes);
    ASSERT_EQ(file.records.size(), 2u);
    // The records are checked twice: through file_bytes with the fixture's lists, then through
    // written() with the lists that came out of the file.
    EXPECT_EQ(file_bytes(file.records, 45100), bytes);
    EXPECT_EQ(written(file), bytes);

    const MagicArt& art = *file.records[0];
    EXPECT_EQ(art.effects.size(), 21u);
    const ArtEffectData& stone = effect_named(art, "petrify").data;
    EXPECT_EQ(stone.material_form, 13);
    EXPECT_EQ(stone.transform_flags, TRANSFORM_STASIS);
    // Not stored without its flag: the Move Cursor default stays.
    EXPECT_EQ(effect_named(art, "creep").data.max_value, 20);
    // A type the reader does not know is kept as it stands, 9 here, and the amount equals the
    // default of a new PowerSource. An absent name stays distinct from an empty one.
    const PowerSource& unknown = *art.power_sources[3];
    EXPECT_EQ(unknown.type, 9);
    EXPECT_EQ(unknown.amount, 1);
    EXPECT_FALSE(unknown.name.has_value());
    EXPECT_TRUE(art.power_sources[2]->target_modifiers.empty());
    // Type 9 survives, while the other four values are those that init_magic_modifier sets.
    const MagicModifier& odd = *art.effects[0]->modifiers[1];
    EXPECT_EQ((std::vector<int>{odd.type, odd.onset_value, odd.onset_modifier, odd.increase, odd.every}),
              (std::vector<int>{9, 100, 1, 1, 50}));
    // The unfamiliar link kind 7 is likewise kept, with its index at the default of 0.
    EXPECT_EQ(art.effects[0]->links[3]->kind, 7);
    EXPECT_EQ(art.effects[0]->links[3]->index, 0);
    EXPECT_EQ(art.spell_skills[1]->appearances[0]->appearance.kind, APPEARANCE_DOTS);
    EXPECT_EQ(art.caster_appearances[1]->pattern.entries.size(), 1u);
    EXPECT_FALSE(file.records[1]->name.has_value());
    EXPECT_EQ(file.lists[ART_LIST_GROUPINGS], (StringList{"cld", "cld_2"}));
    EXPECT_EQ(file.lists[ART_LIST_SPELL], (StringList{"spl", "spl_2"}));
}

class MagicArtVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MagicArtVersionTest, OlderLayoutsLoadWithDefaultsAndAreWrittenInTheNewest) {
    const int32_t version = GetParam();
    const RecordList<MagicArt> sample = sample_arts();
    ParsedDefFile<MagicArt> file = parse(file_bytes(sample, version));
    ASSERT_EQ(file.records.size(), 2u);
    // The expected records are a second sample, cut down to what the given version can hold. Both
    // sides are then written in the newest layout, so any field that failed to fall back to its
    // default shows up as a byte difference.
    RecordList<MagicArt> expected = sample_arts();
    downgrade(expected, version);
    // A file without the groupings list is also written back without it, although the rest takes
    // the newest layout, so this flag has to follow the version.
    const bool groupings = version >= ART_GROUPINGS_LIST_VERSION;
    EXPECT_EQ(file_bytes(file.records, 45100, groupings), file_bytes(expected, 45100, groupings));
    EXPECT_EQ(written(file), file_bytes(expected, 45100, groupings));
    EXPECT_EQ(file.list_present[ART_LIST_GROUPINGS], groupings);

    const MagicArt& art = *file.records[0];
    const ArtEffectData& stone = effect_named(art, "petrify").data;
    if (version < 40028) {
        // An old Transform holds its own type's defaults, not another type's numbers.
        EXPECT_EQ((std::vector<int>{stone.material_spec, stone.material_state, stone.material_form,
                                    stone.transform_flags}),
                  (std::vector<int>{0, 0, 0, 0}));
    } else {
        // The form came later than the other transform fields: versions 40028 to 45008 keep the
        // flags but read a form of 0, and 13 appears from 45009 on.
        EXPECT_EQ(stone.material_form, version >= 45009 ? 13 : 0);
        EXPECT_EQ(stone.transform_flags, TRANSFORM_STASIS);
    }
    const ArtEffectData& soothe = effect_named(art, "soothe").data;
    const ArtEffectData& mend = effect_named(art, "mend").data;
    // Before 40021 the flags and the regrow count fall back to defaults, but the maximum amount of
    // "mend" is still read from the file. For "soothe" both amounts are 1.
    if (version < 40021) {
        EXPECT_EQ((std::vector<int>{soothe.heal_amount_min, soothe.heal_amount_max, soothe.heal_flags}),
                  (std::vector<int>{1, 1, HEAL_INSTANT}));
        EXPECT_EQ(mend.heal_flags, HEAL_INSTANT);
        EXPECT_EQ(mend.regrow_count_max, 0);
        EXPECT_EQ(mend.heal_amount_max, sample[0]->effects[4]->data.heal_amount_max);
    }
    EXPECT_EQ(mend.heal_severity_limit, sample[0]->effects[4]->data.heal_severity_limit);
    // Versions 40022 to 40024 hold a single appearance, and later ones the full list. At 40025 the
    // number already comes from the file while the feedback is still the default of 2.
    const size_t appearances = version >= 40025 ? 2 : version >= 40022 ? 1 : 0;
    EXPECT_EQ(art.effects[0]->appearances.size(), appearances);
    if (appearances) {
        EXPECT_EQ(art.effects[0]->appearances[0]->number, version >= 40025 ? sample[0]->effects[0]->appearances[0]->number : 1);
        EXPECT_EQ(art.effects[0]->appearances[0]->feedback, version >= 40026 ? sample[0]->effects[0]->appearances[0]->feedback : 2);
    }
    // Constraints of effect skills begin with 40019, so version 40018 must give an empty list and
    // not an error.
    EXPECT_EQ(art.effect_skills[0]->constraints.size(), version >= 40019 ? 2u : 0u);
    EXPECT_EQ(art.caster_appearances.size(), version >= 40025 ? 2u : 0u);
}

// The values sit on both sides of the version limits tested above, for instance 40024 and 40025
// for the appearances. A new limit in the reader needs its two neighbours added here.
INSTANTIATE_TEST_SUITE_P(Versions, MagicArtVersionTest,
                         ::testing::Values(40017, 40018, 40019, 40020, 40021, 40022, 40024, 40025, 40026, 40027,
                                           40028, 45007, 45008, 45009, 45100));

TEST(MagicArtFile, EveryTruncationIsRefused) {
    const RecordList<MagicArt> sample = sample_arts();
    for (int32_t version : {45100, 40017, 40023}) {
        // Adds the version to any failure reported inside the helper, which otherwise would not
        // show which of the three files it was working on.
        SCOPED_TRACE(version);
        expect_def_file_refused_at_every_truncation(magic_art_file_io(), file_bytes(sample, version));
    }
}

// An art with a single effect whose list counts are given, then bytes enough for a reader
// that trusted the counts to go on reading.
std::vector<uint8_t> art_with_counts(int effects, int costs) {
    // The version, one record, no name and the number of effects come first. With an effect
    // present, its fields up to the number of costs follow, and the 64 zero bytes keep the data
    // from ending right at the bad count.
    FixtureBytes b;
    b.i32(45100).i32(1).u8(0).i16(effects);
    if (effects > 0) b.u8(0).i32(STEP_TELEPORT).i16(0).i16(0).u8(0).i16(costs);
    return b.zeros(64).bytes;
}

TEST(MagicArtFile, NegativeAndOversizedCountsAreRefusedAsSuch) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* failure;
    };
    const Case cases[] = {
        {art_with_counts(-1, 0), "negative count"},
        {art_with_counts(INT16_MIN, 0), "negative count"},
        {art_with_counts(30000, 0), "count larger than the file"},
        {art_with_counts(1, -2), "negative count"},
        {art_with_counts(1, 32767), "count larger than the file"},
        {FixtureBytes().i32(45100).i32(1).u8(1).i16(-5).zeros(64).bytes, "negative text length"},
    };
    // The failure text is compared as well as the result, because a reader that accepted the count
    // and later ran out of data would also be refused. No partly read record may remain either.
    for (const Case& c : cases) {
        ParsedDefFile<MagicArt> file;
        EXPECT_EQ(parse_def_file(magic_art_file_io(), c.bytes.data(), c.bytes.size(), file),
                  DefFileResult::unable_to_load);
        EXPECT_NE(file.failure.find(c.failure), std::string::npos) << file.failure;
        EXPECT_TRUE(file.records.empty());
    }
}

TEST(MagicArtRecords, SmallRecordsStoreOnlyWhatTheirKindHas) {
    struct Case {
        int16_t kind;
        size_t bytes;
    };
    Appearance a;
    // The entry is set for both kinds, so the case without an appearance shows that the pattern is
    // skipped on writing: 5 bytes instead of 21, and no entries when read back.
    a.pattern.entries.push_back(ColourEntry{1, 2, 3, 4});
    for (const Case& c : {Case{APPEARANCE_NONE, 2 + 2 + 1}, Case{APPEARANCE_GLOW, 2 + (2 + 8 + 6) + 2 + 1}}) {
        a.kind = c.kind;
        ByteWriter out;
        write_appearance(out, a);
        EXPECT_EQ(out.size(), c.bytes) << c.kind;
        ByteReader in(out.bytes());
        Appearance back;
        ASSERT_TRUE(read_appearance(in, back, 45100));
        EXPECT_EQ(back.pattern.entries.size(), c.kind == APPEARANCE_NONE ? 0u : 1u);
    }
    // With type 7 only 3 bytes are stored and the onset of 5 is lost. Setting 9 in the target
    // beforehand proves that the reader does not touch the field.
    MagicModifier m;
    m.type = 7;
    m.onset_value = 5;
    ByteWriter out;
    write_magic_modifier(out, m);
    EXPECT_EQ(out.size(), 3u);
    ByteReader in(out.bytes());
    MagicModifier back;
    back.onset_value = 9;
    ASSERT_TRUE(read_magic_modifier(in, back, 45100));
    EXPECT_EQ(back.onset_value, 9);  // not stored: the reader leaves what the record had
}

TEST(MagicArtRecords, NewRecordsTakeTheirDefaults) {
    MagicArt art;
    EXPECT_EQ(art.difficulty, 5000);
    ArtEffect effect;
    EXPECT_EQ((std::vector<int>{effect.type, effect.data.target_count_min, effect.data.target_count_max,
                                effect.data.target_flags, effect.data.target_min_range[1],
                                effect.data.target_max_range[0], effect.feedback}),
              (std::vector<int>{STEP_TARGET, 1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(art_effect_type_defaults(STEP_HEAL).heal_flags, HEAL_INSTANT);
    EXPECT_EQ(art_effect_type_defaults(STEP_MOVE_CURSOR).max_value, 20);
    // The targeting fields that a new effect sets to 1 are 0 for this type, so defaults do not
    // carry over from one effect type to another.
    const ArtEffectData transform = art_effect_type_defaults(STEP_TRANSFORM);
    EXPECT_EQ((std::vector<int>{transform.target_count_min, transform.target_max_range[1], transform.material_spec,
                                transform.material_form, transform.transform_flags}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    // Changing a field first shows that the init function really overwrites an existing record:
    // every goes from 3 back to 50.
    MagicModifier m;
    m.every = 3;
    init_magic_modifier(m);
    EXPECT_EQ((std::vector<int>{m.onset_value, m.onset_modifier, m.increase, m.every, m.type, m.contributors}),
              (std::vector<int>{100, 1, 1, 50, MODIFIER_VALUE, EFFECT_SKILL_CONTRIBUTES}));
    Appearance a;
    a.kind = APPEARANCE_FLAMES;
    init_appearance(a);
    EXPECT_EQ((std::vector<int>{a.kind, a.number, a.feedback, static_cast<int>(a.pattern.entries.size())}),
              (std::vector<int>{0, 1, 2, 0}));
    PowerSource p;
    EXPECT_EQ((std::vector<int>{p.amount, p.type, p.skill_flags, p.difficulty}),
              (std::vector<int>{1, POWER_CONCENTRATION, 0, 3000}));
    EXPECT_EQ(EffectSkill().difficulty, 3000);
    EXPECT_EQ(SpellSkill().difficulty, 3000);
    EffectLink l;
    EXPECT_EQ((std::vector<int>{l.index, l.kind, l.chance, l.link_flag, l.parent}),
              (std::vector<int>{0, 0, 10000, 0, -1}));

    // This init function keeps the sub-kind and key1, here 3 and 4, but resets the skill kind. A
    // caller that wants a magic requirement has to set skill_kind after the call.
    SkillRequirement s;
    s.subkind = 3;
    s.key1 = 4;
    s.skill_kind = SKILL_MAGIC;
    init_skill_requirement(s);
    EXPECT_EQ((std::vector<int>{s.subkind, s.key1, s.skill_kind, s.amount_required, s.middle_value,
                                s.modifier_above, s.points_above, s.modifier_below, s.points_below}),
              (std::vector<int>{3, 4, 0, 0, 50, 1, 1, 1, 1}));
    // Unlike the skill requirement above, this record loses its identifying fields too: type and
    // caste return to 0.
    AttributeRequirement r;
    r.caste = 6;
    r.type = 2;
    init_attribute_requirement(r);
    EXPECT_EQ((std::vector<int>{r.type, r.index, r.caste, r.amount_required, r.middle_value, r.points_below}),
              (std::vector<int>{0, 0, 0, 0, 50, 1}));
}

// Emptying a record does not free it: the list still owns the art, which is inspected afterwards
// and destroyed normally at the end of the test. The texture owner points into the art's own
// caster appearances, so both have to be cleared together.
TEST(MagicArtRecords, TheDestructorLeavesEveryListEmpty) {
    RecordList<MagicArt> arts = sample_arts();
    MagicArt& art = *arts[0];
    art.symbol_textures.push_back(std::make_unique<TextureImage>());
    art.symbol_textures.back()->pixels.assign(16, 7);
    art.symbol_texture_owners.push_back(art.caster_appearances[1].get());
    destroy_magic_art(art);
    EXPECT_FALSE(art.name.has_value());
    EXPECT_TRUE(art.effects.empty() && art.spells.empty() && art.power_sources.empty() && art.effect_skills.empty() &&
                art.spell_skills.empty() && art.skill_requirements.empty() && art.attribute_requirements.empty() &&
                art.caster_appearances.empty() && art.symbol_textures.empty() && art.symbol_texture_owners.empty());

    // A fresh sample is needed because the first art above has already been emptied.
    RecordList<MagicArt> more = sample_arts();
    ArtEffect& e = *more[0]->effects[0];
    destroy_art_effect(e);
    EXPECT_TRUE(!e.name && e.constraints.empty() && e.modifiers.empty() && e.links.empty() && e.costs.empty() &&
                e.appearances.empty());
    SpellSkill& k = *more[0]->spell_skills[0];
    destroy_art_spell_skill(k);
    EXPECT_TRUE(!k.name && k.constraints.empty() && k.modifiers.empty() && k.skill_requirements.empty() &&
                k.attribute_requirements.empty() && k.appearances.empty());
}

class MagicArtLoaderTest : public CleanTablesTest {};

TEST_F(MagicArtLoaderTest, AppendingLoaderPutsEachListInTheCallersPlace) {
    // The two files hold the same records but differ in version, and only the newer one has a
    // groupings list.
    write_stock_file("new.mag", file_bytes(sample_arts(), 45100));
    write_stock_file("old.mag", file_bytes(sample_arts(), 45007));
    // The caller's order: the spell list after the reactions.
    const int file_position[16] = {ART_LIST_COLOR,     ART_LIST_SYMBOL,     ART_LIST_MATERIAL,   ART_LIST_FIELD,
                                   ART_LIST_MATERIAL_CLASS, ART_LIST_REACTION, ART_LIST_SPELL,  ART_LIST_FORM,
                                   ART_LIST_MOTIF,     ART_LIST_GROUPINGS,  ART_LIST_CREATURE,   ART_LIST_ITEM_CLASS,
                                   ART_LIST_WIELD_TREE, ART_LIST_ABILITY,   ART_LIST_MARTIAL_ART, ART_LIST_RITUAL};
    // Slot 9 receives the groupings, as file_position shows, so the text put there reveals whether
    // a load touches that list.
    StringList l[16];
    l[9] = StringList{"kept"};
    auto append = [&](const char* name) {
        return append_magic_art_file(name, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11],
                                     l[12], l[13], l[14], l[15]);
    };
    ASSERT_TRUE(append("old"));
    EXPECT_EQ(l[9], (StringList{"kept"}));  // a file older than 45008 has no groupings list
    ASSERT_TRUE(append("new"));
    // Each slot holds exactly the two names of its list although "old" had filled it before, and
    // "kept" is gone: lists are replaced by a load, while the records add up to 2 + 2.
    for (int i = 0; i < 16; ++i) {
        const std::string stored = LIST_NAMES[file_position[i]];
        EXPECT_EQ(l[i], (StringList{stored, stored + "_2"})) << i;
    }
    EXPECT_EQ(magic_art_list.size(), 4u);

    // One below 40017, the oldest version loaded above. It is refused as a version conflict even
    // with no records in it, whereas a file that does not exist gives the other message. Neither
    // attempt may change the art list.
    write_stock_file("ancient.mag", FixtureBytes().i32(40016).i32(0).bytes);
    EXPECT_FALSE(append("ancient"));
    EXPECT_FALSE(append("missing"));
    EXPECT_EQ(magic_art_list.size(), 4u);
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Magic Art"}, {"Unable to Load", "Magic Art"}}));
}

}  // namespace
