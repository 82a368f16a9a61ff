// The world view's mouse and movement keys in the rotate and combat modes: turning, tilting and
// zooming the orbit camera, picking the creature under the mouse and making it the target, the
// automatic approach and attack of that target, walking toward the mouse and with the arrows.
// Picking goes through the camera the last frame was drawn with, so a click finds what is seen.
#pragma once

#include <cstdint>

struct FrameCamera;
struct GameViewState;

// One call of the world view's command interpreter while the world view is in front: the drag
// in every mode, the rest in modes 0 and 1 only. Returns true when the call ends here; it never
// does, so the key commands still see the message.
bool handle_camera_and_combat_mouse(GameViewState& view, uint32_t message, int32_t key, int32_t lparam, uint8_t shift);

// The player's body is alive and awake, neither stunned nor nauseated, no action but a move
// occupies it, no spell waits and no chooser is open.
bool player_can_act();

// True when the pixel (y down from the top) lies in the 3D view: x and y from 4 to the view
// viewport's size + 4, both included, and not over an open panel of the head-up display.
bool in_view_rectangle(const GameViewState& view, int32_t x, int32_t y);

// A point of the camera's frame in window coordinates (y up, depth 0..1) through the camera's
// matrices. False when the camera was never set (no frame drawn yet) or the point cannot be
// projected.
bool project_frame_point(const FrameCamera& camera, const float point[3], double window[3]);

// Which creatures picking may find besides being alive; range in world units from the player,
// -1 unlimited.
struct PickRules {
    uint8_t allow_player = 0;
    uint8_t allow_others = 1;
    int32_t range = -1;
};

// The creature drawn under the mouse through the camera: index in creature_list, -1 none. A
// creature counts when its projection lies strictly within (1 - depth) x 6000 pixels of the mouse
// on both axes; the smallest depth wins, then list order. mouse_y counts down from the top of
// the window.
int32_t pick_creature_at(const FrameCamera& camera, int32_t mouse_x, int32_t mouse_y, const PickRules& rules);
