/*
 * Holds the global list of environment points and empties a stored object by resetting its item
 * and then its pool, leaving the object itself in place for whoever keeps it.
 */
#include "world/chunk_population.h"

#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/world_records.h"

std::vector<std::unique_ptr<EnvironmentPoint>> environment_points;

void destroy_stored_object(StoredObject& object) {
    object.item.reset();
    object.pool.reset();
}

void spawn_chunk_contents(MapChunk& /*chunk*/, LocalGrid& /*local_grid*/, AreaGrid& /*area_grid*/) {}

void create_chunk_creatures(std::vector<std::unique_ptr<PopulationParams>>& /*list*/, PopulationParams& /*entry*/,
                            std::vector<MapBlock*>& /*blocks*/, int32_t /*first_block*/, int32_t /*end_block*/) {}
