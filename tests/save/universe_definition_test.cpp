/*
 * Checks how a universe definition is written to text, read back, copied, cleared and stored in
 * binary, and how a file name is made unique. The file tests run in a temporary game root, where
 * definitions live in the save folder, and look at recorded message boxes to see what the user
 * would be told. Most of them start from one sample record and its exact expected text. Reading is
 * tried on records that already hold values, which shows what a read replaces and what it leaves
 * alone. The binary and naming tests work in memory and need no folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/game_files.h"
#include "platform/host.h"
#include "save/universe_definition.h"

namespace {

namespace fs = std::filesystem;

// A null pointer becomes an entry without text, while "" becomes an entry whose text is empty.
// Both kinds are needed, since the code under test has to drop each of them.
StringList names(std::initializer_list<const char*> list) {
    StringList out;
    for (const char* s : list) out.push_back(s ? OwnedText(s) : std::nullopt);
    return out;
}

// Every field different, with null and empty entries that the text file leaves out.
UniverseDefinition sample_definition() {
    UniverseDefinition d;
    std::strcpy(d.name, "Vale of Ash");
    d.clade_files = names({"beasts"});
    // Four entries of which two hold a name; the null and the empty one sit between and after
    // them, so that dropping them must not disturb the order of the others.
    d.material_files = names({"stone", nullptr, "metal", ""});
    d.creature_files = names({"folk"});
    d.color_files = names({"colors"});
    d.symbol_files = names({"runes"});
    d.field_files = names({"winds"});
    d.material_class_files = names({"classes"});
    d.reaction_files = names({"burning"});
    d.spell_files = names({"sparks"});
    d.magic_art_files = names({"art one", "art two"});
    d.ability_files = names({"feats"});
    d.item_class_files = names({"tools"});
    d.land_seed = 1;
    // The largest signed 32-bit value; together with the -1 of eco_seed it covers both ends of how
    // seeds are printed.
    d.star_seed = 2147483647;
    d.style_seed = 0;
    d.field_seed = 12345;
    d.eco_seed = -1;
    // Has no line in the text form, so it must not turn up in SAMPLE_TEXT.
    d.life_count = 3;
    return d;
}

// Pins key names, their order and the CR LF endings. Seeds are printed as unsigned 32-bit numbers,
// so the eco_seed of -1 appears as 4294967295. A list gives one line per usable entry, repeating
// its key.
const char* const SAMPLE_TEXT =
    "Gorza Universe Definition File\r\n"
    "Version: 45100\r\n"
    "\r\n"
    "Name: Vale of Ash\r\n"
    "LandSeed: 1\r\n"
    "StarSeed: 2147483647\r\n"
    "StyleSeed: 0\r\n"
    "FieldSeed: 12345\r\n"
    "EcoSeed: 4294967295\r\n"
    "ColorFile: colors\r\n"
    "SymbolFile: runes\r\n"
    "MaterialFile: stone\r\n"
    "MaterialFile: metal\r\n"
    "FieldFile: winds\r\n"
    "MatClassFile: classes\r\n"
    "MatReactionFile: burning\r\n"
    "CladeFile: beasts\r\n"
    "CreatureFile: folk\r\n"
    "SpellFile: sparks\r\n"
    "MagicArtFile: art one\r\n"
    "MagicArtFile: art two\r\n"
    "AbilityFile: feats\r\n"
    "ItemClassFile: tools\r\n";

std::vector<std::string> texts(const StringList& list) {
    std::vector<std::string> out;
    for (const OwnedText& t : list) out.push_back(t ? *t : "<none>");
    return out;
}

// Gives each test its own empty game root and an empty record of message boxes, and restores the
// former root afterwards.
class DefinitionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root = game_root();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vessmark-definition-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        set_game_root(root);
        clear_recorded_boxes();
    }
    void TearDown() override {
        set_game_root(old_root);
        std::error_code ec;
        // With the error_code argument a failed removal does not throw out of TearDown.
        fs::remove_all(root, ec);
        clear_recorded_boxes();
    }
    void put(const std::string& name, const std::string& text) {
        // The folder is made only when a test puts a file there, which lets the writing test start
        // without one.
        fs::create_directories(root + "/save");
        // Binary mode keeps the line endings exactly as the test gives them.
        std::ofstream(root + "/save/" + name, std::ios::binary) << text;
    }
    std::string contents(const std::string& name) {
        std::vector<uint8_t> bytes;
        read_whole_file(root + "/save/" + name, bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // Reads a file made of the given lines (CR LF endings) into a definition that already holds
    // a name, seeds and a list entry.
    bool read_lines(const std::string& body, UniverseDefinition& d) {
        // These values tell "left alone" from "reset": without a matching line the name stays
        // "before" and the seed 77, whereas "stale" must be gone after a read because lists start
        // afresh.
        std::strcpy(d.name, "before");
        d.land_seed = 77;
        d.creature_files = names({"stale"});
        put("t.def", body);
        return read_definition_text("t.def", d);
    }
    std::string old_root, root;
};

TEST_F(DefinitionFileTest, WritesTheExactText) {
    // The writer has to create the save folder itself.
    ASSERT_FALSE(fs::exists(root + "/save"));
    ASSERT_TRUE(write_definition_text("vale.def", sample_definition()));
    EXPECT_EQ(contents("vale.def"), SAMPLE_TEXT);
    EXPECT_EQ(format_definition_text(sample_definition()), SAMPLE_TEXT);
}

TEST_F(DefinitionFileTest, EmptyNameAndListsGiveTheShortestFile) {
    ASSERT_TRUE(write_definition_text("e.def", UniverseDefinition{}));
    // The name and the five seeds get their lines even when empty or zero; an empty list gets
    // none.
    EXPECT_EQ(contents("e.def"),
              "Gorza Universe Definition File\r\nVersion: 45100\r\n\r\nName: \r\nLandSeed: 0\r\nStarSeed: 0\r\n"
              "StyleSeed: 0\r\nFieldSeed: 0\r\nEcoSeed: 0\r\n");
}

TEST_F(DefinitionFileTest, RoundTripDropsOnlyEmptyEntries) {
    UniverseDefinition original = sample_definition();
    ASSERT_TRUE(write_definition_text("vale.def", original));
    UniverseDefinition back;
    // Differs from the sample's 3, so the check below can tell a kept value from one that was
    // read.
    back.life_count = 9;
    ASSERT_TRUE(read_definition_text("vale.def", back));
    EXPECT_TRUE(recorded_boxes().empty());
    EXPECT_STREQ(back.name, "Vale of Ash");
    EXPECT_EQ(back.land_seed, 1);
    EXPECT_EQ(back.star_seed, 2147483647);
    EXPECT_EQ(back.style_seed, 0);
    EXPECT_EQ(back.field_seed, 12345);
    EXPECT_EQ(back.eco_seed, -1);
    EXPECT_EQ(back.life_count, 9);  // not in the text file
    EXPECT_EQ(texts(back.material_files), (std::vector<std::string>{"stone", "metal"}));
    EXPECT_EQ(texts(back.magic_art_files), (std::vector<std::string>{"art one", "art two"}));
    // Pairs a list, chosen by member pointer, with the one name it should hold.
    struct Pair {
        StringList UniverseDefinition::*list;
        const char* only;
    };
    // With the material and magic art lists checked above, these ten cover all twelve. Each holds
    // a different name, so a key tied to the wrong list shows up.
    const Pair singles[] = {{&UniverseDefinition::clade_files, "beasts"},
                            {&UniverseDefinition::creature_files, "folk"},
                            {&UniverseDefinition::color_files, "colors"},
                            {&UniverseDefinition::symbol_files, "runes"},
                            {&UniverseDefinition::field_files, "winds"},
                            {&UniverseDefinition::material_class_files, "classes"},
                            {&UniverseDefinition::reaction_files, "burning"},
                            {&UniverseDefinition::spell_files, "sparks"},
                            {&UniverseDefinition::ability_files, "feats"},
                            {&UniverseDefinition::item_class_files, "tools"}};
    for (const Pair& p : singles) EXPECT_EQ(texts(back.*p.list), (std::vector<std::string>{p.only}));
}

TEST_F(DefinitionFileTest, ReadsLinesAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string body;
        // Keys match in any case. A value must be parted from the colon by a blank, so
        // "Name:Glued" changes nothing, yet a bare "Name:" empties the name. Blanks before the
        // value are skipped and those after it are kept; 39 characters is the limit.
        const char* name;
        // Read as an unsigned 32-bit number and stored as signed. Values past the range stop at
        // 4294967295, which is stored as -1, while -4294967295 wraps round to 1. Digits are read
        // up to the first other character, and with no digits the seed becomes 0.
        int32_t land_seed;
        // Entries keep file order and repeats. Empty names, "." and "..", and names with a slash
        // or backslash are left out without failing the read.
        std::vector<std::string> creatures;
    };
    const Case cases[] = {
        {"no version line", "Name: Far\r\nLandSeed: 5\r\n", "Far", 5, {}},
        {"keys in another case", "name: low\r\nLANDSEED: 6\r\ncreaturefile: x\r\n", "low", 6, {"x"}},
        {"value glued to the colon", "Name:Glued\r\nLandSeed:9\r\nCreatureFile:y\r\n", "before", 77, {}},
        {"empty name", "Name:\r\n", "", 77, {}},
        {"blanks and tabs around", " \t Name: \t two  words \r\n\tCreatureFile:\ta b \n", "two  words ", 77, {"a b "}},
        {"later name wins", "Name: one\nName: two\n", "two", 77, {}},
        {"duplicates kept", "CreatureFile: z\r\nCreatureFile: z\r\n", "before", 77, {"z", "z"}},
        {"seed minus one", "LandSeed: -1\r\n", "before", -1, {}},
        {"seed past 32 bits", "LandSeed: 99999999999\r\n", "before", -1, {}},
        {"seed 2^32 exactly", "LandSeed: 4294967296\r\n", "before", -1, {}},
        {"seed with trailing text", "LandSeed: +42abc\r\n", "before", 42, {}},
        {"seed without digits", "LandSeed: many\r\n", "before", 0, {}},
        {"seed minus large", "LandSeed: -4294967295\r\n", "before", 1, {}},
        {"name cut to 39", "Name: " + std::string(50, 'n') + "\r\n", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 77, {}},
        {"last line without line feed", "CreatureFile: tail", "before", 77, {"tail"}},
        {"names that leave their folder", "CreatureFile: ../up\r\nCreatureFile: a/b\r\nCreatureFile: a\\b\r\n"
                                          "CreatureFile: ..\r\nCreatureFile: .\r\nCreatureFile: \r\nCreatureFile: ok\r\n",
         "before", 77, {"ok"}},
    };
    for (const Case& c : cases) {
        // Boxes pile up across reads, so the record is emptied for each case.
        clear_recorded_boxes();
        UniverseDefinition d;
        EXPECT_TRUE(read_lines(c.body, d)) << c.what;
        EXPECT_TRUE(recorded_boxes().empty()) << c.what;
        EXPECT_STREQ(d.name, c.name) << c.what;
        EXPECT_EQ(d.land_seed, c.land_seed) << c.what;
        EXPECT_EQ(texts(d.creature_files), c.creatures) << c.what;
    }
}

TEST_F(DefinitionFileTest, LongLinesAreReadIn197CharacterPieces) {
    // 197 characters of one line, then the other 103 as a line of their own.
    std::string first = "CreatureFile: " + std::string(183, 'a');
    // The key with its blank takes 14 characters, so the first part is 14 + 183 = 197 and this one
    // 14 + 89 = 103. The cut falls right before the second key, which is then read as the start of
    // a new line.
    std::string rest = "CreatureFile: " + std::string(89, 'b');
    ASSERT_EQ(first.size() + rest.size(), 300u);
    UniverseDefinition d;
    ASSERT_TRUE(read_lines(first + rest + "\r\n", d));
    EXPECT_EQ(texts(d.creature_files), (std::vector<std::string>{std::string(183, 'a'), std::string(89, 'b')}));
}

TEST_F(DefinitionFileTest, VersionOutsideTheOneLayoutIsRefused) {
    struct Case {
        const char* version;
        bool accepted;
    };
    // The number alone decides: text after it is ignored, as in "45100xyz", while an empty value,
    // a minus sign or a neighbouring version is refused.
    const Case cases[] = {{"45100", true}, {"45099", false}, {"45101", false}, {"", false}, {"-45100", false},
                          {"45100xyz", true}, {"999999999999", false}};
    for (const Case& c : cases) {
        clear_recorded_boxes();
        UniverseDefinition d;
        // Lines on both sides of the version show how far the reader got before it stopped.
        bool ok = read_lines(std::string("Name: early\r\nVersion: ") + c.version + "\r\nName: late\r\nLandSeed: 3\r\n", d);
        EXPECT_EQ(ok, c.accepted) << c.version;
        // The old "stale" entry is gone even when the version is refused, so the lists are emptied
        // before the lines are applied.
        EXPECT_TRUE(d.creature_files.empty()) << c.version;
        if (c.accepted) {
            EXPECT_TRUE(recorded_boxes().empty());
            EXPECT_STREQ(d.name, "late");
            EXPECT_EQ(d.land_seed, 3);
        } else {
            ASSERT_EQ(recorded_boxes().size(), 1u) << c.version;
            EXPECT_EQ(recorded_boxes()[0].text, "Version Conflict");
            EXPECT_EQ(recorded_boxes()[0].caption, "Universe Definition");
            // The mask picks out the icon bits of the message box style and leaves the button bits
            // out of the comparison.
            EXPECT_EQ(recorded_boxes()[0].style & 0xF0, MB_ICONWARNING);
            // Lines before the version were applied, lines after it were not.
            EXPECT_STREQ(d.name, "early") << c.version;
            EXPECT_EQ(d.land_seed, 77) << c.version;
        }
    }
}

TEST_F(DefinitionFileTest, MissingFileLeavesTheRecordUntouched) {
    // Only the first is a plain name with no file behind it. The others are empty or contain a
    // folder part, and get the same answer as a missing file.
    for (const char* file : {"absent.def", "../escape.def", "", "a/b.def"}) {
        clear_recorded_boxes();
        UniverseDefinition d = sample_definition();
        EXPECT_FALSE(read_definition_text(file, d)) << file;
        ASSERT_EQ(recorded_boxes().size(), 1u) << file;
        EXPECT_EQ(recorded_boxes()[0].text, "Unable to Load");
        EXPECT_EQ(recorded_boxes()[0].caption, "Universe Definition");
        EXPECT_STREQ(d.name, "Vale of Ash");
        // All four entries remain, the null and the empty one included: unlike a refused version,
        // a file that cannot be opened does not even clear the lists.
        EXPECT_EQ(d.material_files.size(), 4u);
    }
}

TEST_F(DefinitionFileTest, WritesOnlyPlainFileNames) {
    // The folder exists, so a failed write to "sub/x.def" comes from the name and not from a
    // missing folder.
    fs::create_directories(root + "/save/sub");
    EXPECT_FALSE(write_definition_text("../out.def", sample_definition()));
    EXPECT_FALSE(write_definition_text("sub/x.def", sample_definition()));
    EXPECT_FALSE(fs::exists(root + "/out.def"));
    EXPECT_FALSE(fs::exists(root + "/save/sub/x.def"));
    // A list entry that could not be read back as one plain name is not written.
    UniverseDefinition d;
    // The third entry would put a second name line into the file if it were written as it stands.
    d.spell_files = names({"good", "bad/one", "two\r\nName: injected"});
    ASSERT_TRUE(write_definition_text("d.def", d));
    UniverseDefinition back;
    ASSERT_TRUE(read_definition_text("d.def", back));
    EXPECT_EQ(texts(back.spell_files), (std::vector<std::string>{"good"}));
    EXPECT_STREQ(back.name, "");
}

// Names are compared without regard to case and the first spelling stays, so "Folk", "folk" and
// "other" give "Folk" and "other". The destination keeps its own life_count of 12 and not the
// source's 3.
TEST(UniverseDefinition, CopyDropsEmptyAndRepeatedEntriesAndKeepsLifeCount) {
    UniverseDefinition source = sample_definition();
    source.creature_files = names({"Folk", "folk", "", nullptr, "other"});
    UniverseDefinition dest;
    dest.life_count = 12;
    // Must disappear, since copying replaces a list and does not add to it.
    dest.spell_files = names({"gone"});
    copy_universe_definition(dest, source);
    EXPECT_STREQ(dest.name, "Vale of Ash");
    EXPECT_EQ(dest.star_seed, 2147483647);
    EXPECT_EQ(dest.eco_seed, -1);
    EXPECT_EQ(dest.life_count, 12);
    EXPECT_EQ(texts(dest.creature_files), (std::vector<std::string>{"Folk", "other"}));
    EXPECT_EQ(texts(dest.material_files), (std::vector<std::string>{"stone", "metal"}));
    EXPECT_EQ(texts(dest.spell_files), (std::vector<std::string>{"sparks"}));

    // Clearing empties the lists only; the name and the seeds stay.
    clear_universe_definition(dest);
    EXPECT_TRUE(dest.creature_files.empty());
    EXPECT_TRUE(dest.item_class_files.empty());
    EXPECT_STREQ(dest.name, "Vale of Ash");
    EXPECT_EQ(dest.field_seed, 12345);
}

TEST(UniverseDefinition, BinaryFormHasMaterialsBeforeCladesAndRejectsEveryTruncation) {
    UniverseDefinition d;
    std::strcpy(d.name, "Ab");
    d.material_files = names({"m"});
    d.clade_files = names({"cl"});
    d.land_seed = 1;
    d.star_seed = 2;
    d.style_seed = 3;
    d.field_seed = 4;
    d.eco_seed = 5;
    d.life_count = 6;
    ByteWriter out;
    write_universe_definition(out, d);
    // The name takes a fixed field of 40 bytes, filled up with zeros.
    std::vector<uint8_t> expected(40, 0);
    expected[0] = 'A';
    expected[1] = 'b';
    // Appends a 32-bit number with its lowest byte first, so 1 becomes the bytes 1, 0, 0, 0.
    auto i32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) expected.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    i32(1);
    // After the list's count each entry is a two-byte length, low byte first, and then its
    // characters without a terminator.
    expected.insert(expected.end(), {1, 0, 'm'});
    i32(1);
    expected.insert(expected.end(), {2, 0, 'c', 'l'});
    // The other ten of the twelve lists are empty, and each still takes a four-byte count of 0.
    for (int list = 0; list < 10; ++list) i32(0);
    // The five seeds and then life_count, numbered 1 to 6 so that two swapped fields would show.
    // The whole record is 40 + 7 + 8 + 40 + 24 = 119 bytes.
    for (uint32_t v = 1; v <= 6; ++v) i32(v);
    ASSERT_EQ(out.bytes(), expected);

    UniverseDefinition back;
    // Must be gone after the read, as a stored count of 0 empties the list.
    back.spell_files = names({"stale"});
    ByteReader in(expected);
    ASSERT_TRUE(read_universe_definition(in, back));
    EXPECT_STREQ(back.name, "Ab");
    EXPECT_EQ(texts(back.material_files), (std::vector<std::string>{"m"}));
    EXPECT_EQ(texts(back.clade_files), (std::vector<std::string>{"cl"}));
    EXPECT_TRUE(back.spell_files.empty());
    EXPECT_EQ(back.eco_seed, 5);
    EXPECT_EQ(back.life_count, 6);

    // Tries every length from 0 to 118, so a cut inside a count, a length, a text or the final
    // numbers has to be refused as well.
    for (size_t n = 0; n < expected.size(); ++n) {
        ByteReader cut(expected.data(), n);
        UniverseDefinition partial;
        EXPECT_FALSE(read_universe_definition(cut, partial)) << n;
    }
    // A stored name without its terminator is cut to 39 characters.
    std::vector<uint8_t> unterminated = expected;
    // Overwrites the whole name field including its zeros; the lists and numbers behind it stay
    // readable.
    std::memset(unterminated.data(), 'z', 40);
    ByteReader in2(unterminated);
    ASSERT_TRUE(read_universe_definition(in2, back));
    EXPECT_EQ(std::string(back.name), std::string(39, 'z'));
}

// make_unique_file_name changes the name in place and also appends the result to the list of taken
// names. Names are compared without regard to case and counting starts at 2.
TEST(UniqueFileName, CountsUpBeforeTheExtension) {
    struct Case {
        std::string name;
        std::vector<std::string> taken;
        std::string result;
    };
    // For "x.def" the last entry matches and gives x2.def; starting over, X2.DEF gives x3.def, and
    // starting over again x3.def gives x4.def. A single pass would have stopped at x2.def, which
    // is taken. The number replaces the former one, so a2 is followed by a3 and not a22.
    const Case cases[] = {
        {"world.uni", {}, "world.uni"},
        {"a.def", {"a.def"}, "a2.def"},
        {"a.def", {"a.def", "a2.def"}, "a3.def"},
        {"universe.def", {"UNIVERSE.DEF", "universe2.def"}, "universe3.def"},
        // The search starts again from the first entry after every change.
        {"x.def", {"x3.def", "X2.DEF", "x.def"}, "x4.def"},
        {"other.def", {"a.def", "b.def"}, "other.def"},
        // Without a three-letter extension the number goes at the end.
        {"notes", {"NOTES"}, "notes2"},
        {"ab", {"ab"}, "ab2"},
        {"my.save", {"my.save"}, "my.save2"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        std::vector<std::string> list = c.taken;
        make_unique_file_name(name, list);
        EXPECT_EQ(name, c.result) << c.name;
        // Exactly one name is added, also when the wanted name was free from the start.
        ASSERT_EQ(list.size(), c.taken.size() + 1) << c.name;
        EXPECT_EQ(list.back(), c.result) << c.name;
    }
    // Taken names appended one after the other keep counting.
    std::vector<std::string> list{"a.def"};
    std::string first = "a.def", second = "a.def";
    // The first call must add a2.def to the list before the second runs, or both would end up with
    // the same name.
    make_unique_file_name(first, list);
    make_unique_file_name(second, list);
    EXPECT_EQ(first, "a2.def");
    EXPECT_EQ(second, "a3.def");
}

}  // namespace
