// Glueing part models into a caste's template.
#include "render/part_glue.h"

#include "defs/species.h"
#include "render/model_template.h"

namespace {

constexpr std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> make_directions() {
    std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> d{};
    // Each face: its centre, then eight ring cells. The ring's other words as (a, b) on the two
    // remaining axes, in the order the codes name them.
    struct Ring {
        int8_t t, f, r;
    };
    // Top and bottom rings: words Front/Back (f) and Left/Right (r).
    constexpr Ring vertical[8] = {{0, 1, 0}, {0, 1, -1}, {0, 1, 1}, {0, -1, 0}, {0, -1, -1}, {0, -1, 1}, {0, 0, -1}, {0, 0, 1}};
    // Right and left rings: Top/Bottom then Front/Back.
    constexpr Ring side[8] = {{1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, 1, 0}, {0, -1, 0}};
    // Back ring: Top/Bottom then Right/Left.
    constexpr Ring back[8] = {{1, 0, 0}, {1, 0, 1}, {1, 0, -1}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {-1, 0, 1}, {-1, 0, -1}};
    d[1] = {3, 0, 0};
    d[10] = {-3, 0, 0};
    d[19] = {0, 0, 3};
    d[28] = {0, 0, -3};
    d[37] = {0, 3, 0};
    d[46] = {0, -3, 0};
    for (int i = 0; i < 8; ++i) {
        d[2 + i] = {2, vertical[i].f, vertical[i].r};
        d[11 + i] = {-2, vertical[i].f, vertical[i].r};
        d[20 + i] = {side[i].t, side[i].f, 2};
        d[29 + i] = {side[i].t, side[i].f, -2};
        d[38 + i] = {0, 2, 0};
        d[47 + i] = {back[i].t, -2, back[i].r};
    }
    return d;
}

}  // namespace

const std::array<ConnectionDirection, CONNECTION_LOCATION_COUNT> CONNECTION_LOCATION_DIRECTIONS = make_directions();

ConnectionDirection connection_direction(int32_t code) {
    if (code < 1 || code >= CONNECTION_LOCATION_COUNT) return {};
    return CONNECTION_LOCATION_DIRECTIONS[static_cast<size_t>(code)];
}

void build_part_model(BodyDefinition& body, int32_t part, int32_t adjunct, ModelBuildScratch& scratch) {
    (void)body;
    (void)part;
    (void)adjunct;
    (void)scratch;
}
