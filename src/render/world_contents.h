// The world contents of one frame: environment points, terrain, ground items, flying
// objects, creatures, spells and pools, drawn in that order after the camera is set, and the
// per-frame values left for the head-up display.
#pragma once

#include <cstdint>

struct GameViewState;
struct FrameCamera;

// Nine units per triangle drawn this frame (terrain and creature models); the head-up
// display's debug line shows it.
extern int32_t triangle_tally;

// Draws the loaded world in the camera frame. Leaves texturing, fog, depth test, face
// culling, blending and the alpha test off for the overlays drawn after it; the triangle
// tally and every creature's drawn byte are left for the head-up display.
void draw_world_contents(GameViewState& view, const FrameCamera& camera);

// How a creature shows, from its nine test points projected to window x, y and depth.
struct CreatureView {
    bool visible = false;  // a point inside the window with depth 0.5 to below 0.9999
    float size = 0.0f;     // pixels: the largest extent of the nine points on any axis
    int16_t detail = 0;    // MESH_DETAIL by size (5 and 20 pixels), capped by the level
};
CreatureView judge_creature_view(const double points[9][3], int32_t window_w, int32_t window_h,
                                 int16_t detail_level);
