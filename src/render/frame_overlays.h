// What the world view draws over its 3D pass: the highlight marks and the look/target cursor
// (last in the 3D pass) and the head-up display (the 2D pass, empty for now).
#pragma once

struct GameViewState;
struct FrameCamera;

// Rings, diamonds, target marks and the look/target cursor, over the finished scene.
void draw_highlight_marks(GameViewState& view, const FrameCamera& camera);
// The 2D pass: panels, log, buttons and tooltips. Runs also when the 3D pass was skipped, with
// the screen-pixel projection the frame set at its start.
void draw_head_up_display(GameViewState& view, const FrameCamera& camera);
