#include "world/field_of_view.h"

#include "world/active_area.h"
#include "world/map_chunk.h"

std::vector<uint8_t> view_mask;
int32_t view_mask_radius = 0;
std::vector<uint8_t> falloff_mask;
int32_t falloff_mask_radius = 0;

void build_view_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask) {
    (void)radius;
    (void)radius_out;
    (void)mask;
}

void build_falloff_mask(int32_t radius, int32_t& radius_out, std::vector<uint8_t>& mask) {
    (void)radius;
    (void)radius_out;
    (void)mask;
}

void clear_seen_tiles() {}

void update_field_of_view(int32_t, int32_t, int32_t, int32_t, int32_t, CreatureEntry&) {}

bool trace_line_of_sight(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
