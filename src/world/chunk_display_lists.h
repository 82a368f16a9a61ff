// Display lists of chunk triangle groups: one list per non-empty group, compiled through a
// small interface so that chunk builds run without a window (GL in the game, a recording fake in
// tests), and deleted when the chunk goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/texture_group.h"

struct MapChunk;

// Where groups are compiled. compile makes one list that binds `texture` and draws the
// vertices as triangles (u, v then x, y, z per vertex) and returns its name (0: none);
// release deletes one (0 is ignored).
struct ChunkListSink {
    virtual ~ChunkListSink() = default;
    virtual uint32_t compile(uint32_t texture, const float* positions, const float* texture_coords,
                             size_t vertices) = 0;
    virtual void release(uint32_t list) = 0;
};

// The OpenGL one (glGenLists, glNewList, glBindTexture, glBegin(GL_TRIANGLES) ... glEndList).
ChunkListSink& gl_chunk_lists();
// The sink in use (the GL one unless a test set another); null sets the GL one back.
ChunkListSink& chunk_list_sink();
void set_chunk_list_sink(ChunkListSink* sink);

// Keeps every compiled list with what it drew, and every release; names lists 1, 2, 3, ...
struct RecordingChunkLists : ChunkListSink {
    struct List {
        uint32_t name = 0;
        uint32_t texture = 0;
        std::vector<float> positions;
        std::vector<float> texture_coords;
    };
    std::vector<List> lists;
    std::vector<uint32_t> released;
    uint32_t compile(uint32_t texture, const float* positions, const float* texture_coords,
                     size_t vertices) override;
    void release(uint32_t list) override;
};

// The texture a group binds: its ground texture, or the world texture it names when that is 0
// (0 for an index outside world_textures).
uint32_t group_texture(const TextureGroup& group);

// Compiles a group with at least one vertex into its display list; a full-detail group's
// bounds are first widened by a tile on every side and turned into world units.
void compile_texture_group(TextureGroup& group, bool full_detail);

// Deletes every display list of the chunk's three group lists (unload and teardown) and sets
// the names to 0.
void delete_chunk_display_lists(MapChunk& chunk);
