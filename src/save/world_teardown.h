// Tearing the world down between universes and lives: clear_world empties the world state and
// the definition tables; clear_ritual frees one ritual template's contents.
#pragma once

#include <cstdint>

struct RitualTemplate;

// The code clear_world takes to empty everything (world state and every definition table).
constexpr int16_t CLEAR_EVERYTHING = -1;
// The code that also leaves the item classes alone.
constexpr int16_t CLEAR_KEEP_ITEM_CLASSES = 18;

// With -1: frees the whole world state and empties every definition table. With any other
// code: leaves the world state and the magic arts alone and empties the other tables, and 18
// also leaves the item classes.
void clear_world(int16_t code);

// Frees the template's name and every entry with its text; the caller deletes the record.
void clear_ritual(RitualTemplate& ritual);
