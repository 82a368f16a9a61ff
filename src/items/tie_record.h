// Tie records: the items tied onto one body part or adjunct (worn), kept in its component state.
// Each record is named by a list-element back-reference of the grasp that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct TieRecord {
    int32_t item_id = 0;
    int32_t component = -1;  // the held reference's component index
    int32_t sub_index = -1;  // the held reference's sub-index
    int32_t ordinal = 0;     // its position in the list when made; 1, 2, 3 ... once renumbered
};

using TieList = std::vector<std::unique_ptr<TieRecord>>;
