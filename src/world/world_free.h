// Freeing the world's owned records: the universe root with its worlds, cell and info trees and
// sites; the terrain grids of an active area; a chunk's meshes and display lists; a block's tiles
// and the things lying in them; site owners; and booking the deaths of site members off their
// sites when a life is given up. Each routine frees what a record owns and leaves its lists
// empty; the record itself is its owner's to drop.
#pragma once

#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/universe_state.h"
#include "world/world_records.h"
#include "world/world_sites.h"

// Empties every list of the root below its header (worlds, site member references, the
// population list, sites, the file's 8-byte records, stars, suns); the header stays for the
// load that follows a clear.
void free_world_root(UniverseState& root);

// The contents tree and the generated tree of a world, its population list and reserved lists.
void free_world(World& world);
void free_region_cell(RegionCell& cell);
void free_area_cell(AreaCell& cell);
// Its stored things (each with destroy_stored_object: a stored item's item stays in world_items).
void free_local_cell(LocalCell& cell);
// Also drops the region's three map-colour maps.
void free_region_info(RegionInfo& info);
void free_area_info(AreaInfo& info);
void free_local_info(LocalInfo& info);

void free_population_list(PopulationList& list);
// A site structure or a named site with its name, population, structures and positions; an entry
// of any other kind holds nothing that is freed.
void free_site_entry(SiteEntry& entry);

// What a grid owns: heights, ground covers (their material references too), field grids, and a
// local grid's features, patterns and ground texture (released through the texture sink, which
// ignores name 0).
void free_world_grid(WorldGrid& grid);
void free_region_grid(RegionGrid& grid);
void free_area_grid(AreaGrid& grid);
void free_local_grid(LocalGrid& grid);

// Every texture group of the chunk's three detail lists, each group's display list deleted
// through the chunk list sink unless its id is 0, and the site footprints. Called once the
// chunk's blocks are gone.
void free_chunk_meshes(MapChunk& chunk);

// The tiles and their kinds, every thing lying in a tile removed with free_tile_object (so it
// leaves ground_objects and drops its back-reference on its item, which stays in world_items),
// the creature markers, face lists and field slots. For a block unloaded while its items live.
void free_block_contents(MapBlock& block);
// The same for a full clear, after the items and creatures are already freed: the things in the
// tiles are freed without touching the items or records they named (which no longer exist),
// and leave ground_objects.
void discard_block_contents(MapBlock& block);

// At a full clear: frees every chunk of the area (meshes, then the record), every grid and key,
// leaving the area empty. The blocks are loaded_blocks' and freed with it.
void free_active_area(ActiveArea& area);

// The owner's own list and name; unless it shares another owner's part, the part's lists too.
void free_named_list_record(SiteOwner& owner);

// For every placed reference of universe_state.site_member_refs, lowers by one the head count
// of the site member it stands for: the creatures still placed when a life is given up died in
// it. References naming no member are skipped.
void release_site_counts();
