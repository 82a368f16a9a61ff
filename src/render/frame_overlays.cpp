#include "render/frame_overlays.h"

// Filled in with the highlight marks and the head-up display; the frame already calls both at
// their places.
void draw_highlight_marks(GameViewState&, const FrameCamera&) {}

void draw_head_up_display(GameViewState&, const FrameCamera&) {}
