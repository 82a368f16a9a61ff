// The universe file as a whole: its sections in order, read into temporaries first so that a
// refused file changes nothing, and written from the loaded universe.
//
// Version 45100, the only one: version, universe definition, universe header, the species made
// for the universe, the item id counters, the item and grasp-set counts, the items, the grasp
// sets, the fighting styles, the world hierarchy, the named records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "platform/binary_io.h"
#include "save/universe_definition.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

// Everything a universe file holds, as read.
struct ParsedUniverse {
    UniverseDefinition definition;
    UniverseState state;  // the header's fields and the world hierarchy
    RecordList<Species> species;
    int32_t item_next_id = 0;
    int32_t item_next_serial = 0;
    std::vector<FightingStyle> styles;
    RecordList<SiteOwner> owners;
};

enum class UniverseFileResult { loaded, unreadable, version };

// Reads a whole universe file. `version` for anything but a version out of range; the reader
// says where it stopped.
UniverseFileResult parse_universe_file(ByteReader& in, ParsedUniverse& parsed);

// The loaded universe (universe_definition, universe_state, the species after the catalogue's,
// the item counters, fighting_style_list, site_owners) as the file save/<file_name> holds it.
void write_universe_file(ByteWriter& out, const std::string& file_name);
