// Spell templates: the .spl record of every version with every step type, refusal of damaged
// files, and the replacing, reloading and appending loaders.
#include <gtest/gtest.h>

#include "magic/spell_template.h"
#include "spell_fixture.h"
#include "stock/clean_tables.h"
#include "stock/truncation.h"

namespace {

using namespace spell_fixture;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// A failed parse is only an EXPECT failure here, so the half-filled result still comes back and
// the caller runs on. Callers that index records therefore ASSERT the record count first.
ParsedDefFile<SpellTemplate> parse(const std::vector<uint8_t>& bytes) {
    ParsedDefFile<SpellTemplate> file;
    EXPECT_EQ(parse_def_file(spell_template_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    return file;
}

// No version is passed to the writer: the result is compared with 45100 bytes whatever version the
// file was read from. The list pointers point into `file`, so it has to outlive the write call.
std::vector<uint8_t> written(const ParsedDefFile<SpellTemplate>& file) {
    std::vector<const StringList*> lists;
    for (const StringList& l : file.lists) lists.push_back(&l);
    ByteWriter out;
    write_def_file(spell_template_file_io(), file.records, lists, out);
    return out.bytes();
}

// Steps without a name can't be found this way, since an empty optional is not equal to any text.
// When nothing matches, the test is marked failed and step 0 is returned so that the reference
// stays valid; the template therefore needs at least one step.
const SpellStep& step_named(const SpellTemplate& t, const char* name) {
    for (const auto& s : t.steps)
        if (s->name == name) return *s;
    ADD_FAILURE() << "no step " << name;
    return *t.steps[0];
}

TEST(SpellTemplateFile, EveryStepTypeReadsIntoItsFieldsAndWritesTheSameBytes) {
    const RecordList<SpellTemplate> sample = sample_templates();
    const std::vector<uint8_t> bytes = file_bytes(sample, 45100);
    ParsedDefFile<SpellTemplate> file = parse(bytes);
    ASSERT_EQ(file.records.size(), 2u);
    // Field by field through the layout: a swapped pair would land in the wrong place.
    EXPECT_EQ(file_bytes(file.records, 45100), bytes);
    // The check above tests the reader against the fixture's own layout; this one tests the
    // writer, including the twelve lists, which file_bytes adds on both sides.
    EXPECT_EQ(written(file), bytes);

    const SpellTemplate& t = *file.records[0];
    EXPECT_EQ(t.steps.size(), sample[0]->steps.size());
    EXPECT_EQ(t.first_step, 3);
    EXPECT_EQ(t.icon_colour[1], 22);
    const SpellStepFields& chance = step_named(t, "chance").fields;
    EXPECT_EQ((std::vector<int>{chance.trigger_type, chance.value, chance.value_flags, chance.range_min,
                                chance.range_max, chance.next_if_true, chance.variable_step}),
              (std::vector<int>{TRIGGER_GREATER, -123456, STEP_RANDOMIZE, -7, 77, 5, 6}));
    const SpellStepFields& cone = step_named(t, "cone").fields;
    EXPECT_EQ(cone.fine_dimension[2], 19.75f);
    EXPECT_EQ(cone.cone_angle, 33.5f);
    // A Velocity cursor stores no position, so the three values keep the 0 of a new step.
    EXPECT_EQ(step_named(t, "drift").fields.position[0], 0);
    EXPECT_EQ(step_named(t, "blink").fields.location_step, 6);
    const SpellStep& unknown = step_named(t, "future");
    EXPECT_EQ(unknown.type, 15);
    EXPECT_EQ(unknown.fields.source_step, -1);  // a new step's, never read
    // "future" is the 18th step added, so make_step got n = 17 and stored -217. Reading it back
    // intact shows that the unknown type took no field bytes: one byte too many or too few would
    // shift the flags, the overrides and everything after them.
    EXPECT_EQ(unknown.override_steps[1], -(200 + 17));
    // The unnamed step stays unnamed, the empty name stays present.
    EXPECT_FALSE(t.steps[7]->name.has_value());
    ASSERT_TRUE(file.records[1]->name.has_value());
    EXPECT_EQ(*file.records[1]->name, "");
    EXPECT_EQ(file.lists[11], (StringList{"kata", "kata_2"}));
}

// The ranges and the Velocity position are stored only under their conditions.
TEST(SpellTemplateFile, FlagGatedGroupsTakeNoBytesWithoutTheirFlag) {
    SpellTemplate t;
    t.steps.push_back(make_step(STEP_TRIGGER, nullptr, 1));
    t.steps.push_back(make_step(STEP_MOVE_CURSOR, nullptr, 2));
    t.steps[1]->fields.movement_type = MOVE_VELOCITY;
    // Storing the range would add 8 bytes to the Trigger, and a position 12 bytes to the Move
    // Cursor, so either slip changes the total checked below.
    t.steps[0]->fields.range_min = 5;  // held, but not stored without the randomize bit
    ByteWriter out;
    write_spell_template(out, t);
    // Name flag, count, then per step: flag, type, fields, flags, overrides, next.
    const size_t trigger = 1 + 2 + (2 + 4 + 2 + 2 + 2) + 1 + 12 + 2;
    // A Trigger takes 30 bytes and this step 33: name flag 1, type 2, fields 15 (cursor step 2,
    // movement type 1, three offsets 12), step flags 1, overrides 12, next step 2.
    const size_t move = 1 + 2 + (2 + 1 + 12) + 1 + 12 + 2;
    // Around the steps stand the template's name flag (1) and step count (4), then icon index (4),
    // colour (3) and first step (2): 5 + 30 + 33 + 9 = 77 bytes.
    EXPECT_EQ(out.size(), 1 + 4 + trigger + move + 4 + 3 + 2);
}

// The parameter is the version number the sample file is built with.
class SpellTemplateVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(SpellTemplateVersionTest, OlderLayoutsLoadWithDefaultsAndAreWrittenInTheNewest) {
    const int32_t version = GetParam();
    const RecordList<SpellTemplate> sample = sample_templates();
    ParsedDefFile<SpellTemplate> file = parse(file_bytes(sample, version));
    ASSERT_EQ(file.records.size(), 2u);
    const RecordList<SpellTemplate> expected = as_loaded(sample, version);
    // Both sides are laid out as 45100 even for an old file, because only that layout holds the
    // fields the old one lacks. Compared in the old layout, a wrong default would go unseen.
    EXPECT_EQ(file_bytes(file.records, 45100), file_bytes(expected, 45100));
    EXPECT_EQ(written(file), file_bytes(expected, 45100));

    // The values are spelled out once more so that the test does not rest on as_loaded alone,
    // where a mistake could match the same mistake in the reader.
    const SpellTemplate& t = *file.records[0];
    EXPECT_EQ(step_named(t, "chance").fields.variable_step, version >= 40018 ? 6 : 0);
    EXPECT_EQ(step_named(t, "call").fields.location_step, version >= 40020 ? 3 : 0);
    EXPECT_EQ(step_named(t, "blink").fields.subject_step, version >= 40020 ? 5 : 0);
    EXPECT_EQ(step_named(t, "blink").fields.location_step, version >= 40020 ? 6 : -1);
    EXPECT_EQ(step_named(t, "stone").fields.subject_step, version >= 40028 ? 7 : 0);
    EXPECT_EQ(t.first_step, version >= 40021 ? 3 : 0);
}

// Each version that adds a field (40018, 40020, 40021, 40028) is run together with the one just
// below it, so a gate that is off by one fails. 40017 and 45100 are the ends of the accepted
// range: the loader tests below expect 40016 and 45101 to be refused.
INSTANTIATE_TEST_SUITE_P(Versions, SpellTemplateVersionTest,
                         ::testing::Values(40017, 40018, 40019, 40020, 40021, 40027, 40028, 45100));

// The newest layout stores all the gated fields and 40017 none of them, so cuts fall both inside
// those fields and where they are left out.
TEST(SpellTemplateFile, EveryTruncationIsRefused) {
    const RecordList<SpellTemplate> sample = sample_templates();
    expect_def_file_refused_at_every_truncation(spell_template_file_io(), file_bytes(sample, 45100));
    expect_def_file_refused_at_every_truncation(spell_template_file_io(), file_bytes(sample, 40017));
}

struct DamagedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Everything but the step count is well formed: an unnamed template, icon index 0, a colour, first
// step 0 and twelve empty lists. With a count of 0 this would be a complete file, so a refusal can
// only come from the count.
std::vector<uint8_t> one_template_with_step_count(int64_t steps) {
    FixtureBytes b;
    b.i32(45100).i32(1).u8(0).i32(steps).i32(0).raw({1, 2, 3}).i16(0);
    for (int i = 0; i < 12; ++i) b.names({});
    return b.bytes;
}

TEST(SpellTemplateFile, DamagedCountsAndLengthsAreRefusedBeforeAnythingIsSized) {
    FixtureBytes bad_name;
    // The name flag is 1, so the next two bytes are read as the name's length, here -4.
    bad_name.i32(45100).i32(1).u8(1).i16(-4).i32(0).i32(0).raw({1, 2, 3}).i16(0);
    const DamagedCase cases[] = {
        {"negative step count", one_template_with_step_count(-1)},
        {"step count past the file", one_template_with_step_count(1000000)},
        {"huge step count", one_template_with_step_count(INT32_MAX)},
        {"template count past the file", FixtureBytes().i32(45100).i32(50000000).bytes},
        {"negative name length", bad_name.bytes},
    };
    for (const DamagedCase& c : cases) {
        ParsedDefFile<SpellTemplate> file;
        EXPECT_EQ(parse_def_file(spell_template_file_io(), c.bytes.data(), c.bytes.size(), file),
                  DefFileResult::unable_to_load)
            << c.what;
        // A refused file must not leave templates that were read before the damage.
        EXPECT_TRUE(file.records.empty()) << c.what;
    }
    // A template count of 0 or less is no templates, as in every list kind.
    FixtureBytes none;
    // With a count of -3 the lists follow at once, and finding "x" in the first one shows that the
    // reader went straight on to them.
    none.i32(45100).i32(-3);
    for (int i = 0; i < 12; ++i) none.names({"x"});
    ParsedDefFile<SpellTemplate> file = parse(none.bytes);
    EXPECT_TRUE(file.records.empty());
    EXPECT_EQ(file.lists[0], (StringList{"x"}));
}

// These are the values per step type, which are not what an older file's missing fields get. A
// Teleport has subject -1 and location 0 here, but one loaded from 40019 has subject 0 and
// location -1; a Transform has subject -1 here and 0 when loaded from 40027.
TEST(SpellStepDefaults, EachTypeStartsWithItsOwnValues) {
    struct Case {
        int16_t type;
        int16_t source, next_if_true, subject, location;
    };
    const Case cases[] = {
        {STEP_TARGET, -1, 0, 0, 0},        {STEP_TRIGGER, 0, -1, 0, 0},     {STEP_HEAL, 0, 0, -1, 0},
        {STEP_DAMAGE, 0, 0, -1, 0},        {STEP_CHANGE_TEMPERATURE, 0, 0, -1, 0},
        {STEP_WAIT, 0, 0, 0, 0},           {STEP_DRAIN, 0, 0, -1, 0},      {STEP_SUMMON_CREATURE, 0, 0, 0, 0},
        {STEP_CREATE_VARIABLE, 0, 0, 0, 0}, {STEP_CHANGE_VARIABLE, 0, 0, 0, 0},
        {STEP_CREATE_CURSOR, -1, 0, 0, 0}, {STEP_MOVE_CURSOR, 0, 0, 0, 0}, {STEP_TELEPORT, 0, 0, -1, 0},
        {STEP_VIEW, 0, 0, -1, 0},          {STEP_TRANSFORM, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // Variable step, value and cursor step have no column in the table because 0 is expected
        // for every type listed.
        SpellStepFields f = spell_step_type_defaults(c.type);
        EXPECT_EQ((std::vector<int>{f.source_step, f.next_if_true, f.subject_step, f.location_step, f.variable_step,
                                    f.value, f.cursor_step}),
                  (std::vector<int>{c.source, c.next_if_true, c.subject, c.location, 0, 0, 0}))
            << c.type;
    }
    SpellStep fresh;
    EXPECT_EQ((std::vector<int>{fresh.type, fresh.fields.target_type, fresh.fields.source_step, fresh.next_step,
                                fresh.override_steps[0], fresh.override_steps[2]}),
              (std::vector<int>{STEP_TARGET, 0, -1, -1, -1, -1}));
}

// ---- Loaders --------------------------------------------------------------------------------

class SpellLoaderTest : public CleanTablesTest {
protected:
    // The two files differ in version as well as content: "a" has two templates in the newest
    // layout, "c" one template without steps in the oldest. Loading both in one test thus mixes
    // layouts in a single list.
    void SetUp() override {
        CleanTablesTest::SetUp();
        write_stock_file("a.spl", file_bytes(sample_templates(), 45100));
        RecordList<SpellTemplate> c;
        c.push_back(std::make_unique<SpellTemplate>());
        c.back()->name = "Third";
        write_stock_file("c.spl", file_bytes(c, 40017));
    }
    // An absent name shows as "(none)", which keeps it apart from the present but empty name of
    // the second sample template.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& t : spell_template_list) out.push_back(t->name.value_or("(none)"));
        return out;
    }
};

TEST_F(SpellLoaderTest, ReplacingLoaderEmptiesTheListAndReadsNoLists) {
    spell_template_list.push_back(std::make_unique<SpellTemplate>());
    ASSERT_TRUE(load_spell_template_file("a", true));
    EXPECT_EQ(names(), (std::vector<std::string>{"Fireball", ""}));

    // The list still holds the two templates of "a" at this point, so finding it empty afterwards
    // shows that a failed load also drops the old content.
    EXPECT_FALSE(load_spell_template_file("absent", false));
    EXPECT_TRUE(spell_template_list.empty());
    write_stock_file("old.spl", FixtureBytes().i32(40016).i32(0).bytes);
    EXPECT_FALSE(load_spell_template_file("old", true));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Spell Template"}, {"Version Conflict", "Spell Template"}}));
}

TEST_F(SpellLoaderTest, ReloadConcatenatesTheFilesThatLoadInNameOrder) {
    spell_template_list.push_back(std::make_unique<SpellTemplate>());  // freed by the reload
    // "missing" costs one box and does not stop "c" from loading. The entry without a name is
    // passed over silently, or a second box would be recorded.
    reload_spell_templates(StringList{"a", "missing", std::nullopt, "c"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Fireball", "", "Third"}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Spell Template"}}));

    clear_recorded_boxes();
    // Here the failing name comes last: the templates of "a" must survive it, and "Third" from the
    // first reload must be gone.
    reload_spell_templates(StringList{"a", "missing"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Fireball", ""}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Spell Template"}}));
}

TEST_F(SpellLoaderTest, AppendingLoaderKeepsWhatIsThereAndHandsOverTheTwelveLists) {
    StringList l[12];
    ASSERT_TRUE(append_spell_template_file("c", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                                           l[11]));
    // The same twelve lists are passed again while they hold the names from "c". Two names in each
    // afterwards, not four, show that a load replaces their content, whereas the templates are
    // added behind the existing ones.
    ASSERT_TRUE(append_spell_template_file("a", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10],
                                           l[11]));
    EXPECT_EQ(names(), (std::vector<std::string>{"Third", "Fireball", ""}));
    // Each list has names of its own, so two list arguments swapped inside the loader would show
    // up here with their index.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(l[i], (StringList{LIST_NAMES[i], std::string(LIST_NAMES[i]) + "_2"})) << i;

    write_stock_file("new.spl", FixtureBytes().i32(45101).i32(0).bytes);
    EXPECT_FALSE(append_spell_template_file("new", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9],
                                            l[10], l[11]));
    EXPECT_FALSE(append_spell_template_file("../a", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9],
                                            l[10], l[11]));
    // Neither refused call may leave a trace: the three templates stay, and the first list keeps
    // the names of the last successful load.
    EXPECT_EQ(spell_template_list.size(), 3u);
    EXPECT_EQ(l[0], (StringList{"col", "col_2"}));
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Spell Template"}, {"Unable to Load", "Spell Template"}}));
}

}  // namespace
