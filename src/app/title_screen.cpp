/*
 * Runs the title as a state machine: title.title_state picks both the drawing routine of each
 * frame and the handler of a left click. Entering resets the record, builds the burning picture
 * where it is used and draws two frames; after that, input changes the state and the next frame
 * shows it. Drawing and clicking take their rows from the same layout, so an item reacts where it
 * is drawn. A change of state comes with fresh file flags or lists where the new screen needs
 * them, and with a panel transition where its panel differs.
 */
#include "app/title_screen.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/app_hooks.h"
#include "app/flat_drawing.h"
#include "app/hall_of_blood.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/new_life.h"
#include "app/settings.h"
#include "app/title_fire.h"
#include "app/title_items.h"
#include "app/title_picture.h"
#include "app/title_universe.h"
#include "app/window_proc.h"
#include "editors/editor_shell.h"
#include "platform/game_files.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "save/universe_files.h"
#include "sim/world_clock.h"

TitleState title;
std::vector<std::unique_ptr<TitleSpark>> title_sparks;
double cos_table[TURN_TABLE_SIZE];
double sin_table[TURN_TABLE_SIZE];

namespace {

// The projection, the states the title leaves off, and the pixel path of the picture.
void begin_title_drawing() {
    begin_flat_drawing();
    // Transfer scales and biases apply to texture uploads as well as to glDrawPixels, so leftovers
    // from elsewhere would tint the title picture when it is sent.
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    const GLenum scales[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
    const GLenum biases[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};
    for (GLenum scale : scales) glPixelTransferf(scale, 1.0f);
    for (GLenum bias : biases) glPixelTransferf(bias, 0.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelZoom(1.0f, 1.0f);
}

// Entry i is the angle of i / 5000 of a turn: entry 1250 is a quarter turn, with a cosine near 0
// and a sine near 1. The last entry stops one step short of the full turn, so an index has to wrap
// at 5000.
void fill_turn_tables() {
    for (int i = 0; i < TURN_TABLE_SIZE; ++i) {
        const double angle = i * 0.0002 * 6.2831853075;
        cos_table[i] = std::cos(angle);
        sin_table[i] = std::sin(angle);
    }
}

void draw_background(uint32_t now) {
    // 5000 * 0.001256 is about one full turn, so the red runs from 0 to 0.3 and back in five
    // seconds without a jump. This title shows no picture behind its items, hence the early
    // return.
    if (alternate_title) {
        // A slow pulse between black and dark red.
        const float red = static_cast<float>((std::sin((now % 5000) * 0.001256) + 1.0) * 0.15);
        clear_flat_frame(red, 0.0f, 0.0f);
        return;
    }
    clear_flat_frame(0.0f, 0.0f, 0.0f);
    draw_title_picture();
}

void draw_centred_line(int font, const char* text, int32_t y) {
    draw_title_text(font, text, interface_layout.centre_x - measure_title_text(font, text) / 2, y);
}

// Away from the menu panel the lines show only with alternate_title, which also has its own rows
// for them.
void draw_title_lines() {
    const InterfaceLayout& l = interface_layout;
    const bool on_menu_panel = title.title_state == TITLE_MAIN_MENU || title.title_state == TITLE_UNIVERSE_MENU;
    if (!alternate_title && !on_menu_panel) return;
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_centred_line(FONT_L, TITLE_VERSION_LINE, alternate_title ? l.alternate_title_y : l.heading_y);
    draw_centred_line(FONT_S, TITLE_CREDIT_LINE, alternate_title ? l.alternate_credit_y : l.credit_y);
    draw_centred_line(FONT_S, TITLE_MAKER_LINE, alternate_title ? l.alternate_maker_y : l.maker_y);
}

void draw_sparks() {
    if (title_sparks.empty()) return;
    glPointSize(1.0f);
    glBegin(GL_POINTS);
    for (const auto& spark : title_sparks) {
        // Green follows the steps left: a life of 100 gives 0.78, an orange that turns to red as
        // life runs down.
        glColor3f(1.0f, spark->life * (1.0f / 128.0f), 0.0f);
        glVertex2f(spark->x, spark->y);
    }
    glEnd();
}

// ---- Main menu -------------------------------------------------------------------------------

enum MAIN_MENU_ITEM { ITEM_NEW_GAME, ITEM_LOAD_GAME, ITEM_HALL_OF_BLOOD, ITEM_EDITORS, ITEM_QUIT };

// The editors are offered only in a window 640 wide.
bool are_editors_offered() { return screen_width == 640; }

// item does double duty: it selects the action and indexes main_menu_y, so the enum values must
// match the layout's rows.
struct MainMenuItem {
    const char* text;
    int item;
};

constexpr MainMenuItem MAIN_MENU_ITEMS[] = {
    {"Start a New Game", ITEM_NEW_GAME},
    {"Load an Old Game", ITEM_LOAD_GAME},
    {"The Hall of Blood", ITEM_HALL_OF_BLOOD},
    {"Editors", ITEM_EDITORS},
    {"Quit", ITEM_QUIT},
};

// Decides both the grey of an item and whether a click on it counts, so the two cannot drift
// apart.
bool is_main_item_live(int item) {
    switch (item) {
    case ITEM_LOAD_GAME:
        return title.any_save_file != 0;
    case ITEM_HALL_OF_BLOOD:
        return title.high_score_exists != 0;
    case ITEM_EDITORS:
        return are_editors_offered();
    default:
        return true;
    }
}

void draw_main_menu() {
    for (const MainMenuItem& m : MAIN_MENU_ITEMS) {
        // Without this the editors would show as a grey row, as the other unavailable items do.
        if (m.item == ITEM_EDITORS && !are_editors_offered()) continue;
        draw_centred_item(m.text, interface_layout.main_menu_y[m.item], is_main_item_live(m.item));
    }
}

// Lists the folder again instead of relying on any_save_file, since front() below needs at least
// one name. State, page and selection are then set together, and the first header is read because
// draw_load_game shows save_header at once.
void start_load_game() {
    list_title_files(".sav");
    // The saved lives went away since the menu was shown: nothing to list.
    if (title.title_files.empty()) {
        title.any_save_file = 0;
        return;
    }
    title.title_state = TITLE_LOAD_GAME;
    title.save_page = 0;
    title.selected_save = 0;
    if (!read_save_header(title.title_files.front(), save_header)) {
        fail_title("Save Load Failed");
        return;
    }
    show_title_panel(PANEL_SPLIT, true, SOUND_TITLE_PLACE);
}

void act_on_main_item(int item) {
    switch (item) {
    case ITEM_NEW_GAME:
        title.title_state = TITLE_UNIVERSE_MENU;
        // draw_universe_menu greys its second item by this flag. No panel is painted, since both
        // menus stand on PANEL_MENU.
        check_universe_files();
        play_title_sound(SOUND_BUTTON);
        break;
    case ITEM_LOAD_GAME:
        start_load_game();
        break;
    case ITEM_HALL_OF_BLOOD:
        program_mode = MODE_HALL_OF_BLOOD;
        open_hall_of_blood(false);
        play_title_sound(SOUND_BUTTON);
        break;
    case ITEM_EDITORS:
        program_mode = MODE_EDITORS;
        enter_editors();
        play_title_sound(SOUND_BUTTON);
        break;
    case ITEM_QUIT:
        play_title_sound(SOUND_BUTTON);
        end_program();
        break;
    default:
        break;
    }
}

// Stops at the first hit, so one click runs one action; dead items are passed over before their
// zone is tested.
void click_main_menu() {
    for (const MainMenuItem& m : MAIN_MENU_ITEMS) {
        if (!is_main_item_live(m.item)) continue;
        if (is_mouse_in(make_centred_item_zone(interface_layout.main_menu_y[m.item]))) {
            act_on_main_item(m.item);
            return;
        }
    }
}

// ---- States not built yet --------------------------------------------------------------------

// Stand-in until the universe definition panel lands: only "Done", which returns to the
// new-universe screen.
TitleZone make_panel_done_zone() {
    const int32_t y = interface_layout.panel_done_y;
    return {interface_layout.panel_tab_click_x, INT32_MAX, y - 15, y + 5};
}

void draw_definition_panel() {
    set_item_colour(make_panel_done_zone());
    draw_title_text(FONT_L, "Done", interface_layout.panel_tab_x, interface_layout.panel_done_y);
}

void handle_definition_panel_input(uint32_t message) {
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return;
    if (!is_mouse_in(make_panel_done_zone())) return;
    title.title_state = TITLE_NEW_UNIVERSE;
    if (alternate_title) {
        play_title_sound(SOUND_BUTTON);
        return;
    }
    // The full panel reaches beyond the split one on every side, so its area is repaired first; in
    // the other order the repair would wipe the new panel.
    restore_title_background(FULL_PANEL_RECT);
    place_title_panel(PANEL_SPLIT, false);
    play_title_sound(SOUND_TITLE_REMOVE);
}

// Stand-in until character creation lands: the request as entering leaves it (the first
// species and caste, no name), "Back" to the ready screen and "Begin".
void draw_character_creation() {
    draw_left_item("Begin", interface_layout.lower_button_y[0]);
    draw_left_item("Back", interface_layout.lower_button_y[1]);
}

void begin_play() {
    if (new_character_name[0] == '\0') std::snprintf(new_character_name, sizeof new_character_name, "%s", "Nameless");
    // The day comes from the last life event; with none, day_count keeps its value.
    if (!new_character_request.life_events.empty())
        day_count = new_character_request.life_events.back()->day;
    time_of_day = random_below(864000);
    program_mode = MODE_GAME;
    play_sound(SOUND_BUTTON);
    begin_new_life();
}

void click_character_creation() {
    if (is_mouse_in(make_left_item_zone(interface_layout.lower_button_y[0]))) {
        begin_play();
        return;
    }
    if (!is_mouse_in(make_left_item_zone(interface_layout.lower_button_y[1]))) return;
    title.title_state = TITLE_UNIVERSE_READY;
    show_title_panel(PANEL_PLAIN, false, SOUND_TITLE_REMOVE);
}

}  // namespace

void enter_character_creation() {
    title.title_state = TITLE_CHARACTER_CREATION;
    destroy_creation_request(new_character_request);
    new_character_request.species = 0;
    new_character_request.caste = 0;
    new_character_name[0] = '\0';
    new_character_request.name = new_character_name;
    title.creation_substate = CREATION_FORM;
    show_title_panel(PANEL_SPLIT, true, SOUND_TITLE_PLACE);
}

void check_title_files() {
    title.any_save_file = list_game_folder("save", ".sav").empty() ? 0 : 1;
    title.high_score_exists = game_file_exists(game_path("save", "highscore")) ? 1 : 0;
}

void check_universe_files() { title.any_universe_file = list_game_folder("save", ".uni").empty() ? 0 : 1; }

void enter_title_screen() {
    host_trace("enter_title_screen");
    title.last_scratch_sound = 0;
    title.last_cut_sound = 0;
    title.title_left_held = 0;
    title.title_right_held = 0;
    title.title_mouse_x = -1;
    title.title_mouse_y = -1;
    title.title_state = TITLE_MAIN_MENU;
    check_title_files();
    // The alternate title has no use for the picture, so it skips the build. The build has to come
    // before the frames below, which would otherwise have no picture to draw.
    if (!alternate_title) build_title_fire();
    begin_title_drawing();
    // Two rounds, so that both buffers of a double-buffered window hold a title frame.
    for (int i = 0; i < 2; ++i) {
        clear_flat_frame(0.0f, 0.0f, 0.0f);
        draw_frame();
        swap_frame();
    }
    fill_turn_tables();
}

int32_t handle_title_input(uint32_t message, uint32_t wparam, int32_t lparam) {
    host_trace("handle_title_input " + std::to_string(message) + " " + std::to_string(wparam) + " " +
               std::to_string(lparam));
    // The definition panel sees every message, as it also reacts to the right button; the other
    // screens get key presses and left clicks only.
    if (title.title_state == TITLE_DEFINITION_PANEL) {
        handle_definition_panel_input(message);
        return 0;
    }
    if (message == WM_KEYDOWN) {
        if (title.title_state == TITLE_NEW_UNIVERSE) type_universe_name(static_cast<int>(wparam));
        return 0;
    }
    if (message != WM_LBUTTONDOWN) return 0;
    // The state is read once per click, so a handler that switches screens does not pass the same
    // click on to the new one.
    switch (title.title_state) {
    case TITLE_MAIN_MENU:
        click_main_menu();
        break;
    case TITLE_UNIVERSE_MENU:
        click_universe_menu();
        break;
    case TITLE_NEW_UNIVERSE:
        click_new_universe();
        break;
    case TITLE_OLD_UNIVERSE:
        click_old_universe();
        break;
    case TITLE_UNIVERSE_READY:
        click_universe_ready();
        break;
    case TITLE_CHARACTER_CREATION:
        click_character_creation();
        break;
    case TITLE_LOAD_GAME:
        click_load_game();
        break;
    default:
        break;
    }
    return 0;
}

void draw_title_screen() {
    const uint32_t now = app_hooks.tick_count();
    begin_title_drawing();
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_background(now);
    // Set before any item is drawn, as the items' colours read it. At 250 ms into the second the
    // sine is 1 and the pulse 1.0; at 750 ms it is near 0.
    hover_pulse = static_cast<float>((std::sin((now % 1000) * 0.00628) + 1.0) * 0.5);
    draw_title_lines();
    switch (title.title_state) {
    case TITLE_MAIN_MENU:
        draw_main_menu();
        break;
    case TITLE_UNIVERSE_MENU:
        draw_universe_menu();
        break;
    case TITLE_NEW_UNIVERSE:
        draw_new_universe();
        break;
    case TITLE_OLD_UNIVERSE:
        draw_old_universe();
        break;
    case TITLE_DEFINITION_PANEL:
        draw_definition_panel();
        break;
    case TITLE_UNIVERSE_READY:
        draw_universe_ready();
        break;
    case TITLE_CHARACTER_CREATION:
        draw_character_creation();
        break;
    case TITLE_LOAD_GAME:
        draw_load_game();
        break;
    default:
        break;
    }
    // Last, so that sparks lie over the panels and texts.
    draw_sparks();
}
