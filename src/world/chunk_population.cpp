// Filling a chunk that has just been built: its stored things, its sites' members and creatures
// drawn from the population entries; what one entry yields, the species a grouping makes, and
// the ground-cover patches of plant-like kinds.
#include <cmath>

#include "defs/clade.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "items/item_kind_data.h"
#include "items/item_model.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "render/body_posing.h"
#include "render/creature_model.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/chunk_population.h"
#include "world/field_layers.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/stream_phases.h"
#include "world/terrain.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

// Refills a newly built chunk, with spawn_chunk_contents as the driver. Things stored for the cell
// go back first; then, if the chunk holds its cell's ground, unplaced site members and creatures
// drawn from up to five levels of population lists follow. Random tiles come from
// find_standable_tile over the chunk's range of loaded_blocks, and new creatures are recorded in
// creature_list, creature_handles and their block's markers. A grouping that gets picked is first
// turned into a species in species_table, with a new entry in the list it came from.
// create_ground_pattern shares that step but writes into a local grid's patterns instead.
std::vector<std::unique_ptr<EnvironmentPoint>> environment_points;

// Empties the record but leaves it in its list; restore_stored_things erases it afterwards. The
// material reference is released by its own call before the pool holding it is freed.
void destroy_stored_object(StoredObject& object) {
    object.item.reset();  // the item stays in world_items
    if (object.pool) destroy_material_ref(object.pool->material);
    object.pool.reset();
}

namespace {

// Gives null for a negative index, one past the end and an empty slot alike, so callers can chain
// lookups and pass -1 for "none". The list keeps ownership of the result.
template <typename T>
T* element(const RecordList<T>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The generated-tree records of a local grid's column; null where one is missing.
struct ColumnInfos {
    World* world = nullptr;
    RegionInfo* region = nullptr;
    AreaInfo* area = nullptr;
    LocalInfo* local = nullptr;
};

// Each level is looked up inside the one above it, so the first missing record leaves everything
// below it null. A non-null local record therefore means that the other three are set too.
ColumnInfos column_infos(const LocalGrid& grid) {
    ColumnInfos infos;
    infos.world = element(universe_state.world_list, grid.world_index);
    if (infos.world) infos.region = element(infos.world->region_infos, grid.region_info_index);
    if (infos.region) infos.area = element(infos.region->area_infos, grid.area_info_index);
    if (infos.area) infos.local = element(infos.area->local_infos, grid.local_info_index);
    return infos;
}

// ---- Stored things ------------------------------------------------------------------------------

constexpr float ANGLE_STEP = 0.0062800003f;  // a thousandth of a turn

// One past the chunk's last block: its blocks lie side by side in loaded_blocks, and the tile
// searches take a half-open range.
int32_t chunk_end(const MapChunk& chunk) { return chunk.first_block + CHUNK_BLOCK_COUNT; }

// A random standable tile of the chunk written into global coordinates; false when there is none.
bool draw_stored_place(const MapChunk& chunk, TilePosition& at, int32_t& x, int32_t& y, int32_t& z) {
    // Nothing is written on failure, so a record whose x is -1 keeps that mark and can be tried
    // again later.
    if (!find_standable_tile(loaded_blocks, at, chunk.first_block, chunk_end(chunk))) return false;
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
    x = block.origin_x + at.x;
    y = block.origin_y + at.y;
    z = block.origin_z + at.z;
    return true;
}

// The block of this chunk and the tile in it at the global tile's offsets inside its cell.
TilePosition chunk_tile_of(const MapChunk& chunk, int32_t x, int32_t y, int32_t z) {
    TilePosition at;
    // Floored division and remainder are needed because global coordinates can be negative: x = -1
    // gives the last tile of a block, where the % operator would give -1. Only the offset inside
    // the cell survives, so the result is a tile of this chunk even if the coordinates name
    // another one.
    at.x = floor_mod(x, BLOCK_TILES_X);
    at.y = floor_mod(y, BLOCK_TILES_Y);
    at.z = floor_mod(z, BLOCK_TILES_Z);
    at.block = chunk_block_index(chunk, floor_mod(floor_div(x, BLOCK_TILES_X), CHUNK_BLOCKS_X),
                                 floor_mod(floor_div(y, BLOCK_TILES_Y), CHUNK_BLOCKS_Y),
                                 floor_mod(floor_div(z, BLOCK_TILES_Z), CHUNK_BLOCKS_Z));
    return at;
}

// A corpse drawn as a body lies in its rest pose in the drawn slot, only its first shown part
// resting, as a flying body lands.
bool lay_body_to_rest(ItemInstance& item) {
    // True for an item whose first component is a body and that needs no item model, even when
    // there is no body data to pose. The caller takes true as the sign to use a fixed orientation
    // instead of a random one.
    if (item.components.empty() || item.components[0].kind != COMPONENT_BODY || needs_item_model(item)) return false;
    ItemBodyData* data = item.components[0].as<ItemBodyData>();
    if (data && data->body) {
        CreatureBody& body = *data->body;
        rebuild_body_slot(body, MESH_SLOT_DRAWN, first_shown_model(body, MESH_SLOT_DRAWN));
    }
    return true;
}

// Places a new content into its tile of the chunk, or frees it when the tile does not take it
// (the item lies there already, or the pool merged).
void place_or_free(MapContent* content, const TilePosition& at) {
    // On true the tile has taken over the content. On false it still belongs to this function,
    // which must release what it holds before deleting it.
    if (place_in_tile(content, loaded_blocks, at.x, at.y, at.z, at.block)) return;
    destroy_map_content(*content);
    delete content;
}

// False when the item needs a place and the chunk has no standable tile: it stays stored.
bool restore_item(const MapChunk& chunk, StoredItem& stored) {
    if (!stored.item) return true;  // nothing to bring back
    // An x of -1 means that no place was recorded. The branch fills in the stored record itself,
    // so the code below it can treat drawn and recorded places the same way.
    if (stored.x == -1) {
        TilePosition found;
        if (!draw_stored_place(chunk, found, stored.x, stored.y, stored.z)) return false;
        // A tile is 20 units wide, so the offsets run from 0 to 19. They must be drawn before the
        // height, which is read from the terrain at exactly that spot.
        stored.offset_x = static_cast<float>(random_below(20));
        stored.offset_y = static_cast<float>(random_below(20));
        stored.height =
            terrain_height_in_block(found.x, found.y, found.z, found.block, stored.offset_x, stored.offset_y);
        if (lay_body_to_rest(*stored.item)) {
            stored.turn = 0.0f;
            stored.direction_x = 1.0f;
            stored.direction_y = 0.0f;
        } else {
            // The turn and the direction are two separate draws. A draw of 250 gives 250 x 0.00628
            // = 1.57, a quarter turn; sine and cosine of one angle keep the direction at unit
            // length.
            stored.turn = static_cast<float>(random_below(1000)) * ANGLE_STEP;
            const float angle = static_cast<float>(random_below(1000)) * ANGLE_STEP;
            stored.direction_x = std::sin(angle);
            stored.direction_y = std::cos(angle);
        }
        stored.last_value = 0.0f;
    }
    auto* content = new MapContent;
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    GroundItemPlacement& placement = *content->placement;
    // The placement points at the same item instance as the stored record, so dropping the record
    // later does not take the item away from the tile.
    placement.item = stored.item;
    placement.offset_x = stored.offset_x;
    placement.offset_y = stored.offset_y;
    placement.height = stored.height;
    placement.turn = stored.turn;
    placement.direction_x = stored.direction_x;
    placement.direction_y = stored.direction_y;
    placement.last_value = stored.last_value;
    place_or_free(content, chunk_tile_of(chunk, stored.x, stored.y, stored.z));
    return true;
}

// Returns false only when a place is needed and none is found. A pool that merged into another
// still counts as restored, because place_or_free has dealt with it.
bool restore_pool(const MapChunk& chunk, StoredPool& stored) {
    if (stored.x == -1) {
        TilePosition found;
        if (!draw_stored_place(chunk, found, stored.x, stored.y, stored.z)) return false;
    }
    const TilePosition at = chunk_tile_of(chunk, stored.x, stored.y, stored.z);
    auto* content = new MapContent;
    content->kind = CONTENT_MATERIAL_POOL;
    content->pool = std::make_unique<MaterialPool>();
    MaterialPool& pool = *content->pool;
    // The pool needs a material reference of its own, since the record's is released by
    // destroy_stored_object as soon as this function reports success.
    deep_copy_material_ref(pool.material, stored.material);
    pool.amount = stored.amount;
    pool.offset_x = stored.offset_x;
    pool.offset_y = stored.offset_y;
    pool.height = stored.height;
    // The stored record keeps no temperature: the pool takes its tile's.
    pool.temperature = sample_temperature(at.x, at.y, at.z, at.block);
    pool.heat_remainder = 0;
    place_or_free(content, at);
    return true;
}

void restore_stored_things(const MapChunk& chunk) {
    LocalCell* cell = find_chunk_local_cell(chunk);
    if (!cell) return;
    auto& stored = cell->stored;
    // Walks from the back so that erasing record i shifts only records already visited. Going
    // forwards, each erase would make the loop step over the next record.
    for (size_t i = stored.size(); i-- > 0;) {
        StoredObject* object = stored[i].get();
        // Starts as true so that an empty slot, or a record whose kind does not match what it
        // holds, is dropped from the list as well.
        bool done = true;
        if (object && object->kind == STORED_ITEM && object->item)
            done = restore_item(chunk, *object->item);
        else if (object && object->kind == STORED_POOL && object->pool)
            done = restore_pool(chunk, *object->pool);
        // Things that found no standable tile stay in the cell's list and are tried again when
        // this function next runs for the cell.
        if (!done) continue;
        if (object) destroy_stored_object(*object);
        stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- Creatures ----------------------------------------------------------------------------------

// One creature of the request on a random standable tile of blocks[first .. end - 1], appended
// to creature_list and marked in its block; false (nothing made) when no tile is found.
bool add_chunk_creature(const CreationRequest& request, std::vector<MapBlock*>& blocks, int32_t first, int32_t end,
                        SiteMemberRef* member) {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    // The creature is made before a tile is sought, so a failed search has to delete it again.
    // Nothing has been added to the shared lists by then, and the entry itself goes with its
    // unique_ptr.
    create_creature(*entry->handle, request, 1, 0, entry.get());
    TilePosition at;
    if (!find_standable_tile(blocks, at, first, end)) {
        delete_creature(entry->handle, 0);
        return false;
    }
    MapBlock& block = *blocks[static_cast<size_t>(at.block)];
    set_entry_tile(*entry, blocks, at);
    // The middle of a tile 20 units wide.
    entry->offset_x = 10.0f;
    entry->offset_y = 10.0f;
    entry->offset_z = -1.0f;  // worked out once the chunk is set up
    creature_handles.push_back(entry->handle.get());
    // The marker stores the index the entry is about to get: the list's size before the push_back
    // below. Nothing may be added to creature_list between the two, or the marker would name
    // another creature.
    block.creature_markers.push_back(CreatureMarker{static_cast<int16_t>(creature_list.size()),
                                                    static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                                                    static_cast<int16_t>(at.z)});
    entry->site_member = member;
    entry->drawn = 0;
    creature_list.push_back(std::move(entry));
    // Set only after the creature has a tile. This mark keeps place_site_members from making the
    // same member again in a later chunk.
    if (member) member->placed = 1;
    return true;
}

// The species of the site population entry a member names, or -1.
int32_t member_species(const SiteMemberRef& member) {
    const auto& sites = universe_state.site_list;
    if (member.site_index < 0 || static_cast<size_t>(member.site_index) >= sites.size()) return -1;
    const NamedSite* site = sites[static_cast<size_t>(member.site_index)].site.get();
    if (!site) return -1;
    const PopulationParams* entry = element(site->population, member.population_index);
    return entry ? entry->index : -1;
}

// World, region and area must match exactly, but a local index of -1 fits every local column of
// that area. Such a member goes to whichever suitable chunk is built first.
bool names_cell(const SiteMemberRef& member, const LocalGrid& grid) {
    return member.world_index == grid.world_index && member.region_info_index == grid.region_info_index &&
           member.area_info_index == grid.area_info_index &&
           (member.local_info_index == -1 || member.local_info_index == grid.local_info_index);
}

// The structure is compared with the reference's site_index, and references whose present is not 1
// do not count.
bool has_present_site(const LocalInfo& info, int32_t structure) {
    for (const auto& ref : info.sites)
        if (ref && ref->present == 1 && ref->site_index == structure) return true;
    return false;
}

// Goes through the member references of the whole universe and makes at most one creature for
// each. A member for which no tile is found stays unplaced and is looked at again for the next
// chunk.
void place_site_members(const MapChunk& chunk, const LocalGrid& grid, const LocalInfo& info) {
    for (auto& member : universe_state.site_member_refs) {
        if (!member || member->placed || !names_cell(*member, grid) || !has_present_site(info, member->structure))
            continue;
        const int32_t species = member_species(*member);
        if (species < 0) continue;  // a file's member naming no population entry
        CreationRequest request;
        init_creation_request(request);
        request.species = species;
        request.caste = -1;
        add_chunk_creature(request, loaded_blocks, chunk.first_block, chunk_end(chunk), member.get());
        destroy_creation_request(request);
    }
}

// ---- Population ---------------------------------------------------------------------------------

constexpr int POPULATION_LEVEL_COUNT = 5;  // local, area, region, world, universe
// Far above the 100 that other entries can reach: one local entry against ten others of weight 100
// is picked in 10000 of 11000 draws, about 91%.
constexpr int32_t LOCAL_ENTRY_WEIGHT = 10000;

// Candidates are split by diet so that each class is drawn on its own and a crowded class cannot
// push out the others.
enum POPULATION_CLASS : int { CLASS_ENERGY = 0, CLASS_PLANT_EATER = 1, CLASS_OTHER = 2, POPULATION_CLASS_COUNT = 3 };

const CladeNode* clade_node(int32_t index) { return element(cladogram, index); }

const Motif* node_motif(const CladeNode& node) {
    return node.kind == CLADE_NODE_MOTIF ? element(motif_list, node.motif) : nullptr;
}

// A clade's diet counts only when it uses its ecological information. A motif counts only when one
// diet holds the full 10000 shares, so that the later roll in make_grouping_species cannot give
// another diet; a share of 9999 still ends in CLASS_OTHER.
int grouping_class(const PopulationParams& entry) {
    const CladeNode* node = clade_node(entry.index);
    if (!node) return CLASS_OTHER;
    int32_t diet = -1;
    if (node->kind == CLADE_NODE_CLADE && node->clade && node->clade->use_ecological_information)
        diet = node->clade->diet;
    if (const Motif* motif = node_motif(*node)) {
        if (motif->diet_frequencies[DIET_ERGOVORE] == 10000) diet = DIET_ERGOVORE;
        else if (motif->diet_frequencies[DIET_HERBIVORE] == 10000) diet = DIET_HERBIVORE;
    }
    if (diet == DIET_ERGOVORE) return CLASS_ENERGY;
    if (diet == DIET_HERBIVORE) return CLASS_PLANT_EATER;
    return CLASS_OTHER;
}

// The weight by the smallest size class with a group left; 0 when none is left.
int32_t grouping_weight(const PopulationParams& entry) {
    // Only the first class with a group left matters, not how many are left: counts of 0, 3, 0, 0,
    // 1 give 50.
    static constexpr int32_t weights[GROUP_SIZE_CLASS_COUNT] = {100, 50, 10, 5, 1};
    for (int c = 0; c < GROUP_SIZE_CLASS_COUNT; ++c)
        if (entry.group_counts[static_cast<size_t>(c)] >= 1) return weights[c];
    return 0;
}

// Site entries are weighted by their number of members, with strict limits: 12000 members give 50,
// exactly 5000 give 5, and none give 0. Other entries go by size class, and a class out of range
// gives 0.
int32_t species_weight(const PopulationParams& entry) {
    if (entry.flags & POPULATION_SITE) {
        const int32_t n = entry.member_count;
        return n > 100000 ? 100 : n > 10000 ? 50 : n > 5000 ? 10 : n > 2000 ? 5 : n > 0 ? 1 : 0;
    }
    static constexpr int32_t weights[GROUP_SIZE_CLASS_COUNT] = {100, 50, 10, 5, 1};
    return entry.size_class >= 0 && entry.size_class < GROUP_SIZE_CLASS_COUNT ? weights[entry.size_class] : 0;
}

// Plain pointers are enough here: the lists hold their entries through unique_ptr, so an entry
// stays at its address when a pick appends to the list.
struct Candidate {
    PopulationList* list = nullptr;
    PopulationParams* entry = nullptr;
    int32_t weight = 0;
};

// The list must not be empty. Weights are taken off the total one by one, and the first candidate
// that brings the remainder down to r or below is chosen. With weights 100, 50 and 10, r from 60
// to 159 picks the first, 10 to 59 the second and 0 to 9 the third.
void pick_one(std::vector<Candidate>& candidates, const MapChunk& chunk) {
    int64_t total = 0;
    for (const Candidate& c : candidates) total += c.weight;
    int64_t remaining = total;
    const int64_t r = random_below(static_cast<uint32_t>(total));
    const Candidate* chosen = &candidates.front();
    for (const Candidate& c : candidates) {
        remaining -= c.weight;
        if (r >= remaining) {
            chosen = &c;
            break;
        }
    }
    create_chunk_creatures(*chosen->list, *chosen->entry, loaded_blocks, chunk.first_block, chunk_end(chunk));
}

// Collects all candidates before picking any, because a picked grouping appends to its list and
// would disturb the loop walking it. Levels without a record are skipped, and ground-cover entries
// are left out.
void draw_population(const MapChunk& chunk, const ColumnInfos& infos) {
    PopulationList* levels[POPULATION_LEVEL_COUNT] = {
        infos.local ? &infos.local->population : nullptr, infos.area ? &infos.area->population : nullptr,
        infos.region ? &infos.region->population : nullptr, infos.world ? &infos.world->population : nullptr,
        &universe_state.population_list};
    std::vector<Candidate> classes[POPULATION_CLASS_COUNT];
    for (int level = 0; level < POPULATION_LEVEL_COUNT; ++level) {
        if (!levels[level]) continue;
        for (auto& entry : *levels[level]) {
            if (!entry || is_ground_cover_population(*entry)) continue;
            Candidate c{levels[level], entry.get(), 0};
            int cls = CLASS_OTHER;
            if (entry->kind == POPULATION_GROUPING) {
                c.weight = grouping_weight(*entry);
                if (c.weight == 0) continue;  // every group used
                cls = grouping_class(*entry);
            } else {
                c.weight = species_weight(*entry);
            }
            // Comes after the test for used-up groupings, so those stay out even at the local
            // level, while a local species entry of weight 0 is raised as well.
            if (level == 0) c.weight = LOCAL_ENTRY_WEIGHT;
            classes[cls].push_back(c);
        }
    }
    // Weights are fixed now: entries the picks append wait for the next chunk.
    if (!classes[CLASS_ENERGY].empty())
        for (int i = 0; i < 3; ++i) pick_one(classes[CLASS_ENERGY], chunk);
    // The coin is tossed before the class is checked, so a random number is used up even when the
    // class is empty. Swapping the conditions would change every later draw.
    if (random_below(2) == 0 && !classes[CLASS_PLANT_EATER].empty())
        for (int i = 0; i < 3; ++i) pick_one(classes[CLASS_PLANT_EATER], chunk);
    if (random_below(2) == 0 && !classes[CLASS_OTHER].empty()) pick_one(classes[CLASS_OTHER], chunk);
}

// The chunk holds its cell's ground when the area grid's height there lies in its 16 layers.
bool holds_ground(const MapChunk& chunk, const AreaGrid& area_grid, const LocalInfo& info) {
    if (info.x < 0 || info.x >= CELL_GRID_SIZE || info.y < 0 || info.y >= CELL_GRID_SIZE) return false;
    // The heights are stored row by row, with y choosing the row.
    const size_t i = static_cast<size_t>(info.y) * CELL_GRID_SIZE + static_cast<size_t>(info.x);
    if (i >= area_grid.heights.size()) return false;
    const int32_t h = area_grid.heights[i];
    // Both ends count: with z0 = 32, heights 32 to 47 belong to this chunk and 48 does not.
    return h >= chunk.z0 && h <= chunk.z0 + CHUNK_TILES_Z - 1;
}

// ---- Species of groupings -----------------------------------------------------------------------

int16_t roll_group_size(bool small) {
    // Four rolls in five end as solitary; the chances below are shares of all rolls.
    if (random_below(5) == 0) {
        // Small populations: 10% small groups, 5% mid-sized, 2.5% large and 2.5% enormous.
        if (small) {
            if (random_below(2) != 0) return GROUP_SIZE_SMALL_GROUPS;
            if (random_below(2) != 0) return GROUP_SIZE_MID_SIZED_GROUPS;
            if (random_below(2) != 0) return GROUP_SIZE_LARGE_GROUPS;
            return GROUP_SIZE_ENORMOUS_GROUPS;
        }
        // Others: 16% small groups, 3.6% mid-sized, about 0.4% large and 0.002% enormous.
        if (random_below(5) != 0) return GROUP_SIZE_SMALL_GROUPS;
        if (random_below(10) != 0) return GROUP_SIZE_MID_SIZED_GROUPS;
        if (random_below(200) != 0) return GROUP_SIZE_LARGE_GROUPS;
        return GROUP_SIZE_ENORMOUS_GROUPS;
    }
    return GROUP_SIZE_SOLITARY;
}

// Uses one group of the grouping: the size class drawn by the counts left, that count lowered
// (it may go below 0 when the grouping was picked with nothing left).
int16_t use_group(PopulationParams& entry) {
    // Here the number of groups left matters, unlike in grouping_weight. Counts of 1 and 2 in the
    // first two classes weigh 90 and 150, so of 240 draws 0 to 89 give class 0 and 90 to 239 class
    // 1.
    static constexpr int32_t weights[GROUP_SIZE_CLASS_COUNT] = {90, 75, 30, 10, 1};
    int32_t class_weight[GROUP_SIZE_CLASS_COUNT];
    int32_t sum = 0;
    for (int c = 0; c < GROUP_SIZE_CLASS_COUNT; ++c) {
        const int16_t count = entry.group_counts[static_cast<size_t>(c)];
        class_weight[c] = count < 1 ? 0 : count * weights[c];
        sum += class_weight[c];
    }
    // The last class is the fallback when no group is left. That can happen because
    // draw_population fixes its weights first and may then pick the same grouping up to three
    // times.
    int16_t size_class = GROUP_SIZE_CLASS_COUNT - 1;
    if (sum >= 1) {
        const int32_t r = random_below(static_cast<uint32_t>(sum));
        int32_t running = 0;
        for (int c = 0; c < GROUP_SIZE_CLASS_COUNT; ++c) {
            running += class_weight[c];
            if (running > r) {
                size_class = static_cast<int16_t>(c);
                break;
            }
        }
    }
    --entry.group_counts[static_cast<size_t>(size_class)];
    return size_class;
}

// Makes the species a grouping stands for and its species entry in `list`; its index, or -1
// when the grouping names no cladogram node. For a ground pattern the group size is any of the
// six and an energy diet does not change it.
int32_t make_grouping_species(PopulationList& list, PopulationParams& entry, bool small, bool for_pattern) {
    const CladeNode* node = clade_node(entry.index);
    if (!node) return -1;
    auto species = std::make_unique<Species>();
    species->seed = step_random();
    species->clade_index = entry.index;
    // These values hold unless the motif or clade below replaces them; a clade without ecological
    // information changes only the names.
    species->diet_breadth = 100;
    species->occurrence = for_pattern ? static_cast<int16_t>(random_below(6)) : roll_group_size(small);
    species->diet = DIET_OMNIVORE;
    if (const Motif* motif = node_motif(*node)) {
        species->name = motif->name;
        species->plural = motif->plural;
        species->adjective = motif->adjective;
        species->diet_breadth = static_cast<int16_t>(random_below(101));
        // The diet is drawn by running sum out of 10000: with shares of 3000 and 7000, r = 2999
        // gives the first and 3000 the second. If the shares add up to less than r needs, the
        // omnivore default stays.
        const int32_t r = random_below(10000);
        int32_t running = 0;
        for (int d = 0; d < DIET_COUNT; ++d) {
            running += motif->diet_frequencies[static_cast<size_t>(d)];
            if (running > r) {
                species->diet = static_cast<int16_t>(d);
                break;
            }
        }
    } else if (node->kind == CLADE_NODE_CLADE && node->clade) {
        const Clade& clade = *node->clade;
        species->name = clade.name;
        species->plural = clade.plural;
        species->adjective = clade.adjective;
        if (clade.use_ecological_information) {
            species->occurrence = clade.occurrence;
            species->diet_breadth = clade.diet_breadth;
            species->diet = clade.diet;
        }
    }
    // Must follow the choice of diet, and overrides both the rolled group size and the clade's
    // own. In create_chunk_creatures, a small population of this kind therefore becomes
    // environment points.
    if (!for_pattern && species->diet == DIET_ERGOVORE)
        species->occurrence = random_below(2) != 0 ? GROUP_SIZE_LARGE_GROUPS : GROUP_SIZE_ENORMOUS_GROUPS;
    species_table.push_back(std::move(species));
    const auto index = static_cast<int32_t>(species_table.size() - 1);
    const int16_t size_class = use_group(entry);
    auto made = std::make_unique<PopulationParams>();
    made->index = index;
    made->kind = POPULATION_SPECIES;
    made->flags = 0;
    made->size_class = size_class;
    made->size_class_copy = size_class;
    // The new species joins the same list, so later chunks can draw it again as it is. The
    // caller's reference to the grouping survives the growth, since the list holds pointers.
    list.push_back(std::move(made));
    return index;
}

// An even draw from 1 up to the class's limit, for example 1 to 7 for enormous groups. Solitary
// and unknown sizes give one.
int32_t member_count(int16_t group_size) {
    switch (group_size) {
        case GROUP_SIZE_SMALL_GROUPS: return random_below(3) + 1;
        case GROUP_SIZE_MID_SIZED_GROUPS: return random_below(5) + 1;
        case GROUP_SIZE_LARGE_GROUPS: return random_below(6) + 1;
        case GROUP_SIZE_ENORMOUS_GROUPS: return random_below(7) + 1;
        case GROUP_SIZE_CIVILIZATIONS: return random_below(5) + 1;
        default: return 1;
    }
}

// Keeps the tile both as block and offset and in global coordinates worked out from the block's
// origin. The cycle lies between 1000 and 1999.
void add_environment_point(int32_t species, std::vector<MapBlock*>& blocks, const TilePosition& at, uint8_t frame) {
    auto point = std::make_unique<EnvironmentPoint>();
    const MapBlock& block = *blocks[static_cast<size_t>(at.block)];
    point->species = species;
    point->tile_x = at.x;
    point->tile_y = at.y;
    point->tile_z = at.z;
    point->block = at.block;
    point->global_x = block.origin_x + at.x;
    point->global_y = block.origin_y + at.y;
    point->global_z = block.origin_z + at.z;
    point->frame = frame;
    point->temperature = sample_temperature(at.x, at.y, at.z, at.block);
    point->cycle = random_below(1000) + 1000;
    environment_points.push_back(std::move(point));
}

// One point on a random standable tile; an enormous group also one on every standable tile of
// the 3 x 3 square around it, its own tile included.
void add_environment_points(int32_t species, int16_t group_size, std::vector<MapBlock*>& blocks, int32_t first,
                            int32_t end) {
    // Drawn before the search, so it uses up a random number even when no tile is found.
    const auto frame = static_cast<uint8_t>(random_below(24));
    TilePosition centre;
    if (!find_standable_tile(blocks, centre, first, end)) return;
    add_environment_point(species, blocks, centre, frame);
    if (group_size != GROUP_SIZE_ENORMOUS_GROUPS) return;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            TilePosition at = centre;
            at.x += dx;
            at.y += dy;
            // A step of one tile can cross a block's edge, so the position is brought into the
            // right block before it is tested. With all nine tiles standable, an enormous group
            // gets ten points, two of them on the centre.
            if (!normalize_block_position(blocks, at) || !is_standable_tile(blocks, at)) continue;
            add_environment_point(species, blocks, at, static_cast<uint8_t>(random_below(24)));
        }
}

}  // namespace

void spawn_chunk_contents(MapChunk& chunk, LocalGrid& local_grid, AreaGrid& area_grid) {
    const ScopedStreamPhase phase(STREAM_PHASE_POPULATION);
    restore_stored_things(chunk);
    const ColumnInfos infos = column_infos(local_grid);
    // Stored things return to any chunk, but members and drawn creatures only to the one at ground
    // height. Without this test, chunks above and below would be populated from the same lists
    // too.
    if (!infos.local || !holds_ground(chunk, area_grid, *infos.local)) return;
    place_site_members(chunk, local_grid, *infos.local);
    draw_population(chunk, infos);
}

void create_chunk_creatures(std::vector<std::unique_ptr<PopulationParams>>& list, PopulationParams& entry,
                            std::vector<MapBlock*>& blocks, int32_t first_block, int32_t end_block) {
    const bool small = is_small_population(entry);
    int32_t species_index = -1;
    if (entry.kind == POPULATION_GROUPING) {
        species_index = make_grouping_species(list, entry, small, false);
    } else if (entry.kind == POPULATION_SPECIES && element(species_table, entry.index)) {
        species_index = entry.index;
    }
    const Species* species = element(species_table, species_index);
    if (!species) return;
    const int16_t group_size = species->occurrence;
    // Small kinds in large or enormous groups are shown as points on tiles, and no single
    // creatures are made for them.
    if (small && (group_size == GROUP_SIZE_LARGE_GROUPS || group_size == GROUP_SIZE_ENORMOUS_GROUPS)) {
        add_environment_points(species_index, group_size, blocks, first_block, end_block);
        return;
    }
    const int32_t n = member_count(group_size);
    CreationRequest request;
    init_creation_request(request);
    request.species = species_index;
    request.caste = -1;
    // One request serves the whole group, but each creature seeks its own random tile, so members
    // may stand far apart. One that finds no tile is left out.
    for (int32_t i = 0; i < n; ++i) add_chunk_creature(request, blocks, first_block, end_block, nullptr);
    destroy_creation_request(request);
}

void create_ground_pattern(std::vector<std::unique_ptr<PopulationParams>>& list, PopulationParams& entry,
                           LocalGrid& grid, int width, int height) {
    int32_t species_index = -1;
    if (entry.kind == POPULATION_GROUPING)
        species_index = make_grouping_species(list, entry, false, true);
    else if (entry.kind == POPULATION_SPECIES)
        species_index = entry.index;
    const Species* species = element(species_table, species_index);
    if (!species || width <= 0 || height <= 0) return;
    auto pattern = std::make_unique<GroundPattern>();
    pattern->species = species_index;
    // The group size sets density and spread together: small groups get 1 to 20 on one tile or a
    // patch, mid-sized 40 to 69 on a patch or the whole cell, large ones 80 to 99 everywhere.
    switch (species->occurrence) {
        case GROUP_SIZE_SMALL_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(20) + 1);
            pattern->mode = random_below(2) != 0 ? PATTERN_PATCH : PATTERN_SINGLE_TILE;
            break;
        case GROUP_SIZE_MID_SIZED_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(30) + 40);
            pattern->mode = random_below(2) != 0 ? PATTERN_PATCH : PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_LARGE_GROUPS:
            pattern->density = static_cast<uint8_t>(random_below(20) + 80);
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_ENORMOUS_GROUPS:
            pattern->density = 100;
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        case GROUP_SIZE_CIVILIZATIONS:
            pattern->density = static_cast<uint8_t>(random_below(101));
            pattern->mode = PATTERN_WHOLE_CELL;
            break;
        default:
            pattern->density = 0;
            pattern->mode = PATTERN_SINGLE_TILE;
            break;
    }
    // A single tile needs only its position and gets no mask.
    if (pattern->mode == PATTERN_SINGLE_TILE) {
        pattern->x = static_cast<int16_t>(random_below(static_cast<uint32_t>(width)));
        pattern->y = static_cast<int16_t>(random_below(static_cast<uint32_t>(height)));
    } else if (pattern->mode == PATTERN_PATCH) {
        pattern->mask_width = PATTERN_PATCH_SIZE;
        pattern->mask_height = PATTERN_PATCH_SIZE;
        pattern->mask.assign(PATTERN_PATCH_SIZE * PATTERN_PATCH_SIZE, pattern->density);
        // A width of 64 gives a corner from 0 to 56. For widths of 7 or less the bound is 0, as a
        // negative difference would turn into a huge unsigned one.
        pattern->x = static_cast<int16_t>(random_below(static_cast<uint32_t>(width > 7 ? width - 7 : 0)));
        pattern->y = static_cast<int16_t>(random_below(static_cast<uint32_t>(height > 7 ? height - 7 : 0)));
    } else {
        pattern->mask_width = static_cast<int16_t>(width);
        pattern->mask_height = static_cast<int16_t>(height);
        // Both sides are widened before multiplying, so the product is not formed in int. Every
        // tile of the cell starts with the same density.
        pattern->mask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), pattern->density);
    }
    grid.patterns.push_back(std::move(pattern));
}
