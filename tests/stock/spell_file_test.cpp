// The editors' open and save of spell template and magic art files: what is emptied first, where
// the trailing lists go, what is loaded after opening, and what a refused file leaves behind.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "magic/art_fixture.h"
#include "magic/spell_fixture.h"
#include "stock/spell_file.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

class SpellFileTest : public CleanTablesTest {};

TEST_F(SpellFileTest, SpellOpenLoadsTenListsNeverTheMotifsOrMartialArtsAndSavesThemBack) {
    write_stock_file("fire.spl", spell_fixture::file_bytes(spell_fixture::sample_templates(), 45100));
    // A leftover record: if the open appended instead of replacing, the count below would be 3 and
    // not 2.
    spell_template_list.push_back(std::make_unique<SpellTemplate>());  // freed by the open
    ASSERT_TRUE(open_spell_template_file("fire"));
    ASSERT_EQ(spell_template_list.size(), 2u);
    const SpellTemplateEditorFileLists& l = editor_file_lists.spell_template;
    EXPECT_EQ(l.color_files, (StringList{"col", "col_2"}));
    // The motif and martial art names are kept for the editor although no load is tried for them,
    // which is why the expected boxes below have no caption for either.
    EXPECT_EQ(l.motif_files, (StringList{"mtf", "mtf_2"}));
    EXPECT_EQ(l.martial_art_files, (StringList{"kata", "kata_2"}));
    // Every named file is missing: one box per name, in the order of the loads; item classes
    // and wield trees load silently.
    Boxes loaded;
    // Eight captions with two missing files each give 16 boxes. The vectors are compared in order,
    // so changing the sequence of loads in the open breaks this test.
    for (const char* caption : {"Colors", "Symbols", "Materials", "Fields", "Material Class", "Material Reaction",
                                "Creature Forms", "Creature"})
        for (int i = 0; i < 2; ++i) loaded.emplace_back("Unable to Load", caption);
    EXPECT_EQ(boxes(), loaded);

    ASSERT_TRUE(save_spell_template_file("copy"));
    // Byte equality covers the lists that were never loaded as well: the save has to write them
    // back from the editor's lists or the names would be lost.
    EXPECT_EQ(read_stock_file("copy.spl"), spell_fixture::file_bytes(spell_fixture::sample_templates(), 45100));
}

TEST_F(SpellFileTest, AnOldSpellFileIsSavedInTheNewestLayout) {
    // 40017 loads while 40016 is refused in the next test, so this is the oldest layout the open
    // accepts.
    write_stock_file("old.spl", spell_fixture::file_bytes(spell_fixture::sample_templates(), 40017));
    ASSERT_TRUE(open_spell_template_file("old"));
    ASSERT_TRUE(save_spell_template_file("old"));
    // An older layout does not carry everything the newest does, so the saved file is compared
    // with the samples as they stand after being read at 40017, not with the samples themselves.
    const auto expected = spell_fixture::as_loaded(spell_fixture::sample_templates(), 40017);
    EXPECT_EQ(read_stock_file("old.spl"), spell_fixture::file_bytes(expected, 45100));
}

TEST_F(SpellFileTest, ARefusedSpellOpenLeavesTheListEmptyAndTheEditorsListsAlone) {
    // Set beforehand so that the test can tell lists left alone from lists that were overwritten
    // or emptied.
    editor_file_lists.spell_template.form_files = StringList{"kept"};
    spell_template_list.push_back(std::make_unique<SpellTemplate>());
    write_stock_file("ancient.spl", spell_fixture::file_bytes(spell_fixture::sample_templates(), 40016));
    EXPECT_FALSE(open_spell_template_file("ancient"));
    EXPECT_TRUE(spell_template_list.empty());
    // The second refusal has a different text: this name ends in "Unable to Load", while the file
    // with the old version ends in "Version Conflict".
    EXPECT_FALSE(open_spell_template_file("../ancient"));
    EXPECT_EQ(editor_file_lists.spell_template.form_files, (StringList{"kept"}));
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Spell Template"}, {"Unable to Load", "Spell Template"}}));
}

TEST_F(SpellFileTest, ArtOpenKeepsTheGroupingsListOfAnOlderFile) {
    editor_file_lists.magic_art.groupings_files = StringList{"kept"};
    // Version 45007 has no groupings list and 45008 is the first that has one. With nothing in the
    // file to replace it, the editor's earlier value stays, while the other lists are filled as
    // usual.
    write_stock_file("old.mag", art_fixture::file_bytes(art_fixture::sample_arts(), 45007));
    ASSERT_TRUE(open_magic_art_file("old"));
    EXPECT_EQ(magic_art_list.size(), 2u);
    const MagicArtEditorFileLists& l = editor_file_lists.magic_art;
    EXPECT_EQ(l.groupings_files, (StringList{"kept"}));
    EXPECT_EQ(l.creature_files, (StringList{"cre", "cre_2"}));
    EXPECT_EQ(l.spell_files, (StringList{"spl", "spl_2"}));
    EXPECT_EQ(l.ritual_files, (StringList{"rit", "rit_2"}));

    write_stock_file("new.mag", art_fixture::file_bytes(art_fixture::sample_arts(), 45008));
    ASSERT_TRUE(open_magic_art_file("new"));
    // The same reference now shows the names from the file, which replaced "kept".
    EXPECT_EQ(l.groupings_files, (StringList{"cld", "cld_2"}));
    // Neither open showed a box, although the names listed in these files do not exist in the
    // stock folder: opening an art file records the names without loading them.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SpellFileTest, ArtFileRoundTripsAndARefusedOpenEmptiesTheList) {
    const std::vector<uint8_t> bytes = art_fixture::file_bytes(art_fixture::sample_arts(), 45100);
    write_stock_file("pyro.mag", bytes);
    ASSERT_TRUE(open_magic_art_file("pyro"));
    ASSERT_TRUE(save_magic_art_file("copy"));
    EXPECT_EQ(read_stock_file("copy.mag"), bytes);

    // Changed after the save, so that the failed open below is tested against a value that came
    // from no file.
    editor_file_lists.magic_art.spell_files = StringList{"mine"};
    EXPECT_FALSE(open_magic_art_file("absent"));
    EXPECT_TRUE(magic_art_list.empty());
    EXPECT_EQ(editor_file_lists.magic_art.spell_files, (StringList{"mine"}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Magic Art"}}));
}

TEST_F(SpellFileTest, AnArtWithAListTooLongForItsCountIsNotSaved) {
    write_stock_file("pyro.mag", art_fixture::file_bytes(art_fixture::sample_arts(), 45100));
    ASSERT_TRUE(open_magic_art_file("pyro"));
    // 32768 is one more than a signed 16-bit count can hold, as its largest value is 32767.
    magic_art_list[0]->effects[3]->constraints.assign(32768, CONSTRAINT_NOT_CASTER);
    EXPECT_FALSE(magic_art_fits_file(*magic_art_list[0]));
    EXPECT_FALSE(save_magic_art_file("pyro"));
    // The refused save must not have touched the existing file, so the size check has to come
    // before the file is opened for writing.
    EXPECT_EQ(read_stock_file("pyro.mag"), art_fixture::file_bytes(art_fixture::sample_arts(), 45100));
    // One constraint fewer reaches the limit exactly, and the same art can be saved.
    magic_art_list[0]->effects[3]->constraints.resize(32767);
    EXPECT_TRUE(save_magic_art_file("pyro"));
}

}  // namespace
