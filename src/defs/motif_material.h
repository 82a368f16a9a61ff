// Motif material specs: the materials a species generated from a motif gets of its own (its
// blood, its tissues), each with its states (a property block of ranges and a PatternTemplate
// per state), its state changes and its material class memberships. Owns
// MaterialSpecTemplate, MaterialStateTemplate and StateChangeTemplate, their stored form inside
// motif records with the older layouts, the field table of the property blocks, and the
// defaults a state's block gets for its state type. (The frees are component_template.h's.)
//
// Spec record, from 40000: name (int16 length, 0 or less = empty); int32 count of states, each
// a byte (1 = a name follows), the name, int16 state type, the type's raw property block and a
// PatternTemplate; int32 count of 16-byte raw state changes; from 40004 an int32 count of class
// memberships, each int16 class and int32 degree.
//   before 40004: no class memberships.
//   before 40002: the solid, liquid and gas blocks are 152, 64 and 32 bytes (converted).
//   before 40000: name, an int16 that is skipped, two flat appearance records and three
//     352-byte colour tables, from which three unnamed states and two changes are made.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "defs/component_template.h"
#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"
#include "stock/material.h"

// A range of a state change template (16 bytes in files, stored raw).
struct StateChangeTemplate {
    int16_t type = CHANGE_TEMPERATURE;  // STATE_CHANGE_TYPE
    std::array<uint8_t, 2> unused{};    // kept as read
    int32_t point_min = 0;  // whole kelvins, 0 to 10000000
    int32_t point_max = 0;
    int16_t low_state = 0;   // type 0: "Low State:"; types 1 and 2: the DAMAGE_TYPE
    int16_t high_state = 0;  // type 0: "High State:"; types 1 and 2: the onset severity 1 to 100
};
constexpr size_t STATE_CHANGE_TEMPLATE_BYTES = 16;

// The property block is as large as the largest state type needs; only the first
// material_state_block_bytes(type) bytes are stored, the rest stays zero.
struct MaterialStateTemplate {
    OwnedText name;  // none: the state is named by its type
    int16_t type = STATE_SOLID;  // MATERIAL_STATE_KIND; another value has no block
    std::array<uint8_t, SOLID_STATE_BLOCK_BYTES> properties{};
    PatternTemplate pattern;  // the state's colours and surface
};

struct MaterialSpecTemplate {
    OwnedText name;
    RecordList<MaterialStateTemplate> states;
    RecordList<StateChangeTemplate> changes;
    std::vector<int16_t> classes;  // indices into material_class_list
    std::vector<int32_t> degrees;  // as long as `classes`; the range follows the class's type
};

// 160, 72, 32 or 64 bytes for state types 0 to 3; 0 for any other type.
size_t material_state_block_bytes(int16_t type);

// ---- Property block fields ------------------------------------------------------------------
// Offsets in bytes from the start of the block. Unless said otherwise a range is two int16
// (minimum, maximum, 0 to 10000) and a chance one int16 out of 10000.

enum class StateBlockItem : uint8_t {
    RANGE,        // int16 minimum, int16 maximum
    DOUBLE_RANGE, // double minimum, double maximum
    CHANCE,       // one int16
};
struct StateBlockFieldInfo {
    const char* name;  // "durability", "perfect cleavage chance"
    StateBlockItem item;
    uint8_t offset;
};

// In offset order; empty for a type outside 0 to 3.
std::span<const StateBlockFieldInfo> state_block_fields(int16_t type);

// int16 and double values of a block at a byte offset, little-endian.
int16_t get_state_block_int16(const MaterialStateTemplate& state, size_t offset);
void set_state_block_int16(MaterialStateTemplate& state, size_t offset, int16_t value);
double get_state_block_double(const MaterialStateTemplate& state, size_t offset);
void set_state_block_double(MaterialStateTemplate& state, size_t offset, double value);

// Sets the block of the state type the record holds to that type's defaults (bytes the
// defaults do not name keep their value); a liquid's pattern also gets moistness (10000,
// 10000). A type outside 0 to 3 leaves the record unchanged. Called when a state is created
// and when its type changes.
MaterialStateTemplate& reset_record_by_kind(MaterialStateTemplate& state);

// ---- Record format --------------------------------------------------------------------------

// Fewest stored bytes of a spec record of any version: an empty name and two empty lists (the
// class list is stored from 40004; the layout before 40000 is larger).
constexpr size_t MIN_MATERIAL_SPEC_TEMPLATE_BYTES = 2 + 4 + 4;

// Into a spec with empty lists; converts the layouts of files before 40000, 40002 and 40004.
// False, with the reader failed, when the record is cut short or holds a count the file cannot
// hold.
bool read_material_spec_template(ByteReader& in, MaterialSpecTemplate& spec, int32_t version);
// Always the current layout. The class lists are written pairwise; a degree missing for a
// class is written as 0.
void write_material_spec_template(ByteWriter& out, const MaterialSpecTemplate& spec);
bool read_state_change_template(ByteReader& in, StateChangeTemplate& change);
void write_state_change_template(ByteWriter& out, const StateChangeTemplate& change);
