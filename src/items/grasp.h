// Grasps: how a body holds things. A grasp names the holding body parts and the held things, and
// whether the held item is carried (mode 0) or tied onto the part (mode 1, worn); a grasp set is
// the grasps of one body. Held items carry a grasp back-reference, so an item that goes away
// takes itself out of its grasps; the grasp's own back-reference list names the tie records it
// made and every order, action and strike option that uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/back_refs.h"
#include "sim/thing_ref.h"

struct CreatureBody;
struct ItemInstance;

enum GRASP_MODE : int16_t {
    GRASP_HELD = 0,  // the item keeps its own model, placed at the holding part
    GRASP_TIED = 1,  // the item is tied onto the holding part and follows its frames
};

enum GRIP_KIND : int16_t { GRIP_BALANCING = 0, GRIP_LOOSE = 1, GRIP_TIGHT = 2, GRIP_CRUSHING = 3 };
constexpr int GRIP_KIND_COUNT = 4;

// The inventory's word for the highest grip on an item ("Balancing " ... "Crushing "); "" for a
// value outside GRIP_KIND.
const char* grip_kind_word(int32_t grip);

// How one held item's model sits in the holding part.
struct HeldItemFrame {
    ItemInstance* item = nullptr;
    int32_t holding_model = -1;  // the holding part's model index, -1 none
    float offset[3] = {0, 0, 0};  // the grip point in the item model's coordinates
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // by rows: item grip frame to holding part
};

struct Grasp {
    std::vector<std::unique_ptr<ThingRef>> grasping;  // the holding body parts
    std::vector<std::unique_ptr<ThingRef>> held;      // the held things; items are THING_ITEM
    int16_t mode = GRASP_HELD;  // GRASP_MODE
    int16_t grip = GRIP_BALANCING;  // GRIP_KIND
    uint8_t defending = 0;
    uint8_t supporting = 0;
    BackRefList back_refs;  // its tie records and the orders, actions and strike options using it
    std::vector<std::unique_ptr<HeldItemFrame>> frames;  // one per held item, in held order
};

// Bits of GraspSet::flags.
constexpr int32_t GRASPS_CHANGED = 0x01;  // a grasp was attached or removed since the drawing looked

struct GraspSet {
    std::vector<std::unique_ptr<Grasp>> grasps;  // in attach order
    int32_t save_index_a = 0;
    int32_t save_index_b = 0;
    int32_t flags = 0;
};

// The sets of the bodies inside items (corpses, severed pieces); the list owns them. A living
// creature's set is embedded in its record and not listed.
extern std::vector<std::unique_ptr<GraspSet>> grasp_sets;

// An empty set (flags 0); the set embedded in a creature.
void init_grasp_set(GraspSet& set);
// An empty set appended to grasp_sets.
GraspSet* new_grasp_set();
// Takes grasp_sets[index] out of the list, removes all its grasps (clear_grasps) and frees it.
// Nothing for an index outside the list.
void delete_grasp_set(int32_t index, bool remove_held, bool release);

// Empties every list; the maker then sets the modes and fills grasping and held.
void init_grasp(Grasp& grasp);
// Deep copy into a constructed grasp: both reference lists, the four values and the frames. The
// back-references are not copied; attach_grasp makes the ties anew.
void copy_grasp(Grasp& dst, const Grasp& src);
// Frees the storage of the grasp's four lists.
void destroy_grasp(Grasp& grasp);
// Deletes the grasping references, the held references (remove_held: held items leave the world,
// each once, and only while still there) and the frames. The grasp must already be out of its
// set, so that an item removed here finds no grasp of its own to undo.
void free_grasp_contents(Grasp& grasp, bool remove_held);

// Appends the grasp to the set, which takes it over. take_over: every record that depends on a
// held item is undone first (the item leaves the ground, the air or another grasp). Registers
// the held items' grasp back-references and, with a body, makes the frames anew (one per held
// item, with the grip anchor of a carried item) and, for a tied grasp, the tie records in the
// holding part's list, then places the held items in every mesh slot. Without a body the frames
// the grasp brings are kept.
Grasp* attach_grasp(GraspSet& set, CreatureBody* body, std::unique_ptr<Grasp> grasp, bool take_over);
// Removes grasp index of the set. remove_held: the held items leave the world. release: the held
// items lose this grasp's back-reference and their models, and every record in the grasp's own
// list is undone (its ties erased, its orders, actions and strike options cancelled). Nothing
// for an index outside the set.
void remove_grasp(GraspSet& set, int32_t index, bool remove_held, bool release);
// Removes grasp 0 until the set is empty.
void clear_grasps(GraspSet& set, bool remove_held, bool release);
// Appends a grasp back-reference {set, grasp, held reference} on every held item.
void add_grasp_back_refs(GraspSet& set, Grasp& grasp);

// Moves every grasp of source to destination, in source's order, attached to destination_body
// (may be null); the held items keep their place in the world and change grasp back-references.
void transfer_grasps(GraspSet& destination, GraspSet& source, CreatureBody* destination_body);

// Recomputes where the held items sit on the body's meshes after it was posed anew: one mesh
// slot (0 to 10) or all (-1), one grasp or all (-1). Carried items are placed at their holding
// part; tied items once each, along the body's bone frames.
void update_held_item_placements(CreatureBody& body, GraspSet& set, int32_t slot, int32_t grasp_index);
// Places one carried item in one mesh slot of the holding body: its model turned by the frame
// and set at the holding part, or, for a body without an item model, that body posed there with
// what it holds in turn. Nothing without a holding part or a model.
void place_held_item(HeldItemFrame& frame, int32_t slot, CreatureBody& body);
// Places one tied item in one mesh slot: each body model's range of the item's vertices through
// that model's bone frame, at its origin. Nothing without a model.
void place_tied_item(ItemInstance& item, int32_t slot, CreatureBody& body);
