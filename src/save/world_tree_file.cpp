/*
 * Turns the world hierarchy into bytes and back through matching writers and readers that visit
 * the same fields in the same order. write_world_tree and read_world_tree are the outer pair; they
 * work down through the worlds into the cells and infos, with write_records and read_records
 * handling the lists of owned records. The format carries no field tags, so a change to one side
 * of a pair needs the same change on the other, and often in the minimum sizes. Links between
 * records are plain list positions, so world_tree_indices_valid has to run on a loaded tree before
 * those positions are followed.
 */
#include "save/world_tree_file.h"

#include <memory>

#include "save/universe_encoding.h"
#include "stock/material.h"
#include "stock/material_file.h"

namespace {

// Smallest stored sizes, for checking counts before allocating.
constexpr size_t MIN_REGION_CELL_BYTES = 4 + 6 + 4 + 4;
// Both cells store a child count (4), three 16-bit coordinates (6), a seed (4) and a byte count
// (4), so one with empty lists takes 18 bytes. With 40 bytes left in the file, a count of 3 would
// need at least 54 and can be refused.
constexpr size_t MIN_AREA_CELL_BYTES = MIN_REGION_CELL_BYTES;
// Also 18, but in the local cell's own order: coordinates, stored object count, seed, record
// count.
constexpr size_t MIN_LOCAL_CELL_BYTES = 6 + 4 + 4 + 4;
// An object that is neither an item nor a pool is stored as its 16-bit kind alone, so no payload
// can be counted on here.
constexpr size_t MIN_STORED_OBJECT_BYTES = 2;
constexpr size_t MIN_REGION_INFO_BYTES = 4 + 6 + 4 + 4 + 4;
// The 16 is gx, gy, gz and the seed at 4 bytes each. With the local info count, the coordinates
// and the two closing counts, an empty area info takes 34 bytes.
constexpr size_t MIN_AREA_INFO_BYTES = 4 + 6 + 16 + 4 + 4;
constexpr size_t MIN_LOCAL_INFO_BYTES = 6 + 12 + 4 + 4 + 4;
// In file order: kind 1, index 4, flags 1, then member_count, spare and reserved 16, the two size
// classes 4, the group counts 10 and the count of values 4, which makes 40.
constexpr size_t MIN_POPULATION_BYTES = 1 + 4 + 1 + 16 + 4 + 10 + 4;
constexpr size_t MIN_SITE_ENTRY_BYTES = 1;
// Two list counts, four extents of 6 bytes (24), eight 32-bit values (32), two single bytes, the
// seed, one more byte, the 64-bit gravity and three closing list counts: 91 bytes. A field added
// to write_world raises this. A minimum set too high would turn away good files, one set too low
// only weakens the check.
constexpr size_t MIN_WORLD_BYTES = 4 + 4 + 24 + 32 + 2 + 4 + 1 + 8 + 4 + 4 + 4;
constexpr size_t SITE_REFERENCE_BYTES = 16;
constexpr size_t SITE_POSITION_BYTES = 14;
constexpr size_t SITE_STRUCTURE_BYTES = 28;

// A list of owned records: a count, then each record read into a fresh one.
template <class T, class Read>
bool read_records(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, Read read) {
    int32_t count = 0;
    // The count is checked against the bytes left before the reserve below, so a damaged count of
    // two billion fails here instead of asking for that much memory.
    if (!read_count(in, count, min_bytes, what)) return false;
    list.reserve(list.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        const bool good = read(*record);
        // The record joins the list even when its read failed, so a half-read record has an owner
        // and is freed with the rest of the tree.
        list.push_back(std::move(record));
        if (!good) return false;
    }
    // This is also the answer for a count of 0, where no record reader has run.
    return in.ok();
}

template <class T, class Write>
void write_records(ByteWriter& out, const RecordList<T>& list, Write write) {
    write_count(out, list.size());
    for (const auto& record : list) {
        // An empty slot is written as a default record, because the count above already includes
        // it and other records name entries by position. It comes back as a real record with
        // default values, not as an empty slot.
        static const T blank{};
        write(record ? *record : blank);
    }
}

void write_xyz16(ByteWriter& out, int16_t x, int16_t y, int16_t z) {
    out.write_i16(x);
    out.write_i16(y);
    out.write_i16(z);
}
// Gives no result of its own: a short read is left to show in the reader's state, which callers
// test through in.ok() once a group of fields is done.
void read_xyz16(ByteReader& in, int16_t& x, int16_t& y, int16_t& z) {
    in.read_i16(x);
    in.read_i16(y);
    in.read_i16(z);
}
void write_xyz32(ByteWriter& out, int32_t x, int32_t y, int32_t z) {
    out.write_i32(x);
    out.write_i32(y);
    out.write_i32(z);
}
void read_xyz32(ByteReader& in, int32_t& x, int32_t& y, int32_t& z) {
    in.read_i32(x);
    in.read_i32(y);
    in.read_i32(z);
}

void write_extent(ByteWriter& out, const CellExtent& e) { write_xyz16(out, e.x, e.y, e.z); }
void read_extent(ByteReader& in, CellExtent& e) { read_xyz16(in, e.x, e.y, e.z); }

// The 16-byte site reference of a local info, in its stored layout.
void write_site_reference(ByteWriter& out, const SiteReference& r) {
    // The index takes 4 bytes and the present flag 1, so the two reserved runs make up the other
    // 11 of the 16. They are carried through unchanged.
    out.write_i32(r.site_index);
    out.write_bytes(r.reserved.data(), r.reserved.size());
    out.write_u8(r.present);
    out.write_bytes(r.reserved_end.data(), r.reserved_end.size());
}
void read_site_reference(ByteReader& in, SiteReference& r) {
    in.read_i32(r.site_index);
    in.read_bytes(r.reserved.data(), r.reserved.size());
    in.read_u8(r.present);
    in.read_bytes(r.reserved_end.data(), r.reserved_end.size());
}

// The 28-byte site structure.
void write_site_structure(ByteWriter& out, const SiteStructure& s) {
    // Written field by field rather than as a memory image, so any padding in the struct stays out
    // of the file. The sum is 4 for the marker, 4 single bytes, 6 for three indices, 2 single
    // bytes and 12 for two coordinate triples.
    out.write_i32(s.marker);
    out.write_u8(s.spare_1);
    out.write_u8(s.kind);
    out.write_u8(s.facing);
    out.write_u8(s.spare_2);
    out.write_i16(s.world_index);
    out.write_i16(s.region_info_index);
    out.write_i16(s.area_info_index);
    out.write_u8(s.level);
    out.write_u8(s.spare_3);
    write_xyz16(out, s.local_x, s.local_y, s.local_z);
    write_xyz16(out, s.tile_x, s.tile_y, s.tile_z);
}
void read_site_structure(ByteReader& in, SiteStructure& s) {
    in.read_i32(s.marker);
    in.read_u8(s.spare_1);
    in.read_u8(s.kind);
    in.read_u8(s.facing);
    in.read_u8(s.spare_2);
    in.read_i16(s.world_index);
    in.read_i16(s.region_info_index);
    in.read_i16(s.area_info_index);
    in.read_u8(s.level);
    in.read_u8(s.spare_3);
    read_xyz16(in, s.local_x, s.local_y, s.local_z);
    read_xyz16(in, s.tile_x, s.tile_y, s.tile_z);
}

// The 14-byte map position of a named site.
void write_site_position(ByteWriter& out, const SitePosition& p) {
    // Seven 16-bit values make the 14 bytes of SITE_POSITION_BYTES. The record has no lists, so
    // that figure is its exact size and not just its smallest.
    out.write_i16(p.world_index);
    out.write_i16(p.region_info_index);
    out.write_i16(p.level);
    out.write_i16(p.area_x);
    out.write_i16(p.area_y);
    out.write_i16(p.unused);
    out.write_i16(p.position_kind);
}
void read_site_position(ByteReader& in, SitePosition& p) {
    in.read_i16(p.world_index);
    in.read_i16(p.region_info_index);
    in.read_i16(p.level);
    in.read_i16(p.area_x);
    in.read_i16(p.area_y);
    in.read_i16(p.unused);
    in.read_i16(p.position_kind);
}

void write_named_site(ByteWriter& out, const NamedSite& site) {
    out.write_short_text(site.name);
    out.write_u8(site.spare);
    write_i32_list(out, site.structures);
    write_population_list(out, site.population);
    write_records(out, site.positions, [&](const SitePosition& p) { write_site_position(out, p); });
    write_raw_list(out, site.reserved);
}
bool read_named_site(ByteReader& in, NamedSite& site) {
    in.read_short_text(site.name);
    in.read_u8(site.spare);
    // A failed list has to end the function at once: where the next field starts is known only
    // after the list has been read to its end.
    if (!read_i32_list(in, site.structures, "site structure count larger than the file")) return false;
    if (!read_population_list(in, site.population)) return false;
    if (!read_records(in, site.positions, SITE_POSITION_BYTES, "site position count larger than the file",
                      [&](SitePosition& p) {
                          read_site_position(in, p);
                          return in.ok();
                      }))
        return false;
    // Not stored, so a loaded site starts again from 0 whatever the value was when it was saved.
    site.members_drawn = 0;
    return read_raw_list(in, site.reserved, "site record count larger than the file");
}

// The sign is tested before the cast, because -1 as size_t would be the largest value there is. A
// size of 3 accepts 0, 1 and 2; a size of 0 accepts nothing.
bool index_in(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The kind chooses which table the index is measured against, and a kind that is neither of the
// two fails the whole list. Empty slots are passed over.
bool population_valid(const PopulationList& list, size_t species_count, size_t node_count) {
    for (const auto& entry : list) {
        if (!entry) continue;
        if (entry->kind == POPULATION_SPECIES) {
            if (!index_in(entry->index, species_count)) return false;
        } else if (entry->kind == POPULATION_GROUPING) {
            if (!index_in(entry->index, node_count)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Tests both the range and the slot at each step, so null can mean a bad world index, an empty
// world slot, a bad region index or an empty region slot. The record still belongs to the world's
// list, so the pointer is good only as long as that list keeps it.
const RegionInfo* region_info_at(const UniverseState& u, int32_t world, int32_t region) {
    if (!index_in(world, u.world_list.size()) || !u.world_list[static_cast<size_t>(world)]) return nullptr;
    const World& w = *u.world_list[static_cast<size_t>(world)];
    if (!index_in(region, w.region_infos.size())) return nullptr;
    return w.region_infos[static_cast<size_t>(region)].get();
}

}  // namespace

// ---- Stored items: stand-ins until world_items exists --------------------------------------------

int32_t stored_item_save_index(const ItemInstance* /*item*/) { return -1; }
ItemInstance* stored_item_at_save_index(int32_t /*index*/) { return nullptr; }
// read_stored_object hands this to read_reference as the size of the table, so it has to agree
// with the positions stored_item_at_save_index can answer for.
size_t stored_item_count() { return 0; }

// ---- Population entries ---------------------------------------------------------------------

void write_population_list(ByteWriter& out, const PopulationList& list) {
    write_records(out, list, [&](const PopulationParams& p) {
        // The kind comes before the subject index in the file.
        out.write_u8(p.kind);
        out.write_i32(p.index);
        out.write_u8(p.flags);
        out.write_i32(p.member_count);
        out.write_i32(p.spare);
        out.write_bytes(p.reserved.data(), p.reserved.size());
        out.write_i16(p.size_class);
        out.write_i16(p.size_class_copy);
        // No length goes in front of these, so the size of group_counts is part of the format:
        // five entries of 2 bytes are the 10 in MIN_POPULATION_BYTES.
        for (int16_t c : p.group_counts) out.write_i16(c);
        write_i32_list(out, p.values);
    });
}

bool read_population_list(ByteReader& in, PopulationList& list) {
    // The same layout serves the universe, worlds, region, area and local infos and named sites,
    // so a change here alters all six places in the file.
    return read_records(in, list, MIN_POPULATION_BYTES, "population count larger than the file",
                        [&](PopulationParams& p) {
                            in.read_u8(p.kind);
                            in.read_i32(p.index);
                            in.read_u8(p.flags);
                            in.read_i32(p.member_count);
                            in.read_i32(p.spare);
                            in.read_bytes(p.reserved.data(), p.reserved.size());
                            in.read_i16(p.size_class);
                            in.read_i16(p.size_class_copy);
                            for (int16_t& c : p.group_counts) in.read_i16(c);
                            return read_i32_list(in, p.values, "population value count larger than the file");
                        });
}

// ---- Contents tree ----------------------------------------------------------------------------

void write_stored_object(ByteWriter& out, const StoredObject& object) {
    // The kind decides what follows, and a kind other than item or pool ends the object after
    // these 2 bytes. The kind is written even when its pointer is null, so a default payload must
    // follow; without one the reader would take the next object's bytes for it.
    out.write_i16(object.kind);
    if (object.kind == STORED_ITEM) {
        const StoredItem empty;
        const StoredItem& s = object.item ? *object.item : empty;
        write_reference(out, stored_item_save_index(s.item));
        write_xyz32(out, s.x, s.y, s.z);
        // The order of these seven is the format: read_stored_object lists the same fields by
        // address, and the two lists must stay in step.
        for (float v : {s.offset_x, s.offset_y, s.height, s.turn, s.direction_x, s.direction_y, s.last_value})
            out.write_f32(v);
    } else if (object.kind == STORED_POOL) {
        if (object.pool) {
            write_material_ref(out, object.pool->material);
        } else {
            // A missing pool gets a blank reference set up by init_material_ref, the same call the
            // reader makes before it fills its own.
            MaterialRef none;
            init_material_ref(none);
            write_material_ref(out, none);
        }
        const StoredPool empty;
        const StoredPool& p = object.pool ? *object.pool : empty;
        out.write_i16(p.amount);
        write_xyz32(out, p.x, p.y, p.z);
    }
}

bool read_stored_object(ByteReader& in, StoredObject& object, int32_t version) {
    // Nothing else can be read without the kind, so this read is tested at once, while the plain
    // fields further down wait for in.ok() at the end.
    if (!in.read_i16(object.kind)) return false;
    if (object.kind == STORED_ITEM) {
        // The payload is attached to the object before its fields are read, so it is freed with
        // the object if a later read fails.
        object.item = std::make_unique<StoredItem>();
        StoredItem& s = *object.item;
        int32_t index = -1;
        if (!read_reference(in, index, stored_item_count(), false, "stored item names no item")) return false;
        s.item = stored_item_at_save_index(index);
        read_xyz32(in, s.x, s.y, s.z);
        for (float* v : {&s.offset_x, &s.offset_y, &s.height, &s.turn, &s.direction_x, &s.direction_y, &s.last_value})
            in.read_f32(*v);
    } else if (object.kind == STORED_POOL) {
        object.pool = std::make_unique<StoredPool>();
        StoredPool& p = *object.pool;
        init_material_ref(p.material);
        // This is the one place where version is used; the world and cell readers take it only to
        // pass it down to here.
        if (!read_material_ref(in, p.material, version)) return false;
        in.read_i16(p.amount);
        read_xyz32(in, p.x, p.y, p.z);
    }
    return in.ok();
}

void write_local_cell(ByteWriter& out, const LocalCell& cell) {
    // The coordinates come before the list here, while area and region cells write theirs after
    // their children. The reader follows the same order.
    write_xyz16(out, cell.x, cell.y, cell.z);
    write_records(out, cell.stored, [&](const StoredObject& o) { write_stored_object(out, o); });
    out.write_i32(cell.seed);
    write_raw_list(out, cell.reserved);
}

bool read_local_cell(ByteReader& in, LocalCell& cell, int32_t version) {
    read_xyz16(in, cell.x, cell.y, cell.z);
    if (!read_records(in, cell.stored, MIN_STORED_OBJECT_BYTES, "stored object count larger than the file",
                      [&](StoredObject& o) { return read_stored_object(in, o, version); }))
        return false;
    in.read_i32(cell.seed);
    return read_raw_list(in, cell.reserved, "local cell record count larger than the file");
}

void write_area_cell(ByteWriter& out, const AreaCell& cell) {
    write_records(out, cell.local_cells, [&](const LocalCell& c) { write_local_cell(out, c); });
    write_xyz16(out, cell.x, cell.y, cell.z);
    out.write_i32(cell.seed);
    write_byte_list(out, cell.reserved);
}

bool read_area_cell(ByteReader& in, AreaCell& cell, int32_t version) {
    // The children are read first, so this cell's own coordinates and seed are not filled in yet
    // while its local cells load, and a child's reader cannot rely on them.
    if (!read_records(in, cell.local_cells, MIN_LOCAL_CELL_BYTES, "local cell count larger than the file",
                      [&](LocalCell& c) { return read_local_cell(in, c, version); }))
        return false;
    read_xyz16(in, cell.x, cell.y, cell.z);
    in.read_i32(cell.seed);
    return read_byte_list(in, cell.reserved, "area cell byte count larger than the file");
}

void write_region_cell(ByteWriter& out, const RegionCell& cell) {
    write_records(out, cell.area_cells, [&](const AreaCell& c) { write_area_cell(out, c); });
    write_xyz16(out, cell.x, cell.y, cell.z);
    out.write_i32(cell.seed);
    write_byte_list(out, cell.reserved);
}

bool read_region_cell(ByteReader& in, RegionCell& cell, int32_t version) {
    if (!read_records(in, cell.area_cells, MIN_AREA_CELL_BYTES, "area cell count larger than the file",
                      [&](AreaCell& c) { return read_area_cell(in, c, version); }))
        return false;
    read_xyz16(in, cell.x, cell.y, cell.z);
    in.read_i32(cell.seed);
    return read_byte_list(in, cell.reserved, "region cell byte count larger than the file");
}

// ---- Generated tree ---------------------------------------------------------------------------

void write_local_info(ByteWriter& out, const LocalInfo& info) {
    write_xyz16(out, info.x, info.y, info.z);
    write_xyz32(out, info.gx, info.gy, info.gz);
    out.write_i32(info.seed);
    write_population_list(out, info.population);
    // These references name positions in the universe's site list, which comes later in the file
    // than all worlds.
    write_records(out, info.sites, [&](const SiteReference& r) { write_site_reference(out, r); });
}

bool read_local_info(ByteReader& in, LocalInfo& info) {
    read_xyz16(in, info.x, info.y, info.z);
    read_xyz32(in, info.gx, info.gy, info.gz);
    in.read_i32(info.seed);
    if (!read_population_list(in, info.population)) return false;
    return read_records(in, info.sites, SITE_REFERENCE_BYTES, "site reference count larger than the file",
                        [&](SiteReference& r) {
                            read_site_reference(in, r);
                            return in.ok();
                        });
}

void write_area_info(ByteWriter& out, const AreaInfo& info) {
    write_records(out, info.local_infos, [&](const LocalInfo& l) { write_local_info(out, l); });
    write_xyz16(out, info.x, info.y, info.z);
    write_xyz32(out, info.gx, info.gy, info.gz);
    out.write_i32(info.seed);
    write_population_list(out, info.population);
    write_raw_list(out, info.reserved);
}

bool read_area_info(ByteReader& in, AreaInfo& info) {
    if (!read_records(in, info.local_infos, MIN_LOCAL_INFO_BYTES, "local info count larger than the file",
                      [&](LocalInfo& l) { return read_local_info(in, l); }))
        return false;
    read_xyz16(in, info.x, info.y, info.z);
    read_xyz32(in, info.gx, info.gy, info.gz);
    in.read_i32(info.seed);
    // in_use is not in the file. A loaded record starts at 0 whatever it held when saved, as do
    // region infos and worlds.
    info.in_use = 0;
    if (!read_population_list(in, info.population)) return false;
    return read_raw_list(in, info.reserved, "area site record count larger than the file");
}

void write_region_info(ByteWriter& out, const RegionInfo& info) {
    write_records(out, info.area_infos, [&](const AreaInfo& a) { write_area_info(out, a); });
    // A region info stores no gx, gy and gz, so an empty one takes 22 bytes against the 34 of an
    // area info.
    write_xyz16(out, info.x, info.y, info.z);
    out.write_i32(info.seed);
    write_population_list(out, info.population);
    write_byte_list(out, info.reserved);
}

bool read_region_info(ByteReader& in, RegionInfo& info) {
    if (!read_records(in, info.area_infos, MIN_AREA_INFO_BYTES, "area info count larger than the file",
                      [&](AreaInfo& a) { return read_area_info(in, a); }))
        return false;
    read_xyz16(in, info.x, info.y, info.z);
    in.read_i32(info.seed);
    info.in_use = 0;
    if (!read_population_list(in, info.population)) return false;
    return read_byte_list(in, info.reserved, "region info byte count larger than the file");
}

// ---- Worlds and sites -------------------------------------------------------------------------

void write_world(ByteWriter& out, const World& world) {
    write_records(out, world.region_cells, [&](const RegionCell& c) { write_region_cell(out, c); });
    write_records(out, world.region_infos, [&](const RegionInfo& r) { write_region_info(out, r); });
    write_extent(out, world.regions);
    write_extent(out, world.areas_per_region);
    write_extent(out, world.locals_per_area);
    write_extent(out, world.blocks_per_local);
    // Eight values in a fixed order, 32 bytes in all. read_world names the same fields in the same
    // order; swapping two on one side would load each into the other's place without any read
    // failing.
    for (int32_t v : {world.corner_low, world.corner_high, world.height_minimum, world.height_maximum,
                      world.world_amplitude, world.region_amplitude, world.area_amplitude, world.local_amplitude_base})
        out.write_i32(v);
    out.write_u8(world.land_reshape);
    out.write_u8(world.terrain_grids);
    out.write_i32(world.seed);
    out.write_u8(world.reserved_byte);
    out.write_f64(world.gravity);
    write_population_list(out, world.population);
    write_byte_list(out, world.reserved_bytes);
    write_raw_list(out, world.reserved_records);
}

bool read_world(ByteReader& in, World& world, int32_t version) {
    // The contents tree goes first and takes the version; the generated tree after it is read the
    // same way for every version.
    if (!read_records(in, world.region_cells, MIN_REGION_CELL_BYTES, "region cell count larger than the file",
                      [&](RegionCell& c) { return read_region_cell(in, c, version); }))
        return false;
    if (!read_records(in, world.region_infos, MIN_REGION_INFO_BYTES, "region info count larger than the file",
                      [&](RegionInfo& r) { return read_region_info(in, r); }))
        return false;
    read_extent(in, world.regions);
    read_extent(in, world.areas_per_region);
    read_extent(in, world.locals_per_area);
    read_extent(in, world.blocks_per_local);
    for (int32_t* v : {&world.corner_low, &world.corner_high, &world.height_minimum, &world.height_maximum,
                       &world.world_amplitude, &world.region_amplitude, &world.area_amplitude,
                       &world.local_amplitude_base})
        in.read_i32(*v);
    in.read_u8(world.land_reshape);
    in.read_u8(world.terrain_grids);
    in.read_i32(world.seed);
    in.read_u8(world.reserved_byte);
    in.read_f64(world.gravity);
    world.in_use = 0;
    if (!read_population_list(in, world.population)) return false;
    if (!read_byte_list(in, world.reserved_bytes, "world byte count larger than the file")) return false;
    return read_raw_list(in, world.reserved_records, "world record count larger than the file");
}

void write_site_entry(ByteWriter& out, const SiteEntry& entry) {
    // As with stored objects, the kind alone tells the reader what follows. A kind with no payload
    // is 1 byte, and a missing payload is written with default values.
    out.write_u8(entry.kind);
    if (entry.kind == SITE_STRUCTURE) {
        write_site_structure(out, entry.structure ? *entry.structure : SiteStructure{});
    } else if (entry.kind == SITE_NAMED) {
        // A named blank lets both arms of the choice below be references, so an existing site with
        // all its lists is written without being copied.
        static const NamedSite blank;
        write_named_site(out, entry.site ? *entry.site : blank);
    }
}

bool read_site_entry(ByteReader& in, SiteEntry& entry) {
    if (!in.read_u8(entry.kind)) return false;
    if (entry.kind == SITE_STRUCTURE) {
        entry.structure = std::make_unique<SiteStructure>();
        read_site_structure(in, *entry.structure);
        return in.ok();
    }
    if (entry.kind == SITE_NAMED) {
        entry.site = std::make_unique<NamedSite>();
        return read_named_site(in, *entry.site);
    }
    // Other kinds carry nothing more, but the entry still takes its place in the list, which keeps
    // the positions of later sites right.
    return in.ok();
}

void write_world_tree(ByteWriter& out, const UniverseState& universe) {
    write_records(out, universe.world_list, [&](const World& w) { write_world(out, w); });
    write_population_list(out, universe.population_list);
    // Sites are held by value and not as owned pointers, so the count and the loop are written out
    // here. No entry may be skipped: leaving out entry 2 would make a stored index of 3 name the
    // wrong site.
    write_count(out, universe.site_list.size());
    for (const SiteEntry& entry : universe.site_list) write_site_entry(out, entry);
    write_raw_list(out, universe.reserved);
}

bool read_world_tree(ByteReader& in, UniverseState& universe, int32_t version) {
    // The lists must be empty beforehand because stored indices count from 0. With two sites
    // already present, the file's site 0 would land in slot 2 and the links to it would be wrong.
    if (!read_records(in, universe.world_list, MIN_WORLD_BYTES, "world count larger than the file",
                      [&](World& w) { return read_world(in, w, version); }))
        return false;
    if (!read_population_list(in, universe.population_list)) return false;
    int32_t sites = 0;
    if (!read_count(in, sites, MIN_SITE_ENTRY_BYTES, "site count larger than the file")) return false;
    universe.site_list.reserve(universe.site_list.size() + static_cast<size_t>(sites));
    for (int32_t i = 0; i < sites; ++i) {
        // The entry is added first and filled in place, so a failed read leaves it in the list to
        // be freed with the universe.
        universe.site_list.emplace_back();
        if (!read_site_entry(in, universe.site_list.back())) return false;
    }
    return read_raw_list(in, universe.reserved, "universe record count larger than the file");
}

// This cannot be done while reading, since local infos name sites that come later in the file. It
// walks the generated tree first and the site list second, stops at the first bad index and
// changes nothing.
bool world_tree_indices_valid(const UniverseState& u, size_t species_count, size_t node_count) {
    if (!population_valid(u.population_list, species_count, node_count)) return false;
    const size_t sites = u.site_list.size();
    for (const auto& world : u.world_list) {
        if (!world) continue;
        if (!population_valid(world->population, species_count, node_count)) return false;
        for (const auto& region : world->region_infos) {
            if (!region) continue;
            if (!population_valid(region->population, species_count, node_count)) return false;
            for (const auto& area : region->area_infos) {
                if (!area) continue;
                if (!population_valid(area->population, species_count, node_count)) return false;
                for (const auto& local : area->local_infos) {
                    if (!local) continue;
                    if (!population_valid(local->population, species_count, node_count)) return false;
                    for (const auto& ref : local->sites)
                        if (ref && !index_in(ref->site_index, sites)) return false;
                }
            }
        }
    }
    for (const SiteEntry& entry : u.site_list) {
        // Entries of another kind, or without their payload, hold no index to check and pass.
        if (entry.kind == SITE_STRUCTURE && entry.structure) {
            const SiteStructure& s = *entry.structure;
            const RegionInfo* region = region_info_at(u, s.world_index, s.region_info_index);
            // The region info must really exist, since its area list is used here. The area index
            // is measured against the length of that list; an index of -1 fails.
            if (!region || !index_in(s.area_info_index, region->area_infos.size())) return false;
        } else if (entry.kind == SITE_NAMED && entry.site) {
            const NamedSite& site = *entry.site;
            if (!population_valid(site.population, species_count, node_count)) return false;
            // A named site points back into the same list it stands in, so the bound is the full
            // number of sites, including those after it.
            for (int32_t s : site.structures)
                if (!index_in(s, sites)) return false;
            // A position has to lead to an existing region info. Its area_x and area_y are map
            // coordinates, not list positions, and are not checked here.
            for (const auto& p : site.positions)
                if (p && !region_info_at(u, p->world_index, p->region_info_index)) return false;
        }
    }
    return true;
}
