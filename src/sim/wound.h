// A wound on a body: which tissue it is on, how it bleeds, hurts and heals. Blows, heat,
// material reactions and spells make them; the health update ages and heals them.
#pragma once

#include <cstdint>

enum WOUND_SEVER_MARK : uint8_t {
    WOUND_ORDINARY = 0,
    WOUND_SEVERED_PIECE = 1,  // the severed piece's own record, in the piece's body
    WOUND_STUMP = 2,          // in the body that lost the part
    WOUND_GROWTH_TORN = 3,
};

struct WoundRecord {
    int16_t part = 0;
    int16_t adjunct = -1;  // -1 the part itself
    int16_t layer = -1;    // -1 the whole component
    int16_t growth = -1;   // -1 the layer itself
    uint8_t sever_mark = WOUND_ORDINARY;
    uint8_t damage_type = 0;  // DAMAGE_TYPE
    int16_t bleeding = 0;     // blood lost per health update
    int16_t pain = 0;
    int16_t nerve_damage = 0;  // 0 to 15
    uint8_t severity = 0;      // 1 to 15; 15 for every wound a blow makes
    int32_t id = 0;            // the body's wound id of the event; the wounds of one blow share it
    int32_t heal_counter = 0;
    int32_t pain_counter = 0;
    int32_t age = 0;  // health updates
    int32_t days = 0;
    int32_t inflicted_by = -1;  // the attacker's creature id, -1 none
    uint8_t first_extent = 0;   // 1 to 15, how deep into its layer
    uint8_t second_extent = 0;  // 1 to 15, how broad
    uint8_t permanent_scar = 0;
    uint8_t accumulating = 0;  // heat, reactions and cell death keep growing it
    int16_t count = 1;         // instances of a counted adjunct, or units of a torn growth
    int32_t reaction = -1;     // the material reaction that made it, -1 none
    int16_t reaction_product = -1;
    uint8_t in_stasis = 0;
};
