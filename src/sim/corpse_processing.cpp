#include "sim/corpse_processing.h"

#include "sim/creature_body.h"

bool complete_corpse_processing(int32_t, int32_t) { return true; }

WoundRecord make_sever_wound(CreatureBody&, int32_t part, int32_t adjunct, uint8_t sever_mark) {
    WoundRecord wound;
    wound.part = static_cast<int16_t>(part);
    wound.adjunct = static_cast<int16_t>(adjunct);
    wound.sever_mark = sever_mark;
    return wound;
}
