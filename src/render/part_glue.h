// Glueing one part or adjunct model into its caste's template: where connection locations point,
// the model's scale and roll, its vertices and triangles, the sockets its children attach to,
// the holes, glue bands and caps at each joint, its share of the approximated set and its morphs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "defs/body_component.h"
#include "render/model_template.h"

struct BodyDefinition;

// A connection location as a cell on a face of a cube: top (+) / bottom (-), front (+) / back
// (-), right (+) / left (-). Model space has z for top, y for front and x for right.
struct ConnectionDirection {
    int8_t top = 0;
    int8_t front = 0;
    int8_t right = 0;
};

// Codes 0..54 (the words are CONNECTION_LOCATION_NAMES). The eight front ring cells 38..45 all
// point straight to the front, (0, 2, 0).
extern const std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> CONNECTION_LOCATION_DIRECTIONS;
// (0, 0, 0) for 0 and for any code outside 1..54.
ConnectionDirection connection_direction(int32_t code);

// Adds the model of part `part` (adjunct -1) or of its adjunct `adjunct` to body.model; does
// nothing when the component names no model file or the file does not load. The model's number
// is the component's model_number, which the numbering beforehand gave it and which equals the
// count of models already in the template. Appends this model's add-point centres to the scratch
// and reads and writes its sockets, socket flags and leaf flags by model number; caps use the
// joint texture, part texture `scratch.model_count`. Draws from the game's generator (the roll,
// and the painter's draws).
void build_part_model(BodyDefinition& body, int32_t part, int32_t adjunct, ModelBuildScratch& scratch);
