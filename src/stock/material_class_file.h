// Material classes (.mtc): named groups of materials, graded by a degree per member for the
// degree types, with their record reader and writer, material_class_list and its operations.
//
// Record (no layout changes since the oldest accepted version, 40000): has-name string, int16
// type, int16 basis, int32 member count and 20-byte member images, then the byte, short and
// long degree lists, each an int32 count and one byte per element (a signed byte for the byte
// degrees; the short and long degrees keep only their low byte, read back as 0 to 255).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"
#include "stock/material.h"

enum MATERIAL_CLASS_TYPE : int16_t {
    CLASS_GENERAL = 0,
    CLASS_DEFAULT = 1,
    CLASS_DEFAULT_SPECIES = 2,
    CLASS_DEFAULT_CIRCULATORY = 3,
    CLASS_BYTE_DEGREE = 4,   // -100 to 100
    CLASS_SHORT_DEGREE = 5,  // -30K to 30K
    CLASS_LONG_DEGREE = 6,   // -2B to 2B
    CLASS_SIMILARITY = 7,
};

// What a similarity class (type 7) compares.
enum SIMILARITY_BASIS : int16_t { SIMILAR_SMELL = 0, SIMILAR_TASTE = 1, SIMILAR_COLOR = 2 };

struct MaterialClass {
    OwnedText name;
    int16_t type = CLASS_GENERAL;  // MATERIAL_CLASS_TYPE
    int16_t basis = SIMILAR_SMELL;  // SIMILARITY_BASIS, type 7
    std::vector<std::unique_ptr<MaterialClassMember>> members;
    // One degree per member, in the list of the class's type.
    std::vector<int8_t> byte_degrees;  // -100 to 100: the byte is signed
    std::vector<int16_t> short_degrees;
    std::vector<int32_t> long_degrees;
};

extern RecordList<MaterialClass> material_class_list;

// Stored bytes of one member image (read_material_class_member, material_file.h).
constexpr size_t MATERIAL_CLASS_MEMBER_BYTES = 20;

bool read_material_class(ByteReader& in, MaterialClass& record, int32_t version);
// Writes the degree list of the record's type only (the other two as empty lists); each degree
// as its low byte.
void write_material_class(ByteWriter& out, const MaterialClass& record);
// True when every degree of the list the class's type keeps fits the one byte the file gives
// it (0 to 255); a save refuses a class for which it is false rather than wrap its degrees.
bool are_material_class_degrees_storable(const MaterialClass& record);
// Empties the degree lists that do not belong to the class's type, as a save does.
void drop_unused_material_class_degrees(MaterialClass& record);
void destroy_material_class(MaterialClass& record);

// The record reader, writer and trailing lists (material files) of the kind.
const DefRecordIo<MaterialClass>& material_class_file_io();

// Editor open: the records, then the material list into the editor's list, loaded with
// reload_material_list. Refused: material_class_list empty, the editor's list untouched.
bool open_material_class_file(const std::string& name);
// List loader: empties material_class_list and fills it (the list owns its records, so they
// are freed either way; clear_first is kept for the callers' sake). Reads no trailing list.
bool load_material_class_file(const std::string& name, bool clear_first);
// Append loader (catalogue): appends the records and hands over the material list; a refused
// file changes nothing.
bool append_material_class_file(const std::string& name, StringList& material_files);
void reload_material_class_list(const StringList& names);
// Writes material_class_list and the editor's material list, first emptying the degree lists
// that do not belong to each class's type. False with nothing written and the records untouched
// when a class holds a degree that does not fit its byte; false with the old file kept when the
// file could not be written.
bool save_material_class_file(const std::string& name);
void clear_material_class_list();
