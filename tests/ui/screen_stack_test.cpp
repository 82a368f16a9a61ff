// The screen stack against the recording stand-ins of the later screens: opening and closing,
// input and drawing by the front screen's type, and what closing releases.
#include "app/app_fixture.h"

#include <GL/gl.h>

#include <algorithm>

#include "platform/gl_window.h"
#include "render/body_meshes.h"
#include "render/mesh_slot.h"
#include "sim/body_instantiation.h"
#include "sim/strength_fixture.h"
#include "render/screen_layout.h"
#include "support/gl_context.h"
#include "ui/screen_standins.h"
#include "ui/wound_screen.h"

using namespace test_spine;

namespace {

class ScreenStackTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        view = &open_world_view();
    }
    GameViewState* view = nullptr;
};

TEST_F(ScreenStackTest, PushPutsTheNewScreenInFrontAndPopTakesItAway) {
    push_screen(SCREEN_HELP, nullptr);
    push_screen(SCREEN_TEXT_LINES, new TextLinesScreen{"first"});
    ASSERT_EQ(screen_stack.size(), 3u);
    EXPECT_EQ(screen_stack[0]->type, SCREEN_TEXT_LINES);
    EXPECT_EQ(screen_stack[1]->type, SCREEN_HELP);
    EXPECT_EQ(screen_stack[2]->type, SCREEN_GAME_VIEW);

    // Closing a screen over another one: the held buttons go, the view is not restamped yet.
    view->left_held = 1;
    view->right_held = 1;
    set_clock(5555);
    pop_front_screen();
    ASSERT_EQ(screen_stack.size(), 2u);
    EXPECT_EQ(screen_stack[0]->type, SCREEN_HELP);
    EXPECT_EQ(view->left_held, 0);
    EXPECT_EQ(view->right_held, 0);
    EXPECT_EQ(view->last_input_tick, 0u);
    EXPECT_EQ(view->interface_redraw, 0);
    EXPECT_EQ(view->log_redraw, 0);

    // The world view back in front: restamped and fully repainted.
    set_clock(6666);
    pop_front_screen();
    ASSERT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(view->last_input_tick, 6666u);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(view->log_redraw, 2);
}

TEST_F(ScreenStackTest, ClosingToTheBaseRepaintsWithoutRestampingAndClosingAllEmptiesTheStack) {
    push_screen(SCREEN_STATUS, new ScreenPlaceholder);
    push_screen(SCREEN_ATTRIBUTES, new AttributesScreen);
    view->left_held = 1;
    view->last_input_tick = 77;
    set_clock(9999);
    close_screens_to_base();
    ASSERT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(screen_stack[0]->data, view);
    EXPECT_EQ(view->left_held, 0);
    EXPECT_EQ(view->last_input_tick, 77u);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(view->log_redraw, 2);
    EXPECT_EQ(traces_with("free_screen_data"), (std::vector<std::string>{"free_screen_data 3", "free_screen_data 2"}));

    push_screen(SCREEN_HELP, nullptr);
    clear_traced_lines();
    close_all_screens();
    EXPECT_TRUE(screen_stack.empty());
    EXPECT_EQ(traces_with("free_screen_data"), (std::vector<std::string>{"free_screen_data 14", "free_screen_data 0"}));
}

TEST_F(ScreenStackTest, InputGoesToTheHandlerOfTheFrontScreensType) {
    const struct {
        int16_t type;
        const char* handler;  // null: the type takes no input
    } cases[] = {
        {SCREEN_GAME_VIEW, nullptr},
        {SCREEN_INVENTORY, "handle_inventory_input"},
        {SCREEN_STATUS, "handle_status_screen_input"},
        {SCREEN_ATTRIBUTES, "handle_attributes_screen_input"},
        {SCREEN_SKILLS, "handle_skills_screen_input"},
        {SCREEN_HEALTH, nullptr},
        {SCREEN_WOUNDS, "handle_wounds_input"},
        {SCREEN_MOVEMENT_OPTIONS, "handle_movement_options_input"},
        {SCREEN_DESCRIPTION_PAGE, "handle_description_page_input"},
        {SCREEN_TEXT_PAGE, "scroll_text_page"},
        {SCREEN_CREATURE_LOOK, "scroll_look_page"},
        {SCREEN_GROUND_LOOK, "scroll_ground_page"},
        {SCREEN_ITEM_LOOK, "scroll_look_page"},
        {SCREEN_POOL_LOOK, "scroll_pool_page"},
        {SCREEN_HELP, nullptr},
        {SCREEN_COMBAT_OPTIONS, "handle_combat_options_input"},
        {SCREEN_OPTIONS, "handle_options_click"},
        {SCREEN_TEXT_LINES, nullptr},
        {SCREEN_MANIPULATE, "handle_manipulate_input"},
        {SCREEN_TRAVEL, "handle_travel_input"},
        {SCREEN_LOCATION_CURSOR, "handle_location_cursor_input"},
        {SCREEN_BLANK, nullptr},
        {SCREEN_MAGIC, "handle_magic_input"},
        {SCREEN_ABILITIES, "handle_abilities_input"},
        {SCREEN_QUESTS, "handle_quests_input"},
        {SCREEN_SOCIAL, "handle_social_input"},
    };
    for (const auto& c : cases) {
        // The entry is the test's own: dispatch must not look at its data.
        auto entry = std::make_unique<ScreenEntry>();
        entry->type = c.type;
        screen_stack.insert(screen_stack.begin(), std::move(entry));
        clear_traced_lines();
        dispatch_screen_input(WM_KEYDOWN, 'K');
        dispatch_screen_input(WM_LBUTTONDOWN, 0);
        std::vector<std::string> expected = {"dispatch_screen_input 256 75"};
        if (c.handler) expected.push_back(std::string(c.handler) + " 256 75");
        expected.push_back("dispatch_screen_input 513 0");
        if (c.handler) expected.push_back(std::string(c.handler) + " 513 0");
        EXPECT_EQ(traced_lines(), expected) << "type " << c.type;
        if (c.type != SCREEN_GAME_VIEW) screen_stack.erase(screen_stack.begin());
    }
}

TEST_F(ScreenStackTest, TheHelpScreensUnsetPointerIsNeverTouched) {
    int not_a_record = 0;
    ScreenEntry help{&not_a_record, SCREEN_HELP};
    free_screen_data(help);  // a delete here would fail under the sanitizers
    EXPECT_EQ(help.data, &not_a_record);
}

// A grasp row owns the references to its parts; an item row shares them and must not free them
// again (the sanitizers see a double free or a leak).
TEST_F(ScreenStackTest, ManipulateScreenFreesPartReferencesOnlyThroughGraspRows) {
    auto* screen = new ManipulateScreen;
    auto grasp = std::make_unique<ToolRow>();
    grasp->is_grasp = 1;
    grasp->parts = {new ThingRef, new ThingRef};
    auto item = std::make_unique<ToolRow>();
    item->is_grasp = 0;
    item->parts = grasp->parts;
    screen->tool_rows.push_back(std::move(grasp));
    screen->tool_rows.push_back(std::move(item));
    screen->target_rows.push_back(std::make_unique<TargetRow>());
    screen->action_rows.push_back(std::make_unique<ActionRow>());
    ScreenEntry entry{screen, SCREEN_MANIPULATE};
    free_screen_data(entry);
    EXPECT_EQ(entry.data, nullptr);
}

// The wounds screen shows every part of its figure; closing it hides again what the body lost.
TEST_F(ScreenStackTest, ClosingTheWoundsScreenRestoresTheBodysMeshVisibility) {
    using namespace strength_fixture;
    auto definition = make_definition();
    definition->model.model_parts = {TRUNK, FOOT, ARM};
    definition->model.model_adjuncts = {-1, -1, -1};
    CreatureBody body;
    make_body(body, *definition);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) body.meshes[slot].part_shown = std::vector<uint8_t>(3, 7);
    mark_tissue_destroyed(body, ARM, -1, -1, -1, false);
    update_mesh_visibility(body, true);  // as the screen's figure shows it

    auto* screen = new WoundScreen;
    screen->body = &body;
    push_screen(SCREEN_WOUNDS, screen);
    pop_front_screen();
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot)
        EXPECT_EQ(body.meshes[slot].part_shown, (std::vector<uint8_t>{1, 1, 0})) << "slot " << slot;
}

// Every type's record is released as its own kind (the sanitizers see a wrong delete or a
// leak); the blank screen's texture record goes with it.
TEST_F(ScreenStackTest, EveryTypesRecordIsReleased) {
    const std::vector<std::pair<int16_t, void*>> records = {
        {SCREEN_GAME_VIEW, new GameViewState},
        {SCREEN_INVENTORY, new InventoryScreen{{}, {1, 2}}},
        {SCREEN_STATUS, new ScreenPlaceholder},
        {SCREEN_ATTRIBUTES, new AttributesScreen},
        {SCREEN_SKILLS, new SkillsScreen},
        {SCREEN_HEALTH, new ScreenPlaceholder},
        {SCREEN_WOUNDS, new WoundScreen},
        {SCREEN_MOVEMENT_OPTIONS, new MovementOptionsScreen},
        {SCREEN_DESCRIPTION_PAGE, new DescriptionPage},
        {SCREEN_TEXT_PAGE, new TextPage},
        {SCREEN_CREATURE_LOOK, new TextPage},
        {SCREEN_GROUND_LOOK, new TextPage},
        {SCREEN_ITEM_LOOK, new TextPage},
        {SCREEN_POOL_LOOK, new TextPage},
        {SCREEN_COMBAT_OPTIONS, new CombatOptionsScreen},
        {SCREEN_OPTIONS, new ScreenPlaceholder},
        {SCREEN_TEXT_LINES, new TextLinesScreen{"a", "b"}},
        {SCREEN_TRAVEL, new TravelScreen},
        {SCREEN_LOCATION_CURSOR, new LocationCursor{3, 4, 5}},
        {SCREEN_BLANK, new BlankScreen{new TextureImage}},
        {SCREEN_MAGIC, new MagicScreen},
        {SCREEN_ABILITIES, new AbilitiesScreen},
        {SCREEN_QUESTS, new ScreenPlaceholder},
        {SCREEN_SOCIAL, new ScreenPlaceholder},
    };
    static_cast<AttributesScreen*>(records[3].second)->rows.push_back(std::make_unique<CharacterRow>());
    static_cast<TextPage*>(records[9].second)->lines.push_back(std::make_unique<std::string>("line"));
    for (const auto& [type, data] : records) {
        ScreenEntry entry{data, type};
        free_screen_data(entry);
        EXPECT_EQ(entry.data, nullptr) << "type " << type;
    }
    // A travel screen that never moved the player closes without the arrival.
    EXPECT_EQ(view->view_level, 0);
}

TEST_F(ScreenStackTest, TheShownLookOrTargetCursorTurnsTheWorldViewsCamera) {
    const struct {
        int16_t mouse_mode;
        uint8_t cursor_shown;
        bool follows_cursor;
    } cases[] = {{MOUSE_LOOK, 1, true},    {MOUSE_TARGET, 1, true},  {MOUSE_LOOK, 0, false},
                 {MOUSE_ROTATE, 1, false}, {MOUSE_COMBAT, 1, false}, {MOUSE_TALK, 1, false}};
    view->camera_yaw = 0.25f;
    view->camera_elevation = 1.75f;
    view->cursor_yaw = -2.5f;
    for (const auto& c : cases) {
        view->mouse_mode = c.mouse_mode;
        view->cursor_shown = c.cursor_shown;
        float yaw = 9.0f, elevation = 9.0f;
        world_view_camera_angles(*view, yaw, elevation);
        EXPECT_EQ(yaw, c.follows_cursor ? -2.5f : 0.25f) << c.mouse_mode << " " << int(c.cursor_shown);
        EXPECT_EQ(elevation, c.follows_cursor ? 1.0f : 1.75f) << c.mouse_mode << " " << int(c.cursor_shown);
    }
}

// Drawing in a real offscreen context: a screen other than the world view starts from a black
// frame and draws its title; the prompt box goes over whatever is in front.
class ScreenDrawTest : public ScreenStackTest {
protected:
    void SetUp() override {
        ScreenStackTest::SetUp();
        if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
        saved_window_[0] = window_width;
        saved_window_[1] = window_height;
        window_width = 640;
        window_height = 480;
        compute_screen_layout(*view);
        take_gl_error();
    }
    void TearDown() override {
        window_width = saved_window_[0];
        window_height = saved_window_[1];
        ScreenStackTest::TearDown();
    }
    int32_t saved_window_[2] = {0, 0};
    void fill_red() {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(ScreenDrawTest, OtherScreensDrawTheirTitleOverABlackFrame) {
    const struct {
        int16_t type;
        const char* drawer;
    } cases[] = {{SCREEN_INVENTORY, "draw_inventory"},       {SCREEN_STATUS, "draw_status_screen"},
                 {SCREEN_ATTRIBUTES, "draw_attributes_screen"}, {SCREEN_SKILLS, "draw_skills_screen"},
                 {SCREEN_HEALTH, "draw_health_screen"},     {SCREEN_WOUNDS, "draw_wounds_screen"},
                 {SCREEN_MOVEMENT_OPTIONS, "draw_movement_options"},
                 {SCREEN_DESCRIPTION_PAGE, "draw_description_page"},
                 {SCREEN_TEXT_PAGE, "draw_text_page"},      {SCREEN_CREATURE_LOOK, "draw_creature_look"},
                 {SCREEN_GROUND_LOOK, "draw_ground_look"},  {SCREEN_ITEM_LOOK, "draw_item_look"},
                 {SCREEN_POOL_LOOK, "draw_pool_look"},      {SCREEN_COMBAT_OPTIONS, "draw_combat_options"},
                 {SCREEN_OPTIONS, "draw_options_screen"},   {SCREEN_MANIPULATE, "draw_manipulate_screen"},
                 {SCREEN_TRAVEL, "draw_travel_screen"},     {SCREEN_BLANK, nullptr},
                 {SCREEN_MAGIC, "draw_magic_screen"},       {SCREEN_ABILITIES, "draw_abilities_screen"},
                 {SCREEN_QUESTS, "draw_quests_screen"},     {SCREEN_SOCIAL, "draw_social_screen"}};
    for (const auto& c : cases) {
        ScreenEntry entry{nullptr, c.type};
        fill_red();
        clear_traced_lines();
        draw_top_screen(entry);
        EXPECT_EQ(take_gl_error(), 0u) << "type " << c.type;
        // Besides draw_top_screen's own line, only the type's drawer (the blank screen has none).
        EXPECT_EQ(count_traces("draw_"), c.drawer ? 2u : 1u) << "type " << c.type;
        if (c.drawer) {
            EXPECT_EQ(count_traces(c.drawer), 1u) << "type " << c.type;
        }
        TestPixels pixels = read_test_pixels();
        EXPECT_EQ(pixels.at_top_left(630, 470)[0], 0) << "type " << c.type;
        // Depth test and texturing are back on for the world view's next frame.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "type " << c.type;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "type " << c.type;
    }
}

TEST_F(ScreenDrawTest, ThePromptBoxIsDrawnOverTheFrontScreen) {
    ScreenEntry status{nullptr, SCREEN_STATUS};
    prompt_state = PROMPT_REALLY_QUIT;
    fill_red();
    // The world view's last frame left the viewport on its 3D view in the corner.
    set_view_viewport();
    draw_top_screen(status);
    EXPECT_EQ(take_gl_error(), 0u);
    glViewport(0, 0, 640, 480);
    TestPixels pixels = read_test_pixels();
    // The white outline at the box's left and right edges (the right one beyond the 3D view's
    // width), the black inside, the cleared frame outside.
    int outline = 0, right_outline = 0;
    for (int x = 198; x <= 202; ++x) outline = std::max<int>(outline, pixels.at_top_left(x, 240)[0]);
    for (int x = 438; x <= 442; ++x) right_outline = std::max<int>(right_outline, pixels.at_top_left(x, 240)[0]);
    EXPECT_GT(outline, 200);
    EXPECT_GT(right_outline, 200);
    EXPECT_EQ(pixels.at_top_left(210, 160)[0], 0);
    EXPECT_EQ(pixels.at_top_left(100, 100)[0], 0);
}

}  // namespace
