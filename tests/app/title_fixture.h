// The title on a temporary game root: files in its save/ folder, clicks at window positions,
// and the sounds and boxes that came of them.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/fixture_stock.h"

#include "app/interface_layout.h"
#include "app/title_items.h"
#include "app/title_panels.h"
#include "app/title_universe.h"
#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "platform/sound.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "save/universe_sections.h"
#include "save/world_tree_file.h"
#include "world/universe_state.h"

namespace test_title {

namespace fs = std::filesystem;

inline std::vector<uint8_t> make_universe_bytes(const char* name, int32_t life_count = 0, int32_t version = 45100) {
    UniverseDefinition d;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.creature_files.emplace_back("human");
    d.land_seed = 11;
    d.life_count = life_count;
    ByteWriter out;
    out.write_i32(version);
    write_universe_definition(out, d);
    // The rest of a universe with nothing in it: a header naming no definition files, then
    // every section empty.
    UniverseState state;
    write_universe_header(out, state);
    out.write_i32(0);  // species
    out.write_i32(0);  // next item id
    out.write_i32(0);  // next item serial
    write_world_items(out);
    write_grasp_sets(out);
    out.write_i32(0);  // item section
    out.write_i32(0);  // grasp set section
    write_fighting_styles(out, {});
    write_world_tree(out, state);
    write_named_records(out, {});
    return out.bytes();
}

inline std::vector<uint8_t> make_life_bytes(const char* character, const char* species, const char* caste,
                                            int32_t version = 45100) {
    char header[3][80] = {};
    std::snprintf(header[0], 80, "%s", character);
    std::snprintf(header[1], 80, "%s", species);
    std::snprintf(header[2], 80, "%s", caste);
    ByteWriter out;
    out.write_i32(version);
    out.write_bytes(header, sizeof header);
    return out.bytes();
}

class TitleTest : public test_spine::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        old_root_ = game_root();
        char pattern[] = "/tmp/vessmark-title-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        set_game_root(root_);
        fs::create_directories(root_ + "/save");
        // Creating a universe loads the definitions the default definition names.
        fs::create_directories(root_ + "/stock");
        ASSERT_TRUE(write_fixture_default_stock(root_ + "/stock"));
        old_sound_ = sound_enabled;
        sound_enabled = 1;  // the sound layer then traces every sample asked for
        forget_title_artwork();
        universe_definition = UniverseDefinition{};
        universe_file_name.clear();
        save_header = SaveHeader{};
        clear_recorded_boxes();
        program_mode = MODE_TITLE;
    }
    void TearDown() override {
        sound_enabled = old_sound_;
        set_game_root(old_root_);
        std::error_code ec;
        fs::remove_all(root_, ec);
        SpineTest::TearDown();
    }

    // Enters the title (after the files a test put in place) and forgets what that traced.
    void enter() {
        enter_title_screen();
        clear_traced_lines();
        clear_recorded_boxes();
    }

    std::string save_path(const std::string& name) const { return root_ + "/save/" + name; }
    void put_file(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(save_path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void put_text(const std::string& name, const std::string& text) {
        put_file(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    bool has_file(const std::string& name) const { return fs::exists(save_path(name)); }
    std::string read_text(const std::string& name) const {
        std::vector<uint8_t> bytes;
        read_whole_file(save_path(name), bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> saved_files(const std::string& extension) const {
        return list_game_folder("save", extension);
    }

    // A left click at a window position (the window procedure stored the position first).
    void click(int x, int y) {
        title.title_mouse_x = static_cast<int16_t>(x);
        title.title_mouse_y = static_cast<int16_t>(y);
        handle_title_input(WM_LBUTTONDOWN, MK_LBUTTON, make_lparam(x, y));
    }
    void click_left_item(int32_t row_y) { click(interface_layout.left_x, row_y); }
    void click_centred_item(int32_t row_y) { click(interface_layout.centre_x, row_y); }
    // Entry i of the shown page of a list whose first row is at first_row_y.
    void click_list_row(int32_t first_row_y, int i) {
        click(interface_layout.right_list_x + 10, first_row_y + interface_layout.right_list_spacing * i);
    }
    void click_definition_entry(int i) { click_list_row(interface_layout.right_list_y + 20, i); }
    void click_universe_entry(int i) { click_list_row(interface_layout.right_list_y, i); }
    void click_split() { click(interface_layout.split_button_x + 5, interface_layout.split_button_y - 10); }
    void click_delete() { click(interface_layout.delete_button_x + 5, interface_layout.delete_button_y - 5); }
    void click_next_page() { click(interface_layout.list_down_x + 5, interface_layout.list_down_y - 5); }
    void click_previous_page() { click(interface_layout.list_up_x + 5, interface_layout.list_up_y - 5); }
    void type_keys(const std::string& keys) {
        for (char c : keys) handle_title_input(WM_KEYDOWN, static_cast<uint32_t>(c), 0);
    }

    size_t sounds(int32_t sample) const {
        return test_spine::count_traces("sound play_sound " + std::to_string(sample));
    }
    size_t all_sounds() const { return test_spine::count_traces("sound play_sound "); }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const RecordedBox& b : recorded_boxes()) texts.push_back(b.text + " | " + b.caption);
        return texts;
    }
    uint8_t picture_state(int x, int y) const {
        return title_picture[title_pixel_index(x, TITLE_PICTURE_HEIGHT - 1 - y) * 4 + 3];
    }

    std::string root_;

private:
    std::string old_root_;
    uint8_t old_sound_ = 0;
};

}  // namespace test_title
