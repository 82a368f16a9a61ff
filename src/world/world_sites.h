// Sites: the named sites and site structures of site_list, the members drawn for named sites
// (site_member_refs), and the owners of sites (site_owners), which only a universe file brings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "stock/def_file.h"
#include "world/world_records.h"

enum SITE_ENTRY_KIND : uint8_t { SITE_STRUCTURE = 0, SITE_NAMED = 1 };

// Where a named site lies: an area of a region.
struct SitePosition {
    int16_t world_index = 0;
    int16_t region_info_index = 0;
    int16_t level = 1;  // always 1
    int16_t area_x = 0;
    int16_t area_y = 0;
    int16_t unused = -1;
    int16_t position_kind = 0;  // 0 to 4
};

struct NamedSite {
    OwnedText name;  // make_place_name
    uint8_t spare = 0;
    std::vector<int32_t> structures;  // indices into site_list of its structures
    PopulationList population;
    RecordList<SitePosition> positions;
    uint8_t members_drawn = 0;  // set once its SiteMemberRefs exist; cleared by the file reader
    Reserved8 reserved;  // kept so that a file's contents survive a save
};

// Structure kinds: 1 for the first five local cells of a site, 0 for the others; a file may
// also bring 2 (the widest flattening).
enum SITE_STRUCTURE_KIND : uint8_t { STRUCTURE_SMALL = 0, STRUCTURE_LARGE = 1, STRUCTURE_HUGE = 2 };

// One building of a site; 28 bytes in files, in this order.
struct SiteStructure {
    int32_t marker = -1;
    uint8_t spare_1 = 0;
    uint8_t kind = STRUCTURE_SMALL;  // SITE_STRUCTURE_KIND
    uint8_t facing = 1;              // 1, 4, 16 or 64
    uint8_t spare_2 = 0;
    int16_t world_index = 0;
    int16_t region_info_index = 0;
    int16_t area_info_index = 0;
    uint8_t level = 1;
    uint8_t spare_3 = 0;
    int16_t local_x = 0;  // the local cell within the area
    int16_t local_y = 0;
    int16_t local_z = -1;
    int16_t tile_x = 0;  // the structure's centre within the local cell
    int16_t tile_y = 0;
    int16_t tile_z = -1;
};

// An element of site_list: the kind says which of the two records it owns.
struct SiteEntry {
    uint8_t kind = SITE_STRUCTURE;  // SITE_ENTRY_KIND
    std::unique_ptr<SiteStructure> structure;
    std::unique_ptr<NamedSite> site;
};

// A member drawn for a named site; 20 bytes in the life file.
struct SiteMemberRef {
    int16_t world_index = 0;
    int16_t region_info_index = 0;
    int16_t area_info_index = 0;
    int16_t local_info_index = -1;  // -1: any local cell of the area
    int32_t structure = 0;          // an element of the site's structure list
    int32_t site_index = 0;         // into site_list
    int16_t population_index = 0;   // into the site's population entries
    uint8_t placed = 0;             // set and cleared by the chunk contents
    uint8_t padding = 0;
};

// A region in which an owner has sites.
struct SiteOwnerRegion {
    int16_t world_index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// A people of an owner: a world-level people has marker -1.
struct SiteOwnerPeople {
    int16_t world_index = 0;
    int32_t marker = -1;
    int32_t active = 0;
    int32_t population_index = 0;  // into the world's population entries
};

// A named record that owns sites; only a universe file brings them. Its regions are the file's
// 14-byte entries; the int32 entries, the 10-byte entries and the int16 list are kept as read,
// so that they survive a save.
struct SiteOwner {
    OwnedText name;
    uint8_t shared = 0;          // its description is another's: it places no sites of its own
    ReservedBytes first_bytes;   // the one-byte entries; sites are placed only when the first is 0
    RecordList<SiteOwnerRegion> regions;
    RecordList<SiteOwnerPeople> peoples;
    std::vector<int32_t> values;
    std::vector<std::array<uint8_t, 10>> pairs;
    std::vector<int16_t> extra;
};

extern RecordList<SiteOwner> site_owners;
