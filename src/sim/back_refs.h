// Back-references: the entry a thing keeps for every record elsewhere that names it, so that the
// thing can undo those records before it goes away. Holders: creature handles, items, grasps and
// things lying in tiles, each with a list of owned entries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// What the dependent record is, and so what undoing the entry does.
enum BACKREF_KIND : int16_t {
    BACKREF_ACTION = 1,        // {handle, ActiveAction, null}: the action is removed
    BACKREF_ORDER = 2,         // {handle, MindIntent, PreparedAction}: the order is removed
    BACKREF_STRIKE = 3,        // {handle, MindIntent, StrikeOption}: the option is removed
    BACKREF_TARGET = 4,        // {handle, MindIntent, ThingRef in it}: the target is forgotten
    BACKREF_GROUND = 5,        // {MapContent, null, null}: the thing leaves its tile
    BACKREF_FLIGHT = 6,        // {LooseObject, null, null}: the flight ends
    BACKREF_GRASP = 7,         // {GraspSet, Grasp, ThingRef in it}: the grasp lets go
    BACKREF_LIST_ELEMENT = 8,  // {list, element, null}: the element leaves its list
};

struct BackRef {
    void* owner = nullptr;
    void* second = nullptr;
    void* record = nullptr;
    int16_t kind = 0;        // BACKREF_KIND
    uint8_t destroying = 0;  // 1 while the thing that goes away undoes this entry
};

using BackRefList = std::vector<std::unique_ptr<BackRef>>;

// Appends a new entry with its destroying flag 0.
void add_back_ref(BackRefList& list, int16_t kind, void* owner, void* second, void* record);
// Removes the last entry with these words whose destroying flag is 0; nothing when none matches.
void remove_back_ref(BackRefList& list, int16_t kind, const void* owner, const void* second, const void* record);
// Undoes the dependent record of one entry; kinds outside 1 to 8 do nothing.
void undo_back_ref(BackRef& back_ref);
// The list's holder goes away: undoes and frees every entry, last first.
void drop_all_back_refs(BackRefList& list);
// The same for the entries of one kind only; the others stay in place.
void drop_back_refs_of_kind(BackRefList& list, int16_t kind);
