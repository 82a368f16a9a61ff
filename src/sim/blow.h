// One blow on one body part or adjunct of a creature turned into wounds: worn items take their
// share, each tissue layer weakens what passes it by how its material compares with the
// striker's, every layer reached is wounded, an edged or pointed blow through everything severs,
// growths and tissue may be torn away, the striking item is smeared, the blow may carry on into
// the part's adjuncts, a thought centre may be stunned, and the creature hurts and tires.
#pragma once

#include <cstdint>

struct BodyComponent;
struct ComponentState;
struct CreatureEntry;
struct ItemInstance;
struct MaterialRef;

constexpr int BLOW_DEPTH_COUNT = 16;  // tissue depths 0 (outermost) to 15

// How far a blow gets through one component's layers.
struct BlowDepths {
    double factor[BLOW_DEPTH_COUNT];    // what passes each depth, 0 to 0.99 (1 where no layer acts)
    double force[BLOW_DEPTH_COUNT];     // the scaled force left at each depth
    double unscaled[BLOW_DEPTH_COUNT];  // the same for the unscaled force
    int32_t reached = 0;                // the deepest depth 1..15 whose force is above 1, else 0
};

// The depth factors of the layers of `component` that are not gone in `state`, against a striker
// of strike value `striker_value`, applied to `force` and `unscaled_force`.
BlowDepths attenuate_blow(const BodyComponent& component, const ComponentState& state, double striker_value,
                          double force, double unscaled_force);

// The blow of `force` and DAMAGE_TYPE `damage_type` on `part` (adjunct -1: the part itself) of
// the defender. wound_id is the event's id, shared by every wound it makes; contact is the
// striking area; aimed_part / aimed_adjunct what the attacker aimed at (-1 none); attacker_id -1
// for none. striker_material may be null (a striker of no material). player_involved enables the
// verbose messages; silent leaves out the hit sound, the "HIT!" text, the pain check and the
// energy cost (the carry-on blows into adjuncts). striking_item (may be null) is damaged and
// smeared at its component striking_component.
void resolve_blow(CreatureEntry& defender, double force, int16_t damage_type, int16_t part, int16_t adjunct,
                  int32_t wound_id, double contact, int16_t aimed_part, int16_t aimed_adjunct, int32_t attacker_id,
                  const MaterialRef* striker_material, bool player_involved, bool silent, ItemInstance* striking_item,
                  int32_t striking_component);
