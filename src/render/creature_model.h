// A body's own display model and the textures built for a body. Stand-ins: the body mesh code
// fills them; until it exists they only hold what the creature records need to own.
#pragma once

#include <cstdint>
#include <vector>

// A body's own model (bodies not drawn from their caste's model template).
struct CreatureModel {
    std::vector<int16_t> part_indices;  // one per model part, as the model template's list
};

// A texture built for one body: the GL texture name and the pixels it was made from.
struct BodyTexture {
    uint32_t gl_name = 0;
    std::vector<uint8_t> pixels;
};
