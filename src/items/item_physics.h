// Item physics: what a component and a whole item weigh and how much room they take, how a
// component meets something in a blow (edged or not, contact area, material, edge), the strike
// values that decide which of two materials gives way, the damage a blow leaves on a component
// and how it is weakened passing through one, how a breaking component shares its mass and
// damage between two pieces, coatings, edges, lengths and side codes.
// Sizes are millimetres; weights come out as density x cubic centimetres.
#pragma once

#include <cstdint>
#include <memory>

#include "items/item_kind_data.h"

struct ItemInstance;

// ---- Per-material values --------------------------------------------------------------------
// By the kind of the state the reference names: a solid's density, durability and maximum edge;
// a liquid's density, viscosity x density and no edge; a gas's or an energy's mass for the first
// two and no edge. A tissue reference of a species takes the weighted mean over every entry of
// its path (a layer weighs 1, a growth its weight / 10000); with nothing to weigh: 1.0, 1.0, 0.
// A reference that denotes nothing gives 0.
double get_material_density(const MaterialRef& ref);
double get_material_strike_value(const MaterialRef& ref);
int16_t get_material_max_edge(const MaterialRef& ref);

// ---- Weight and volume ----------------------------------------------------------------------

// One component of kind 0-6, 8 or 9 by its shape and sizes (damage of the weighing forms takes
// at most half away; coatings add their own weight). Kind 7 and unknown kinds or shapes: 0.
double get_component_weight(const ComponentData& data, int16_t kind);
// Every component, gone ones included; a body weighs its tissues and blood plus what it holds.
double item_weight(const ItemInstance& item);
// Kinds 0-4 by shape and sizes; every other kind and unknown shapes take no room.
double get_component_volume(const ComponentData& data, int16_t kind);
// The volume of component `index`, or of the whole item when index is -1 (0 for an index the
// item does not have).
double item_volume(const ItemInstance& item, int32_t index);

// ---- Blows ----------------------------------------------------------------------------------

// How a component meets a target. Starts from not edged, area 1, edge 1; kinds 0-6 then set
// what their shape gives and hand out a deep copy of their material in `material`, which the
// caller owns (a simple component of an unknown shape and kinds 7-9 leave `material` alone).
void get_kind_data_contact(const ComponentData& data, int16_t kind, bool& edged, double& area, MaterialRef& material,
                           double& edge);
// The same for component `index` of an item (below 0: component 0). A body meets with half
// the cube root of its volume; bodies, chunks, clumps and missing components give an empty
// material reference (kind 0, index 0, state 0, nothing embedded).
void get_component_contact(const ItemInstance& item, int32_t index, bool& edged, double& area,
                           MaterialRef& material, double& edge);
// The strike value of the component's material (index -1: component 0); 0 for kinds 7-9 and a
// missing component.
double get_component_strike_value(const ItemInstance& item, int32_t index);

// A blow of `force` by `striking` on component `index` (-1: component 0, but the whole item's
// volume spreads the force). The force doubles or halves once per whole or started unit of
// strike-value difference and is spread over 5 x the volume; what reaches 1 becomes a damage
// amount of 1 to 100, a log message, and on kinds 0-6 a damage entry.
void damage_component(ItemInstance& item, int32_t index, const MaterialRef& striking, double force,
                         int16_t damage_kind, int16_t damage_form, int16_t sides);
// A blow that passes through component `index` loses force by how much stronger the component
// is than the striking material (half at equal strength); one cut below half its force no
// longer slashes, gores or pierces but bludgeons.
void scale_blow_by_strike_values(const ItemInstance& item, int32_t index, const MaterialRef& striking, double& force,
                                 int16_t& damage_kind);

// A component of kind 0-6 breaks in two: `piece` is a copy of `source`. One draw picks the
// source's share (1..99 %) of the mass factor, then one draw per damage entry, from the last,
// keeps it on exactly one side. Coatings and values stay on both. Other kinds: nothing.
void split_component(ComponentData& source, ComponentData& piece, int16_t kind);

// The sum of the general damage (blows and state changes, and notches when asked) on component
// `index`; with -1 over every component, divided by the component count (gone ones counted).
int32_t get_component_damage(const ItemInstance& item, int32_t index, bool count_notches);

// Coatings of an equal material merge (the amount saturates at the int16 range); another is
// appended and kept by the component (index -1: component 0). A body, a component without a
// coating list or a missing component drops the coating.
void add_component_coating(ItemInstance& item, int32_t index, std::unique_ptr<CoatingEntry> coating);

// ---- Edges, lengths, sides ------------------------------------------------------------------

// The sharpest edge of a blade (kinds 1 and 2); 0 for every other kind.
int32_t get_component_edge(const ComponentData& data, int16_t kind);
// The sharpest component edge of the item; 0 without components.
int32_t get_item_max_edge(const ItemInstance& item);
// The long size of component `index` x 1000 (used when throwing); -1 is the attack component
// of the item's class (0 without class or attack component).
double get_component_length(const ItemInstance& item, int32_t index);
// One of 27 positions for a set of SIDE_FLAGS: top/bottom, left/right and front/back each give
// 0 (both or neither), 1 (the first only) or 2 (the second only), weighted 1, 3 and 9.
int32_t side_code(int32_t sides);
