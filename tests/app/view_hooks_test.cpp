#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "sim/floating_text.h"
#include "sim/view_hooks.h"

using namespace test_spine;

namespace {

// The game's hooks work on the world view at the end of the stack, with a screen over it or not,
// and do nothing without one; the player's death closes the chooser and puts the mouse back.
TEST_F(SpineTest, GameViewHooksReachTheWorldViewBeneathOtherScreens) {
    const ViewHooks hooks = game_view_hooks();
    hooks.add_floating_text(std::make_unique<FloatingText>());
    hooks.set_view_level(9);  // nothing to reach: no crash, nothing kept
    hooks.reset_view_modes();

    GameViewState& view = open_world_view();
    push_front_screen(SCREEN_TEXT_LINES, new std::vector<std::string>{"over the view"});
    const std::string long_words(60, 'W');
    hooks.add_floating_text(std::make_unique<FloatingText>(
        make_floating_text(long_words.c_str(), 3, -4, 7, 1.5f, 2.5f, 13.0f, 1.0f, 0.0f, 1.0f)));
    hooks.set_view_level(7);
    view.chooser_mode = 6;
    view.mouse_mode = MOUSE_TALK;
    hooks.reset_view_modes();

    EXPECT_EQ(view.chooser_mode, CHOOSER_CLOSED);
    EXPECT_EQ(view.mouse_mode, MOUSE_ROTATE);
    EXPECT_EQ(view.view_level, 7);
    ASSERT_EQ(view.floating_texts.size(), 1u);
    const FloatingText& text = *view.floating_texts[0];
    EXPECT_EQ(std::strlen(text.text), static_cast<size_t>(FLOATING_TEXT_LENGTH - 1));  // cut to fit
    EXPECT_EQ(text.world_tile_y, -4);
    EXPECT_FLOAT_EQ(text.offset_z, 13.0f);
    EXPECT_FLOAT_EQ(text.life, 100.0f);
    EXPECT_FLOAT_EQ(text.green, 0.0f);
}

}  // namespace
