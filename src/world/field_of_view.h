// The player's field of view, kept as the seen bit of every loaded tile, and the tile-by-tile
// line of sight that both the field of view and the creatures looking for targets use.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureEntry;

// The circular view mask, (2r + 1) x (2r + 1) bytes, row-major: offset (dx, dy) from the eye is
// at (dy + r) * (2r + 1) + (dx + r); 1 when dx * dx + dy * dy <= r * r + 10.
extern std::vector<uint8_t> view_mask;
// The radius `view_mask` was built for; the game uses 20.
extern int32_t view_mask_radius;

// Records the radius; fills the mask for it only when no mask exists yet.
void build_view_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask);
// A second mask built beside the view mask when a life begins or loads; nothing reads it.
void build_falloff_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask);
extern std::vector<uint8_t> falloff_mask;
extern int32_t falloff_mask_radius;

// Clears the seen bits of every loaded block whose view dirty byte is set, and the byte.
void clear_seen_tiles();
// Recomputes every seen bit for an eye at a loaded tile, with the viewer's sight. The radius
// argument is unused: the one recorded with `view_mask` holds.
void update_field_of_view(int32_t eye_x, int32_t eye_y, int32_t eye_z, int32_t eye_block, int32_t radius,
                          CreatureEntry& viewer);
// True when no closed tile lies on the line from the eye tile to the target tile (the target
// tile itself is not tested); false from a closed eye tile or across a block that is not loaded.
bool trace_line_of_sight(int32_t eye_x, int32_t eye_y, int32_t eye_z, int32_t eye_block, int32_t target_x,
                         int32_t target_y, int32_t target_z, int32_t target_block);
