// What the simulation asks of the base world view: a floating text added to its list, the map
// level it shows, and its modes reset when the player dies. The view belongs to the interface
// above the simulation, so the app sets these hooks (src/app/view_hooks.cpp); tests may swap them
// for recorders.
#pragma once

#include <cstdint>
#include <memory>

struct FloatingText;

struct ViewHooks {
    // Appends the text to the world view's floating texts; dropped when there is no world view.
    void (*add_floating_text)(std::unique_ptr<FloatingText> text);
    // Sets the world view's view level; nothing when there is no world view.
    void (*set_view_level)(int32_t level);
    // Closes the world view's chooser and puts its mouse back to turning the view (the player
    // died); nothing when there is no world view.
    void (*reset_view_modes)() = nullptr;
};

extern ViewHooks view_hooks;

// The game's own hooks, working on the last entry of screen_stack.
ViewHooks game_view_hooks();
