// The world hierarchy section of the universe file: every world with its contents tree (region,
// area and local cells, with the stored objects of local cells) and its generated tree (region,
// area and local infos), then the universe's population entries, site list and 8-byte records.
// Only nodes that exist are stored; chunks, the sky and the field layers are made again from
// their seeds. Writing is depth first, a node's children before its own fields.
//
// Readers fill freshly made records, fail the reader on a count the bytes left cannot hold, and
// leave what they read in the record for its owner to free. Indices between the records are
// checked afterwards by world_tree_indices_valid, once the tables they point into are known.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/binary_io.h"
#include "world/universe_state.h"

void write_world_tree(ByteWriter& out, const UniverseState& universe);
// Appends to the (empty) world_list, population_list, site_list and 8-byte records of universe.
bool read_world_tree(ByteReader& in, UniverseState& universe, int32_t version);

void write_world(ByteWriter& out, const World& world);
bool read_world(ByteReader& in, World& world, int32_t version);
void write_region_cell(ByteWriter& out, const RegionCell& cell);
bool read_region_cell(ByteReader& in, RegionCell& cell, int32_t version);
void write_area_cell(ByteWriter& out, const AreaCell& cell);
bool read_area_cell(ByteReader& in, AreaCell& cell, int32_t version);
void write_local_cell(ByteWriter& out, const LocalCell& cell);
bool read_local_cell(ByteReader& in, LocalCell& cell, int32_t version);
void write_stored_object(ByteWriter& out, const StoredObject& object);
bool read_stored_object(ByteReader& in, StoredObject& object, int32_t version);
void write_region_info(ByteWriter& out, const RegionInfo& info);
bool read_region_info(ByteReader& in, RegionInfo& info);
void write_area_info(ByteWriter& out, const AreaInfo& info);
bool read_area_info(ByteReader& in, AreaInfo& info);
void write_local_info(ByteWriter& out, const LocalInfo& info);
bool read_local_info(ByteReader& in, LocalInfo& info);
void write_site_entry(ByteWriter& out, const SiteEntry& entry);
bool read_site_entry(ByteReader& in, SiteEntry& entry);
void write_population_list(ByteWriter& out, const PopulationList& list);
bool read_population_list(ByteReader& in, PopulationList& list);

// True when every index the tree holds names a record: population entries of kind 0 a species
// below species_count and of kind 1 a cladogram node below node_count; site references and a
// named site's structures an entry of site_list; site positions and structures a world, its
// region info and (structures) that region's area info.
bool world_tree_indices_valid(const UniverseState& universe, size_t species_count, size_t node_count);

// Stored items name their item by its position in world_items. Until items exist, no item has a
// position (written as -1) and no position names an item (read as none).
int32_t stored_item_save_index(const ItemInstance* item);
ItemInstance* stored_item_at_save_index(int32_t index);
size_t stored_item_count();
