// A new life begun from the character-creation screen's "Begin" on the stock universe: the
// player on land, the world view under the awakening text, the clock, the song and the magic
// skills the player starts with.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/app_hooks.h"
#include "app/game_tick.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/new_life.h"
#include "app/title_fire.h"
#include "app/title_screen.h"
#include "defs/species.h"
#include "magic/magic_art.h"
#include "magic/magic_art_removal.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/game_view_state.h"
#include "save/universe_definition.h"
#include "sim/creature.h"
#include "sim/world_clock.h"
#include "support/gl_context.h"
#include "support/stock_world.h"
#include "ui/prompts.h"
#include "ui/screen_stack.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"

namespace {

// Lets the text checks ignore padding on the right. The empty test comes first because back() on
// an empty string is undefined; a string of blanks alone comes back empty.
std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The hooks are plain functions without captures, so the reading they return has to live at
// namespace scope. Time stands still unless a test changes it, which makes tick stamps exact.
uint32_t clock_reading = 0;
uint32_t read_clock() { return clock_reading; }
// Answers "not held" for whatever key is asked, so the real keyboard cannot influence a tick.
int16_t no_keys_held(int) { return 0; }

// Each test starts on the character-creation screen of a freshly made stock universe, with title
// leftovers planted in the globals. The tests then act through handle_title_input() as a player
// would and read the globals back. TearDown has to undo all of it, because the world, the hooks
// and the screens are shared by the whole program.
class NewLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp at once, but TearDown still runs. Both skips come before
        // folder_ is made, so a null folder_ tells TearDown that nothing was set up.
        if (!stock_folder_ready()) GTEST_SKIP() << "the build's stock folder holds no default stock files";
        if (!open_test_gl_context(640, 480)) GTEST_SKIP() << "no offscreen GL context";
        // Saved before folder_ exists, so whenever TearDown gets past its null check these copies
        // hold real values to restore.
        saved_hooks_ = app_hooks;
        saved_mode_ = program_mode;
        saved_sound_ = sound_enabled;
        folder_ = std::make_unique<TemporaryGameFolder>();
        ASSERT_TRUE(folder_->make());
        sinks_ = std::make_unique<RecordingWorldSinks>();
        create_stock_universe(StockUniverseSeeds{}, 40417);
        ASSERT_FALSE(universe_state.world_list.empty());
        ASSERT_FALSE(species_table.empty());
        // An arbitrary reading that the new view's last_input_tick is later compared with.
        clock_reading = 73219;
        app_hooks.tick_count = read_clock;
        app_hooks.key_state = no_keys_held;
        screen_width = 640;
        screen_height = 480;
        // Needs the window size set just above; the clicks take their rows from the layout this
        // computes.
        layout_interface();
        program_mode = MODE_TITLE;
        // These start values differ from what a new life must leave, so the checks fail if "Begin"
        // does not touch them: the prompt must go to PROMPT_NONE, the armed flag to 1 and the time
        // away from 512345.
        prompt_state = PROMPT_REALLY_QUIT;
        unconscious_prompt_armed = 0;
        time_of_day = 512345;
        sound_enabled = 1;
        current_song = SONG_TITLE;
        // What the title leaves behind when a life begins.
        title_sparks.push_back(std::make_unique<TitleSpark>());
        // The contents do not matter, only that the buffers are not empty: "Begin" is expected to
        // release them.
        title_picture.assign(64, 7);
        title_burn_timers.assign(64, 3);
        title.title_files = {"first.uni", "second.uni"};
        add_log_message("&WAn old message.");
        // Comes last so that the screen opens on the finished world, layout and mode.
        enter_character_creation();
    }

    void TearDown() override {
        // Nothing to undo after a skip, and the saved values would be mere defaults.
        if (!folder_) return;
        // Empties the stack from the front. The data is freed before the erase, since the entry
        // that points to it is gone afterwards.
        while (!screen_stack.empty()) {
            free_screen_data(*screen_stack.front());
            screen_stack.erase(screen_stack.begin());
        }
        clear_message_log();
        // The world goes while the sinks and the folder still exist; they are released only after
        // it, in the reverse order of SetUp.
        tear_down_stock_world();
        sinks_.reset();
        folder_.reset();
        destroy_creation_request(new_character_request);
        app_hooks = saved_hooks_;
        program_mode = saved_mode_;
        sound_enabled = saved_sound_;
        // No song counts as current for the next test, whatever this one started.
        current_song = -1;
        prompt_state = PROMPT_NONE;
    }

    // A left click on the "Begin" row of character creation.
    static void click_begin() {
        // The click's place comes from these two fields, not from the message, whose parameters
        // are both 0. The y lies 5 above the row's layout position, so it follows the layout if
        // the row moves.
        title.title_mouse_x = 60;
        title.title_mouse_y = static_cast<int16_t>(interface_layout.lower_button_y[0] - 5);
        handle_title_input(WM_LBUTTONDOWN, 0, 0);
    }

    // Entry 0 is the species a player gets when "Begin" is clicked without choosing one, so
    // renaming it changes the player's species name.
    static void rename_first_species(const char* name) { species_table[0]->name = std::string(name); }

    std::unique_ptr<TemporaryGameFolder> folder_;
    std::unique_ptr<RecordingWorldSinks> sinks_;
    AppHooks saved_hooks_{};
    int16_t saved_mode_ = MODE_TITLE;
    uint8_t saved_sound_ = 0;
};

TEST_F(NewLifeTest, BeginOpensTheAwakeningTextOverTheWorldViewOfAPlayerOnLand) {
    // Read before the click, because the check is that the count rises by exactly one.
    const int32_t lives = universe_definition.life_count;
    click_begin();

    EXPECT_EQ(program_mode, MODE_GAME);
    EXPECT_NE(time_of_day, 512345);  // drawn afresh for the start day
    EXPECT_EQ(universe_definition.life_count, lives + 1);
    EXPECT_EQ(prompt_state, PROMPT_NONE);
    EXPECT_EQ(unconscious_prompt_armed, 1);
    EXPECT_TRUE(message_log.empty());
    EXPECT_TRUE(title_sparks.empty());
    EXPECT_TRUE(title_picture.empty());
    EXPECT_TRUE(title_burn_timers.empty());
    EXPECT_TRUE(title.title_files.empty());

    // Exactly the awakening text in front of the world view.
    ASSERT_EQ(screen_stack.size(), 2u);
    // The front of the stack is the top screen. The types are asserted, not just expected, because
    // the casts of the data pointers below are valid only for these types.
    ASSERT_EQ(screen_stack.front()->type, SCREEN_TEXT_LINES);
    ASSERT_EQ(screen_stack.back()->type, SCREEN_GAME_VIEW);
    const auto& lines = *static_cast<const TextLinesScreen*>(screen_stack.front()->data);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(without_trailing_blanks(lines[0]), "&cWYou awaken somewhere in the wilderness.");
    // The middle line is empty apart from the prefix that all three lines carry.
    EXPECT_EQ(without_trailing_blanks(lines[1]), "&cW");
    EXPECT_EQ(without_trailing_blanks(lines[2]), "&cWPress Enter to Begin");

    // The player: the first entry (the streamed creatures come after it), unnamed at "Begin",
    // standing on a loaded tile with its marker.
    ASSERT_FALSE(creature_list.empty());
    EXPECT_EQ(player_index, 0);
    const CreatureEntry& player = *creature_list.front();
    const Creature& creature = *player.handle->creature;
    EXPECT_EQ(player_creature_id, creature.id);
    EXPECT_EQ(player_mind_index, 0);
    EXPECT_EQ(*creature.minds[0]->name, "Nameless");
    EXPECT_EQ(creature.minds[0]->species, 0);
    EXPECT_EQ(creature.minds[0]->caste, 0);
    // The entry's handle must also be listed in creature_handles, as the same object and not an
    // equal copy.
    EXPECT_NE(std::find(creature_handles.begin(), creature_handles.end(), player.handle.get()), creature_handles.end());
    // The cast makes one comparison cover both ends: a block index of -1 becomes the largest
    // size_t and fails, just as one past the end does. The indexing below relies on it.
    ASSERT_LT(static_cast<size_t>(player.block_index), loaded_blocks.size());
    const TilePosition at{player.block_tile_x, player.block_tile_y, player.block_tile_z, player.block_index};
    EXPECT_TRUE(is_standable_tile(loaded_blocks, at));
    EXPECT_EQ(player.offset_x, 10.0f);
    EXPECT_EQ(player.offset_y, 10.0f);
    // The height is not fixed: it must equal the terrain under the player's own tile and offsets.
    EXPECT_EQ(player.offset_z, terrain_height_at(player));
    const auto& markers = loaded_blocks[static_cast<size_t>(player.block_index)]->creature_markers;
    // Counting, where a search would do for mere presence, also catches a second marker for the
    // player on the same tile.
    EXPECT_EQ(std::count_if(markers.begin(), markers.end(),
                            [&](const CreatureMarker& m) {
                                return m.creature_index == player_index && m.tile_x == player.block_tile_x &&
                                       m.tile_y == player.block_tile_y && m.tile_z == player.block_tile_z;
                            }),
              1);

    // The view as a life starts with it.
    const GameViewState& view = *static_cast<const GameViewState*>(screen_stack.back()->data);
    // The view opens on the player's own level in world coordinates, not on the level within the
    // block.
    EXPECT_EQ(view.view_level, player.world_tile_z);
    EXPECT_EQ(view.camera_yaw, 0.0f);
    EXPECT_EQ(view.camera_elevation, 1.0f);
    EXPECT_EQ(view.camera_distance, 250.0f);
    EXPECT_EQ(view.last_input_tick, 73219u);
    EXPECT_EQ(view.interface_redraw, 2);
    EXPECT_EQ(view.log_redraw, 2);
    EXPECT_EQ(view.mouse_x, -1);
    // Zero would not do for "nothing selected", since index 0 is the player.
    EXPECT_EQ(view.selected_creature, -1);
    EXPECT_EQ(view.log_scroll, -1);
    // Gathered in one array so that a failure can name its position. The order must match
    // expected_flags: index 2, for instance, is side_slot_count and must be 2.
    const uint8_t flags[9] = {view.bottom_panel_open, view.bottom_panel_size, view.side_slot_count,
                              view.side_slot1_kind,   view.side_slot2_kind,   view.mode_panel_open,
                              view.screen_panel_open, view.page_panel_open,   view.button_column_open};
    const uint8_t expected_flags[9] = {1, 0, 2, 1, 0, 1, 1, 1, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(flags[i], expected_flags[i]) << "panel byte " << i;
    // Baselines: the player's skills and attributes as the life begins.
    const CreatureMind& mind = *creature.minds[0];
    // Asserted because the loop indexes the snapshot by the mind's skill count; a shorter snapshot
    // would be read past its end.
    ASSERT_EQ(view.skill_snapshot.size(), mind.skills.size());
    for (size_t i = 0; i < mind.skills.size(); ++i) {
        EXPECT_EQ(view.skill_snapshot[i].kind, mind.skills[i]->kind);
        EXPECT_EQ(view.skill_snapshot[i].value.level, mind.skills[i]->value.level);
    }
    // The snapshot must equal the body's levels at this moment, so that later gains can be told
    // from the starting values.
    for (int i = 0; i < PHYSICAL_SNAPSHOT_COUNT; ++i)
        EXPECT_EQ(view.physical_snapshot[i], creature.body->physical[i].level);
    for (int i = 0; i < MENTAL_SNAPSHOT_COUNT; ++i) EXPECT_EQ(view.mental_snapshot[i], mind.mental[i].level);

    // Ticks without input leave the awakening text up; Enter closes it and leaves the world view.
    for (int i = 0; i < 3; ++i) run_game_tick(0, 0, 0);
    ASSERT_EQ(screen_stack.size(), 2u);
    EXPECT_EQ(screen_stack.front()->type, SCREEN_TEXT_LINES);
    run_game_tick(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(screen_stack.size(), 1u);
    EXPECT_EQ(screen_stack.front()->type, SCREEN_GAME_VIEW);
}

TEST_F(NewLifeTest, BackLeavesCharacterCreationWithoutALife) {
    title.title_mouse_x = 60;
    // Index 1 is the "Back" row; "Begin" is index 0 of the same array.
    title.title_mouse_y = static_cast<int16_t>(interface_layout.lower_button_y[1] - 5);
    handle_title_input(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(title.title_state, TITLE_UNIVERSE_READY);
    EXPECT_EQ(program_mode, MODE_TITLE);
    // The empty stack and creature list show that neither a view nor a player was made on the way
    // out.
    EXPECT_TRUE(screen_stack.empty());
    EXPECT_TRUE(creature_list.empty());
}

// Creatures of the dark start at midnight whatever the time drawn at "Begin"; others keep it.
TEST_F(NewLifeTest, SpeciesOfTheDarkStartAtMidnight) {
    struct Case {
        const char* species;
        bool midnight;
    };
    // The names show how the match works: letter case is ignored, as "sHADOW dEMON" counts, but
    // the whole name must agree, as the plural "Shadow Demons" does not.
    const Case cases[] = {{"sHADOW dEMON", true}, {"Face horror", true}, {"Shadow Demons", false}, {"Human", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.species);
        rename_first_species(c.species);
        // The draw "Begin" makes for the hour, repeated from the same state.
        const int32_t state = random_state;
        // Drawing changes random_state, so it is put back before the click. The comparison holds
        // only while the hour is the first number "Begin" draws from that state; an earlier draw
        // there would shift it.
        const int32_t drawn = random_below(864000);
        random_state = state;
        click_begin();
        // Stops here if no life began, before the time of an unstarted life is compared.
        ASSERT_EQ(screen_stack.size(), 2u);
        EXPECT_EQ(time_of_day, c.midnight ? 0 : drawn);
        // Back to character creation for the next case, on a fresh world.
        while (!screen_stack.empty()) {
            free_screen_data(*screen_stack.front());
            screen_stack.erase(screen_stack.begin());
        }
        // The old world is torn down before a new one is built, so that the next case does not
        // meet this case's player or blocks.
        tear_down_stock_world();
        create_stock_universe(StockUniverseSeeds{}, 40417);
        // The finished life left MODE_GAME behind, and character creation belongs to the title.
        program_mode = MODE_TITLE;
        enter_character_creation();
    }
}

TEST_F(NewLifeTest, TheWildernessSongStartsOnlyWhenItIsNotPlaying) {
    // Drops lines traced during SetUp, so only those caused by the click are examined.
    clear_traced_lines();
    // Replaces the title song set in SetUp: the game now believes the wilderness song is already
    // playing.
    current_song = SONG_WILDERNESS;
    click_begin();
    for (const std::string& line : traced_lines()) {
        // Searches within each line, so a stop or a start with any song number fails the test.
        EXPECT_EQ(line.find("stop_songs"), std::string::npos) << line;
        EXPECT_EQ(line.find("play_song"), std::string::npos) << line;
    }
    EXPECT_EQ(current_song, SONG_WILDERNESS);
}

TEST_F(NewLifeTest, TheTitleSongGivesWayToTheWilderness) {
    clear_traced_lines();
    click_begin();
    const auto& lines = traced_lines();
    // SetUp left the title song current, so a stop is due. Whole lines are compared here, unlike
    // in the test above, because the song number matters.
    const auto stop = std::find(lines.begin(), lines.end(), "sound stop_songs");
    const auto play = std::find(lines.begin(), lines.end(), "sound play_song 1");
    // Both positions must be real before they are compared: a missing line gives end(), which says
    // nothing about order.
    ASSERT_NE(stop, lines.end());
    ASSERT_NE(play, lines.end());
    EXPECT_LT(stop, play);
    EXPECT_EQ(current_song, SONG_WILDERNESS);
}

// An art of our own after the stock ones: its skill power sources, every effect skill and every
// spell skill give a record at level 100 with the entry's difficulty as cost factor.
TEST_F(NewLifeTest, ThePlayerStartsWithTheMagicSkillsOfEveryArt) {
    auto art = std::make_unique<MagicArt>();
    art->difficulty = 4100;
    const int16_t power_difficulty[3] = {1200, 1300, 1400};
    // The middle source lacks the flag and must give no record. The third carries an extra bit, so
    // the code has to test the one bit and not compare the whole byte.
    const uint8_t power_flags[3] = {POWER_IS_SKILL, 0, POWER_IS_SKILL | 0x2};
    for (int j = 0; j < 3; ++j) {
        auto power = std::make_unique<PowerSource>();
        power->difficulty = power_difficulty[j];
        power->skill_flags = power_flags[j];
        art->power_sources.push_back(std::move(power));
    }
    auto effect = std::make_unique<EffectSkill>();
    effect->difficulty = 2500;
    art->effect_skills.push_back(std::move(effect));
    for (int16_t d : {3600, 3700}) {
        auto spell = std::make_unique<SpellSkill>();
        spell->difficulty = d;
        art->spell_skills.push_back(std::move(spell));
    }
    // Has to happen before "Begin", which hands out the skills. The pointer is moved, so art is
    // empty from here on.
    magic_art_list.push_back(std::move(art));
    // Records refer to an art by its place in the list, and ours was just added at the end.
    const auto ours = static_cast<int32_t>(magic_art_list.size()) - 1;
    click_begin();

    struct Expected {
        uint8_t subkind;
        int32_t element;
        uint16_t cost;
    };
    // One record for the art, two for its power sources, one effect and two spells make six. The
    // element is the place in the art's own list, so the third source keeps element 2 although the
    // second gave no record.
    const Expected expected[] = {{MAGIC_SKILL_ART, 0, 4100},          {MAGIC_SKILL_POWER_SOURCE, 0, 1200},
                                 {MAGIC_SKILL_POWER_SOURCE, 2, 1400}, {MAGIC_SKILL_EFFECT_SKILL, 0, 2500},
                                 {MAGIC_SKILL_SPELL_SKILL, 0, 3600},  {MAGIC_SKILL_SPELL_SKILL, 1, 3700}};
    ASSERT_NE(find_player_creature(), nullptr);
    const CreatureMind& mind = *find_player_creature()->minds[0];
    std::vector<const SkillRecord*> found;
    // The kind is tested first because k1 is read as an art's index only for magic skills.
    for (const auto& skill : mind.skills)
        if (skill->kind == SKILL_MAGIC && skill->key.k1 == ours) found.push_back(skill.get());
    // With exactly six records and six different expected pairs, finding each pair below also
    // proves that there are no extras or duplicates.
    ASSERT_EQ(found.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "subkind " << int(e.subkind) << " element " << e.element);
        const auto match = std::find_if(found.begin(), found.end(), [&](const SkillRecord* s) {
            return key_subkind(s->key) == e.subkind && s->key.k2 == e.element;
        });
        ASSERT_NE(match, found.end());
        EXPECT_EQ((*match)->value.level, 100);
        EXPECT_EQ((*match)->value.cost_factor, e.cost);
        EXPECT_EQ((*match)->value.rust_rate, 2000);
        EXPECT_EQ((*match)->value.demote_rate, 2000);
    }
    // Our art is the last entry, so this leaves the stock arts as they were.
    magic_art_list.pop_back();
}

}  // namespace
