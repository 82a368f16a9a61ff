/*
 * Draws and answers the title screens where a universe is made, copied, deleted or entered, and
 * the one where a saved life is resumed. They share title.title_files: entering a list screen
 * refills it for one extension, and the page and selection fields index it, so a change to the
 * list has to bring them along. Details of the chosen entry sit in title.edited_definition,
 * universe_definition or save_header, read again at a new choice, since drawing does not touch the
 * files. Click handlers run their tests in order and return once the screen has changed.
 */
#include "app/title_universe.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "app/app_hooks.h"
#include "app/interface_layout.h"
#include "app/title_items.h"
#include "app/title_screen.h"
#include "platform/game_files.h"
#include "platform/gl_window.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/text_entry.h"
#include "save/universe_files.h"

namespace {

constexpr const char* SAVE_FOLDER = "save";
constexpr const char* NEW_UNIVERSE_NAME = "New Universe";
constexpr const char* OLD_UNIVERSE_NARRATION = "Gorza looks over all that now exists...";

constexpr const char* DEFAULT_CREATURE_FILES[] = {
    "human",  "kobold", "goblin",      "leaftailedgeckoman", "nakedmoledog", "giantant",
    "dragon", "titan",  "face horror", "fleshball",          "shadow_demon",
};

// Entry 0 is the word for 2, the last the word for 19; describe_life_count subtracts 2 and checks
// that range.
constexpr const char* LIFE_COUNT_WORDS[] = {"two",      "three",   "four",    "five",      "six",      "seven",
                                            "eight",    "nine",    "ten",     "eleven",    "twelve",   "thirteen",
                                            "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

// ---- The lists on the right ---------------------------------------------------------------------

// One page of title_files on the right, with its page arrows.
struct TitleList {
    int32_t first_row_y;
    int32_t per_page;
    // Points at the page field in title, so the arrows can turn the page even through a const
    // TitleList.
    int16_t* page;
};

int32_t count_title_files() { return static_cast<int32_t>(title.title_files.size()); }

bool has_previous_page(const TitleList& list) { return *list.page > 0; }
// Counts the entries up to the end of the shown page. With 10 per page and page 1, 20 files give
// 20 < 20 and no next page, while a 21st file gives one.
bool has_next_page(const TitleList& list) { return (*list.page + 1) * list.per_page < count_title_files(); }

TitleZone make_up_arrow_zone() {
    const InterfaceLayout& l = interface_layout;
    return make_image_zone(l.list_up_x, l.list_up_y, l.arrow_click_width, l.arrow_click_height);
}

TitleZone make_down_arrow_zone() {
    const InterfaceLayout& l = interface_layout;
    return make_image_zone(l.list_down_x, l.list_down_y, l.arrow_click_width, l.arrow_click_height);
}

TitleZone make_split_button_zone() {
    const InterfaceLayout& l = interface_layout;
    return make_image_zone(l.split_button_x, l.split_button_y, l.file_button_click_width, l.file_button_click_height);
}

// The delete button's area reaches up into the copy button's; where both would take a click
// the copy alone acts, so that a click on the copy button never deletes the chosen file (and a
// universe's life with it).
bool is_mouse_on_delete_button() {
    const InterfaceLayout& l = interface_layout;
    return is_mouse_in(make_image_zone(l.delete_button_x, l.delete_button_y, l.file_button_click_width,
                                       l.file_button_click_height)) &&
           !is_mouse_in(make_split_button_zone());
}

// Looks at x alone: an outer gate for the header, the entries and the arrows, whose own zones are
// tested afterwards.
bool is_mouse_in_list_column() {
    const ClickArea& a = interface_layout.right_list_click;
    return title.title_mouse_x >= a.x0 && title.title_mouse_x < a.x1;
}

int32_t get_list_row_y(const TitleList& list, int32_t i) {
    return list.first_row_y + interface_layout.right_list_spacing * i;
}

// The index runs over the whole list: page 2 with 10 per page starts at 20. The loop breaks on a
// short last page, and a selection of -1 leaves every entry unchosen.
void draw_title_list(const TitleList& list, int32_t selected) {
    for (int32_t i = 0; i < list.per_page; ++i) {
        const int32_t index = *list.page * list.per_page + i;
        if (index >= count_title_files()) break;
        draw_list_entry(title.title_files[static_cast<size_t>(index)].c_str(), get_list_row_y(list, i),
                        index == selected);
    }
    const InterfaceLayout& l = interface_layout;
    // The arrows show under the same conditions that click_page_arrows checks, so a hidden arrow
    // takes no click.
    if (has_previous_page(list))
        draw_interface_pixels(IMAGE_TITLE_UP, static_cast<float>(l.list_up_x), static_cast<float>(l.list_up_y));
    if (has_next_page(list))
        draw_interface_pixels(IMAGE_TITLE_DOWN, static_cast<float>(l.list_down_x), static_cast<float>(l.list_down_y));
}

void draw_file_buttons(bool with_delete) {
    const InterfaceLayout& l = interface_layout;
    draw_interface_pixels(IMAGE_TITLE_SPLIT, static_cast<float>(l.split_button_x),
                          static_cast<float>(l.split_button_y));
    if (with_delete)
        draw_interface_pixels(IMAGE_TITLE_DEL, static_cast<float>(l.delete_button_x),
                              static_cast<float>(l.delete_button_y));
}

// The entry of the shown page under the mouse, or -1.
int32_t find_entry_under_mouse(const TitleList& list) {
    // Walks the same indices and rows as draw_title_list, so the returned value is a position in
    // title_files and not a row number.
    for (int32_t i = 0; i < list.per_page; ++i) {
        const int32_t index = *list.page * list.per_page + i;
        if (index >= count_title_files()) break;
        if (is_mouse_in(make_right_list_zone(get_list_row_y(list, i)))) return index;
    }
    return -1;
}

void click_page_arrows(const TitleList& list) {
    if (has_previous_page(list) && is_mouse_in(make_up_arrow_zone())) {
        --*list.page;
        play_title_sound(SOUND_BUTTON);
    }
    if (has_next_page(list) && is_mouse_in(make_down_arrow_zone())) {
        ++*list.page;
        play_title_sound(SOUND_BUTTON);
    }
}

// Frees the entry's name; a chosen entry at or past the new end becomes the last one, and its
// page is shown.
void remove_title_file(int32_t index, int32_t& selected, int16_t& page, int32_t per_page) {
    // With five names and the last one chosen, deleting it makes selected 4 >= 4, so it becomes 3.
    // Deleting the chosen one from the middle keeps the number, which then means the following
    // file. An emptied list gives -1 and page 0. The index is taken by value because callers pass
    // the selection's own value, which changes here.
    title.title_files.erase(title.title_files.begin() + index);
    if (selected >= count_title_files()) {
        selected = count_title_files() - 1;
        page = static_cast<int16_t>(selected < 0 ? 0 : selected / per_page);
    }
}

TitleList make_definition_list() {
    // One row lower than the other lists, as the first row holds the entry for a new definition.
    return {interface_layout.right_list_y + interface_layout.right_list_spacing, DEFINITIONS_PER_PAGE,
            &title.definition_page};
}
TitleList make_universe_list() { return {interface_layout.right_list_y, FILES_PER_PAGE, &title.universe_page}; }
TitleList make_save_list() { return {interface_layout.right_list_y, FILES_PER_PAGE, &title.save_page}; }

bool is_mouse_on_left_item(int32_t row_y) { return is_mouse_in(make_left_item_zone(row_y)); }

// ---- New universe -------------------------------------------------------------------------------

void set_list(StringList& list, std::initializer_list<const char*> names) {
    list.clear();
    for (const char* name : names) list.emplace_back(name);
}

// The chosen ".def" file, after the edits of the one chosen before were written to it.
void choose_definition(int32_t index) {
    // Comes before the read because both use edited_definition, and the read would overwrite
    // unsaved edits. Choosing the same entry again therefore saves and reloads it. With -1 chosen
    // there is no file, and the edits made so far give way to what is read.
    if (title.selected_definition >= 0 && title.selected_definition < count_title_files())
        write_definition_text(title.title_files[static_cast<size_t>(title.selected_definition)],
                              title.edited_definition);
    title.selected_definition = index;
    if (!read_definition_text(title.title_files[static_cast<size_t>(index)], title.edited_definition)) {
        fail_title("Universe Definition Load Failed");
        return;
    }
    play_title_sound(SOUND_BUTTON);
}

bool is_definition_chosen() {
    return title.selected_definition >= 0 && title.selected_definition < count_title_files();
}

void copy_definition_file() {
    std::string name = is_definition_chosen() ? title.title_files[static_cast<size_t>(title.selected_definition)]
                                              : make_definition_file_name(title.edited_definition.name);
    make_unique_file_name(name, title.title_files);
    // Writes the definition as edited, not the bytes of the chosen file, so the copy also holds
    // changes the original has not been given. selected_definition is left alone.
    write_definition_text(name, title.edited_definition);
    play_title_sound(SOUND_BUTTON);
}

// Needs a chosen definition, which click_new_universe checks, because the index is used at once.
// After the removal the selection names a neighbour, whose text is loaded; if none is left it is
// -1, and edited_definition lives on as a new definition.
void delete_definition_file() {
    const int32_t index = title.selected_definition;
    delete_game_file(game_path(SAVE_FOLDER, title.title_files[static_cast<size_t>(index)]));
    remove_title_file(index, title.selected_definition, title.definition_page, DEFINITIONS_PER_PAGE);
    if (is_definition_chosen() &&
        !read_definition_text(title.title_files[static_cast<size_t>(title.selected_definition)],
                              title.edited_definition)) {
        fail_title("Universe Definition Load Failed");
        return;
    }
    play_title_sound(SOUND_BUTTON);
}

void create_the_universe() {
    title.title_state = TITLE_UNIVERSE_READY;
    title.chose_old_universe = 0;
    // A new definition has no file yet, so it gets a unique name. The selection then takes the
    // last index, where the new name is expected, and the page follows, so that Back from the
    // ready screen finds it chosen.
    if (!is_definition_chosen()) {
        std::string name = make_definition_file_name(title.edited_definition.name);
        make_unique_file_name(name, title.title_files);
        title.selected_definition = count_title_files() - 1;
        title.definition_page = static_cast<int16_t>(title.selected_definition / DEFINITIONS_PER_PAGE);
    }
    write_definition_text(title.title_files[static_cast<size_t>(title.selected_definition)], title.edited_definition);
    create_universe(title.edited_definition);
    show_title_panel(PANEL_PLAIN, true, SOUND_TITLE_PLACE);
}

// Copies and deletions may have changed the folder, so the flag that greys the menu's second item
// is taken afresh.
void back_to_universe_menu() {
    title.title_state = TITLE_UNIVERSE_MENU;
    check_universe_files();
    return_to_menu_panel();
}

// ---- Old universes ------------------------------------------------------------------------------

bool is_universe_chosen() { return title.selected_universe >= 0 && title.selected_universe < count_title_files(); }
// Hands out a reference into title_files with no range check: ask is_universe_chosen first, and
// take a copy before the list changes.
const std::string& get_chosen_universe() { return title.title_files[static_cast<size_t>(title.selected_universe)]; }

void probe_chosen_universe() {
    if (!probe_universe_file(get_chosen_universe(), universe_definition)) fail_title("Unistat Load Failed");
}

void copy_universe_file() {
    if (!is_universe_chosen()) return;
    // A copy, since make_unique_file_name is handed the list and a reference into it could go
    // stale.
    const std::string from = get_chosen_universe();
    std::string name = from;
    make_unique_file_name(name, title.title_files);
    // Only the universe file is copied; a life file beside it is not.
    copy_game_file(game_path(SAVE_FOLDER, from), game_path(SAVE_FOLDER, name));
    play_title_sound(SOUND_BUTTON);
}

void delete_universe_file() {
    if (!is_universe_chosen()) return;
    const std::string name = get_chosen_universe();
    delete_game_file(game_path(SAVE_FOLDER, name));
    // The life belongs to the universe and goes with it; its file is looked for first, as a
    // universe may have none.
    const std::string life = life_file_name_of(name);
    if (game_file_exists(game_path(SAVE_FOLDER, life))) delete_game_file(game_path(SAVE_FOLDER, life));
    remove_title_file(title.selected_universe, title.selected_universe, title.universe_page, FILES_PER_PAGE);
    // The selection is -1 now, so the probe below would index outside the list; with nothing to
    // choose from, the menu takes over.
    if (title.title_files.empty()) {
        back_to_universe_menu();
        return;
    }
    if (!probe_universe_file(get_chosen_universe(), universe_definition)) {
        fail_title("Unistat Load Failed");
        return;
    }
    play_title_sound(SOUND_BUTTON);
}

// A universe with a life under way is loaded with true as the second argument, and the title state
// is not touched here. Without one, the ready screen follows, and chose_old_universe tells it
// whose name to show and where Back leads.
void choose_old_universe_life() {
    if (!is_universe_chosen()) return;
    if (title.universe_has_life) {
        play_title_sound(SOUND_BUTTON);
        if (!load_universe(get_chosen_universe(), true)) fail_title("Universe Load Failed");
        return;
    }
    title.title_state = TITLE_UNIVERSE_READY;
    title.chose_old_universe = 1;
    if (!load_universe(get_chosen_universe(), false)) {
        fail_title("Universe Load Failed");
        return;
    }
    show_title_panel(PANEL_PLAIN, true, SOUND_TITLE_PLACE);
}

void draw_seen_lives() {
    const int32_t y = interface_layout.old_status_y;
    if (title.universe_has_life) {
        // A life under way flickers in every colour.
        const float blue = static_cast<float>(random_below(256)) * 0.003921569f;
        // The factor is about 1/255, so a draw of 255 becomes 1.0; drawing anew on each frame
        // makes the flicker.
        const float green = static_cast<float>(random_below(256)) * 0.003921569f;
        const float red = static_cast<float>(random_below(256)) * 0.003921569f;
        glColor3f(red, green, blue);
        draw_title_text(FONT_L, "Gorza is watching a life unfold here now.", interface_layout.left_x, y);
        return;
    }
    draw_left_text(describe_life_count(universe_definition.life_count).c_str(), y);
}

}  // namespace

// Starts from an empty list and keeps only names that is_plain_file_name accepts. Page and
// selection are not reset here; the caller sets them along with the list.
void list_title_files(const char* extension) {
    title.title_files.clear();
    for (std::string& name : list_game_folder(SAVE_FOLDER, extension))
        if (is_plain_file_name(name)) title.title_files.push_back(std::move(name));
}

// The result can clash with an existing file, so callers pass it through make_unique_file_name.
std::string make_definition_file_name(const char* universe_name) {
    return make_universe_file_stem(universe_name) + ".def";
}

std::string describe_life_count(int32_t life_count) {
    // 0 and 1 need their own sentences; after them 2 to 19 are spelled out and the rest take
    // digits, so 19 gives "nineteen" and 20 gives "20".
    if (life_count == 0) return "Gorza has shown little interest in this universe.";
    if (life_count == 1) return "Gorza has watched a life unfold here.";
    const std::string number =
        life_count >= 2 && life_count <= 19 ? LIFE_COUNT_WORDS[life_count - 2] : std::to_string(life_count);
    return "Gorza has watched " + number + " lives unfold here.";
}

void set_new_universe_defaults(UniverseDefinition& definition) {
    // Zeroing the whole field and copying at most size - 1 characters keeps a terminator at the
    // end whatever the default name's length.
    std::memset(definition.name, 0, sizeof definition.name);
    std::strncpy(definition.name, NEW_UNIVERSE_NAME, sizeof definition.name - 1);
    // The millisecond count sets the random state, so it depends on the moment of the visit. The
    // seeds are drawn in a fixed order, which decides which field gets which draw.
    random_state = static_cast<int32_t>(app_hooks.tick_count());
    definition.land_seed = step_random();
    definition.star_seed = step_random();
    definition.style_seed = step_random();
    definition.field_seed = step_random();
    definition.eco_seed = step_random();
    definition.creature_files.clear();
    for (const char* name : DEFAULT_CREATURE_FILES) definition.creature_files.emplace_back(name);
    for (StringList* list : {&definition.clade_files, &definition.material_files, &definition.color_files,
                             &definition.symbol_files, &definition.field_files, &definition.material_class_files,
                             &definition.reaction_files, &definition.spell_files, &definition.magic_art_files,
                             &definition.ability_files, &definition.item_class_files})
        set_list(*list, {"stock"});
}

// ---- Universe menu ------------------------------------------------------------------------------

void draw_universe_menu() {
    const int32_t* rows = interface_layout.universe_menu_y;
    draw_centred_item("Create a New Universe", rows[0]);
    draw_centred_item("Load an Old Universe", rows[1], title.any_universe_file != 0);
    draw_centred_item("Back", rows[2]);
}

void click_universe_menu() {
    const int32_t* rows = interface_layout.universe_menu_y;
    if (is_mouse_in(make_centred_item_zone(rows[0]))) {
        title.title_state = TITLE_NEW_UNIVERSE;
        title.definition_page = 0;
        // -1 starts with a new definition rather than the first file, so no file has to be read;
        // the defaults are set afresh on each visit.
        title.selected_definition = -1;
        list_title_files(".def");
        set_new_universe_defaults(title.edited_definition);
        title.typing_universe_name = 0;
        show_title_panel(PANEL_SPLIT, true, SOUND_TITLE_PLACE);
    } else if (title.any_universe_file && is_mouse_in(make_centred_item_zone(rows[1]))) {
        // The state changes only after the list proves non-empty, since front() and the
        // old-universe screen need an entry.
        list_title_files(".uni");
        // The universes went away since the menu was shown: nothing to list.
        if (title.title_files.empty()) {
            title.any_universe_file = 0;
            return;
        }
        title.title_state = TITLE_OLD_UNIVERSE;
        title.universe_page = 0;
        title.selected_universe = 0;
        if (!probe_universe_file(title.title_files.front(), universe_definition)) {
            fail_title("Unistat Load Failed");
            return;
        }
        show_title_panel(PANEL_SPLIT, true, SOUND_TITLE_PLACE);
    } else if (is_mouse_in(make_centred_item_zone(rows[2]))) {
        title.title_state = TITLE_MAIN_MENU;
        check_title_files();
        play_title_sound(SOUND_BUTTON);
    }
}

// ---- New universe -------------------------------------------------------------------------------

void draw_new_universe() {
    const InterfaceLayout& l = interface_layout;
    draw_left_text("The universe is inchoate...", l.narration_y);
    std::string name_line = std::string("Universe Name: ") + title.edited_definition.name;
    // The cursor shows during the second half of each second: 250 ms leaves it out, 750 ms draws
    // it.
    if (title.typing_universe_name && app_hooks.tick_count() % 1000 > 499) name_line += "_";
    draw_left_item(name_line.c_str(), l.button_y[0]);
    draw_left_item("Details", l.button_y[1]);
    draw_left_item("Create The Universe", l.lower_button_y[0]);
    draw_left_item("Back", l.lower_button_y[1]);

    // The header is the choice of a new definition: white while it is chosen, else an item.
    if (!is_definition_chosen())
        glColor3f(1.0f, 1.0f, 1.0f);
    else if (is_mouse_in(make_right_list_zone(l.right_list_y)))
        glColor3f(1.0f, hover_pulse, hover_pulse);
    else
        glColor3f(0.5f, 0.5f, 0.5f);
    draw_title_text(FONT_S, is_definition_chosen() ? "Make a New Universe" : "Making a New Universe", l.right_list_x,
                    l.right_list_y);
    draw_title_list(make_definition_list(), title.selected_definition);
    draw_file_buttons(is_definition_chosen());
}

void click_new_universe() {
    const InterfaceLayout& l = interface_layout;
    if (is_mouse_on_left_item(l.button_y[0])) {
        // From here type_universe_name accepts keys, until Details, Back on the ready screen or a
        // fresh visit from the menu turns it off.
        title.typing_universe_name = 1;
        play_title_sound(SOUND_BUTTON);
    }
    if (is_mouse_on_left_item(l.button_y[1])) {
        title.typing_universe_name = 0;
        title.title_state = TITLE_DEFINITION_PANEL;
        title.chose_old_universe = 0;
        show_title_panel(PANEL_FULL, true, SOUND_TITLE_PLACE);
        return;
    }
    if (is_mouse_in_list_column()) {
        const TitleList list = make_definition_list();
        // Only the selection changes. edited_definition stays as it is, so a chosen file can serve
        // as the start of a new one.
        if (is_mouse_in(make_right_list_zone(l.right_list_y))) {
            title.selected_definition = -1;
            play_title_sound(SOUND_BUTTON);
        }
        const int32_t entry = find_entry_under_mouse(list);
        if (entry >= 0) {
            choose_definition(entry);
            if (title.title_state != TITLE_NEW_UNIVERSE) return;
        }
        click_page_arrows(list);
    }
    if (is_mouse_in(make_split_button_zone())) copy_definition_file();
    // The chosen test comes first because delete_definition_file indexes the list without one of
    // its own.
    if (is_definition_chosen() && is_mouse_on_delete_button()) delete_definition_file();
    if (is_mouse_on_left_item(l.lower_button_y[0])) {
        create_the_universe();
        return;
    }
    if (is_mouse_on_left_item(l.lower_button_y[1])) back_to_universe_menu();
}

void type_universe_name(int key) {
    if (!title.typing_universe_name) return;
    edit_text_field(title.edited_definition.name, key, static_cast<int32_t>(UNIVERSE_NAME_SIZE));
}

// ---- Old universes ------------------------------------------------------------------------------

void draw_old_universe() {
    const InterfaceLayout& l = interface_layout;
    draw_left_text(OLD_UNIVERSE_NARRATION, l.narration_y);
    draw_left_text((std::string("Universe Name: ") + universe_definition.name).c_str(), l.button_y[0]);
    draw_seen_lives();
    draw_left_item(title.universe_has_life ? "Resume This Life" : "Start a New Life Here", l.old_choice_y[0]);
    draw_left_item("Back", l.old_choice_y[1]);
    draw_title_list(make_universe_list(), title.selected_universe);
    draw_file_buttons(true);
}

void click_old_universe() {
    const InterfaceLayout& l = interface_layout;
    if (is_mouse_in_list_column()) {
        const TitleList list = make_universe_list();
        const int32_t entry = find_entry_under_mouse(list);
        if (entry >= 0) {
            title.selected_universe = entry;
            probe_chosen_universe();
            if (title.title_state != TITLE_OLD_UNIVERSE) return;
            play_title_sound(SOUND_BUTTON);
        }
        click_page_arrows(list);
    }
    if (is_mouse_in(make_split_button_zone())) copy_universe_file();
    if (is_mouse_on_delete_button()) {
        delete_universe_file();
        // Deleting the last universe has moved the title to the universe menu; going on would test
        // this click against items no longer shown.
        if (title.title_state != TITLE_OLD_UNIVERSE) return;
    }
    if (is_mouse_on_left_item(l.old_choice_y[0])) {
        choose_old_universe_life();
        return;
    }
    if (is_mouse_on_left_item(l.old_choice_y[1])) back_to_universe_menu();
}

// ---- Ready for a character ----------------------------------------------------------------------

void draw_universe_ready() {
    const InterfaceLayout& l = interface_layout;
    const std::string line = title.chose_old_universe
                                 ? std::string("Gorza's attention turns to ") + universe_definition.name + "."
                                 : std::string(title.edited_definition.name) + " has been formed.";
    draw_left_text(line.c_str(), l.narration_y);
    draw_left_item("Create Your Character", l.character_row_y[0]);
    draw_left_item("Back", l.lower_button_y[1]);
}

void click_universe_ready() {
    const InterfaceLayout& l = interface_layout;
    if (is_mouse_on_left_item(l.character_row_y[0])) {
        // The name can have been erased while typing, so it gets the default before a character is
        // made.
        if (title.edited_definition.name[0] == '\0')
            std::strncpy(title.edited_definition.name, NEW_UNIVERSE_NAME, sizeof title.edited_definition.name - 1);
        enter_character_creation();
        return;
    }
    if (is_mouse_on_left_item(l.lower_button_y[1])) {
        // Keys typed after the return would otherwise go on changing the name.
        title.typing_universe_name = 0;
        // title_files still holds the list of the screen being returned to, so its page and
        // selection fit without a new listing. Both panels fill the same rectangle, hence no
        // background repair.
        title.title_state = title.chose_old_universe ? TITLE_OLD_UNIVERSE : TITLE_NEW_UNIVERSE;
        show_title_panel(PANEL_SPLIT, false, SOUND_TITLE_REMOVE);
    }
}

// ---- Saved lives --------------------------------------------------------------------------------

void draw_load_game() {
    const InterfaceLayout& l = interface_layout;
    draw_left_text(OLD_UNIVERSE_NARRATION, l.narration_y);
    draw_left_text(save_header.character_name, l.saved_life_y[0]);
    draw_left_text((std::string(save_header.species_name) + " " + save_header.caste_name).c_str(), l.saved_life_y[1]);
    draw_left_item("Resume This Life", l.lower_button_y[0]);
    draw_left_item("Back", l.lower_button_y[1]);
    draw_title_list(make_save_list(), title.selected_save);
}

void click_load_game() {
    const InterfaceLayout& l = interface_layout;
    if (is_mouse_in_list_column()) {
        const TitleList list = make_save_list();
        const int32_t entry = find_entry_under_mouse(list);
        if (entry >= 0) {
            title.selected_save = entry;
            // The header is read at once, as draw_load_game shows the character from save_header
            // on the next frame.
            if (!read_save_header(title.title_files[static_cast<size_t>(entry)], save_header)) {
                fail_title("Save Load Failed");
                return;
            }
            play_title_sound(SOUND_BUTTON);
        }
        click_page_arrows(list);
    }
    if (is_mouse_on_left_item(l.lower_button_y[0]) && title.selected_save >= 0 &&
        title.selected_save < count_title_files()) {
        play_title_sound(SOUND_BUTTON);
        const std::string& life = title.title_files[static_cast<size_t>(title.selected_save)];
        // Swaps the four-character extension: "abc.sav" has 7 characters, so the first 3 stay and
        // the result is "abc.uni". A name under 4 characters keeps nothing, as the unsigned
        // subtraction would wrap round.
        const std::string universe = life.substr(0, life.size() >= 4 ? life.size() - 4 : 0) + ".uni";
        if (!load_universe(universe, true)) fail_title("Universe Load Failed");
        return;
    }
    if (is_mouse_on_left_item(l.lower_button_y[1])) {
        title.title_state = TITLE_MAIN_MENU;
        check_title_files();
        return_to_menu_panel();
    }
}
