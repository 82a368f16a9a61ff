#include "render/frame_overlays.h"

#include "render/highlight_marks.h"

void draw_highlight_marks(GameViewState& view, const FrameCamera& camera) { draw_marks_over_scene(view, camera); }

// Filled in with the head-up display; the frame already calls it at its place.
void draw_head_up_display(GameViewState&, const FrameCamera&) {}
