// Item classes (.itm, "Item List"): what can be made, as item_classes holds them; the class
// record's reader and writer, the frees, and the list loaders (quiet replace, reload, append).
//
// File: int32 version, int32 count, the class records, then the material class file list (from
// 45100) and the wield tree file list (always). Class record: int16 name length and the name;
// int32 restriction count and 12-byte restrictions (int16 type, int16 component, int32 value_a,
// int32 value_b); int16 component name count and per name an int16 length and the bytes;
// int16 grasp component; int16 attack component; int32 wield type; int32 work-over-combat
// (only after 45005). Oldest accepted version: 45001.
//
// Stored component and wield-tree indices are not checked against anything when read: a class
// being edited may name components it does not have yet, so whoever indexes with them checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

// What a restriction rules; "range" values are drawn from value_a to value_b inclusive when the
// item is made.
enum RESTRICTION_TYPE : int16_t {
    RESTRICT_TYPE = 0,                       // value_a: an allowed component kind
    RESTRICT_SHAPE_SIMPLE = 1,               // value_a: the simple shape
    RESTRICT_SHAPE_SBLADE = 2,               // value_a: 0 blade, 1 spike
    RESTRICT_LENGTH_RADIUS = 3,              // range, mm
    RESTRICT_WIDTH_HEIGHT = 4,               // range, mm
    RESTRICT_THICKNESS = 5,                  // range, mm
    RESTRICT_ABLADE_WIDTH_AT_BLADE = 6,      // range, mm
    RESTRICT_CREATURE_NODE_TYPE = 7,         // value_a: form node type; value_b: location (3 any)
    RESTRICT_CONSTRUCTION_MODE = 8,          // value_a: construction mode
    RESTRICT_CONNECTION = 9,                 // value_a: parent component
    RESTRICT_CONNECTION_TYPE = 10,           // parent component; connection type
    RESTRICT_CONNECTION_PLACE = 11,          // parent component; place (side flags)
    RESTRICT_CONNECTION_TYPE_2 = 12,         // parent component; second join's type
    RESTRICT_CONNECTION_PLACE_2 = 13,        // parent component; second join's place
    RESTRICT_CONNECT_HOLLOW_PORTIONS = 14,   // value_a: parent component
    RESTRICT_MATERIAL_RIGIDITY = 15,         // range 0..10000
    RESTRICT_MATERIAL_EDGE_MAX = 16,         // range 0..10000
    RESTRICT_HOLLOWNESS_LENGTH_RADIUS = 17,  // two percentages
    RESTRICT_HOLLOWNESS_WIDTH_HEIGHT = 18,   // two percentages
    RESTRICT_HOLLOWNESS_THICKNESS = 19,      // two percentages
    RESTRICT_CURVATURE_MAIN = 20,            // range 0..100 (main, side and taper)
    RESTRICT_CURVATURE_TOP = 21,             // range 0..100
    RESTRICT_CURVATURE_BOTTOM = 22,          // range 0..100
    RESTRICT_HAS_NOTCH = 23,                 // depth percentage; sides (side flags)
    RESTRICT_MATERIAL_CLASS = 24,            // value_a: index into material_class_list
};

// One rule of a class, fixing or bounding one of its components.
struct ItemRestriction {
    int16_t type = RESTRICT_TYPE;  // RESTRICTION_TYPE
    int16_t component = 0;         // the class component it applies to
    int32_t value_a = 0;
    int32_t value_b = 0;
};

constexpr size_t ITEM_RESTRICTION_BYTES = 12;

struct ItemClass {
    std::vector<std::unique_ptr<ItemRestriction>> restrictions;  // in file order
    StringList component_names;   // a component's index is its position here
    OwnedText name;
    int32_t wield_type = -1;       // node of the wield tree; -1 none
    int16_t grasp_component = 0;   // the component that is gripped
    int16_t attack_component = 0;  // the component that strikes; -1 none
    int32_t work_over_combat = 0;  // 1: "Used for work over combat?"
};

// The first version whose class records store work_over_combat.
constexpr int32_t ITEM_CLASS_WORK_FLAG_VERSION = 45006;
// The first version whose files store the material class file list.
constexpr int32_t ITEM_CLASS_MATERIAL_CLASS_LIST_VERSION = 45100;

// The loaded classes in file order; an item's class index is a position here.
extern RecordList<ItemClass> item_classes;

// One class record of the version's layout; names read with a length of 0 are empty texts.
// A negative length or count, or one larger than the bytes left, refuses the record.
bool read_item_class(ByteReader& in, ItemClass& record, int32_t version);
// The newest layout; an absent text is written with length 0.
void write_item_class(ByteWriter& out, const ItemClass& record);
// Frees the name, the restrictions and the component names, leaving the lists empty.
void free_item_class(ItemClass& record);
// Frees every class of the list and empties it.
void clear_item_classes(RecordList<ItemClass>& list);

// The record reader and writer with the two trailing lists (material class, wield tree).
const DefRecordIo<ItemClass>& item_class_file_io();

// Replace loading: empties item_classes, then fills it with the file's classes. Shows no box
// and makes no version test; the trailing lists are not read. A missing or damaged file
// leaves the list empty (false).
bool load_item_class_file(const std::string& name);
// Empties item_classes and loads every named file quietly, file by file; indices in later files
// stay as stored.
void reload_item_classes(const StringList& names);
// Append loading (catalogue): appends the classes and hands over the file's lists (the material
// class list only when the file stores it). "Unable to Load" or "Version Conflict" titled
// "Item List" and false when refused, and then nothing changes.
bool append_item_class_file(const std::string& name, StringList& material_class_files,
                            StringList& wield_tree_files);
