// Setting up generated-tree records: their population entries and, for owners that a universe
// file brought, their named sites, site structures and site members.
#include <algorithm>

#include "defs/clade.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/names.h"
#include "platform/random.h"
#include "world/terrain.h"
#include "world/terrain_links.h"
#include "world/stream_phases.h"
#include "world/universe_state.h"

namespace {

// Null stands for an index out of range as well as for an empty slot, so callers test the pointer
// and not the index.
World* world_at(int index) {
    if (index < 0 || static_cast<size_t>(index) >= universe_state.world_list.size()) return nullptr;
    return universe_state.world_list[static_cast<size_t>(index)].get();
}

template <class T>
T* record_at(RecordList<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Keeps a span usable as an unsigned bound. An area 15 cells wide less a margin of 20 gives -5,
// which becomes 1 here; cast directly it would turn into a huge range.
uint32_t span_at_least_one(int64_t span) {
    return span < 1 ? 1u : static_cast<uint32_t>(std::min<int64_t>(span, INT32_MAX));
}

// A point outside the 64 x 64 grid, or beyond the end of a short or empty vector, reads as 0. The
// callers compare the result with SEA_LEVEL, so such a point is rejected like open water and needs
// no check of its own.
int32_t height_at(const std::vector<int32_t>& heights, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= CELL_GRID_SIZE || y >= CELL_GRID_SIZE) return 0;
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * CELL_GRID_SIZE;
    return i < heights.size() ? heights[i] : 0;
}

// The index that the next entry appended to site_list will get. It holds only until something is
// appended, so read it just before the push.
int32_t next_site_index() { return static_cast<int32_t>(universe_state.site_list.size()); }

// ---- Population entries drawn at creation -----------------------------------------------------

void draw_area_population(PopulationList& list) {
    // Each cladogram node gets an entry even when all its counts stay zero, so an entry's place in
    // a list that starts empty equals its node index.
    for (size_t node = 0; node < cladogram.size(); ++node) {
        auto entry = std::make_unique<PopulationParams>();
        entry->kind = POPULATION_GROUPING;
        entry->index = static_cast<int32_t>(node);
        auto& c = entry->group_counts;
        // The second draw happens only when the first one hits, so the number of draws per node
        // varies. Reordering these lines or changing a bound alters every later draw from the same
        // seed.
        if (random_below(10) == 0) c[4] = static_cast<int16_t>(random_below(3) + 1);
        if (random_below(20) == 0) c[3] = static_cast<int16_t>(random_below(3) + 1);
        if (random_below(50) == 0) c[2] = static_cast<int16_t>(random_below(2) + 1);
        // Here and in the next line the second draw may itself be 0, so a hit still leaves the
        // count at zero half the time: about 1 node in 200 gets a 1 here, and about 1 in 2000
        // below.
        if (random_below(100) == 0) c[1] = static_cast<int16_t>(random_below(2));
        if (random_below(1000) == 0) c[0] = static_cast<int16_t>(random_below(2));
        list.push_back(std::move(entry));
    }
}

void draw_local_population(PopulationList& list) {
    for (size_t node = 0; node < cladogram.size(); ++node) {
        auto entry = std::make_unique<PopulationParams>();
        entry->kind = POPULATION_GROUPING;
        entry->index = static_cast<int32_t>(node);
        // Far sparser than the area level: only the last count can be set, to 1, for about one
        // node in 1000. The other nodes still get their empty entry.
        if (random_below(1000) == 0) entry->group_counts[4] = 1;
        list.push_back(std::move(entry));
    }
}

// ---- Sites ----------------------------------------------------------------------------------

bool owner_lists_region(const SiteOwner& owner, int world_index, int x, int y, int z) {
    // The first entry for this world settles the answer, and later entries for the same world are
    // not looked at. This comparison is the only use that set_up_region's z is put to.
    for (const auto& r : owner.regions)
        if (r && r->world_index == world_index) return r->x == x && r->y == y && r->z == z;
    return false;
}

// The population index that the owner's first active world-level people names, or -1.
int32_t owner_people_index(const SiteOwner& owner, const World& world, int world_index) {
    for (const auto& p : owner.peoples) {
        if (!p || p->world_index != world_index || p->marker != -1 || p->active == 0) continue;
        // A matching people with a bad population index ends the search with -1; the next people
        // is not tried.
        if (p->population_index < 0 || static_cast<size_t>(p->population_index) >= world.population.size()) return -1;
        // This is the index stored in the population entry, not the entry's position in the
        // world's list. place_region_sites puts it into a POPULATION_SPECIES entry, where it is
        // read as a place in species_table.
        return world.population[static_cast<size_t>(p->population_index)]->index;
    }
    return -1;
}

// The chained draws give kind 0 in 1 % of cases, 1 in 33 %, 2 in 44 %, 3 in 19.8 % and 4 in 2.2 %.
// Each test sees only what the earlier ones let through, so swapping two lines changes the shares.
int16_t draw_position_kind() {
    if (random_below(100) == 0) return 0;
    if (random_below(3) == 0) return 1;
    if (random_below(3) != 0) return 2;
    return random_below(10) != 0 ? 3 : 4;
}

void place_region_sites(World& world, int world_index, int region_info_index, int x, int y, int z,
                        const std::vector<int32_t>& heights) {
    // Every owner that lists this region adds its own batch of sites, in the order of site_owners.
    // All draws come from the one running random_state, so that order is part of the result.
    for (const auto& owner : site_owners) {
        if (!owner || owner->shared || owner->first_bytes.empty() || owner->first_bytes[0] != 0) continue;
        if (!owner_lists_region(*owner, world_index, x, y, z)) continue;
        const int32_t people = owner_people_index(*owner, world, world_index);
        // 200 to 499 sites are tried; those that find no land are dropped, so fewer may be added.
        const int count = random_below(300) + 200;
        for (int s = 0; s < count; ++s) {
            auto site = std::make_unique<NamedSite>();
            // The name is drawn before the place is known, so a site that is skipped later has
            // still used up these draws.
            make_place_name(site->name);
            int32_t ax = 0, ay = 0;
            bool on_land = false;
            // Redrawn until it lies on land; a region without enough land gives up and skips the site.
            for (int attempt = 0; attempt < SITE_PLACEMENT_ATTEMPTS && !on_land; ++attempt) {
                // The position is an area's coordinates within the region, and the same pair is
                // looked up in the region's height grid, where one point stands for one area.
                ax = random_below(span_at_least_one(world.areas_per_region.x));
                ay = random_below(span_at_least_one(world.areas_per_region.y));
                on_land = height_at(heights, ax, ay) >= SEA_LEVEL;
            }
            if (!on_land) continue;
            auto position = std::make_unique<SitePosition>();
            position->world_index = static_cast<int16_t>(world_index);
            position->region_info_index = static_cast<int16_t>(region_info_index);
            position->area_x = static_cast<int16_t>(ax);
            position->area_y = static_cast<int16_t>(ay);
            position->position_kind = draw_position_kind();
            site->positions.push_back(std::move(position));
            // 25 to 424 members, drawn even when no people was found, so the sequence for the
            // following sites does not depend on whether the owner has a people.
            const int32_t members = random_below(400) + 25;
            // Without a people the site is still added, with a name and a position but no
            // population, and draw_site_members later finds nobody to draw for it.
            if (people >= 0) {
                auto entry = std::make_unique<PopulationParams>();
                entry->kind = POPULATION_SPECIES;
                entry->flags = POPULATION_SITE;
                entry->index = people;
                entry->member_count = members;
                site->population.push_back(std::move(entry));
            }
            SiteEntry entry;
            entry.kind = SITE_NAMED;
            entry.site = std::move(site);
            universe_state.site_list.push_back(std::move(entry));
        }
    }
}

// Positions carry the area's coordinates and not an area record's index, because sites are placed
// while the region is being set up, before it has area records.
bool site_lies_in_area(const NamedSite& site, int world_index, int region_info_index, int ax, int ay) {
    for (const auto& p : site.positions)
        if (p && p->world_index == world_index && p->region_info_index == region_info_index && p->area_x == ax &&
            p->area_y == ay)
            return true;
    return false;
}

// Each of the four facings comes up a quarter of the time: 1/4, then 3/4 * 1/3, then the remaining
// half split evenly. The values are separate single bits.
uint8_t draw_facing() {
    if (random_below(4) == 0) return 1;
    if (random_below(3) == 0) return 4;
    return random_below(2) != 0 ? 64 : 16;
}

// The structure is owned by site_list, and the site keeps only its index there. The local cell is
// stored as coordinates, since its record does not exist yet; set_up_local finds the structure by
// them later.
void add_structure(NamedSite& site, int world_index, int region_info_index, int area_info_index, int32_t lx,
                   int32_t ly, int tx, int ty, uint8_t kind) {
    auto s = std::make_unique<SiteStructure>();
    s->kind = kind;
    s->facing = draw_facing();
    s->world_index = static_cast<int16_t>(world_index);
    s->region_info_index = static_cast<int16_t>(region_info_index);
    s->area_info_index = static_cast<int16_t>(area_info_index);
    s->local_x = static_cast<int16_t>(lx);
    s->local_y = static_cast<int16_t>(ly);
    s->tile_x = static_cast<int16_t>(tx);
    s->tile_y = static_cast<int16_t>(ty);
    // Must come before the push below: the current size of site_list is the index the structure is
    // about to get.
    site.structures.push_back(next_site_index());
    SiteEntry entry;
    entry.kind = SITE_STRUCTURE;
    entry.structure = std::move(s);
    universe_state.site_list.push_back(std::move(entry));
}

// The local cells a site covers and the structures in each: a centre, its four neighbours,
// then cells scattered ever wider around the centre.
void place_site_structures(NamedSite& site, const World& world, int world_index, int region_info_index,
                           int area_info_index, const std::vector<int32_t>& heights) {
    int32_t cx = 0, cy = 0;
    bool on_land = false;
    for (int attempt = 0; attempt < SITE_PLACEMENT_ATTEMPTS && !on_land; ++attempt) {
        // The margin of 10 leaves room for the cells around the centre. With 64 local cells
        // across, the centre falls on 10 to 53. An area too small for the margin always gives 10,
        // which passes only if the height grid has land there.
        cx = 10 + random_below(span_at_least_one(static_cast<int64_t>(world.locals_per_area.x) - 20));
        cy = 10 + random_below(span_at_least_one(static_cast<int64_t>(world.locals_per_area.y) - 20));
        on_land = height_at(heights, cx, cy) >= SEA_LEVEL;
    }
    // No land for a centre leaves the site without structures; its members are then drawn with
    // structure -1.
    if (!on_land) return;
    // 20 to 29 cells, counting the centre and its four neighbours. If all are on land, 29 cells
    // give 1 + 4 * 4 + 24 * 16 = 401 structures.
    const int count = random_below(10) + 20;
    std::vector<std::pair<int32_t, int32_t>> visited;
    static constexpr int NEIGHBOURS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int k = 0; k < count; ++k) {
        int32_t x = cx, y = cy;
        if (k >= 1 && k <= 4) {
            x += NEIGHBOURS[k - 1][0];
            y += NEIGHBOURS[k - 1][1];
        } else if (k >= 5) {
            // The reach grows by one for every five cells. k = 5 gives p = 1 and offsets of -2 to
            // 2; the last possible k, 28, gives p = 5 and offsets of -6 to 6, which is still
            // inside the margin of 10 around the centre.
            const int p = k / 5;
            bool fresh = false;
            for (int attempt = 0; attempt < SITE_PLACEMENT_ATTEMPTS && !fresh; ++attempt) {
                x = cx + random_below(static_cast<uint32_t>(2 * p + 3)) - p - 1;
                y = cy + random_below(static_cast<uint32_t>(2 * p + 3)) - p - 1;
                fresh = std::find(visited.begin(), visited.end(), std::pair{x, y}) == visited.end();
            }
            // When no unused cell turns up, the whole scatter ends here; the cells already handled
            // keep their structures.
            if (!fresh) break;
        }
        // Recorded before the height test, so a cell under water is not drawn again. It still uses
        // up one of the site's cells.
        visited.emplace_back(x, y);
        if (height_at(heights, x, y) <= SEA_LEVEL - 1) continue;
        const uint8_t kind = k < 5 ? STRUCTURE_LARGE : STRUCTURE_SMALL;
        if (k == 0) {
            // The centre cell holds a single large structure near the middle of its tiles, at 32
            // or 33 on each axis.
            const int tx = 32 + random_below(2);
            const int ty = 32 + random_below(2);
            add_structure(site, world_index, region_info_index, area_info_index, x, y, tx, ty, kind);
        } else if (k <= 4) {
            for (auto [tx, ty] : {std::pair{24, 24}, std::pair{24, 40}, std::pair{40, 24}, std::pair{40, 40}})
                add_structure(site, world_index, region_info_index, area_info_index, x, y, tx, ty, kind);
        } else {
            // Sixteen small structures in a 4 x 4 pattern, at tiles 20, 28, 36 and 44 on each
            // axis.
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    add_structure(site, world_index, region_info_index, area_info_index, x, y, 20 + 8 * i, 20 + 8 * j,
                                  kind);
        }
    }
}

// ---- Population tests ---------------------------------------------------------------------------

bool small_ratio(double size_max, double divisor) { return divisor != 0.0 && size_max / divisor < 100.0; }

// Null means that the node is not a motif, or that its motif index leads nowhere. The walk in
// node_is_small relies on this to pass over clades.
const Motif* motif_of_node(const CladeNode& node) {
    if (node.kind != CLADE_NODE_MOTIF || node.motif < 0 || static_cast<size_t>(node.motif) >= motif_list.size())
        return nullptr;
    return motif_list[static_cast<size_t>(node.motif)].get();
}

const CladeNode* node_at(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= cladogram.size()) return nullptr;
    return cladogram[static_cast<size_t>(index)].get();
}

// The limit is strict: a ratio of exactly 100 is not small, and a zero divisor counts as not small
// instead of dividing.
bool motif_is_small(const Motif& m) { return small_ratio(m.size_max, m.size_divisor); }
bool motif_lives_on_energy(const Motif& m) { return m.diet_frequencies[DIET_ERGOVORE] == 10000; }

// A node stands for small creatures, and with `energy` for small ergovores.
bool node_is_small(int32_t index, bool energy) {
    const CladeNode* node = node_at(index);
    if (!node) return false;
    if (node->kind == CLADE_NODE_MOTIF) {
        const Motif* m = motif_of_node(*node);
        return m && motif_is_small(*m) && (!energy || motif_lives_on_energy(*m));
    }
    if (node->kind != CLADE_NODE_CLADE || !node->clade) return false;
    const Clade& clade = *node->clade;
    // The clade's own diet must qualify first; a small energy-living motif further up cannot make
    // up for it.
    if (energy && clade.diet != DIET_ERGOVORE) return false;
    bool has_size = false;
    for (const auto& modifier : clade.modifiers) {
        if (!modifier || modifier->type != CLADE_MODIFIER_SIZE) continue;
        const auto* size = std::get_if<CladeSizeModifier>(&modifier->payload);
        if (!size) continue;
        has_size = true;
        // One size modifier under the limit is enough, even if others on the same clade are
        // larger.
        if (small_ratio(size->size_max, size->divisor)) return true;
    }
    // A size of its own overrides whatever stands above, so a large clade under a small motif is
    // not small.
    if (has_size) return false;
    // Without a size of its own a clade is as small as a motif above it; the walk is bounded in
    // case a file's parents form a loop.
    int32_t parent = node->parent;
    for (size_t steps = 0; steps < cladogram.size() && parent >= 0; ++steps) {
        const CladeNode* up = node_at(parent);
        if (!up) break;
        // Only motifs are asked on the way up; sizes set on the clades in between are ignored. A
        // large motif does not stop the walk, so a small one above it still decides.
        if (const Motif* m = motif_of_node(*up))
            if (motif_is_small(*m) && (!energy || motif_lives_on_energy(*m))) return true;
        parent = up->parent;
    }
    return false;
}

// The first caste's body speaks for the whole species, and its size is compared with 100 directly,
// without a divisor. A species lacking castes or a body counts as not small.
bool species_is_small(int32_t index, bool energy) {
    if (index < 0 || static_cast<size_t>(index) >= species_table.size()) return false;
    const Species* species = species_table[static_cast<size_t>(index)].get();
    if (!species || !species->castes || species->castes->castes.empty()) return false;
    if (energy && species->diet != DIET_ERGOVORE) return false;
    const Caste* first = species->castes->castes.front().get();
    return first && first->body && first->body->size < 100.0;
}

}  // namespace

bool is_small_population(const PopulationParams& entry) {
    // The kind decides what the index refers to: a place in species_table or a node of the
    // cladogram. Other kinds are not classified and give false.
    if (entry.kind == POPULATION_SPECIES) return species_is_small(entry.index, false);
    if (entry.kind == POPULATION_GROUPING) return node_is_small(entry.index, false);
    return false;
}

// Runs the same tests as is_small_population with the energy condition added, so every entry
// accepted here is accepted there too.
bool is_ground_cover_population(const PopulationParams& entry) {
    if (entry.kind == POPULATION_SPECIES) return species_is_small(entry.index, true);
    if (entry.kind == POPULATION_GROUPING) return node_is_small(entry.index, true);
    return false;
}

// ---- Setting up generated-tree records --------------------------------------------------------

int set_up_region(ActiveArea& area, int world_index, int x, int y, int z, const WorldGrid& world_grid) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    World* world = world_at(world_index);
    if (!world) return -1;
    // The record has to exist before its terrain is made, since the generator finds it by index.
    // New records go to the end of the list, which makes the last position the new index.
    add_region_info(*world, static_cast<int16_t>(x), static_cast<int16_t>(y));
    const int index = static_cast<int>(world->region_infos.size()) - 1;
    // Only sites need the heights, so they are not built without owners. Building them restores
    // random_state and so does not disturb the draws that follow.
    if (!site_owners.empty()) {
        RegionGrid heights;
        generate_region_terrain(area, heights, world_index, index, world_grid);
        place_region_sites(*world, world_index, index, x, y, z, heights.heights);
    }
    RegionInfo& region = *world->region_infos[static_cast<size_t>(index)];
    // Drawn after the sites, from wherever those left random_state. An owner that places sites
    // here therefore also changes the region's population for the same seed.
    for (size_t node = 0; node < cladogram.size(); ++node)
        region.population.push_back(draw_grouping_population(static_cast<int32_t>(node)));
    return index;
}

int set_up_area(ActiveArea& area, int world_index, int region_info_index, int x, int y, int /*z*/,
                const RegionGrid& region_grid) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    World* world = world_at(world_index);
    if (!world || !add_area_info(*world, region_info_index, static_cast<int16_t>(x), static_cast<int16_t>(y)))
        return -1;
    RegionInfo& region = *world->region_infos[static_cast<size_t>(region_info_index)];
    const int index = static_cast<int>(region.area_infos.size()) - 1;
    if (!site_owners.empty()) {
        AreaGrid heights;
        // Members must not be drawn yet. draw_site_members picks from the site's structures, which
        // are placed just below, and marks the site as done; run now, it would give every member
        // structure -1 for good.
        generate_area_terrain(area, heights, world_index, region_info_index, index, region_grid, false);
        // Structures append to site_list while it is walked: go by index over the sites present now.
        const size_t sites = universe_state.site_list.size();
        for (size_t i = 0; i < sites; ++i) {
            SiteEntry& entry = universe_state.site_list[i];
            if (entry.kind != SITE_NAMED || !entry.site) continue;
            if (!site_lies_in_area(*entry.site, world_index, region_info_index, x, y)) continue;
            // Taken out of the entry first, because add_structure appends to site_list and may
            // move its entries. The site behind the pointer stays where it is, while the entry
            // reference must not be used after the call.
            NamedSite* site = entry.site.get();
            place_site_structures(*site, *world, world_index, region_info_index, index, heights.heights);
        }
    }
    // Comes after the structures, so the population draws start where the site placement left
    // random_state.
    draw_area_population(region.area_infos[static_cast<size_t>(index)]->population);
    return index;
}

int set_up_local(ActiveArea& /*area*/, int world_index, int region_info_index, int area_info_index, int x, int y,
                 int /*z*/) {
    const ScopedStreamPhase phase(STREAM_PHASE_TERRAIN);
    World* world = world_at(world_index);
    LocalInfo* local = world ? add_local_info(*world, region_info_index, area_info_index, static_cast<int16_t>(x),
                                              static_cast<int16_t>(y))
                             : nullptr;
    if (!local) return -1;
    // Picks up the structures that set_up_area placed in this cell, matched by coordinates. Their
    // area must therefore have been set up before the local record is created, or the list stays
    // empty.
    for (size_t i = 0; i < universe_state.site_list.size(); ++i) {
        const SiteEntry& entry = universe_state.site_list[i];
        if (entry.kind != SITE_STRUCTURE || !entry.structure) continue;
        const SiteStructure& s = *entry.structure;
        if (s.world_index == world_index && s.region_info_index == region_info_index &&
            s.area_info_index == area_info_index && s.local_x == x && s.local_y == y) {
            auto ref = std::make_unique<SiteReference>();
            // References are positions in site_list, as are the structure indices a site holds, so
            // entries may be appended but not removed or reordered.
            ref->site_index = static_cast<int32_t>(i);
            local->sites.push_back(std::move(ref));
        }
    }
    draw_local_population(local->population);
    RegionInfo& region = *world->region_infos[static_cast<size_t>(region_info_index)];
    return static_cast<int>(region.area_infos[static_cast<size_t>(area_info_index)]->local_infos.size()) - 1;
}

void draw_site_members(int world_index, int region_info_index, int area_info_index) {
    World* world = world_at(world_index);
    RegionInfo* region = world ? record_at(world->region_infos, region_info_index) : nullptr;
    AreaInfo* info = region ? record_at(region->area_infos, area_info_index) : nullptr;
    if (!info) return;
    for (size_t i = 0; i < universe_state.site_list.size(); ++i) {
        SiteEntry& entry = universe_state.site_list[i];
        // The mark makes repeated calls harmless: a site is drawn once, and later calls for the
        // same area pass over it without using any random draws.
        if (entry.kind != SITE_NAMED || !entry.site || entry.site->members_drawn) continue;
        NamedSite& site = *entry.site;
        if (!site_lies_in_area(site, world_index, region_info_index, info->x, info->y)) continue;
        for (size_t p = 0; p < site.population.size(); ++p) {
            // An empty population slot counts as zero members. Otherwise each member gets a
            // reference of its own, so an entry with member_count 424 adds 424 of them.
            const int32_t members = site.population[p] ? site.population[p]->member_count : 0;
            for (int32_t m = 0; m < members; ++m) {
                auto ref = std::make_unique<SiteMemberRef>();
                ref->world_index = static_cast<int16_t>(world_index);
                ref->region_info_index = static_cast<int16_t>(region_info_index);
                ref->area_info_index = static_cast<int16_t>(area_info_index);
                ref->local_info_index = -1;
                // A site without structures still draws (random_below(0)) and names none.
                const int32_t pick = random_below(static_cast<uint32_t>(site.structures.size()));
                // Each member picks its structure independently, so some structures may get
                // several members and others none. The stored value is the structure's index in
                // site_list, not its place in the site's own list.
                ref->structure = site.structures.empty() ? -1 : site.structures[static_cast<size_t>(pick)];
                ref->site_index = static_cast<int32_t>(i);
                ref->population_index = static_cast<int16_t>(p);
                universe_state.site_member_refs.push_back(std::move(ref));
            }
        }
        // Set even when the site had no members, so that it is not examined again.
        site.members_drawn = 1;
    }
}
