#include "world/active_area_streaming.h"

#include "world/map_chunk.h"
#include "world/world_records.h"

CellSizes cell_sizes(const World&) { return {}; }
AxisCells needed_cells(int32_t, int32_t) { return {}; }
void update_active_area(int32_t, int32_t, int32_t, char) {}
void rebuild_active_area(ActiveArea&, int32_t, int32_t, int32_t, char) {}
void unload_active_area(ActiveArea&, bool) {}
void unload_chunk(ActiveArea&, MapChunk&, bool) {}
void setup_chunk(MapChunk&, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, LocalGrid&,
                 AreaGrid&, RegionGrid&, WorldGrid&, std::vector<MapBlock*>&, bool, ActiveArea&) {}
void set_region_key(RegionKey&, int16_t, int16_t, int16_t) {}
void set_area_key(AreaKey&, int16_t, int16_t, int16_t, int16_t, int16_t) {}
LocalCell* find_chunk_local_cell(const MapChunk&) { return nullptr; }
