// Both settings passes over init/init.txt files written into a temporary game root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/game_tick.h"
#include "app/interface_layout.h"
#include "app/settings.h"
#include "items/item_ids.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "sim/creature.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own game root in a new temporary folder, so the settings passes read only
// what the test wrote. The settings themselves are globals and keep their values between tests,
// which is why the tests run the passes again instead of relying on a start state.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the root is changed, or there would be nothing to return to.
        previous_root = game_root();
        // mkdtemp() replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vessmark-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Only the folder is made. Until write_init() runs there is no init.txt, which is itself
        // one of the cases.
        fs::create_directories(root / "init");
        set_game_root(root.string());
    }
    void TearDown() override {
        // The root is moved back before its folder is removed, so it does not point at a deleted
        // place.
        set_game_root(previous_root);
        std::error_code ec;
        // The form with an error code does not throw, so a failed removal cannot fail the test.
        fs::remove_all(root, ec);
        sound_enabled = 0;  // keep later tests away from the sound device
    }
    void write_init(const std::string& text) {
        // Binary mode keeps "\r\n" and a missing last line end as the case wrote them. Opening
        // truncates, so a second call replaces the file, and the stream closes on return, before a
        // pass reads it.
        std::ofstream out(root / "init" / "init.txt", std::ios::binary);
        out << text;
    }
    // The defaults come first so that a file without a valid resolution is seen to give 640x480
    // and not the size left by the case before. The display pass then sets the window size before
    // read_settings() lays out the interface for it.
    void read_both_passes() {
        set_display_defaults();
        read_display_settings();
        read_settings();
    }

    std::string previous_root;
    fs::path root;
};

// A named check whose value is fetched by a call. The table is built before any file is read, so
// storing the value itself would record the state from before the passes.
struct Expect {
    const char* what;
    std::function<double()> value;
    // A double holds each integer and float setting exactly. For float settings the wanted value
    // must be computed in float too: -20 * 0.01f widened to double is not the double -0.2.
    double wanted;
};

Expect width(double w) { return {"screen_width", [] { return screen_width; }, w}; }
Expect height(double h) { return {"screen_height", [] { return screen_height; }, h}; }
// The lambda keeps a reference that is used long after this returns, so option must be a global of
// exactly this type. An int16_t passed here would bind to a temporary uint8_t that is soon gone;
// hence the separate functions for the wider types.
Expect setting(const char* what, const uint8_t& option, double wanted) {
    return {what, [&option] { return option; }, wanted};
}
Expect setting16(const char* what, const int16_t& option, double wanted) {
    return {what, [&option] { return option; }, wanted};
}
Expect setting32(const char* what, const int32_t& option, double wanted) {
    return {what, [&option] { return option; }, wanted};
}

// One file and the settings it must lead to. An empty file text means that no file is written at
// all, and the name becomes part of the test's name.
struct SettingsCase {
    const char* name;
    std::string file;
    std::vector<Expect> expects;
};

std::string many_lines(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += "# filler\n";
    return text;
}

// Called while the tests are registered, so it may take references to the settings but must not
// depend on their values.
std::vector<SettingsCase> settings_cases() {
    // Numbers wrap to 16 bits before they are clamped: 65539 - 65536 = 3 stays 3, while 100
    // becomes 25 and -3 becomes 0. Long lines are cut, not skipped: after 190 blanks only 7 of the
    // 197 characters remain, "fog = f", and "f" is no valid value, so fog keeps its default of 1.
    return {
        {"NoFileMeansDefaults", "",
         {width(640), height(480), setting32("color_depth", color_depth, 32), setting("fullscreen", fullscreen_requested, 0),
          setting("old_text", old_text, 0), setting("sound", sound_enabled, 1), setting("fog", fog, 1),
          setting16("max_frame_skip", max_frame_skip, 5), setting("verbose", verbose, 1)}},
        {"KeyAndValueIgnoreCase", "RESOLUTION = 1024\n", {width(1024), height(768)}},
        {"WordsNeedBlanksBetween", "resolution=800\n", {width(640), height(480)}},
        {"RunsOfBlanksAndTabs", "  resolution \t =\t\t 800\n", {width(800), height(600)}},
        {"HashFirstIsAComment", "#resolution = 800\n", {width(640)}},
        {"HashAfterABlankIsAWord", " # resolution = 800\n", {width(640)}},
        {"FourthWordIgnored", "fog = false extra\n", {setting("fog", fog, 0)}},
        {"KeyAndEqualsWithoutValue", "fog =\nfog\n", {setting("fog", fog, 1)}},
        {"LastValidLineWins", "fog = false\nfog = true\nverbose = false\nverbose = maybe\n",
         {setting("fog", fog, 1), setting("verbose", verbose, 0)}},
        {"CarriageReturnsDropped", "fog = false\r\nalternate_title = true\r\n",
         {setting("fog", fog, 0), setting("alternate_title", alternate_title, 1)}},
        {"LastLineNeedsNoEnd", "stars_planets_suns = false", {setting("stars", stars_planets_suns, 0)}},
        {"MaxFrameSkipAbove", "max_frame_skip = 100\n", {setting16("max_frame_skip", max_frame_skip, 25)}},
        {"MaxFrameSkipNegative", "max_frame_skip = -3\n", {setting16("max_frame_skip", max_frame_skip, 0)}},
        {"MaxFrameSkipDigitPrefix", "max_frame_skip = 7x\n", {setting16("max_frame_skip", max_frame_skip, 7)}},
        {"MaxFrameSkipNoDigits", "max_frame_skip = x\n", {setting16("max_frame_skip", max_frame_skip, 0)}},
        {"MaxFrameSkipWrapsAsInt16", "max_frame_skip = 65539\n", {setting16("max_frame_skip", max_frame_skip, 3)}},
        {"ProgLevelClamped", "prog_level = 3\n", {setting16("prog_level", prog_level, 2)}},
        {"MeshPresetThenOverride", "progressive_meshes = trashy\nfar_progressive_meshes = full\n",
         {setting16("near", near_progressive_meshes, 0), setting16("far", far_progressive_meshes, 0)}},
        {"MeshPresetBeyondTrashy", "progressive_meshes = beyond_trashy\n",
         {setting16("near", near_progressive_meshes, 1), setting16("far", far_progressive_meshes, 2)}},
        {"MeshNightSoil", "progressive_meshes = ABUSIVE_NIGHT_SOIL\n",
         {setting16("near", near_progressive_meshes, 2), setting16("far", far_progressive_meshes, 2)}},
        {"MeshLevelsByName", "near_progressive_meshes = 1/2\nfar_progressive_meshes = 1/32\n",
         {setting16("near", near_progressive_meshes, 1), setting16("far", far_progressive_meshes, 2)}},
        {"FullscreenTrue", "fullscreen = true\n", {setting("fullscreen", fullscreen_requested, 1)}},
        {"FullscreenFalse", "fullscreen = false\n", {setting("fullscreen", fullscreen_requested, 0)}},
        {"FullscreenYes", "fullscreen = yes\n", {setting("fullscreen", fullscreen_requested, 0)}},
        {"ColourDepth", "color_depth = 16\n", {setting32("color_depth", color_depth, 16)}},
        {"ColourDepthOtherValue", "color_depth = 24\n", {setting32("color_depth", color_depth, 32)}},
        {"UnknownResolution", "resolution = 1280\n", {width(640), height(480)}},
        {"OldTextBothPasses", "old_text = TRUE\n", {setting("old_text", old_text, 1)}},
        {"SoundOff", "music_and_sound = false\n", {setting("sound", sound_enabled, 0)}},
        {"TextExpansionIsPercent", "text_expand_x = 150\ntext_expand_y = -20\n",
         {{"text_expand_x", [] { return text_expand_x; }, 150 * 0.01f},
          {"text_expand_y", [] { return text_expand_y; }, -20 * 0.01f}}},
        {"EveryFlag",
         "large_advance_increments = false\ncreature_models = false\nsmooth_animation = false\n"
         "smooth_shading = false\nindividual_textures = false\ncursor_follows_ground = true\n",
         {setting("large", large_advance_increments, 0), setting("models", creature_models, 0),
          setting("animation", smooth_animation, 0), setting("shading", smooth_shading, 0),
          setting("textures", individual_textures, 0), setting("cursor", cursor_follows_ground, 1)}},
        {"UnknownKeysIgnored", "frobnicate = true\nshow_frame_rate = true\n", {setting("frame rate", show_frame_rate, 0)}},
        {"LineTenThousandIsRead", many_lines(9999) + "resolution = 800\n", {width(800)}},
        {"LineTenThousandAndOneIsNot", many_lines(10000) + "resolution = 800\n", {width(640)}},
        {"LongLineCutAt197", std::string(190, ' ') + "fog = false\n", {setting("fog", fog, 1)}},
    };
}

// Takes the parameter from WithParamInterface because SettingsTest is already a test class;
// TestWithParam would add a second one as a base.
class SettingsCaseTest : public SettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsCaseTest, BothPassesReadTheFile) {
    const SettingsCase& c = GetParam();
    // Leaves the init folder empty for the case without a file.
    if (!c.file.empty()) write_init(c.file);
    read_both_passes();
    // The settings are read only now, after both passes; the label tells which check of the case
    // failed.
    for (const Expect& e : c.expects) EXPECT_EQ(e.value(), e.wanted) << e.what;
}

// The case name is used as it is, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsCaseTest, ::testing::ValuesIn(settings_cases()),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST_F(SettingsTest, SecondPassResetsTheRunAndTheOptions) {
    write_init("fog = false\n");
    read_both_passes();
    // From here each value is set away from what the second pass must restore, so an untouched one
    // is noticed.
    frame_skip_count = 3;
    frames_skipped = 3;
    tick_counter = 40;
    item_next_id = 9;
    next_creature_id = 9;
    next_mind_id = 9;
    next_body_serial = 9;
    highlight_things = 1;
    show_frame_rate = 1;
    survivor_mode = 1;
    max_frame_skip = 20;
    // Replaces the whole file, so the line that turned fog off is gone when the next pass reads
    // it.
    write_init("verbose = false\n");
    // Run alone, without the display steps, to show that this pass by itself resets the counters
    // and options.
    read_settings();
    EXPECT_EQ(frame_skip_count, 0);
    EXPECT_EQ(frames_skipped, 0);
    EXPECT_EQ(tick_counter, 0);
    EXPECT_EQ(item_next_id, 0);
    EXPECT_EQ(next_creature_id, 0);
    EXPECT_EQ(next_mind_id, 0);
    EXPECT_EQ(next_body_serial, 0);
    EXPECT_EQ(highlight_things, 0);
    EXPECT_EQ(show_frame_rate, 0);
    EXPECT_EQ(survivor_mode, 0);
    // Back to the default of 5 from the 20 set above, not to zero like the counters.
    EXPECT_EQ(max_frame_skip, 5);
    EXPECT_EQ(fog, 1);  // back to its default: the file no longer says otherwise
    EXPECT_EQ(verbose, 0);
}

TEST_F(SettingsTest, SecondPassLaysOutTheTitlePicture) {
    // The offsets are half of what the window has beyond 640x480: for 1024x768, 384 / 2 = 192 and
    // 288 / 2 = 144. The empty line here writes an empty file, unlike in the table above.
    const struct {
        const char* line;
        int32_t x;
        int32_t y;
    } cases[] = {{"", 0, 0}, {"resolution = 800\n", 80, 60}, {"resolution = 1024\n", 192, 144}};
    for (const auto& c : cases) {
        write_init(c.line);
        read_both_passes();
        EXPECT_EQ(interface_layout.picture_offset_x, c.x) << c.line;
        EXPECT_EQ(interface_layout.picture_offset_y, c.y) << c.line;
    }
    // The last case left a 1024x768 window and layout; an empty file brings both back to 640x480
    // for later tests.
    write_init("");
    read_both_passes();
}

}  // namespace
