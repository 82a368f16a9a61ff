// The sections of the universe file that no other record family owns: the universe header, the
// species made during play, the item and grasp-set sections (empty until items exist), the
// fighting styles and the named records that own sites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gen/fighting_styles.h"
#include "platform/binary_io.h"
#include "stock/def_file.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

struct Species;

// The universe's file name, the wield-tree and item-class file names, the five seeds, the twelve
// definition file lists and the clock. The reader forces every terminator and refuses names that
// are not plain file names.
void write_universe_header(ByteWriter& out, const UniverseState& state);
bool read_universe_header(ByteReader& in, UniverseState& state);

// The species of species_table from position `first` on whose castes are generated (the
// catalogue's own species come back from their files).
void write_species_section(ByteWriter& out, size_t first);
bool read_species_section(ByteReader& in, RecordList<Species>& species, int32_t version);

// The items and grasp sets: until they exist, both sections hold their count 0, and a file with
// any item or grasp set is refused.
void write_world_items(ByteWriter& out);
bool read_world_items(ByteReader& in, int32_t expected_count, int32_t version);
void write_grasp_sets(ByteWriter& out);
bool read_grasp_sets(ByteReader& in, int32_t expected_count, int32_t version);

void write_fighting_styles(ByteWriter& out, const std::vector<FightingStyle>& styles);
// Refuses rows that would divide by zero.
bool read_fighting_styles(ByteReader& in, std::vector<FightingStyle>& styles);
// Once the wield tree and the item classes are loaded: a requirement naming a node or a class
// that does not exist names none.
void drop_missing_style_references(std::vector<FightingStyle>& styles, size_t wield_nodes, size_t item_classes);

void write_named_records(ByteWriter& out, const RecordList<SiteOwner>& owners);
bool read_named_records(ByteReader& in, RecordList<SiteOwner>& owners);
