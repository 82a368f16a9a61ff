/*
 * Turns the triangles of a chunk's texture groups into display lists through a replaceable sink.
 * Compiling a group picks its texture, hands its vertex arrays to the current sink and keeps the
 * returned name in the group; deleting a chunk's lists gives those names back. A name means
 * something only to the sink that made it, so the sink must stay the same between a chunk's
 * compile and its release.
 */
#include "world/chunk_display_lists.h"

#include <GL/gl.h>

#include "platform/gl_window.h"
#include "world/map_chunk.h"

namespace {

struct GlChunkLists : ChunkListSink {
    uint32_t compile(uint32_t texture, const float* positions, const float* texture_coords,
                     size_t vertices) override {
        const GLuint name = glGenLists(1);
        // Without a list name nothing can be recorded; the group then keeps 0, which the delete
        // path skips.
        if (name == 0) return 0;
        glNewList(name, GL_COMPILE);
        // The bind is recorded in the list too, so drawing the list selects its own texture.
        glBindTexture(GL_TEXTURE_2D, texture);
        glBegin(GL_TRIANGLES);
        for (size_t v = 0; v < vertices; ++v) {
            glTexCoord2f(texture_coords[2 * v], texture_coords[2 * v + 1]);
            glVertex3f(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
        }
        glEnd();
        glEndList();
        return name;
    }
    void release(uint32_t list) override {
        if (list != 0) glDeleteLists(list, 1);
    }
};

GlChunkLists gl_sink;
ChunkListSink* current_sink = &gl_sink;

}  // namespace

ChunkListSink& gl_chunk_lists() { return gl_sink; }
ChunkListSink& chunk_list_sink() { return *current_sink; }
void set_chunk_list_sink(ChunkListSink* sink) { current_sink = sink ? sink : &gl_sink; }

uint32_t RecordingChunkLists::compile(uint32_t texture, const float* positions, const float* texture_coords,
                                      size_t vertices) {
    List list;
    // Position plus one keeps 0 free for "no list": list 3 is lists[2].
    list.name = static_cast<uint32_t>(lists.size() + 1);
    list.texture = texture;
    list.positions.assign(positions, positions + 3 * vertices);
    list.texture_coords.assign(texture_coords, texture_coords + 2 * vertices);
    lists.push_back(std::move(list));
    return lists.back().name;
}

void RecordingChunkLists::release(uint32_t list) { released.push_back(list); }

uint32_t group_texture(const TextureGroup& group) {
    if (group.ground_texture != 0) return group.ground_texture;
    if (group.world_texture < 0 || static_cast<size_t>(group.world_texture) >= world_textures.size()) return 0;
    const TextureImage* image = world_textures[static_cast<size_t>(group.world_texture)].get();
    return image ? image->texture : 0;
}

void compile_texture_group(TextureGroup& group, bool full_detail) {
    const size_t vertices = group.positions.size() / 3;
    if (vertices == 0) return;
    if (full_detail) {
        for (int axis = 0; axis < 3; ++axis) {
            // Changes the bounds in place, so it may run only once per group. Tiles 3..5 become (3
            // - 1) * 20 = 40 and (5 + 1) * 20 = 120.
            group.bounds[static_cast<size_t>(2 * axis)] = (group.bounds[static_cast<size_t>(2 * axis)] - 1) * 20;
            group.bounds[static_cast<size_t>(2 * axis + 1)] = (group.bounds[static_cast<size_t>(2 * axis + 1)] + 1) * 20;
        }
    }
    group.display_list =
        chunk_list_sink().compile(group_texture(group), group.positions.data(), group.texture_coords.data(), vertices);
}

void delete_chunk_display_lists(MapChunk& chunk) {
    for (auto* list : {&chunk.full_groups, &chunk.half_groups, &chunk.low_groups})
        for (TextureGroup& group : *list) {
            if (group.display_list != 0) chunk_list_sink().release(group.display_list);
            group.display_list = 0;
        }
}
