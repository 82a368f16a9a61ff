// The world contents of one frame: environment points, terrain, ground items, flying
// objects, creatures, spells and pools, drawn in that order after the camera is set.
#pragma once

struct GameViewState;
struct FrameCamera;

// Draws the loaded world in the camera frame. Leaves texturing, fog, depth test, face
// culling, blending and the alpha test off for the overlays drawn after it; the triangle
// tally and every creature's drawn byte are left for the head-up display.
void draw_world_contents(GameViewState& view, const FrameCamera& camera);
