// The title's main menu and universe menu: which items are live, where they react, where they
// lead and what they sound like; the alternate title; the states not built yet.
#include "title_fixture.h"

using namespace test_spine;
using namespace test_title;

namespace {

// Drives the title with simulated clicks and messages and checks the resulting state, program
// mode, sounds, exit codes and picture pixels. Rows to click come from interface_layout, so the
// tests follow the layout instead of fixed positions. They work on globals, title above all, and
// on files in the save folder. Menus look for their files on the way in, so a file has to be
// written before the step that enters the menu depending on it.
class TitleMenuTest : public TitleTest {};

TEST_F(TitleMenuTest, EnteringShowsTheMainMenuOnAFreshPicture) {
    // Leftovers of an earlier visit are planted first, because a title that already stood in its
    // entry state would pass the checks below even if entering reset nothing.
    title.title_state = TITLE_LOAD_GAME;
    title.title_mouse_x = 50;
    title.title_left_held = 1;
    title_sparks.push_back(std::make_unique<TitleSpark>());
    enter_title_screen();
    EXPECT_EQ(title.title_state, TITLE_MAIN_MENU);
    EXPECT_EQ(title.title_mouse_x, -1);
    EXPECT_EQ(title.title_mouse_y, -1);
    EXPECT_EQ(title.title_left_held, 0);
    EXPECT_EQ(title_fire_tick, 1);
    // Columns 99 and 100 straddle the panel's left edge: a panel one pixel further left or right
    // fails one of the two checks.
    EXPECT_EQ(picture_state(100, 165), PIXEL_PANEL);
    EXPECT_EQ(picture_state(99, 165), PIXEL_BACKGROUND);
    EXPECT_EQ(title_sparks.size(), 1u) << "the sparks fly on";
    // Index 1250 is a quarter turn and 2500 a half turn, so 5000 steps make a full circle and one
    // step is 360 / 5000 = 0.072 degrees. Entry 0 is compared as it is; the others get a tolerance
    // for rounding.
    EXPECT_DOUBLE_EQ(cos_table[0], 1.0);
    EXPECT_NEAR(sin_table[1250], 1.0, 1e-9);
    EXPECT_NEAR(cos_table[2500], -1.0, 1e-9);
}

// Which main menu items act, with which files present and at which width.
TEST_F(TitleMenuTest, MainMenuItemsAreLiveOnlyWhenTheyCanLeadSomewhere) {
    enum Files { NONE, SAVE, HIGH_SCORE };
    const struct {
        const char* name;
        int width;
        Files files;
        int item;  // row of main_menu_y
        int16_t state_after;
        int16_t mode_after;
        int32_t sound;  // -1: none
        bool exits;
    } cases[] = {
        {"new game", 640, NONE, 0, TITLE_UNIVERSE_MENU, MODE_TITLE, SOUND_BUTTON, false},
        {"load without a life file", 640, NONE, 1, TITLE_MAIN_MENU, MODE_TITLE, -1, false},
        {"load with a life file", 640, SAVE, 1, TITLE_LOAD_GAME, MODE_TITLE, SOUND_TITLE_PLACE, false},
        {"hall without its file", 640, NONE, 2, TITLE_MAIN_MENU, MODE_TITLE, -1, false},
        {"hall with its file", 640, HIGH_SCORE, 2, TITLE_MAIN_MENU, MODE_HALL_OF_BLOOD, SOUND_BUTTON, false},
        {"editors at 640", 640, NONE, 3, TITLE_MAIN_MENU, MODE_EDITORS, SOUND_BUTTON, false},
        {"quit at 640", 640, NONE, 4, TITLE_MAIN_MENU, MODE_TITLE, SOUND_BUTTON, true},
        {"no editors at 800: quit takes the row", 800, NONE, 3, TITLE_MAIN_MENU, MODE_TITLE, SOUND_BUTTON, true},
        {"no editors at 1024", 1024, NONE, 3, TITLE_MAIN_MENU, MODE_TITLE, SOUND_BUTTON, true},
        {"new game at 800", 800, NONE, 0, TITLE_UNIVERSE_MENU, MODE_TITLE, SOUND_BUTTON, false},
    };
    for (const auto& c : cases) {
        // The folder is emptied for each case, so that no result rests on a life or high-score
        // file left by the case before.
        fs::remove_all(root_ + "/save");
        fs::create_directories(root_ + "/save");
        if (c.files == SAVE) {
            put_file("world.uni", make_universe_bytes("World"));
            put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
        }
        if (c.files == HIGH_SCORE) put_file("highscore", {0, 0, 0, 0});
        // The order counts: the layout follows the screen size, and the click below reads its row
        // from the layout. The height keeps 4:3, so 800 gives 600 and 1024 gives 768.
        screen_width = c.width;
        screen_height = c.width * 3 / 4;
        layout_interface();
        program_mode = MODE_TITLE;
        exit_codes.clear();
        enter();
        click_centred_item(interface_layout.main_menu_y[c.item]);
        EXPECT_EQ(title.title_state, c.state_after) << c.name;
        EXPECT_EQ(program_mode, c.mode_after) << c.name;
        EXPECT_EQ(all_sounds(), c.sound < 0 ? 0u : 1u) << c.name;
        if (c.sound >= 0) {
            EXPECT_EQ(sounds(c.sound), 1u) << c.name;
        }
        EXPECT_EQ(exit_codes, c.exits ? std::vector<int>{0} : std::vector<int>{}) << c.name;
    }
}

TEST_F(TitleMenuTest, MenuItemsReactOnlyInsideTheirZone) {
    enter();
    const int32_t row = interface_layout.main_menu_y[0];
    // The zone is half open in x, 200 up to but not including 440, which is 240 pixels centred on
    // 320. In y it runs from 15 above the row to 4 below it, 20 rows in all. Each edge is tried
    // from both sides.
    const struct {
        int x, y;
        bool acts;
    } clicks[] = {{199, row, false},      {200, row, true},      {439, row, true},     {440, row, false},
                  {320, row - 16, false}, {320, row - 15, true}, {320, row + 4, true}, {320, row + 5, false}};
    for (const auto& c : clicks) {
        title.title_state = TITLE_MAIN_MENU;
        click(c.x, c.y);
        EXPECT_EQ(title.title_state == TITLE_UNIVERSE_MENU, c.acts) << c.x << "," << c.y;
    }
}

TEST_F(TitleMenuTest, OnlyLeftClicksAndKeysOutsideTheNameDoNothing) {
    put_file("highscore", {0, 0, 0, 0});
    enter();
    // The mouse is put on the new game item, where a left button press would act, so that the kind
    // of message is what makes the difference and not the place.
    title.title_mouse_x = static_cast<int16_t>(interface_layout.centre_x);
    title.title_mouse_y = static_cast<int16_t>(interface_layout.main_menu_y[0]);
    for (uint32_t message : {WM_RBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_KEYDOWN}) {
        handle_title_input(message, 'A', 0);
        EXPECT_EQ(title.title_state, TITLE_MAIN_MENU) << message;
    }
    EXPECT_EQ(all_sounds(), 0u);
}

TEST_F(TitleMenuTest, UniverseMenuLeadsToNewAndOldUniversesAndBack) {
    enter();
    click_centred_item(interface_layout.main_menu_y[0]);
    ASSERT_EQ(title.title_state, TITLE_UNIVERSE_MENU);
    EXPECT_EQ(title.any_universe_file, 0);

    // Without a universe "Load an Old Universe" is grey and inert.
    clear_traced_lines();
    click_centred_item(interface_layout.universe_menu_y[1]);
    EXPECT_EQ(title.title_state, TITLE_UNIVERSE_MENU);
    EXPECT_EQ(all_sounds(), 0u);

    // A universe made meanwhile, and a high-score file: both seen on the way back and forth.
    put_file("world.uni", make_universe_bytes("World", 3));
    put_file("highscore", {0, 0, 0, 0});
    click_centred_item(interface_layout.universe_menu_y[2]);
    EXPECT_EQ(title.title_state, TITLE_MAIN_MENU);
    EXPECT_EQ(title.high_score_exists, 1);
    EXPECT_EQ(sounds(SOUND_BUTTON), 1u);
    click_centred_item(interface_layout.main_menu_y[0]);
    EXPECT_EQ(title.any_universe_file, 1);

    clear_traced_lines();
    click_centred_item(interface_layout.universe_menu_y[1]);
    EXPECT_EQ(title.title_state, TITLE_OLD_UNIVERSE);
    EXPECT_EQ(title.title_files, std::vector<std::string>{"world.uni"});
    // Opening the list also reads its first universe, with no entry clicked. The 3 is the life
    // count given to make_universe_bytes; it is separate from universe_has_life, which is 0
    // because there is no world.sav beside the universe.
    EXPECT_STREQ(universe_definition.name, "World");
    EXPECT_EQ(universe_definition.life_count, 3);
    EXPECT_EQ(title.universe_has_life, 0);
    EXPECT_EQ(sounds(SOUND_TITLE_PLACE), 1u);
    EXPECT_EQ(picture_state(30, 130), PIXEL_PANEL);
    EXPECT_FALSE(title_sparks.empty());
}

TEST_F(TitleMenuTest, CreatingANewUniverseStartsFromTheDefaults) {
    put_text("older.def", "Name: Older\r\n");
    set_clock(424242);
    enter();
    click_centred_item(interface_layout.main_menu_y[0]);
    // Planted to show that the defaults replace the lists instead of adding to them: with this
    // entry kept, material_files would hold two names and fail the size check below.
    title.edited_definition.material_files.emplace_back("leftover");
    click_centred_item(interface_layout.universe_menu_y[0]);
    ASSERT_EQ(title.title_state, TITLE_NEW_UNIVERSE);
    // -1 stands for a new definition not tied to a file, even though older.def is in the list.
    EXPECT_EQ(title.selected_definition, -1);
    EXPECT_EQ(title.definition_page, 0);
    EXPECT_EQ(title.typing_universe_name, 0);
    EXPECT_EQ(title.title_files, std::vector<std::string>{"older.def"});
    const UniverseDefinition& d = title.edited_definition;
    EXPECT_STREQ(d.name, "New Universe");
    // The generator is replayed from the clock value set above, so the seeds must be its first
    // five draws in the order land, star, style, field, eco. A draw added before or between them
    // shifts every later seed.
    random_state = 424242;
    for (int32_t seed : {d.land_seed, d.star_seed, d.style_seed, d.field_seed, d.eco_seed})
        EXPECT_EQ(seed, step_random());
    const std::vector<std::string> creatures = {"human",        "kobold",    "goblin",      "leaftailedgeckoman",
                                                "nakedmoledog", "giantant",  "dragon",      "titan",
                                                "face horror",  "fleshball", "shadow_demon"};
    ASSERT_EQ(d.creature_files.size(), creatures.size());
    for (size_t i = 0; i < creatures.size(); ++i) EXPECT_EQ(d.creature_files[i], creatures[i]);
    for (const StringList* list :
         {&d.clade_files, &d.material_files, &d.color_files, &d.symbol_files, &d.field_files, &d.material_class_files,
          &d.reaction_files, &d.spell_files, &d.magic_art_files, &d.ability_files, &d.item_class_files}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front(), "stock");
    }
    EXPECT_EQ(sounds(SOUND_TITLE_PLACE), 1u);
    EXPECT_EQ(picture_state(428, 200), PIXEL_PANEL);

    // "Back" takes the list panel away and puts the menu panel back.
    clear_traced_lines();
    click_left_item(interface_layout.lower_button_y[1]);
    EXPECT_EQ(title.title_state, TITLE_UNIVERSE_MENU);
    EXPECT_EQ(sounds(SOUND_TITLE_REMOVE), 1u);
    EXPECT_EQ(picture_state(40, 140), PIXEL_REPAINTED);
    EXPECT_EQ(picture_state(100, 165), PIXEL_PANEL);
}

TEST_F(TitleMenuTest, AlternateTitlePaintsNothingAndEveryTransitionClicks) {
    put_file("world.uni", make_universe_bytes("World"));
    put_file("world.sav", make_life_bytes("Urthak", "Kobold", "Male"));
    // Set before entering, because entering is what would build the picture.
    alternate_title = 1;
    enter();
    EXPECT_TRUE(title_picture.empty()) << "no picture is built";
    // The first value picks the click helper: 1 for items on the left, 0 for centred ones. The
    // steps form a round trip, and a step that misses its item leaves the wrong screen for the
    // following ones.
    const std::vector<std::pair<int, int32_t>> steps = {
        {0, interface_layout.main_menu_y[0]},      // universe menu
        {0, interface_layout.universe_menu_y[0]},  // new universe
        {1, interface_layout.lower_button_y[1]},   // back
        {0, interface_layout.universe_menu_y[1]},  // old universe
        {1, interface_layout.old_choice_y[1]},     // back
        {0, interface_layout.universe_menu_y[2]},  // main menu
        {0, interface_layout.main_menu_y[1]},      // saved lives
        {1, interface_layout.lower_button_y[1]},   // back
    };
    for (const auto& [left, row] : steps) {
        if (left)
            click_left_item(row);
        else
            click_centred_item(row);
    }
    EXPECT_EQ(title.title_state, TITLE_MAIN_MENU);
    // One button sound per step and no other sound: the place and remove sounds of the normal
    // title must not be heard here.
    EXPECT_EQ(sounds(SOUND_BUTTON), steps.size());
    EXPECT_EQ(all_sounds(), steps.size());
    EXPECT_TRUE(title_sparks.empty());
}

TEST_F(TitleMenuTest, StatesNotBuiltYetLeadBack) {
    enter();
    click_centred_item(interface_layout.main_menu_y[0]);
    click_centred_item(interface_layout.universe_menu_y[0]);

    click_left_item(interface_layout.button_y[1]);  // "Details"
    ASSERT_EQ(title.title_state, TITLE_DEFINITION_PANEL);
    EXPECT_EQ(picture_state(0, 90), PIXEL_PANEL);
    // Moves, releases and clicks beside "Done" stay in the panel.
    for (uint32_t message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYDOWN}) handle_title_input(message, 0, 0);
    click(interface_layout.panel_tab_click_x - 1, interface_layout.panel_done_y);
    EXPECT_EQ(title.title_state, TITLE_DEFINITION_PANEL);
    clear_traced_lines();
    click(interface_layout.panel_tab_click_x, interface_layout.panel_done_y);
    EXPECT_EQ(title.title_state, TITLE_NEW_UNIVERSE);
    EXPECT_EQ(sounds(SOUND_TITLE_REMOVE), 1u);
    // The closed panel's place is repainted and the list panel stands again, so leaving restores
    // the picture of the screen underneath.
    EXPECT_EQ(picture_state(0, 90), PIXEL_REPAINTED);
    EXPECT_EQ(picture_state(428, 200), PIXEL_PANEL);

    click_left_item(interface_layout.lower_button_y[0]);  // "Create The Universe"
    ASSERT_EQ(title.title_state, TITLE_UNIVERSE_READY);
    click_left_item(interface_layout.character_row_y[0]);
    ASSERT_EQ(title.title_state, TITLE_CHARACTER_CREATION);
    EXPECT_EQ(title.creation_substate, CREATION_FORM);
    // Back from the character form goes one step, to the ready screen, and not out to the menu.
    click_left_item(interface_layout.lower_button_y[1]);
    EXPECT_EQ(title.title_state, TITLE_UNIVERSE_READY);
}

}  // namespace
