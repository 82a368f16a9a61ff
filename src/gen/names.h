// Proper names and pasts: place names for named sites, personal names for creatures, suns and
// stars, and the life history of a new character (LifeEvent). Every draw goes through
// random_below in a fixed order, so names are reproducible from random_state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/owned_text.h"
#include "stock/def_file.h"

struct CreatureHandle;

constexpr size_t PLACE_NAME_SIZE = 80;
constexpr size_t PERSONAL_NAME_SIZE = 40;

// One to four words, e.g. "Happy Oak" or "King Of The Happy Oak"; stored as the record's name.
void make_place_name(OwnedText& name);
// One to three syllables, the first capitalised, at most 18 letters, terminated.
void make_personal_name(char (&buffer)[PERSONAL_NAME_SIZE]);
// A new personal name into the slot, replacing what it held.
void new_personal_name(OwnedText& slot);
// Gives the creature's body a new personal name (nothing without a creature or body).
void make_generated_name(CreatureHandle& handle);

enum LIFE_EVENT_KIND : int16_t {
    LIFE_BIRTH = 0,
    LIFE_MISFORTUNE = 4,
    LIFE_PARENT = 8,
    LIFE_PARENT_LOST = 9,
};

// Misfortune codes of LIFE_MISFORTUNE events; the generator makes only illness and curses.
enum MISFORTUNE : int32_t {
    MISFORTUNE_WOUNDED = 0,
    MISFORTUNE_ILLNESS = 1,
    MISFORTUNE_CURSED = 2,
    MISFORTUNE_IMPRISONED = 3,
};
// The life-history sentence of each misfortune code.
inline constexpr const char* MISFORTUNE_SENTENCES[] = {
    "you were seriously wounded.  ", "you contracted a serious illness.  ", "you were cursed by the gods.  ",
    "you were imprisoned.  "};
// A lost parent reads LOST_PARENT_OPENING, the parent's name and LOST_PARENT_CLOSING.
inline constexpr const char* LOST_PARENT_OPENING = "&cRyou lost &cB";
inline constexpr const char* LOST_PARENT_CLOSING = " to illness.  ";

// A parent's value; a parent event with relation 0 and this value is one of the character's parents.
constexpr int32_t PARENT_EVENT_VALUE = 5;

struct LifeEvent {
    int32_t value = 0;     // parent: 5; misfortune: its code; loss: index of the parent event lost
    int16_t flag = 0;      // 1 for a loss
    int16_t relation = 0;
    int32_t species = 0;   // a parent's species and caste
    int32_t caste = 0;
    OwnedText name;        // a parent's personal name
    int16_t kind = LIFE_BIRTH;  // LIFE_EVENT_KIND
    int32_t day = 0;       // on the scale of day_count
};

// Appends a new character's past: the birth, its parents by the species' caste system, then
// nine spans of three years with a 3-in-20 chance of an event each. Nothing when the species
// has no caste set (not generated yet) or the index names no species. base_day is the current
// day_count.
void make_life_history(RecordList<LifeEvent>& events, int32_t species_index, int32_t base_day);
// Frees every event with its name and empties the list.
void free_life_events(RecordList<LifeEvent>& events);
