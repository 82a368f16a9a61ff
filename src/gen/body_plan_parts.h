// What a body part or adjunct of a generated body gets beyond its name: the clade's overrides
// (model, posture, size, description), its component, stance, mobility, connection, attack,
// grasp and ranked features. Shared by the members of component sets and the adjunct templates.
#pragma once

#include <cstdint>

#include "gen/body_plan.h"

// One instance of a standard set's member.
struct MemberSite {
    int16_t block = 0;
    int16_t member = 0;
    NodeInstance at;
    int16_t member_copy = 0;
    int16_t part = 0;      // the part made, or the part an adjunct member sits on
    int16_t adjunct = -1;  // the adjunct's index on that part; -1 a body part
    int16_t parent = -1;   // a part's parent part (its grasp joins the parent's group)
};

// Everything of the part's or member adjunct's component after its name: draws its size and
// makes the component from the member's building block, then the stance, attack and grasp
// entries and the ranked features.
void make_member_component(BodyPlanRun& run, BodyComponent& component, const ComponentChoice& member,
                           const MemberSite& site);

// An adjunct member's adjunct on `parent` (nothing without a parent part), `number` the
// adjunct's number.
void make_member_adjunct(BodyPlanRun& run, int16_t block, int16_t member, int16_t parent, const NodeInstance& at,
                         int16_t member_copy, int16_t member_count, int16_t number);

// The connection code of a part (or member adjunct) from its member's connection side.
int16_t member_connection_code(int16_t side, int16_t member_copy, int16_t node_copy, bool adjunct);
