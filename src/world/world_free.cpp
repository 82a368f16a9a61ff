/*
 * Frees the world's records from the top down: each routine first frees what its children hold,
 * then empties its own lists. Display lists, ground textures, cover materials, stored objects and
 * the things in tiles need a call of their own before the record naming them goes, which is why
 * the walks precede the list releases. release_site_counts reads the root's site lists, so it has
 * to run before free_world_root empties them.
 */
#include "world/world_free.h"

#include <algorithm>

#include "world/chunk_display_lists.h"
#include "world/chunk_population.h"
#include "world/ground_objects.h"
#include "world/ground_textures.h"
#include "world/map_content.h"

namespace {

// Empties a list and gives its storage back, so a freed record holds nothing.
template <class List>
void release_list(List& list) {
    // The temporary takes the old storage and frees it at the end of the statement; clear() would
    // keep a vector's capacity. In a list of plain pointers, only the pointers go, not what they
    // point to.
    List().swap(list);
}

void free_covers(RecordList<GroundCover>& covers) {
    // The material references are destroyed while the covers holding them still exist.
    for (auto& cover : covers)
        if (cover) destroy_material_ref(cover->material);
    release_list(covers);
}

void free_field_grids(FieldGridLists& lists) {
    // Empties the lists inside but keeps the outer container.
    for (auto& list : lists) release_list(list);
}

void free_texture_groups(std::vector<TextureGroup>& groups) {
    for (TextureGroup& group : groups) {
        release_list(group.triangle_codes);
        release_list(group.positions);
        release_list(group.texture_coords);
        // The group holds the id needed to delete the display list, so this comes before the
        // groups are dropped. An id of 0 means nothing was compiled.
        if (group.display_list != 0) chunk_list_sink().release(group.display_list);
        group.display_list = 0;
    }
    release_list(groups);
}

// Everything a block owns but what lies in its tiles, which the caller has freed.
void free_block_lists(MapBlock& block) {
    // Must come after the walk over the kinds: dropping the kinds also drops the contents lists
    // through which the things in the tiles are reached.
    block.tiles = {};
    release_list(block.shared_kinds);
    release_list(block.own_kinds);
    release_list(block.creature_markers);
    release_list(block.face_tile_keys);
    release_list(block.face_triangles);
    release_list(block.face_groups);
    release_list(block.field_slots);
}

// The kinds of a block, shared first, then the tiles' own ones.
template <class Visit>
void for_each_kind(MapBlock& block, Visit visit) {
    // Empty slots are skipped. A visitor may empty a kind's contents, but must not add or remove
    // kinds, since that would upset the loop running over them.
    for (auto* kinds : {&block.shared_kinds, &block.own_kinds})
        for (auto& kind : *kinds)
            if (kind) visit(*kind);
}

}  // namespace

// ---- Universe root and its trees -------------------------------------------------------------------

void free_world_root(UniverseState& root) {
    // Worlds are walked before their list is released, so the stored objects deep in their cells
    // get destroyed properly first.
    for (auto& world : root.world_list)
        if (world) free_world(*world);
    release_list(root.world_list);
    release_list(root.site_member_refs);
    free_population_list(root.population_list);
    for (SiteEntry& entry : root.site_list) free_site_entry(entry);
    release_list(root.site_list);
    release_list(root.reserved);
    release_list(root.star_list);
    release_list(root.sun_list);
}

void free_world(World& world) {
    // A world has two separate trees, region cells down to stored objects and region infos down to
    // local infos; neither walk reaches the other.
    for (auto& cell : world.region_cells)
        if (cell) free_region_cell(*cell);
    release_list(world.region_cells);
    for (auto& info : world.region_infos)
        if (info) free_region_info(*info);
    release_list(world.region_infos);
    free_population_list(world.population);
    release_list(world.reserved_bytes);
    release_list(world.reserved_records);
}

void free_region_cell(RegionCell& cell) {
    for (auto& child : cell.area_cells)
        if (child) free_area_cell(*child);
    release_list(cell.area_cells);
    release_list(cell.reserved);
}

void free_area_cell(AreaCell& cell) {
    for (auto& child : cell.local_cells)
        if (child) free_local_cell(*child);
    release_list(cell.local_cells);
    release_list(cell.reserved);
}

void free_local_cell(LocalCell& cell) {
    // Stored objects go through their own destroy call before the list drops them.
    for (auto& object : cell.stored)
        if (object) destroy_stored_object(*object);
    release_list(cell.stored);
    release_list(cell.reserved);
}

void free_region_info(RegionInfo& info) {
    for (auto& child : info.area_infos)
        if (child) free_area_info(*child);
    release_list(info.area_infos);
    free_population_list(info.population);
    release_list(info.reserved);
    release_list(info.map_red);
    release_list(info.map_green);
    release_list(info.map_blue);
}

void free_area_info(AreaInfo& info) {
    for (auto& child : info.local_infos)
        if (child) free_local_info(*child);
    release_list(info.local_infos);
    free_population_list(info.population);
    release_list(info.reserved);
}

void free_local_info(LocalInfo& info) {
    release_list(info.sites);
    free_population_list(info.population);
}

void free_population_list(PopulationList& list) {
    // Each entry's values are emptied first, then the entries themselves are dropped.
    for (auto& entry : list)
        if (entry) release_list(entry->values);
    release_list(list);
}

void free_site_entry(SiteEntry& entry) {
    // The kind decides which pointer is freed and stays unchanged afterwards. A second call on the
    // same entry finds null pointers and does nothing.
    if (entry.kind == SITE_STRUCTURE) {
        entry.structure.reset();
    } else if (entry.kind == SITE_NAMED) {
        if (entry.site) {
            NamedSite& site = *entry.site;
            site.name.reset();
            free_population_list(site.population);
            release_list(site.structures);
            release_list(site.positions);
            release_list(site.reserved);
        }
        entry.site.reset();
    }
}

// ---- Grids ------------------------------------------------------------------------------------------

void free_world_grid(WorldGrid& grid) {
    release_list(grid.heights);
    free_covers(grid.covers);
    free_field_grids(grid.field_grids);
}

void free_region_grid(RegionGrid& grid) {
    release_list(grid.heights);
    release_list(grid.further);
    free_covers(grid.covers);
    free_field_grids(grid.field_grids);
}

void free_area_grid(AreaGrid& grid) {
    release_list(grid.heights);
    release_list(grid.further);
    free_covers(grid.covers);
    free_field_grids(grid.field_grids);
    release_list(grid.map_vertices);
    release_list(grid.map_colours);
}

void free_local_grid(LocalGrid& grid) {
    release_list(grid.heights);
    release_list(grid.features);
    // The pattern masks are emptied before the patterns that hold them.
    for (auto& pattern : grid.patterns)
        if (pattern) release_list(pattern->mask);
    release_list(grid.patterns);
    free_covers(grid.covers);
    // Takes the whole grid, since the texture belongs to it and not to one of the lists released
    // above.
    release_ground_texture(grid);
}

// ---- Chunks and blocks ----------------------------------------------------------------------------

void free_chunk_meshes(MapChunk& chunk) {
    // Each detail level has its own groups and display lists, so all three need the walk.
    free_texture_groups(chunk.full_groups);
    free_texture_groups(chunk.half_groups);
    free_texture_groups(chunk.low_groups);
    release_list(chunk.footprints);
}

void free_block_contents(MapBlock& block) {
    // Each thing is removed without erasing it from its kind's list, which is emptied after, so
    // the walk over the list is not disturbed.
    for_each_kind(block, [](TileKind& kind) {
        // Passing false keeps free_tile_object from erasing entries of the list this loop is
        // reading; the list is emptied in one go afterwards.
        for (MapContent* content : kind.contents) free_tile_object(content, false);
        release_list(kind.contents);
    });
    free_block_lists(block);
}

// Deletes the things directly instead of through free_tile_object, because the items they refer to
// are already gone at this point.
void discard_block_contents(MapBlock& block) {
    for_each_kind(block, [](TileKind& kind) {
        for (MapContent* content : kind.contents) {
            if (!content) continue;
            // Taken out of ground_objects before the delete, or that list would keep a pointer to
            // freed memory. A thing that isn't listed there is still destroyed.
            auto listed = std::find(ground_objects.begin(), ground_objects.end(), content);
            if (listed != ground_objects.end()) ground_objects.erase(listed);
            destroy_map_content(*content);
            delete content;
        }
        release_list(kind.contents);
    });
    free_block_lists(block);
}

void free_active_area(ActiveArea& area) {
    for (MapChunk* chunk : area.chunks) {
        if (!chunk) continue;
        // The meshes go first because their display list ids are lost with the chunk. The list
        // holds plain pointers, so each chunk is deleted by hand.
        free_chunk_meshes(*chunk);
        delete chunk;
    }
    release_list(area.chunks);
    // Grids are freed from local up to world, each before its list, so that covers and ground
    // textures are released while their grid exists.
    for (auto& grid : area.local_grids)
        if (grid) free_local_grid(*grid);
    release_list(area.local_grids);
    for (auto& grid : area.area_grids)
        if (grid) free_area_grid(*grid);
    release_list(area.area_grids);
    for (auto& grid : area.region_grids)
        if (grid) free_region_grid(*grid);
    release_list(area.region_grids);
    for (auto& grid : area.world_grids)
        if (grid) free_world_grid(*grid);
    release_list(area.world_grids);
    release_list(area.region_keys);
    release_list(area.area_keys);
}

// ---- Sites ------------------------------------------------------------------------------------------

void free_named_list_record(SiteOwner& owner) {
    // The extra list and the name belong to each owner, so they are freed before the test for a
    // shared part.
    release_list(owner.extra);
    owner.name.reset();
    if (owner.shared) return;  // the part is another owner's
    release_list(owner.first_bytes);
    release_list(owner.regions);
    release_list(owner.peoples);
    release_list(owner.values);
    release_list(owner.pairs);
}

// Call it once per life given up: the references stay marked as placed, so a second call would
// lower the counts again. Three placed references to a member with a count of 10 leave 7.
void release_site_counts() {
    for (const auto& ref : universe_state.site_member_refs) {
        if (!ref || !ref->placed) continue;
        // The stored indices are checked at each step, from reference to site to member, and one
        // that doesn't fit skips its reference without stopping the loop.
        if (ref->site_index < 0 || static_cast<size_t>(ref->site_index) >= universe_state.site_list.size()) continue;
        SiteEntry& entry = universe_state.site_list[static_cast<size_t>(ref->site_index)];
        // Only a named site has a population to count; a structure, or a site already freed, is
        // passed over.
        if (entry.kind != SITE_NAMED || !entry.site) continue;
        PopulationList& members = entry.site->population;
        if (ref->population_index < 0 || static_cast<size_t>(ref->population_index) >= members.size()) continue;
        if (PopulationParams* member = members[static_cast<size_t>(ref->population_index)].get())
            --member->member_count;
    }
}
