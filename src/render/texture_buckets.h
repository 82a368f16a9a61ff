// The faces of a body's triangle sets grouped by texture, so drawing one texture walks only its
// own faces. Each group keeps the face order of the set, so the drawn pixels do not change.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Per MESH_DETAIL level: the faces of texture t are faces[starts[t]] .. faces[starts[t + 1] - 1].
// face_count is the size of the level's texture list the groups were made from, -1 not made yet;
// a list of another size makes them again, so an edited set is never drawn from stale groups.
struct TextureBuckets {
    std::array<std::vector<int32_t>, 3> starts;
    std::array<std::vector<int32_t>, 3> faces;
    std::array<int64_t, 3> face_count = {-1, -1, -1};
};
