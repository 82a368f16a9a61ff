// The title's universe screens on a temporary save/ folder: ".def" files named, chosen, copied
// and deleted; paging; old universes copied and deleted with their lives; the ready screen; the
// saved-life list; and the failures that end the program.
#include "title_fixture.h"

#include "sim/creature.h"

using namespace test_spine;
using namespace test_title;

namespace {

// Runs the title's file screens against real files in a temporary save folder and checks both
// sides: the files on disk, and the title's own lists, choice and page. Tests write their files
// first and then click through the menus, since a list is read when its screen opens. The screen's
// state lives in the global title, the universe last read in universe_definition and the saved
// life's header in save_header. The failure tests compare recorded message boxes and exit codes,
// so the program can end without ending the test process.
class TitleUniverseTest : public TitleTest {
protected:
    // A failed ASSERT returns from this helper only, so the calling test runs on from whatever
    // screen was reached. The trace is cleared last, which lets a caller count sounds from the
    // opened screen on.
    void open_new_universe() {
        enter();
        click_centred_item(interface_layout.main_menu_y[0]);
        click_centred_item(interface_layout.universe_menu_y[0]);
        ASSERT_EQ(title.title_state, TITLE_NEW_UNIVERSE);
        clear_traced_lines();
    }
    // Needs a .uni file put before the call: without one the menu item is inert and the ASSERT
    // below fails.
    void open_old_universes() {
        enter();
        click_centred_item(interface_layout.main_menu_y[0]);
        click_centred_item(interface_layout.universe_menu_y[1]);
        ASSERT_EQ(title.title_state, TITLE_OLD_UNIVERSE);
        clear_traced_lines();
    }
    void set_universe_name(const char* name) {
        std::snprintf(title.edited_definition.name, sizeof title.edited_definition.name, "%s", name);
    }
    void put_definitions(int count) {
        for (int i = 0; i < count; ++i) {
            char name[32];
            // Two digits keep the sorted order equal to the numeric one, d02 before d12, so an
            // entry's index is also the number in its name.
            std::snprintf(name, sizeof name, "d%02d.def", i);
            put_text(name, std::string("Name: D") + std::to_string(i) + "\r\n");
        }
    }
    void put_universes(int count) {
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "u%02d.uni", i);
            // The universe carries its file name as its name, so a test can tell from
            // universe_definition which file was read.
            put_file(name, make_universe_bytes(name));
        }
    }
};

TEST_F(TitleUniverseTest, DefinitionFileNamesComeFromTheUniverseName) {
    // Spaces and punctuation go first and the rest is cut to eight: "My World #2" becomes
    // MyWorld2, while cutting first would leave only MyWorld. When nothing remains the name is
    // universe. Dropping dots and slashes turns a path such as "../../etc/x" into the plain name
    // etcx.
    const struct {
        const char* universe;
        const char* file;
    } cases[] = {{"My World #2", "MyWorld2.def"},  {"", "universe.def"},        {"#!? ...", "universe.def"},
                 {"Abcdefghijkl", "Abcdefgh.def"}, {"../../etc/x", "etcx.def"}, {"9 Lives", "9Lives.def"}};
    for (const auto& c : cases) EXPECT_EQ(make_definition_file_name(c.universe), c.file) << c.universe;
}

TEST_F(TitleUniverseTest, CopyingANewDefinitionWritesUniqueFilesAndKeepsItNew) {
    open_new_universe();
    set_universe_name("");
    // The second copy finds universe.def taken and becomes universe2.def, so the numbering starts
    // at 2.
    click_split();
    click_split();
    set_universe_name("My World #2");
    click_split();
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"universe.def", "universe2.def", "MyWorld2.def"}));
    EXPECT_EQ(title.selected_definition, -1);
    EXPECT_EQ(sounds(SOUND_BUTTON), 3u);
    ASSERT_TRUE(has_file("MyWorld2.def"));
    EXPECT_NE(read_text("MyWorld2.def").find("Name: My World #2\r\n"), std::string::npos);
    EXPECT_NE(read_text("MyWorld2.def").find("CreatureFile: face horror\r\n"), std::string::npos);
    // The default applies to the file name only; inside the file the name stays empty.
    EXPECT_EQ(read_text("universe.def").find("Name: \r\n") != std::string::npos, true);
}

TEST_F(TitleUniverseTest, TypingTheNameNeedsAClickOnItsRow) {
    open_new_universe();
    set_universe_name("");
    type_keys("AB");
    EXPECT_STREQ(title.edited_definition.name, "");
    click_left_item(interface_layout.button_y[0]);
    EXPECT_EQ(title.typing_universe_name, 1);
    EXPECT_EQ(sounds(SOUND_BUTTON), 1u);
    // Shift as the host sees it: held once its key-down was taken from the queue.
    HostMessage taken;
    post_message(WM_KEYDOWN, VK_SHIFT, 0);
    ASSERT_TRUE(PeekMessageA(taken));
    // Key codes carry no case. With shift held M stays a capital, and after the release the keys
    // Y, space, W and 2 give "y w2", from which backspace takes the 2.
    type_keys("M");
    post_message(WM_KEYUP, VK_SHIFT, 0);
    ASSERT_TRUE(PeekMessageA(taken));
    reset_host_input();
    type_keys("Y W2");
    type_keys(std::string(1, static_cast<char>(VK_BACK)));
    EXPECT_STREQ(title.edited_definition.name, "My w");
    // Four characters are there already, so 35 of the 60 keys fit; the last byte of the 40 belongs
    // to the terminating zero.
    type_keys(std::string(60, 'A'));
    EXPECT_EQ(std::strlen(title.edited_definition.name), UNIVERSE_NAME_SIZE - 1) << "39 characters at most";
}

TEST_F(TitleUniverseTest, ChoosingAnotherDefinitionWritesTheEditsToTheFirst) {
    put_text("alpha.def", "Name: Alpha\r\nLandSeed: 1\r\nCreatureFile: human\r\n");
    put_text("beta.def", "Name: Beta\r\nLandSeed: 2\r\n");
    open_new_universe();
    click_definition_entry(0);
    EXPECT_EQ(title.selected_definition, 0);
    EXPECT_STREQ(title.edited_definition.name, "Alpha");
    EXPECT_EQ(title.edited_definition.land_seed, 1);
    // The edit is in memory only; choosing the other entry has to write it to alpha.def before
    // beta.def is read into the same edited_definition.
    title.edited_definition.land_seed = 777;
    click_definition_entry(1);
    EXPECT_EQ(title.selected_definition, 1);
    EXPECT_STREQ(title.edited_definition.name, "Beta");
    EXPECT_NE(read_text("alpha.def").find("LandSeed: 777\r\n"), std::string::npos);
    // The header goes back to a new definition without writing anything.
    title.edited_definition.land_seed = 5;
    click(interface_layout.right_list_x + 10, interface_layout.right_list_y);
    EXPECT_EQ(title.selected_definition, -1);
    EXPECT_EQ(read_text("beta.def").find("LandSeed: 5"), std::string::npos);
    EXPECT_EQ(sounds(SOUND_BUTTON), 3u);
}

TEST_F(TitleUniverseTest, CopyingAChosenDefinitionAndDeletingIt) {
    put_text("alpha.def", "Name: Alpha\r\n");
    put_text("beta.def", "Name: Beta\r\n");
    open_new_universe();
    click_definition_entry(0);
    set_universe_name("Edited");
    // The copy takes the edited name from memory, while alpha.def keeps what was on disk and stays
    // the chosen entry.
    click_split();
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"alpha.def", "beta.def", "alpha2.def"}));
    EXPECT_EQ(title.selected_definition, 0);
    EXPECT_NE(read_text("alpha2.def").find("Name: Edited\r\n"), std::string::npos);
    EXPECT_NE(read_text("alpha.def").find("Name: Alpha\r\n"), std::string::npos) << "the original is not written";

    // Deleting the first: the next slides into the choice and is read.
    click_delete();
    EXPECT_FALSE(has_file("alpha.def"));
    // Index 0 stays the choice but now means beta.def, so the definition has to be read again;
    // otherwise the edits of the deleted file would remain on screen.
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"beta.def", "alpha2.def"}));
    EXPECT_EQ(title.selected_definition, 0);
    EXPECT_STREQ(title.edited_definition.name, "Beta");
    // Deleting the last chosen one chooses the new last.
    click_definition_entry(1);
    // The chosen entry 1 is alpha2.def, the end of the list. Once it is gone index 1 would point
    // past the end, so the choice steps down to 0.
    click_delete();
    EXPECT_EQ(title.selected_definition, 0);
    EXPECT_STREQ(title.edited_definition.name, "Beta");
    click_delete();
    EXPECT_TRUE(title.title_files.empty());
    EXPECT_EQ(title.selected_definition, -1);
    EXPECT_EQ(title.definition_page, 0);
    EXPECT_TRUE(saved_files(".def").empty());

    // With nothing chosen the delete button does nothing.
    clear_traced_lines();
    click_delete();
    EXPECT_EQ(all_sounds(), 0u);
}

TEST_F(TitleUniverseTest, AClickOnTheCopyButtonNeverDeletes) {
    put_text("alpha.def", "Name: Alpha\r\n");
    open_new_universe();
    click_definition_entry(0);
    // The lowest rows of the copy button, where the delete button's area begins as well.
    click(interface_layout.split_button_x + 5, interface_layout.split_button_y - 2);
    EXPECT_TRUE(has_file("alpha.def"));
    // Both files must be there: the copy was made, and the same click did not go on to delete the
    // chosen original.
    EXPECT_TRUE(has_file("alpha2.def"));
    EXPECT_EQ(title.selected_definition, 0);
}

TEST_F(TitleUniverseTest, DefinitionListsShowTwelveAPage) {
    // Twelve files fill one page and give no second; 13 leave one entry on the second page; 25
    // fill the second page and leave one for a third.
    const struct {
        int files;
        bool next_page;
        size_t second_page;
    } cases[] = {{12, false, 0}, {13, true, 1}, {25, true, 12}};
    for (const auto& c : cases) {
        fs::remove_all(root_ + "/save");
        fs::create_directories(root_ + "/save");
        put_definitions(c.files);
        open_new_universe();
        click_next_page();
        EXPECT_EQ(title.definition_page, c.next_page ? 1 : 0) << c.files;
        if (!c.next_page) continue;
        // The first entry of the second page is file 12.
        click_definition_entry(0);
        EXPECT_EQ(title.selected_definition, 12) << c.files;
        EXPECT_STREQ(title.edited_definition.name, "D12");
        // An entry beyond the list's end is no entry.
        title.selected_definition = -1;
        // The choice was put back to -1 so that a click without effect shows. With 13 files row 1
        // would be index 12 + 1 = 13, past the end; with 25 files row 12 would be index 24, which
        // exists but lies below the twelve rows of this page.
        click_definition_entry(static_cast<int>(c.second_page));
        EXPECT_EQ(title.selected_definition, -1) << c.files;
        click_previous_page();
        EXPECT_EQ(title.definition_page, 0);
        click_previous_page();
        EXPECT_EQ(title.definition_page, 0);
    }
}

TEST_F(TitleUniverseTest, CreateTheUniverseWritesTheDefinitionAndTheUniverse) {
    // Both names the universe would get are taken. The number is added to the full stem, so
    // MyWorld2 becomes MyWorld22, nine characters, past the cut to eight.
    put_text("MyWorld2.def", "Name: Taken\r\n");
    put_file("MyWorld2.uni", make_universe_bytes("Taken"));
    open_new_universe();
    set_universe_name("My World #2");
    click_left_item(interface_layout.lower_button_y[0]);
    ASSERT_EQ(title.title_state, TITLE_UNIVERSE_READY);
    EXPECT_EQ(title.chose_old_universe, 0);
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"MyWorld2.def", "MyWorld22.def"}));
    // The new file becomes the choice, which is what makes the second creation below write to the
    // same file.
    EXPECT_EQ(title.selected_definition, 1);
    EXPECT_NE(read_text("MyWorld22.def").find("Name: My World #2"), std::string::npos);
    EXPECT_EQ(universe_file_name, "MyWorld22.uni");
    EXPECT_STREQ(universe_definition.name, "My World #2");
    EXPECT_EQ(universe_definition.life_count, 0);
    // The file is probed into a separate definition, because universe_definition already holds the
    // new universe and would not show what reached the disk.
    UniverseDefinition probed;
    EXPECT_TRUE(probe_universe_file("MyWorld22.uni", probed));
    EXPECT_STREQ(probed.name, "My World #2");
    EXPECT_EQ(probed.creature_files.size(), 11u);
    UniverseDefinition taken;
    EXPECT_TRUE(probe_universe_file("MyWorld2.uni", taken));
    EXPECT_STREQ(taken.name, "Taken") << "an existing universe is never overwritten";
    EXPECT_EQ(sounds(SOUND_TITLE_PLACE), 1u);

    // Back to the new-universe screen; a second creation with the file chosen overwrites it.
    click_left_item(interface_layout.lower_button_y[1]);
    EXPECT_EQ(title.title_state, TITLE_NEW_UNIVERSE);
    EXPECT_EQ(sounds(SOUND_TITLE_REMOVE), 1u);
    set_universe_name("Renamed");
    click_left_item(interface_layout.lower_button_y[0]);
    EXPECT_NE(read_text("MyWorld22.def").find("Name: Renamed"), std::string::npos);
    EXPECT_EQ(title.title_files.size(), 2u);
    // The definition goes back to the chosen MyWorld22.def, but the universe's file name is built
    // afresh from the current name, so the two stems now differ.
    EXPECT_EQ(universe_file_name, "Renamed.uni");
}

TEST_F(TitleUniverseTest, TheReadyScreenGivesAnEmptyUniverseItsDefaultName) {
    open_new_universe();
    set_universe_name("");
    click_left_item(interface_layout.lower_button_y[0]);
    ASSERT_EQ(title.title_state, TITLE_UNIVERSE_READY);
    EXPECT_EQ(title.title_files.back(), "universe.def");
    EXPECT_TRUE(has_file("universe.uni"));
    // The files were named while the name was still empty, so they have the universe stem; the
    // default name is looked for in the definition afterwards.
    click_left_item(interface_layout.character_row_y[0]);
    EXPECT_STREQ(title.edited_definition.name, "New Universe");
    EXPECT_EQ(title.title_state, TITLE_CHARACTER_CREATION);
}

TEST_F(TitleUniverseTest, OldUniversesAreCopiedWithoutTheirLivesAndNeverOverwritten) {
    put_file("world.uni", make_universe_bytes("World", 2));
    put_file("world2.uni", make_universe_bytes("Second"));
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    open_old_universes();
    EXPECT_EQ(title.universe_has_life, 1);
    click_split();
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"world.uni", "world2.uni", "world3.uni"}));
    EXPECT_TRUE(has_file("world3.uni"));
    EXPECT_FALSE(has_file("world3.sav"));
    UniverseDefinition second;
    ASSERT_TRUE(probe_universe_file("world2.uni", second));
    EXPECT_STREQ(second.name, "Second");
    // The copy has no life: it offers a new one.
    click_universe_entry(2);
    EXPECT_EQ(title.selected_universe, 2);
    EXPECT_EQ(title.universe_has_life, 0);
    EXPECT_STREQ(universe_definition.name, "World");
    // The copy keeps the count of two lives, since that is stored in the universe file; the .sav
    // file is what stays behind.
    EXPECT_EQ(universe_definition.life_count, 2);
    EXPECT_EQ(sounds(SOUND_BUTTON), 2u);
}

TEST_F(TitleUniverseTest, DeletingAUniverseDeletesItsLifeAndTheLastOneLeavesTheList) {
    put_file("world.uni", make_universe_bytes("World"));
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    put_file("other.uni", make_universe_bytes("Other"));
    open_old_universes();
    ASSERT_EQ(title.title_files, (std::vector<std::string>{"other.uni", "world.uni"}));
    click_universe_entry(1);
    // The life goes with its universe; a .sav left here would have no universe to resume in. The
    // choice falls back to 0 and other.uni is read.
    click_delete();
    EXPECT_FALSE(has_file("world.uni"));
    EXPECT_FALSE(has_file("world.sav"));
    EXPECT_EQ(title.selected_universe, 0);
    EXPECT_STREQ(universe_definition.name, "Other");

    clear_traced_lines();
    click_delete();
    EXPECT_TRUE(saved_files(".uni").empty());
    // An empty list has nothing to show, so the title leaves for the universe menu, with the
    // remove sound in place of the button sound. No message box may appear, as one would if the
    // title tried to read an entry that is gone.
    EXPECT_EQ(title.title_state, TITLE_UNIVERSE_MENU);
    EXPECT_EQ(title.any_universe_file, 0);
    EXPECT_EQ(sounds(SOUND_TITLE_REMOVE), 1u);
    EXPECT_EQ(sounds(SOUND_BUTTON), 0u);
    EXPECT_TRUE(recorded_boxes().empty());
}

TEST_F(TitleUniverseTest, DeletingFromTheEndOfALongListMovesTheChoice) {
    // Of 14 universes 13 remain, with indices 0 to 12. Deleting 12 keeps the index, which now
    // means the old 13; deleting 13 steps down to 12. The page is 0 afterwards in each case,
    // whichever page the deletion was made on.
    const struct {
        int chosen;  // entry index in the whole list
        int32_t selected_after;
        int16_t page_after;
    } cases[] = {{12, 12, 0}, {13, 12, 0}, {5, 5, 0}};
    for (const auto& c : cases) {
        fs::remove_all(root_ + "/save");
        fs::create_directories(root_ + "/save");
        put_universes(14);
        open_old_universes();
        if (c.chosen >= FILES_PER_PAGE) click_next_page();
        // Rows count from the top of the page: 13 % 12 = 1 is the second row of the second page.
        click_universe_entry(c.chosen % FILES_PER_PAGE);
        ASSERT_EQ(title.selected_universe, c.chosen);
        click_delete();
        EXPECT_EQ(title.title_files.size(), 13u);
        EXPECT_EQ(title.selected_universe, c.selected_after) << c.chosen;
        EXPECT_EQ(title.universe_page, c.page_after) << c.chosen;
        EXPECT_STREQ(universe_definition.name, title.title_files[static_cast<size_t>(c.selected_after)].c_str());
    }
}

TEST_F(TitleUniverseTest, LivesWatchedAreToldInWords) {
    // One life has its own sentence, and the words end at nineteen: 20 is already written in
    // digits. A negative count is written in digits too, so -3 must not be used to look up a word.
    const struct {
        int32_t count;
        const char* text;
    } cases[] = {
        {0, "Gorza has shown little interest in this universe."}, {1, "Gorza has watched a life unfold here."},
        {2, "Gorza has watched two lives unfold here."},          {11, "Gorza has watched eleven lives unfold here."},
        {19, "Gorza has watched nineteen lives unfold here."},    {20, "Gorza has watched 20 lives unfold here."},
        {-3, "Gorza has watched -3 lives unfold here."}};
    for (const auto& c : cases) EXPECT_EQ(describe_life_count(c.count), c.text);
}

TEST_F(TitleUniverseTest, AnOldUniverseOffersANewLifeOrResumesItsOwn) {
    put_file("empty.uni", make_universe_bytes("Empty", 4));
    put_file("lived.uni", make_universe_bytes("Lived"));
    put_file("lived.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    open_old_universes();
    ASSERT_EQ(title.universe_has_life, 0);
    // The same button serves both ways: without a life it leads to the ready screen, and with one
    // it loads the life and starts play.
    click_left_item(interface_layout.old_choice_y[0]);
    ASSERT_EQ(title.title_state, TITLE_UNIVERSE_READY);
    EXPECT_EQ(title.chose_old_universe, 1);
    EXPECT_EQ(universe_file_name, "empty.uni");
    EXPECT_EQ(program_mode, MODE_TITLE);
    EXPECT_EQ(sounds(SOUND_TITLE_PLACE), 1u);
    // The ready screen is reached from two sides, and Back has to return to the one it came from:
    // here the old universes, not the new-universe screen.
    click_left_item(interface_layout.lower_button_y[1]);
    EXPECT_EQ(title.title_state, TITLE_OLD_UNIVERSE);

    click_universe_entry(1);
    ASSERT_EQ(title.universe_has_life, 1);
    // A prompt left from the life before does not come back with this one.
    prompt_state = PROMPT_UNCONSCIOUS;
    unconscious_prompt_armed = 0;
    click_left_item(interface_layout.old_choice_y[0]);
    EXPECT_EQ(program_mode, MODE_GAME);
    EXPECT_EQ(universe_file_name, "lived.uni");
    EXPECT_STREQ(save_header.character_name, "Urthak");
    ASSERT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(screen_stack.front()->type, SCREEN_GAME_VIEW);
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_EQ(unconscious_prompt_armed, 1);
    // The view a new life gets: the camera, the redraw countdowns and the panels.
    const auto& view = *static_cast<const GameViewState*>(screen_stack.front()->data);
    EXPECT_EQ(view.camera_elevation, 1.0f);
    EXPECT_EQ(view.camera_distance, 250.0f);
    EXPECT_EQ(view.interface_redraw, 2);
    EXPECT_EQ(view.log_redraw, 2);
    EXPECT_EQ(view.side_slot_count, 2);
    EXPECT_EQ(view.side_slot1_kind, 1);
    // Play runs on from there.
    uint32_t last_step = GetTickCount();
    EXPECT_TRUE(run_main_loop_pass(last_step));
    EXPECT_EQ(program_mode, MODE_GAME);
}

TEST_F(TitleUniverseTest, SavedLivesListTheirHeadersAndResumeTheChosenOne) {
    put_file("alpha.uni", make_universe_bytes("Alpha"));
    put_file("alpha.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    put_file("beta.uni", make_universe_bytes("Beta"));
    put_file("beta.sav", make_life_bytes("Ssith", "Lizardfolk", "Female"));
    enter();
    click_centred_item(interface_layout.main_menu_y[1]);
    ASSERT_EQ(title.title_state, TITLE_LOAD_GAME);
    EXPECT_EQ(title.title_files, (std::vector<std::string>{"alpha.sav", "beta.sav"}));
    EXPECT_STREQ(save_header.character_name, "Urthak");
    EXPECT_EQ(picture_state(428, 200), PIXEL_PANEL);
    click_universe_entry(1);
    EXPECT_EQ(title.selected_save, 1);
    EXPECT_STREQ(save_header.species_name, "Lizardfolk");
    EXPECT_STREQ(save_header.caste_name, "Female");
    click_left_item(interface_layout.lower_button_y[0]);
    EXPECT_EQ(program_mode, MODE_GAME);
    EXPECT_EQ(universe_file_name, "beta.uni");
    EXPECT_STREQ(universe_definition.name, "Beta");
}

TEST_F(TitleUniverseTest, SavedLivesBackToTheMainMenuSeesTheFilesAfresh) {
    put_file("alpha.uni", make_universe_bytes("Alpha"));
    put_file("alpha.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    enter();
    click_centred_item(interface_layout.main_menu_y[1]);
    // Removed while the list still shows it, so the main menu has to look at the folder again; a
    // flag kept from the first visit would still say that a life exists.
    fs::remove(save_path("alpha.sav"));
    put_file("highscore", {0, 0, 0, 0});
    clear_traced_lines();
    click_left_item(interface_layout.lower_button_y[1]);
    EXPECT_EQ(title.title_state, TITLE_MAIN_MENU);
    EXPECT_EQ(title.any_save_file, 0);
    EXPECT_EQ(title.high_score_exists, 1);
    EXPECT_EQ(sounds(SOUND_TITLE_REMOVE), 1u);
    EXPECT_EQ(picture_state(100, 165), PIXEL_PANEL);
}

// Files the lists cannot read end the program after two boxes: the reader's and the title's.
TEST_F(TitleUniverseTest, UnreadableFilesEndTheProgram) {
    std::vector<uint8_t> truncated = make_universe_bytes("World");
    truncated.resize(30);
    std::vector<uint8_t> lying_count = make_universe_bytes("World");
    // Stored low byte first, the four bytes make 0x7FFFFFFF, or 2147483647, the largest positive
    // signed 32-bit count. A check for negative values alone lets it pass, so the reader has to
    // compare it with the bytes that are left.
    lying_count[44] = 0xFF;  // the material list's count, far beyond the file
    lying_count[45] = 0xFF;
    lying_count[46] = 0xFF;
    lying_count[47] = 0x7F;
    // The versions 45101 and 45099 lie on either side of 45100, so a check that refuses only newer
    // files fails here.
    const struct {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;
        std::vector<std::string> boxes;
    } cases[] = {
        {"universe of a newer version",
         "world.uni",
         make_universe_bytes("World", 0, 45101),
         {"Version Conflict | Universe Stats", "Unistat Load Failed | Error"}},
        {"universe of an older version",
         "world.uni",
         make_universe_bytes("World", 0, 45099),
         {"Version Conflict | Universe Stats", "Unistat Load Failed | Error"}},
        {"universe cut short",
         "world.uni",
         truncated,
         {"Unable to Load | Universe Stats", "Unistat Load Failed | Error"}},
        {"universe with a lying count",
         "world.uni",
         lying_count,
         {"Unable to Load | Universe Stats", "Unistat Load Failed | Error"}},
        {"empty universe file", "world.uni", {}, {"Unable to Load | Universe Stats", "Unistat Load Failed | Error"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(root_ + "/save");
        fs::create_directories(root_ + "/save");
        put_file(c.file, c.bytes);
        exit_codes.clear();
        enter();
        click_centred_item(interface_layout.main_menu_y[0]);
        // A .uni file that exists is enough to make this item live, so a damaged one gets as far
        // as being opened.
        click_centred_item(interface_layout.universe_menu_y[1]);
        EXPECT_EQ(box_texts(), c.boxes) << c.name;
        EXPECT_EQ(exit_codes, std::vector<int>{1}) << c.name;
        EXPECT_EQ(recorded_boxes().back().style, MB_OK | MB_ICONWARNING) << c.name;
    }
}

TEST_F(TitleUniverseTest, UnreadableLivesAndDefinitionsEndTheProgram) {
    // A saved life cut inside its header.
    std::vector<uint8_t> cut = make_life_bytes("Urthak", "Kobold", "Male");
    // 100 bytes end inside the header, so the failure already comes when the list opens and reads
    // the first header.
    cut.resize(100);
    put_file("world.uni", make_universe_bytes("World"));
    put_file("world.sav", cut);
    enter();
    click_centred_item(interface_layout.main_menu_y[1]);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Unable to Load | Save Stats", "Save Load Failed | Error"}));
    EXPECT_EQ(exit_codes, std::vector<int>{1});

    // A life of another version.
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male", 45000));
    exit_codes.clear();
    enter();
    click_centred_item(interface_layout.main_menu_y[1]);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Version Conflict | Save Stats", "Save Load Failed | Error"}));
    EXPECT_EQ(exit_codes, std::vector<int>{1});

    // A definition that went away after it was listed.
    put_text("gone.def", "Name: Gone\r\n");
    exit_codes.clear();
    enter();
    click_centred_item(interface_layout.main_menu_y[0]);
    click_centred_item(interface_layout.universe_menu_y[0]);
    fs::remove(save_path("gone.def"));
    clear_recorded_boxes();
    click_definition_entry(0);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Unable to Load | Universe Definition",
                                                     "Universe Definition Load Failed | Error"}));
    EXPECT_EQ(exit_codes, std::vector<int>{1});

    // A universe whose life went away after the list was read.
    fs::remove_all(root_ + "/save");
    fs::create_directories(root_ + "/save");
    put_file("world.uni", make_universe_bytes("World"));
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    exit_codes.clear();
    open_old_universes();
    // universe_has_life was set when the list was read, so the button still tries to resume, and
    // the file that is gone shows up as a load failure.
    fs::remove(save_path("world.sav"));
    clear_recorded_boxes();
    click_left_item(interface_layout.old_choice_y[0]);
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"Unable to Load | Universe or Save File", "Universe Load Failed | Error"}));
    EXPECT_EQ(exit_codes, std::vector<int>{1});
}

TEST_F(TitleUniverseTest, ListsSkipNamesThatAreNotPlainFileNames) {
    put_file("good.uni", make_universe_bytes("Good"));
    // The extension matches, so a filter that looks at the name alone would list this folder.
    fs::create_directories(save_path("folder.uni"));  // not a file: never listed
    open_old_universes();
    EXPECT_EQ(title.title_files, std::vector<std::string>{"good.uni"});
}

TEST_F(TitleUniverseTest, SavedUniversesRoundTripThroughTheStandInFiles) {
    std::snprintf(universe_definition.name, sizeof universe_definition.name, "%s", "Round");
    universe_definition.creature_files.emplace_back("kobold");
    universe_definition.life_count = 7;
    auto& player = add_creature();
    creature_of(player).minds[0]->name = std::string("Urthak");
    // With true the life is written to round.sav as well, and its header takes the character name
    // from the player's first mind.
    ASSERT_TRUE(save_universe("round.uni", true));
    SaveHeader header;
    ASSERT_TRUE(read_save_header("round.sav", header));
    EXPECT_STREQ(header.character_name, "Urthak");
    UniverseDefinition probed;
    ASSERT_TRUE(probe_universe_file("round.uni", probed));
    EXPECT_STREQ(probed.name, "Round");
    EXPECT_EQ(probed.life_count, 7);
    EXPECT_EQ(title.universe_has_life, 1);
    // Saving without the life removes the life file.
    ASSERT_TRUE(save_universe("round.uni", false));
    // A life file left from the earlier save would otherwise be offered as the life of this one.
    EXPECT_FALSE(has_file("round.sav"));
    // A name that leads out of the save folder is refused by writing and reading alike.
    EXPECT_FALSE(save_universe("../round.uni", false));
    EXPECT_FALSE(probe_universe_file("../round.uni", probed));
}

}  // namespace
