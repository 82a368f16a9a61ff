// Body heat: tissues, growths and item components warm and cool toward the air around them,
// warm-blooded bodies pull their tissues back to their own temperature, and temperatures a
// material cannot bear wound tissue, destroy layers and parts, damage item components or turn
// them into pools. Temperatures are tenths of a kelvin; material points are whole kelvins and
// are compared as point x 10.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "items/item_kind_data.h"

struct CreatureBody;
struct CreatureEntry;
struct GraspSet;
struct ItemInstance;
struct MapBlock;
struct MapContent;
struct Material;
struct MaterialRef;
struct StateChange;

// Bits of BodyPartTree::body_flags owned by the heat work (BODY_REACTION_SETTLED, 0x02, is the
// reactions'; BODY_REGULATES_TEMPERATURE, 0x80, is set at creation and kept for life).
constexpr int16_t BODY_AMBIENT_TAKEN = 0x04;        // the exposed tissues have taken the remembered ambient
constexpr int16_t BODY_TEMPERATURE_SETTLED = 0x20;  // regulation has nothing left to do
constexpr int16_t BODY_INJURY_CHECKED = 0x40;       // thermal injury checked since the last change
// What a change of the exposed tissues' temperatures clears.
constexpr int16_t BODY_HEAT_TRANSIENT_FLAGS =
    BODY_REACTION_SETTLED | BODY_AMBIENT_TAKEN | BODY_TEMPERATURE_SETTLED | BODY_INJURY_CHECKED;

// What the heat work leaves to be put into the map afterwards: material pools and item
// placements (pieces that fell off), each a MapContent ready for place_in_tile.
using HeatOutputList = std::vector<std::unique_ptr<MapContent>>;

// Counts the heat work done, so that a settled body can be seen to cost nothing but flag tests.
struct HeatWorkCounter {
    int64_t steps = 0;              // step_temperature calls
    int64_t regulation_passes = 0;  // regulate_body_temperature calls that moved tissue
    int64_t injury_checks = 0;      // thermal_injury calls
};
extern HeatWorkCounter heat_work;

// One rate-limited step of a temperature and its heat store toward target with the material's
// state; a state of kind Energy, or one the material lacks, changes nothing, and the temperature
// never passes the target. True when the temperature changed.
bool step_temperature(int32_t& temperature, int32_t& heat_store, const Material& material, int16_t state,
                      int32_t target);

// The component's outermost layer still there (not naming another tissue) and its growths take
// a step toward ambient; true when a temperature or heat store changed (the tissue has not taken
// the air yet). adjunct -1 is the part itself.
bool expose_component(CreatureBody& body, int32_t part, int32_t adjunct, int32_t ambient);
// Every part and adjunct still there is exposed; a change clears BODY_HEAT_TRANSIENT_FLAGS.
// True when anything changed.
bool expose_body(CreatureBody& body, int32_t ambient);

// Fills the temperature regulation factor (ComponentState::third_cache) of every part and
// adjunct; one that neither has nor receives a factor stays -1 and is not regulated.
void update_regulation_factors(CreatureBody& body);
// Warm-blooded regulation: every layer and growth moves one unit toward its part's target;
// sets BODY_TEMPERATURE_SETTLED when all are there (at once for a body that does not regulate).
void regulate_body_temperature(CreatureBody& body);

// Thermal injury of one component (adjunct -1: the part itself): wounds by severity, state
// changes destroying layers, and a last layer losing the component. owner is the body's grasps;
// entry names the creature in the map (null for a body inside `item`). True when anything
// happened.
bool thermal_injury(CreatureBody& body, int32_t part, int32_t adjunct, GraspSet& owner, HeatOutputList& output,
                    CreatureEntry* entry, ItemInstance* item);
// Whether a thermal damage record (kind 1 above its point, kind 2 below it) harms a material
// that should be in defined_state at `temperature`: T is beyond the point and the point itself
// lies in that state. excess is |rate x (T - point x 10)| for the caller's scale.
bool thermal_record_applies(const StateChange& change, const Material& material, int16_t defined_state,
                            int32_t temperature, int64_t& excess);
// thermal_injury of every part and adjunct still there; true when any acted.
bool check_thermal_injury(CreatureBody& body, GraspSet& owner, HeatOutputList& output, CreatureEntry* entry,
                          ItemInstance* item);

// The heat work of one living creature, every 10th tick.
void update_body_temperature(CreatureEntry& entry);

// Every held item of the grasps takes a step toward ambient (body: the holder; may be null).
void heat_held_items(GraspSet& grasps, CreatureBody* body, int32_t ambient);
// Every component of the item takes a step toward ambient by its kind.
void heat_item(ItemInstance& item, int32_t ambient);

// Heat damage of one component at `temperature`: the damage list entries of the thermal damage
// records raised, or, when the material is no longer in the reference's state, true (destroyed)
// with a pool of 1000 in the output for a liquid, gas or energy.
bool update_component_state(int32_t temperature, const MaterialRef& material, DamageList& damage,
                            HeatOutputList& output);
// Heat damage and state changes of every component, from the last; what hangs on a destroyed
// component breaks off into the output; an item with nothing left gets ITEM_ALL_GONE.
void update_item_state(ItemInstance& item, HeatOutputList& output);
// update_item_state of every held item (from the last grasp); an item whose held component is
// gone is released from its grasps.
void update_held_items_state(GraspSet& grasps, HeatOutputList& output);

// A material pool of 1000 of the material in `state` at the temperature and heat store given, for
// the output list.
std::unique_ptr<MapContent> make_heat_pool(const MaterialRef& material, int16_t state, int32_t temperature,
                                           int32_t heat_store);
// Appends an item placement of the piece lying at a random angle.
void add_piece_placement(HeatOutputList& output, ItemInstance& piece);

// Places every record of the output in tile (x, y, z) of `block` at the offsets given (a pool
// keeps its own temperature); a record the tile does not take is freed, and the piece of such an
// item placement gets ITEM_ALL_GONE, as it has nowhere else to be. The list ends empty.
void place_heat_output(HeatOutputList& output, MapBlock* block, int32_t x, int32_t y, int32_t z, float offset_x,
                       float offset_y, float height);
