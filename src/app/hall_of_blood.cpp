/*
 * Shows the list of past lives and, on entry, can add the life that just ended. Opening reads the
 * file into the shared high_scores table, inserts the player's name and counters, and rewrites the
 * file if the life found a place. Drawing then only reads that table, until ENTER empties it
 * together with the world and hands over to the title.
 */
#include "app/hall_of_blood.h"

#include <GL/gl.h>

#include <string>

#include "app/flat_drawing.h"
#include "app/high_scores.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/title_screen.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "save/world_teardown.h"
#include "sim/creature.h"

namespace {

constexpr int HALL_HEADING_FONT = FONT_L;
constexpr int HALL_ROW_FONT = FONT_M;
constexpr int32_t HALL_BRIGHT_ROWS = 5;

// Gives null when there is no player creature or when player_mind_index lies outside its minds. A
// negative index turns into a huge size_t, so the one comparison catches it too.
const CreatureMind* find_player_mind() {
    const Creature* player = find_player_creature();
    if (!player) return nullptr;
    const size_t mind = static_cast<size_t>(player_mind_index);
    return mind < player->minds.size() ? player->minds[mind].get() : nullptr;
}

void record_ended_life() {
    const CreatureMind* mind = find_player_mind();
    if (!mind) return;
    const std::string name = mind->name ? *mind->name : std::string();
    // A negative result means the list was full of scores at least as high, so the file needs no
    // rewriting.
    if (insert_high_score(high_scores, name, score_player_life(), life_counters_of_mind({mind->tally1, mind->tally2, mind->tally3, mind->tally4})) < 0) return;
    // A file that cannot be written keeps the old list; the new entry is shown all the same.
    write_high_score_file(high_scores);
}

void set_row_colour(int32_t i) {
    // The order of the tests matters: in a list of 4 the last row is still bright, while in a list
    // of 12 row 11 gets the brown, unless it is the new entry.
    if (i == high_scores.new_entry) {
        // The life just recorded flickers in every colour.
        const float blue = static_cast<float>(random_below(256)) * 0.003921569f;
        const float green = static_cast<float>(random_below(256)) * 0.003921569f;
        const float red = static_cast<float>(random_below(256)) * 0.003921569f;
        glColor3f(red, green, blue);
    } else if (i < HALL_BRIGHT_ROWS) {
        glColor3f(1.0f, 0.0f, 1.0f);
    } else if (i == high_scores.count - 1) {
        glColor3f(0.7f, 0.3f, 0.1f);
    } else {
        glColor3f(0.6f, 0.0f, 0.0f);
    }
}

}  // namespace

// Stand-in until minds carry their skill records: every life scores 0.
int32_t score_player_life() { return 0; }

void open_hall_of_blood(bool record_life) {
    host_trace(std::string("open_hall_of_blood ") + (record_life ? "1" : "0"));
    if (current_song != SONG_TITLE) {
        stop_songs();
        play_song(SONG_TITLE);
    }
    // Reading empties the table first, so it has to come before the ended life is inserted.
    read_high_score_file(high_scores);
    high_scores.new_entry = -1;
    if (record_life) record_ended_life();
    begin_flat_drawing();
    for (int i = 0; i < 2; ++i) {
        clear_flat_frame(0.0f, 0.0f, 0.0f);
        draw_frame();
        swap_frame();
    }
}

void draw_hall_of_blood() {
    const InterfaceLayout& l = interface_layout;
    // The frame is drawn whole each time: what a swap leaves in the back buffer is not defined.
    begin_flat_drawing();
    clear_flat_frame(0.0f, 0.0f, 0.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glRasterPos2i(l.hall_x, l.hall_heading_y);
    draw_text(HALL_HEADING_FONT, "GORZA'S HALL OF BLOOD");
    const int32_t count = high_scores.count < HIGH_SCORE_SLOTS ? high_scores.count : HIGH_SCORE_SLOTS;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t y = l.hall_first_row_y + i * l.hall_row_spacing;
        // OpenGL takes the raster colour from the current colour when glRasterPos is called, so
        // the colour must be set before the position; a later glColor would not reach this text.
        set_row_colour(i);
        glRasterPos2i(l.hall_x, y);
        draw_text(HALL_ROW_FONT, text_or_empty(high_scores.names[static_cast<size_t>(i)]));
        glRasterPos2i(l.hall_score_x, y);
        draw_text(HALL_ROW_FONT, std::to_string(high_scores.scores[static_cast<size_t>(i)]).c_str());
    }
}

void handle_hall_of_blood_key(uint32_t message, int32_t key) {
    host_trace("handle_hall_of_blood_key " + std::to_string(message) + " " + std::to_string(key));
    if (message == WM_KEYDOWN && key == VK_RETURN) {
        clear_high_scores(high_scores);
        clear_world(CLEAR_EVERYTHING);
        // Set before draw_frame below, which picks the screen by mode and so already draws the
        // title.
        program_mode = MODE_TITLE;
        enter_title_screen();
    }
    draw_frame();
    swap_frame();
}
