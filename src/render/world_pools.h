// Material pools lying in the world view: how a pool looks (its state's kind, texture and
// size) and the drawing of every pool, flames and gas as billboards facing the camera, solids
// and liquids as a sheet over their tile.
#pragma once

#include <cstdint>

struct FrameCamera;
struct Material;
struct MaterialPool;

// World texture indices of the pools.
constexpr int32_t POOL_TEXTURE_SMALL = 2;   // amount below 50
constexpr int32_t POOL_TEXTURE_MEDIUM = 3;  // 50 to 99
constexpr int32_t POOL_TEXTURE_LARGE = 4;   // 100 and more
constexpr int32_t FLAME_TEXTURE_FIRST = 13;  // three flame pictures
constexpr int32_t GAS_TEXTURE = 16;

struct PoolLook {
    int16_t state_kind = 0;  // MATERIAL_STATE_KIND
    int32_t texture = 0;     // world texture; a flame adds a random 0..2 to it each frame
    bool billboard = false;  // flames and gas face the camera
    float half_size = 0.0f;  // of a billboard
};

// The look of the pool from its resolved material. False when the pool's state is not one of
// the material's states or has no known kind: such a pool is not drawn.
bool choose_pool_look(const Material& resolved, const MaterialPool& pool, PoolLook& look);

// Draws every pool of ground_objects (texturing and the alpha test on, blending per pool).
void draw_material_pools(const FrameCamera& camera);
