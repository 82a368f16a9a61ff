// The lines drawn over the finished 3D scene with the depth test off: creature rings with their
// height lines, the player's target marks with turning spokes, diamonds on lying items and
// flying objects, and the look/target cursor with the outline of the area being placed. Nothing
// is kept between frames.
#pragma once

#include <cstdint>
#include <string>

struct GameViewState;
struct FrameCamera;

struct MarkColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// A caste whose motif is named "Bush", "Tree" or "Grass" (any case) is a plant.
bool is_plant_motif_name(const std::string& name);

// The ring colour of creature entry `index` (an index in creature_list).
MarkColour creature_ring_colour(const GameViewState& view, int32_t index);

// Rings, height lines and target marks of every living creature; `now` is the tick count the
// spokes turn by.
void draw_creature_marks(const GameViewState& view, const FrameCamera& camera, uint32_t now);

// Yellow diamonds on the items lying in tiles, magenta ones on the flying objects.
void draw_thing_diamonds(const FrameCamera& camera);

// The outline of the area being placed (view.target_shape, view.point_index) from the first
// point of get_target_ref, the cursor being the frame's origin; each group of lines in a fresh
// red shade when `verdict` (check_target_cursor_range) refuses the cursor, else green.
void draw_area_outline(const GameViewState& view, const FrameCamera& camera, int32_t verdict);

// The look/target cursor in mouse modes 2 and 3 while it is shown: the outline of the area
// being placed (target mode), the height guide, the line to the player and the spokes.
void draw_look_cursor(GameViewState& view, const FrameCamera& camera, uint32_t now);

// The whole section: the marks when highlighting is on, then the cursor, at GetTickCount.
void draw_marks_over_scene(GameViewState& view, const FrameCamera& camera);
