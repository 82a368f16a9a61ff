#include "ui/hud_clicks.h"

// Until the head-up display takes clicks, every message goes on to the camera, cursor and keys.
bool handle_hud_mouse(GameViewState& /*view*/, uint32_t /*message*/, int32_t /*key*/, int32_t /*lparam*/) { return false; }
